#pragma once
#include <QString>

// Fixes g_logDir, creates the log folder, configures the logger and prunes old log files.
void InitUserDataAndLog();
// The logger "default" with every level on, to the main program's daily log file and the console.
void ConfigureLogger();
// Keeps the ten log files whose names sort last.
void PruneLogFiles();

// Console messages: the text as it stands, without a line end.
void ConsoleWrite(const QString& text);
