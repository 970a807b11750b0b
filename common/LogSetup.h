#pragma once
#include <QString>

// The logger "default" as both programs configure it: every level, to the daily file in
// `logDir` and to standard output, one line format.
void ConfigureDefaultLogger(const QString& logDir);

// Keeps the `keep` last entries by name in `logDir` (every file counts); a missing folder is left alone.
void PruneLogFolder(const QString& logDir, int keep = 10);
