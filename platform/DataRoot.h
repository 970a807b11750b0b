#pragma once
#include <QString>
#include <QStringList>

namespace platform {

// The machine-wide data root of the program (the Windows program's "C:/Program Files/ARVELO"):
// $ARVELO_DATA_ROOT when set (tests), else /var/lib/ARVELO when it can be made writable,
// else the per-user data folder, with a warning.
QString DefaultDataRoot();

// The application-configuration locations as Qt lists them on this system.
QStringList AppConfigLocations();

// The machine-wide program-data folder ("C:/ProgramData" on Windows):
// $ARVELO_PROGRAM_DATA when set (tests), else /var/lib.
QString ProgramDataFolder();

// The program's folder: the executable's own unless a test set another (an empty path restores it).
QString ProgramFolder();
void SetProgramFolderForTests(const QString& folder);

// The group through which a machine-wide data root is shared between local users.
inline constexpr char kSharedGroupName[] = "arvelo";

// Shares `root` and everything below it the way this system shares data: writable by its owner
// and, when the group kSharedGroupName exists, by that group's members (folders set-group-id,
// so new entries keep the group); readable by everyone, writable by every user never. Entries of
// other owners and links are left alone. A root inside the user's home is not shared at all.
void GrantUsersFullAccess(const QString& root);

// Test seam: the group to share through in place of kSharedGroupName (empty restores it).
void SetSharedGroupForTests(const QString& name);

// `path` itself can be changed by every local user (world-writable without the sticky bit).
bool IsWritableByAnyUser(const QString& path);

} // namespace platform
