#pragma once
#include <QString>

// The logger "default" as both programs configure it: every level, to the daily file in
// `logDir` and to standard output, one line format. Without `toFile` nothing is opened in
// `logDir`: the caller writes the file itself (through a log callback).
void ConfigureDefaultLogger(const QString& logDir, bool toFile = true);

// Keeps the `keep` last entries by name in `logDir` (every file counts); a missing folder is left alone.
void PruneLogFolder(const QString& logDir, int keep = 10);
