#pragma once
// ConfigureLogger and PruneLogFiles, over g_logDir, are the main program's.
#include "common/Logging.h"

#include <QString>

// Fixes g_logDir, creates the log folder, configures the logger and prunes old log files.
void InitUserDataAndLog();

// Console messages: the text as it stands, without a line end.
void ConsoleWrite(const QString& text);
