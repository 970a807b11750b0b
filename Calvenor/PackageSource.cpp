#include "Calvenor/PackageSource.h"

#include "Calvenor/CalvenorPaths.h"
#include "Calvenor/CalvenorText.h"
#include "Calvenor/UserChild.h"
#include "Calvenor/UserFolder.h"
#include "platform/FileDescriptor.h"
#include "platform/OwnFolders.h"
#include "platform/PackageFolder.h"
#include "platform/SystemTools.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
constexpr int kFolderFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;
constexpr int kFileFlags = O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;

// Empty when the open entry is the effective user's and nobody else may write it.
QString NotUsersAlone(int fd, const QString& path)
{
    struct stat st {};
    if (::fstat(fd, &st) != 0)
        return path + QStringLiteral(": ") + ErrnoText();
    if (st.st_uid != ::geteuid())
        return path + QStringLiteral(" belongs to another user");
    // Judged as the walk judges the folders it reaches.
    if (!platform::UsersAlone(st))
        return path + QStringLiteral(" can be written by other users");
    return {};
}

void SetWhy(QString* why, const QString& text)
{
    if (why)
        *why = text;
}

// The folders of `relative` below `dirFd` (shown as `base`), none through a link or named "..",
// each the user's alone when `own`.
int OpenFoldersBelow(int dirFd, const QString& base, const QString& relative, bool own, QString* why)
{
    if (!own)
        return platform::OpenFolderBelow(dirFd, relative);
    platform::UniqueFd at(::fcntl(dirFd, F_DUPFD_CLOEXEC, 0));
    QString path = base;
    for (const QString& part : relative.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        if (!at.ok())
            return -1;
        path += part + QLatin1Char('/');
        if (part == QLatin1String("..") || part == QLatin1String(".")) {
            SetWhy(why, path + QStringLiteral(" leaves the package"));
            errno = EACCES;
            return -1;
        }
        at.reset(::openat(at.get(), QFile::encodeName(part).constData(), kFolderFlags));
        if (at.ok()) {
            if (const QString problem = NotUsersAlone(at.get(), path.chopped(1)); !problem.isEmpty()) {
                SetWhy(why, problem);
                errno = EACCES;
                return -1;
            }
        }
    }
    return at.ok() ? at.release() : -1;
}
} // namespace

QString VerifiedResourceDir() { return QDir::cleanPath(UserDataFolder()) + QStringLiteral("/deviceresource/"); }

bool IsInUserDataFolder(const QString& folder)
{
    const QString data = QDir::cleanPath(UserDataFolder());
    return QDir::cleanPath(folder).startsWith(data + QLatin1Char('/'));
}

