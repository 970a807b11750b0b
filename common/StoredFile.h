#pragma once
#include <QString>
#include <QStringList>

// One rule for every file the program stores for the user (profile store and its JSON files, LED
// caches, equaliser and macro files, settings, package digests): a file that cannot be read, or
// whose fields have the wrong type, is never deleted or written over. It is renamed beside itself
// with a dated suffix ("<name>.damaged-20261217-114512", then "-2", "-3", … when that name is
// taken), a Warning names both names and why, and the caller goes on with defaults. The user's own
// symbolic link (one the careful reader follows) stays where it is: what it leads to is copied to
// that dated name and removed, so that the caller's next write goes through the link; a link to
// what cannot be copied (a folder, a FIFO, more than 64 MiB) stays as it is with its target.
//
// `what` names the file for the log line ("profile store", "LED cache", …). Returns the new path,
// or an empty string when the file could not be moved: it is then left as it is, and the one
// writer refuses to write it (platform::HoldStoredFile) until a later call moves it or it is gone.
QString MoveStoredFileAside(const QString& path, const QString& what, const QString& why);
// The same for a caller that runs before logging is set up: the Warning line is appended to
// `warnings`, for the caller to log once it can.
QString MoveStoredFileAside(const QString& path, const QString& what, const QString& why, QStringList& warnings);

// The suffix MoveStoredFileAside gives, for tests and for messages that name the kept copy.
inline constexpr const char* kDamagedSuffix = ".damaged-";
