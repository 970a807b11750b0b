#pragma once
// The invoking user's per-user data folder as this program touches it: only with the user's
// rights (platform::AsInvokingUser) and never through a link at the data folder, the log folder
// or a file in them.
#include <QMap>
#include <QString>

// Opens the per-user data folder (UserDataFolder()) without following a link at it; with
// `create`, the folders up to it are made first (mode 0700 for the data folder). -1 when it is
// missing or a link; `why` then says which. Call with the user's rights.
int OpenUserDataFolder(bool create, QString* why = nullptr);
// Opens (with `create`, makes 0700) the folder `name` in the folder `parentFd`, not through a link.
int OpenSubFolder(int parentFd, const QString& name, bool create);

// Opens today's log file in the log folder and keeps the ten log files whose names sort last;
// the log lines of this run are written to it from then on (LogToUserFile). False, with
// `why`, when there is no log folder of the user's own: the log goes to the console only.
bool OpenUserLog(const QString& fileName, QString* why);
// Appends one finished log line to the file OpenUserLog opened (nothing without one).
void LogToUserFile(const std::string& line);
// Closes the log file (tests).
void CloseUserLog();

// The file list digests the user's program recorded at download (model key -> MD5), read from
// the user's own resourcedigests.json; empty when it is missing, a link, not the user's, or
// writable by every user.
QMap<QString, QString> ReadRecordedDigests();

// Removes the per-user data folder with the user's rights: a link there is removed, never what
// it points at.
void RemoveUserDataFolder();
