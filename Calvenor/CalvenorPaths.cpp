#include "Calvenor/CalvenorPaths.h"

#include "platform/DataRoot.h"
#include "platform/SystemTools.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QStringList>

QString ProgramDir() { return platform::ProgramFolder(); }

void SetProgramDirForTests(const QString& dir) { platform::SetProgramFolderForTests(dir); }

namespace {
QString g_namedDataFolder;
}

void SetUserDataFolder(const QString& folder)
{
    g_namedDataFolder = folder.isEmpty() ? folder : QDir::cleanPath(folder);
}

QString UserDataFolder()
{
    if (!g_namedDataFolder.isEmpty())
        return g_namedDataFolder;
    // Started through pkexec for a user: that user's home as his account gives it, never what
    // the environment says.
    if (const std::optional<platform::InvokingUser> user = platform::CurrentInvokingUser())
        return QDir::cleanPath(user->home) + QStringLiteral("/.local/share/ARVELO");
    const QString own = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    return QFileInfo(own).absolutePath() + QStringLiteral("/ARVELO");
}

QString ComputeDataRoot(const QString& defaultRoot, const QStringList& appConfigLocations)
{
    if (appConfigLocations.size() >= 2 && appConfigLocations.at(1).contains(QLatin1String("ProgramData")))
        return QFileInfo(appConfigLocations.at(1)).absolutePath() + QStringLiteral("/ARVELO");
    return defaultRoot;
}
