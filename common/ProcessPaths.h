#pragma once
#include "common/StoredSettings.h"

#include <QString>
#include <QStringList>

class QWidget;

// Process-wide folders and settings, fixed once by main before any window exists.
extern const QString g_appName;
extern QString g_appDataDir;
extern QString g_dataRootDir;
// The data root's package folder, shared by its users (g_dataRootDir + "/deviceresource/"), or the
// per-user one when the shared folder cannot be trusted (a link, no folder, another user's).
extern QString g_deviceResourceDir;
// Where this run keeps its packages, their checks, downloads and caches: the data folder, or, when
// that is refused, a private folder made for this run alone and removed at its end
// (platform::MakeRunFolder), so that every device can still be set while the settings stay in memory.
extern QString g_packageDataDir;
// The name of the package folder in the data root.
inline constexpr char kSharedResourceFolder[] = "deviceresource";
// Every settings object of the program is a StoredSettings: Qt alone never writes a settings file.
extern StoredSettings* g_settings;
extern QString g_logDir;
// The shell's main window while it exists (its boxes centre on it and darken it).
extern QWidget* g_mainWindow;
extern bool g_debugMode;

void InitProcessPaths();
// The data folder was refused this run: settings are held in memory only.
bool DataFolderRefused();
// The settings file at `path` (a user's own link to it is followed). One that cannot be used (too
// large, not a regular file, not text, not INI, not readable) is moved aside first and fresh
// settings start; keys whose values cannot be loaded are treated as unset, the file kept aside
// whole and the other keys carried over. One that cannot be moved aside is never written over.
// The Warning lines go to `warnings` (this runs before logging).
StoredSettings* OpenSettingsFile(const QString& path, QStringList& warnings);
// Writes g_settings out; a failure (a full disk included) keeps the file as it was, keeps this
// run's values for the next write and is logged. False on failure.
bool FlushSettings();
// The program's end: g_settings is saved a last time and deleted, its working copy with it; null after.
void ReleaseSettings();
// The warnings InitProcessPaths found (it runs before logging); each is handed out once.
QStringList TakeStartupWarnings();
// The user's own link at the settings file that OpenSettingsFile did not follow, as someone else
// can change the folder or a link on its way: the file, why, and where the link was kept (empty
// when it could not be moved). Or, with `target`, his link that was followed to a file that
// cannot be used and could not be set aside (a FIFO, a folder, too large to copy, no room for
// the copy): the link and its target are left as they are, and this run's settings are not
// written. For the user to be told once a window can; handed out once, an empty `path` when
// there was none.
struct RefusedSettingsLink {
    QString path;
    QString why;
    QString keptAs;
    QString target;
};
RefusedSettingsLink TakeRefusedSettingsLink();
bool IsDebugMode();

// The data root from its default and the application-configuration locations.
QString ChooseDataRoot(const QString& defaultRoot, const QStringList& appConfigLocations);
