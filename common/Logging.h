#pragma once
#include "platform/LaterText.h"

#include <QString>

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

// A log folder or file that cannot be written is said once on standard error; the program goes
// on, logging to standard output only.
void InitLogging();
void ConfigureLogger();
// Why the log file cannot be written (empty when it can), for the message at start.
QString LogProblem();
// The same, translated when shown.
platform::LaterText LogProblemTold();
// Qt's warnings and errors go into the log as well (installed once, by ConfigureLogger).
void RouteQtMessagesToLog();
void SetLogLevelEnabled(int level, bool on);
void PruneLogFiles();
