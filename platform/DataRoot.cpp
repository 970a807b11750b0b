#include "platform/DataRoot.h"

#include <QCoreApplication>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <fcntl.h>
#include <grp.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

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
    QString machine = QString::fromLatin1(kMachineRoot);
    // A machine root every user can change (an older version left it so) is used only by its
    // owner, who takes that right away again.
    if (MakeWritable(machine) && (!IsWritableByAnyUser(machine) || QFileInfo(machine).ownerId() == ::geteuid()))
        return machine;
    QString user = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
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

namespace {
// Sets one entry's mode (and group) through a descriptor opened without following a link, so a
// link put in its place between the listing and the change is never followed.
void ShareEntry(const QString& path, std::optional<gid_t> group)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return; // a link, or gone
    struct stat st {};
    if (::fstat(fd, &st) == 0 && (S_ISDIR(st.st_mode) || S_ISREG(st.st_mode)) && st.st_uid == ::geteuid()) {
        mode_t mode = 0;
        if (S_ISDIR(st.st_mode)) {
            mode = group ? (S_ISGID | 0775) : 0755;
        } else {
            const bool runnable = (st.st_mode & S_IXUSR) != 0;
            mode = group ? (runnable ? 0775 : 0664) : (runnable ? 0755 : 0644);
        }
        if (group && st.st_gid != *group && ::fchown(fd, static_cast<uid_t>(-1), *group) != 0)
            mode &= ~static_cast<mode_t>(S_ISGID | S_IWGRP); // not ours to share: owner only
        if ((st.st_mode & 07777) != mode && ::fchmod(fd, mode) != 0)
            qWarning("Cannot set the permissions of %s", qUtf8Printable(path));
    }
    ::close(fd);
}

QString g_sharedGroupOverride;

std::optional<gid_t> SharedGroup()
{
    const QByteArray name = g_sharedGroupOverride.isEmpty() ? QByteArray(kSharedGroupName)
                                                            : g_sharedGroupOverride.toLocal8Bit();
    const struct group* g = ::getgrnam(name.constData());
    if (!g)
        return std::nullopt;
    return g->gr_gid;
}
} // namespace

void GrantUsersFullAccess(const QString& root)
{
    const QFileInfo rootInfo(root);
    if (!rootInfo.isDir() || rootInfo.isSymLink())
        return;
    // A root in this user's own data is shared with nobody.
    const QString home = QDir::homePath();
    if (!home.isEmpty() && QDir::cleanPath(rootInfo.absoluteFilePath()).startsWith(QDir::cleanPath(home) + "/")
        && qEnvironmentVariable("ARVELO_DATA_ROOT").isEmpty())
        return;
    // Elsewhere it is writable by its owner and, where the machine has the program's group, by
    // that group's members (new entries inherit the group through the set-group-id folders);
    // never by every user.
    const std::optional<gid_t> group = SharedGroup();
    ShareEntry(root, group);
    QDirIterator it(root, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString p = it.next();
        if (!QFileInfo(p).isSymLink())
            ShareEntry(p, group);
    }
}

void SetSharedGroupForTests(const QString& name) { g_sharedGroupOverride = name; }

bool IsWritableByAnyUser(const QString& path)
{
    struct stat st {};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 && (st.st_mode & S_IWOTH) != 0
           && (st.st_mode & S_ISVTX) == 0;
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
