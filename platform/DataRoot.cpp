#include "platform/DataRoot.h"

#include <QCoreApplication>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace platform {

namespace {
const char kMachineRoot[] = "/var/lib/ARVELO";

bool MakeWritable(const QString& dir)
{
    if (!QDir().mkpath(dir))
        return false;
    return QFileInfo(dir).isWritable();
}
} // namespace

QString DefaultDataRoot()
{
    const QString env = qEnvironmentVariable("ARVELO_DATA_ROOT");
    if (!env.isEmpty())
        return QDir::cleanPath(env);
    if (MakeWritable(QString::fromLatin1(kMachineRoot)))
        return QString::fromLatin1(kMachineRoot);
    const QString user = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    qWarning("Data root %s is not writable, using %s", kMachineRoot, qUtf8Printable(user));
    return user;
}

QStringList AppConfigLocations() { return QStandardPaths::standardLocations(QStandardPaths::AppConfigLocation); }

QString ProgramDataFolder()
{
    const QString env = qEnvironmentVariable("ARVELO_PROGRAM_DATA");
    if (!env.isEmpty())
        return QDir::cleanPath(env);
    return QStringLiteral("/var/lib");
}

void GrantUsersFullAccess(const QString& root)
{
    const QFileInfo rootInfo(root);
    if (!rootInfo.isDir())
        return;
    // Shared with other users only when the root lies outside this user's own data.
    const QString home = QDir::homePath();
    if (!home.isEmpty() && QDir::cleanPath(rootInfo.absoluteFilePath()).startsWith(QDir::cleanPath(home) + "/")
        && qEnvironmentVariable("ARVELO_DATA_ROOT").isEmpty())
        return;
    const auto all = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::WriteGroup
                     | QFile::ReadOther | QFile::WriteOther;
    const auto exec = QFile::ExeOwner | QFile::ExeGroup | QFile::ExeOther;
    QFile::setPermissions(root, all | exec);
    QDirIterator it(root, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString p = it.next();
        const QFileInfo fi(p);
        if (fi.isSymLink())
            continue;
        QFile::setPermissions(p, fi.isDir() ? (all | exec) : (all | (fi.permissions() & exec)));
    }
}

namespace {
QString g_programFolderOverride;
} // namespace

QString ProgramFolder()
{
    return g_programFolderOverride.isEmpty() ? QCoreApplication::applicationDirPath() : g_programFolderOverride;
}

void SetProgramFolderForTests(const QString& folder) { g_programFolderOverride = folder; }

} // namespace platform
