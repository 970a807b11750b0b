#include "platform/PrivateFolder.h"

#include "platform/DataRoot.h"
#include "platform/OwnFolders.h"

#include <QDir>
#include <QFile>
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
    const QString runtime = SessionRuntimeFolder();
    return runtime.isEmpty() ? PrivateCacheFolder() : runtime;
}

QString SessionRuntimeFolder()
{
    // Checked here rather than through Qt, whose fallback for an unusable runtime folder is a
    // fixed name under /tmp. Judged once along its whole way, then kept.
    const QString runtime = UserBaseFolder(BaseFolder::Runtime);
    if (!runtime.isEmpty() && IsPrivateFolder(runtime) && KeepOwnFolderOnce(runtime, false).isEmpty())
        return runtime;
    return {};
}

QString PrivateCacheFolder()
{
    const QString cache = UserBaseFolder(BaseFolder::Cache);
    if (cache.isEmpty()) {
        qWarning("Private folder: the user has no cache location");
        return {};
    }
    QString folder = QDir::cleanPath(cache + QStringLiteral("/ARVELO"));
    if (IsInKeptFolder(folder) && KeptFolderRefusal(folder).isEmpty())
        return folder;
    if (const QString why = KeepOwnFolderOnce(folder, true); !why.isEmpty()) {
        qWarning("Private folder: %s is not used: %s", qUtf8Printable(folder), qUtf8Printable(why));
        return {};
    }
    // Made by an older version with the default mode: ours, so closed now.
    const WalkedFolder kept = OpenFolderPath(folder);
    struct stat st = {};
    if (kept.ok() && ::fstat(kept.fd.get(), &st) == 0 && (st.st_mode & 077) != 0 && ::fchmod(kept.fd.get(), 0700) != 0)
        qWarning("Private folder: cannot close %s to other users", qUtf8Printable(folder));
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
