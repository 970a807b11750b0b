#pragma once
#include "platform/LaterText.h"

#include <QByteArray>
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
// `told` gets the same answer untranslated, for a box built later.
QString ConfigureDefaultLogger(const QString& logDir, bool toFile = true, platform::LaterText* told = nullptr);
// From now on every line of the logger "default", as it formats it, also goes to `write`; `id`
// names this receiver (a second call with it replaces the writer).
void SendDefaultLoggerLines(const std::string& id, void (*write)(const std::string&));
// Tests: the size at which the day's file rolls over (0: the normal 10 MiB).
void SetLogFileLimitForTests(qint64 bytes);
// Why the day's log file in `logDir` cannot be opened for appending; empty when it can.
QString LogFileProblem(const QString& logDir);
// The same, untranslated.
platform::LaterText LogFileProblemTold(const QString& logDir);

// Leaves at most `keep` of the log's own files (the names it writes: a day's file and its rolled
// parts, the user's own regular files) in his log folder `logDir`, most worth keeping first: the
// file being written; then each day's last file (its day's file, or its newest rolled part when
// the day has none), newest day first; then rolled parts, newest first. With one file a day these
// are the `keep` last days; a day that rolled over many times never costs an earlier day its log.
// Any other file, links, folders and what is not the user's are neither counted nor removed;
// nothing is done in a folder that is not the user's alone. The folder is reached from the kept
// data folder (platform/OwnFolders.h). Also run by the day log at each roll-over.
void PruneLogFolder(const QString& logDir, int keep = 10);
// The same on the folder open at `dirFd`; `current` (a name in it) always stays.
void PruneLogFolderAt(int dirFd, const QByteArray& current = {}, int keep = 10);
