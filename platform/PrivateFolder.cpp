#include "platform/PrivateFolder.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

bool IsPrivateFolder(const QString& path)
{
    struct stat st = {};
    return !path.isEmpty() && ::lstat(QFile::encodeName(path).constData(), &st) == 0 && S_ISDIR(st.st_mode)
           && st.st_uid == ::geteuid() && (st.st_mode & 077) == 0;
}

QString UserRuntimeFolder()
{
    // Checked here rather than through Qt, whose fallback for an unusable runtime folder is a
    // fixed name under /tmp.
    QString runtime = QDir::cleanPath(qEnvironmentVariable("XDG_RUNTIME_DIR"));
    if (!runtime.isEmpty() && QDir::isAbsolutePath(runtime) && IsPrivateFolder(runtime))
        return runtime;
    return PrivateCacheFolder();
}

QString PrivateCacheFolder()
{
    const QString cache = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
    if (cache.isEmpty()) {
        qWarning("Private folder: the user has no cache location");
        return {};
    }
    QString folder = cache + QStringLiteral("/ARVELO");
    const QByteArray native = QFile::encodeName(folder);
    if (!QDir().mkpath(cache) || (::mkdir(native.constData(), 0700) != 0 && errno != EEXIST)) {
        qWarning("Private folder: cannot create %s", native.constData());
        return {};
    }
    struct stat st = {};
    if (::lstat(native.constData(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::geteuid()) {
        qWarning("Private folder: %s is not a folder of this user, not used", native.constData());
        return {};
    }
    // Made by an older version with the default mode: ours, so closed now.
    if ((st.st_mode & 077) != 0 && ::chmod(native.constData(), 0700) != 0) {
        qWarning("Private folder: cannot close %s to other users", native.constData());
        return {};
    }
    return folder;
}

std::unique_ptr<QTemporaryDir> NewPrivateTempDir(const QString& prefix)
{
    const QString parent = PrivateCacheFolder();
    if (parent.isEmpty())
        return nullptr;
    auto dir = std::make_unique<QTemporaryDir>(parent + QLatin1Char('/') + prefix + QStringLiteral("-XXXXXX"));
    if (!dir->isValid()) {
        qWarning("Private folder: cannot create a folder in %s: %s", qUtf8Printable(parent),
                 qUtf8Printable(dir->errorString()));
        return nullptr;
    }
    return dir;
}

} // namespace platform
