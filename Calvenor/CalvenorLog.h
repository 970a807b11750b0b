#pragma once
// ConfigureLogger and PruneLogFiles, over g_logDir, are the main program's.
#include "common/Logging.h"

#include <QString>

// Fixes g_logDir, configures the logger, opens the day's log file in the user's log folder (made
// when missing) and prunes old log files, all with the invoking user's rights and never through
// a link; a log folder that is a link gets nothing and the log goes to the console alone.
void InitUserDataAndLog();

// Console messages: the text as it stands, without a line end.
void ConsoleWrite(const QString& text);

// A name from a file or a tool made safe for one log line: control characters (line breaks
// among them) are written as \xNN or \uNNNN.
QString OneLine(const QString& text);
