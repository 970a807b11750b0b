#include "Calvenor/CalvenorPaths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QStringList>

QString g_logDir;
QString g_deviceResourceDir;

namespace {
QString g_programDirOverride;
} // namespace

QString ProgramDir()
{
    return g_programDirOverride.isEmpty() ? QCoreApplication::applicationDirPath() : g_programDirOverride;
}

void SetProgramDirForTests(const QString& dir) { g_programDirOverride = dir; }

QString UserDataFolder()
{
    const QString own = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    return QFileInfo(own).absolutePath() + QStringLiteral("/ARVELO");
}

QString ComputeDataRoot(const QString& defaultRoot, const QStringList& appConfigLocations)
{
    if (appConfigLocations.size() >= 2 && appConfigLocations.at(1).contains(QLatin1String("ProgramData")))
        return QFileInfo(appConfigLocations.at(1)).absolutePath() + QStringLiteral("/ARVELO");
    return defaultRoot;
}
