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

// Gives every local user full access to `root` and everything below it.
void GrantUsersFullAccess(const QString& root);

} // namespace platform
