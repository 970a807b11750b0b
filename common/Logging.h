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
// Qt's warnings and errors go into the log as well (installed once, by ConfigureLogger).
void RouteQtMessagesToLog();
void SetLogLevelEnabled(int level, bool on);
void PruneLogFiles();
