#pragma once
// ConfigureLogger and PruneLogFiles, over g_logDir, are the main program's.
#include "common/Logging.h"

#include <QString>

#include <string>

// Fixes g_logDir, configures the logger, opens the day's log file in the user's log folder (made
// when missing) and prunes old log files, all with the invoking user's rights and never through
// a link; a log folder that is a link gets nothing and the log goes to the console alone, as it
// does without `toFile`.
void InitUserDataAndLog(bool toFile = true);

// Console messages: the text as it stands, without a line end.
void ConsoleWrite(const QString& text);

// Opens today's log file in the log folder of the judged data folder and keeps the ten log files
// whose names sort last, with the user's rights; the log lines of this run are written to it from
// then on (LogToUserFile). False, with `why`, when there is no log folder of the user's own, or
// the day's file there is not the user's own regular file: the log goes to the console only.
bool OpenUserLog(const QString& fileName, QString* why);
// Appends one finished log line to the file OpenUserLog opened (nothing without one).
void LogToUserFile(const std::string& line);
// Closes the log file (tests).
void CloseUserLog();
