#pragma once
#include "platform/FileDescriptor.h"

#include <QByteArray>
#include <QString>

// SQLite takes only paths, and its own unix layer turns a path through a held folder
// ("/proc/self/fd/<n>/config.db") into the folder's path text, by which it then opens the store
// and makes and removes every journal. The VFS here keeps SQLite's files in the held folder: it
// opens, removes and looks at each by its name from the folder's descriptor (openat, unlinkat,
// fstatat, never through a link, names without a slash), takes the store and its journals only as
// the user's own regular files with one link, and leaves everything else to the unix layer.

// The database name for the QSQLITE driver, opened with the connect option "QSQLITE_OPEN_URI",
// for `name` in the folder open at `folder`; the folder is bound to the VFS until
// ReleaseStoreFolder. Empty when the VFS could not be registered with SQLite.
QString StoreNameInFolder(const platform::UniqueFd& folder, const QByteArray& name);
// Ends the binding of the folder descriptor `folderFd` (after the connection is closed).
void ReleaseStoreFolder(int folderFd);
