#include "Calvenor/PackageSource.h"

#include "Calvenor/CalvenorPaths.h"
#include "platform/PackageFolder.h"
#include "platform/SystemTools.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
constexpr int kFolderFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;
} // namespace

QString VerifiedResourceDir() { return QDir::cleanPath(UserDataFolder()) + QStringLiteral("/deviceresource/"); }

QString PackageSourceFolder(const QString& id)
{
    QString own = VerifiedResourceDir() + id + QStringLiteral("/");
    platform::AsInvokingUser as;
    if (as.Ok()) {
        const int fd = OpenPackageFolder(own);
        if (fd >= 0) {
            ::close(fd);
            return own;
        }
    }
    return g_deviceResourceDir + id + QStringLiteral("/");
}

int OpenPackageFolder(const QString& folder)
{
    const QString clean = QDir::cleanPath(folder);
    QString base = QFileInfo(clean).absolutePath();
    for (const QString& trusted : {QDir::cleanPath(g_dataRootDir), QDir::cleanPath(UserDataFolder())}) {
        if (!trusted.isEmpty() && trusted != QLatin1String("/") && clean.startsWith(trusted + QLatin1Char('/'))) {
            base = trusted;
            break;
        }
    }
    const int baseFd = ::open(QFile::encodeName(base).constData(), kFolderFlags);
    if (baseFd < 0)
        return -1;
    const int fd = platform::OpenFolderBelow(baseFd, clean.mid(base.size() + 1));
    const int error = errno;
    ::close(baseFd);
    errno = error;
    return fd;
}

platform::FileRead ReadPackageFile(const QString& folder, const QString& name, qint64 maxBytes)
{
    platform::AsInvokingUser as;
    if (!as.Ok()) {
        platform::FileRead refused;
        refused.error = QStringLiteral("cannot act as the invoking user");
        return refused;
    }
    const int slash = name.lastIndexOf(QLatin1Char('/'));
    const int packageFd = OpenPackageFolder(folder);
    const int fd = packageFd < 0 || slash < 0 ? packageFd : platform::OpenFolderBelow(packageFd, name.left(slash));
    const int error = errno;
    if (packageFd >= 0 && fd != packageFd)
        ::close(packageFd);
    if (fd < 0) {
        platform::FileRead missing;
        missing.result = error == ENOENT ? platform::FileRead::Missing : platform::FileRead::NotRegular;
        missing.error = error == ENOENT ? QStringLiteral("no such file")
                                        : QStringLiteral("a folder on the way is a link or no folder");
        return missing;
    }
    platform::FileRead read = platform::ReadRegularFileAt(fd, QFile::encodeName(name.mid(slash + 1)), maxBytes);
    ::close(fd);
    return read;
}
