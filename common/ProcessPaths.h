#pragma once
#include <QString>
#include <QStringList>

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
// A settings file larger than this is not read: it is moved aside and a fresh one started.
constexpr qint64 kMaxSettingsFileSize = 1024 * 1024;
// Moves an oversized settings file aside; returns the warning to log, empty when nothing was wrong.
QString MoveAsideOversizedSettings(const QString& path);
// The warnings InitProcessPaths found (it runs before logging); each is handed out once.
QStringList TakeStartupWarnings();
bool IsDebugMode();

// The data root from its default and the application-configuration locations.
QString ChooseDataRoot(const QString& defaultRoot, const QStringList& appConfigLocations);
