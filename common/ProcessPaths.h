#pragma once
#include <QString>
#include <QStringList>

#include <functional>

class QSettings;
class QWidget;

// Process-wide folders and settings, fixed once by main before any window exists.
extern const QString g_appName;
extern QString g_appDataDir;
extern QString g_dataRootDir;
extern QString g_deviceResourceDir;
extern QSettings* g_settings;
extern QString g_logDir;
// The shell's main window while it exists (its boxes centre on it and darken it).
extern QWidget* g_mainWindow;
extern bool g_debugMode;

void InitProcessPaths();
// Makes a folder inside the data root during a run with the modes the start gives the data root's
// folders (shared with the program's group, or the user's alone in a per-user root), not those
// the process's private umask would give it. False when it cannot be made.
bool EnsureDataRootFolder(const QString& path);
// A settings file larger than this is not read: it is moved aside and a fresh one started.
constexpr qint64 kMaxSettingsFileSize = 1024 * 1024;
// The settings file at `path`, private to the user. One that cannot be used (too large, not text,
// not INI) is moved aside first and fresh settings start; keys whose values cannot be loaded are
// treated as unset, the file kept aside whole and the other keys carried over. The Warning lines
// go to `warnings` (this runs before logging).
QSettings* OpenSettingsFile(const QString& path, QStringList& warnings);
// Writes g_settings out; a failure (a full disk included) keeps the file as it was, keeps this
// run's values for the next write and is logged. False on failure.
bool FlushSettings();
// Tests: called with the settings file's path right after Qt wrote it, before it is checked (a
// test cuts it short there, as a full disk can without Qt noticing). Empty removes it.
void SetSettingsWrittenHookForTests(std::function<void(const QString&)> hook);
// The warnings InitProcessPaths found (it runs before logging); each is handed out once.
QStringList TakeStartupWarnings();
bool IsDebugMode();

// The data root from its default and the application-configuration locations.
QString ChooseDataRoot(const QString& defaultRoot, const QStringList& appConfigLocations);
