#pragma once
// The process-wide folders both programs share: the driver installer fixes g_logDir (per-user
// data folder + "/log") and g_deviceResourceDir (data root + "/deviceresource/") once in main.
#include "common/ProcessPaths.h"

#include <QString>

// The folder of this program (descriptors under "/data/devices/").
QString ProgramDir();
// Test seam (in-process only): an empty path restores the executable's own folder.
void SetProgramDirForTests(const QString& dir);

// The main program's per-user data folder: the one the program named ("-data"), once taken
// (SetUserDataFolder); else for the user pkexec names, his home (from his account) +
// "/.local/share/ARVELO"; else the parent of this program's application-data location joined
// with "/ARVELO" (both programs' locations share that parent). Cleaned, no trailing slash.
QString UserDataFolder();
// Fixes the folder the program named, once judged (an empty path restores the default).
void SetUserDataFolder(const QString& folder);

// The machine-wide data root the main program uses: the platform's default, or the folder
// "ARVELO" beside the second application-configuration location when that one is the
// program-data location.
QString ComputeDataRoot(const QString& defaultRoot, const QStringList& appConfigLocations);
