#pragma once
#include <QString>

#include <memory>

class QTemporaryDir;

namespace platform {

// Folders only this user can enter. /tmp is shared by every user, so nothing private goes
// through a fixed name there: a name another user made first (a link, a folder of his) would
// decide where our files go and who reads them.

// $XDG_RUNTIME_DIR when it is a real folder of this user that no one else may enter, else
// PrivateCacheFolder(). Empty when neither can be had.
QString UserRuntimeFolder();
// The session's runtime folder alone: $XDG_RUNTIME_DIR as UserRuntimeFolder() judges it, else empty.
QString SessionRuntimeFolder();

// The program's folder under the user's cache location, mode 0700; a link or a folder of another
// owner at that name is refused (empty result, with a warning).
QString PrivateCacheFolder();

// A fresh, empty folder (0700) under PrivateCacheFolder(), removed with the returned object;
// null when none could be made.
std::unique_ptr<QTemporaryDir> NewPrivateTempDir(const QString& prefix);

// A folder of this run's alone, for what the run needs when the data folder cannot be used: made
// fresh (0700, a name no one chose before) in the session's runtime folder, else in the private
// cache folder, else in /tmp, and kept (platform/OwnFolders.h) along its judged way. It is removed
// at the run's end (or when another is made); what a killed run left there is removed by a later
// one. Empty when none could be made.
QString MakeRunFolder();
// The prefix of the run folders' names.
inline constexpr char kRunFolderPrefix[] = "ARVELO-run-";

// `path` is a folder (not a link) owned by this user, with no rights for group or others.
bool IsPrivateFolder(const QString& path);

} // namespace platform
