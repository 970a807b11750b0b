#include "common/ProcessPaths.h"

#include "common/SystemHelpers.h"
#include "platform/DataRoot.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

const QString g_appName = QStringLiteral("ARVELO");
QString g_appDataDir;
QString g_dataRootDir;
QString g_deviceResourceDir;
QSettings* g_settings = nullptr;
QString g_logDir;
QWidget* g_mainWindow = nullptr;
bool g_debugMode = false;

namespace {
// Found before the log exists; main writes them once logging is set up.
QStringList g_startupWarnings;
} // namespace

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
    const QString settingsFile = g_appDataDir + "/setting.ini";
    const QString warning = MoveAsideOversizedSettings(settingsFile);
    if (!warning.isEmpty())
        g_startupWarnings.append(warning);
    g_settings = new QSettings(settingsFile, QSettings::IniFormat);
}

QString MoveAsideOversizedSettings(const QString& path)
{
    // QSettings reads the whole file into memory, several times over.
    const QFileInfo info(path);
    if (!info.isFile() || info.size() <= kMaxSettingsFileSize)
        return QString();
    const QString aside = path + "." + QDateTime::currentDateTime().toString("yyyyMMdd-HHmmss") + ".too-large";
    if (!QFile::rename(path, aside)) {
        return QStringLiteral(
                   "Settings file %1 is %2 bytes, more than %3, and cannot be moved aside; it is read as it is")
            .arg(path)
            .arg(info.size())
            .arg(kMaxSettingsFileSize);
    }
    return QStringLiteral("Settings file %1 is %2 bytes, more than %3: moved aside to %4, starting with fresh settings")
        .arg(path)
        .arg(info.size())
        .arg(kMaxSettingsFileSize)
        .arg(aside);
}

QStringList TakeStartupWarnings()
{
    QStringList out;
    out.swap(g_startupWarnings);
    return out;
}

bool IsDebugMode() { return g_debugMode; }
