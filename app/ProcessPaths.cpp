#include "app/ProcessPaths.h"

#include "app/SystemHelpers.h"
#include "platform/DataRoot.h"

#include <QSettings>
#include <QStandardPaths>

const QString g_appName = QStringLiteral("ARVELO");
QString g_appDataDir;
QString g_dataRootDir;
QString g_deviceResourceDir;
QSettings* g_settings = nullptr;
QString g_logDir;
ARVELOConnect* g_mainWindow = nullptr;
bool g_debugMode = false;

QString ChooseDataRoot(const QString& defaultRoot, const QStringList& appConfigLocations)
{
    if (appConfigLocations.size() >= 2 && appConfigLocations.at(1).contains(QLatin1String("ProgramData")))
        return appConfigLocations.at(1);
    return defaultRoot;
}

void InitProcessPaths()
{
    g_appDataDir = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    g_dataRootDir = ChooseDataRoot(platform::DefaultDataRoot(), platform::AppConfigLocations());
    EnsureDirExists(g_dataRootDir);
    platform::GrantUsersFullAccess(g_dataRootDir);
    g_deviceResourceDir = g_dataRootDir + "/deviceresource/";
    EnsureDirExists(g_deviceResourceDir);
    delete g_settings;
    g_settings = new QSettings(g_appDataDir + "/setting.ini", QSettings::IniFormat);
}

bool IsDebugMode() { return g_debugMode; }