QString PackageSourceFolder(const QString& id)
{
    QString own = VerifiedResourceDir() + id + QStringLiteral("/");
    QString shared = g_deviceResourceDir + id + QStringLiteral("/");
    // Looked at with the user's rights: whether his own copy stands there.
    const QByteArray name = QFile::encodeName(id);
    const std::optional<UserReply> reply = AsUser([&name] {
        UserReply r;
        r.bytes = "own";
        const platform::WalkedFolder data = OpenUserDataFolder(false);
        if (!data.ok()) {
            if (data.refused.isEmpty() && data.error == ENOENT)
                r.bytes = "shared";
            return r;
        }
        struct stat st {};
        if (::fstatat(data.fd.get(), "deviceresource", &st, AT_SYMLINK_NOFOLLOW) != 0) {
            if (errno == ENOENT)
                r.bytes = "shared";
            return r;
        }
        const platform::UniqueFd resources(::openat(data.fd.get(), "deviceresource", kFolderFlags));
        if (resources.ok() && ::fstatat(resources.get(), name.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0
            && errno == ENOENT)
            r.bytes = "shared";
        return r;
    });
    return reply && reply->bytes == "shared" ? shared : own;
}

int OpenPackageFolder(const QString& folder, QString* why)
{
    const QString clean = QDir::cleanPath(folder);
    if (IsInUserDataFolder(clean)) {
        const QString data = QDir::cleanPath(UserDataFolder());
        const platform::WalkedFolder walked = OpenUserDataFolder(false);
        if (!walked.ok()) {
            SetWhy(why, walked.Why());
            errno = walked.error != 0 ? walked.error : EACCES;
            return -1;
        }
        return OpenFoldersBelow(walked.fd.get(), data + QLatin1Char('/'), clean.mid(data.size() + 1), true, why);
    }
    QString base = QFileInfo(clean).absolutePath();
    const QString trusted = QDir::cleanPath(g_dataRootDir);
    if (!trusted.isEmpty() && trusted != QLatin1String("/") && clean.startsWith(trusted + QLatin1Char('/')))
        base = trusted;
    const platform::UniqueFd baseFd(::open(QFile::encodeName(base).constData(), kFolderFlags));
    if (!baseFd.ok()) {
        return -1;
    }
    return OpenFoldersBelow(baseFd.get(), base + QLatin1Char('/'), clean.mid(base.size() + 1), false, why);
}

int OpenPackageFile(int packageFd, const QString& relative, bool own, QString* why)
{
    const int slash = relative.lastIndexOf(QLatin1Char('/'));
    const platform::UniqueFd dir(slash < 0 ? ::fcntl(packageFd, F_DUPFD_CLOEXEC, 0)
                                           : OpenFoldersBelow(packageFd, QString(), relative.left(slash), own, why));
    if (!dir.ok())
        return -1;
    platform::UniqueFd file(::openat(dir.get(), QFile::encodeName(relative.mid(slash + 1)).constData(), kFileFlags));
    if (!file.ok()) {
        return -1;
    }
    if (own) {
        struct stat st {};
        QString problem = NotUsersAlone(file.get(), relative);
        if (problem.isEmpty() && (::fstat(file.get(), &st) != 0 || !S_ISREG(st.st_mode)))
            problem = relative + QStringLiteral(" is no regular file");
        if (!problem.isEmpty()) {
            SetWhy(why, problem);
            errno = EACCES;
            return -1;
        }
    }
    return file.release();
}

platform::FileRead ReadPackageFile(const QString& folder, const QString& name, qint64 maxBytes)
{
    QString failure;
    const std::optional<UserReply> reply = AsUser(
        [&] {
            const bool own = IsInUserDataFolder(folder);
            QString why;
            const platform::UniqueFd packageFd(OpenPackageFolder(folder, &why));
            const int slash = name.lastIndexOf(QLatin1Char('/'));
            const platform::UniqueFd fd(
                !packageFd.ok() || slash < 0
                    ? (packageFd.ok() ? ::fcntl(packageFd.get(), F_DUPFD_CLOEXEC, 0) : -1)
                    : OpenFoldersBelow(packageFd.get(), QString(), name.left(slash), own, &why));
            const int error = errno;
            UserReply r;
            if (!fd.ok()) {
                platform::FileRead missing;
                missing.result = error == ENOENT ? platform::FileRead::Missing : platform::FileRead::NotRegular;
                missing.error = error == ENOENT ? QStringLiteral("no such file")
                                : why.isEmpty() ? QStringLiteral("a folder on the way is a link or no folder")
                                                : QStringLiteral("refused: ") + why;
                r.bytes = PackFileRead(missing);
                return r;
            }
            const QByteArray leaf = QFile::encodeName(name.mid(slash + 1));
            r.bytes = PackFileRead(own ? ReadOwnFileAt(fd.get(), leaf, maxBytes)
                                       : platform::ReadRegularFileAt(fd.get(), leaf, maxBytes));
            return r;
        },
        &failure);
    if (!reply) {
        platform::FileRead refused;
        refused.error = failure;
        return refused;
    }
    return UnpackFileRead(reply->bytes);
}
