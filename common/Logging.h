#pragma once

// Easylogging++ level numbers as the settings view switches them.
enum LogLevelBits {
    kLogTrace = 2,
    kLogDebug = 4,
    kLogFatal = 8,
    kLogError = 16,
    kLogWarning = 32,
    kLogVerbose = 64,
    kLogInfo = 128
};

void InitLogging();
void ConfigureLogger();
void SetLogLevelEnabled(int level, bool on);
void PruneLogFiles();
