#pragma once
#include <QString>

#include <string>

// The logger "default" as both programs configure it: every level, to the daily file in
// `logDir` and to standard output, one line format. Without `toFile` nothing is opened in
// `logDir`: the caller writes the file itself (through a log callback). A day's file that cannot
// be written is left out (the lines reach standard output only); the answer then says why, and is
// empty otherwise.
// The day's file is never emptied: at its size limit (10 MiB) it is renamed aside (its name and
// the time, which sorts before the day's name) and a new one begun; a line that cannot be written
// (a full disk) is dropped and the count said in one line once a write succeeds again.
QString ConfigureDefaultLogger(const QString& logDir, bool toFile = true);
// From now on every line of the logger "default", as it formats it, also goes to `write`; `id`
// names this receiver (a second call with it replaces the writer).
void SendDefaultLoggerLines(const std::string& id, void (*write)(const std::string&));
// Tests: the size at which the day's file rolls over (0: the normal 10 MiB).
void SetLogFileLimitForTests(qint64 bytes);
// Why the day's log file in `logDir` cannot be opened for appending; empty when it can.
QString LogFileProblem(const QString& logDir);

// Keeps the `keep` last entries by name in `logDir` (every file counts); a missing folder is left alone.
void PruneLogFolder(const QString& logDir, int keep = 10);
