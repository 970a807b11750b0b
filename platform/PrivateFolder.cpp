#include "platform/PrivateFolder.h"

#include "platform/DataRoot.h"
#include "platform/OwnFolders.h"
#include "platform/PackageFolder.h"

#include <QRandomGenerator>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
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
    QString runtime = UserBaseFolder(BaseFolder::Runtime);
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

namespace {
// The run folder, locked while the run lives (so a later run knows it from a killed one's) and
// removed by its parent's descriptor at the end.
struct HeldRunFolder {
    QString path;
    UniqueFd parent;
    QByteArray name;
    UniqueFd folder;
    ~HeldRunFolder()
    {
        if (parent.ok() && !name.isEmpty())
            RemoveTreeAt(parent.get(), name);
    }
};

// The run folders that killed runs left in `parentFd`: this user's, their lock free.
void RemoveEndedRunFolders(int parentFd)
{
    const std::optional<QList<QByteArray>> names = NamesInFolder(parentFd);
    for (const QByteArray& name : names.value_or(QList<QByteArray>())) {
        if (!name.startsWith(kRunFolderPrefix))
            continue;
        const UniqueFd fd(::openat(parentFd, name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        struct stat st {};
        if (fd.ok() && ::fstat(fd.get(), &st) == 0 && st.st_uid == ::geteuid()
            && ::flock(fd.get(), LOCK_EX | LOCK_NB) == 0)
            RemoveTreeAt(parentFd, name);
    }
}

std::unique_ptr<HeldRunFolder> NewRunFolder()
{
    QStringList parents;
    for (const QString& parent : {SessionRuntimeFolder(), PrivateCacheFolder(), QStringLiteral("/tmp")})
        if (!parent.isEmpty())
            parents << parent;
    for (const QString& parent : std::as_const(parents)) {
        auto held = std::make_unique<HeldRunFolder>();
        HeldRunFolder& run = *held;
        // The runtime and cache folders from their kept descriptors; /tmp (sticky) by its own.
        run.parent = UniqueFd(IsInKeptFolder(parent) ? OpenFolderNoFollow(parent)
                                                     : ::open("/tmp", O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        if (!run.parent.ok())
            continue;
        if (IsInKeptFolder(parent))
            RemoveEndedRunFolders(run.parent.get());
        for (int attempt = 0; attempt < 16 && run.name.isEmpty(); ++attempt) {
            const QByteArray name = kRunFolderPrefix + QByteArray::number(QRandomGenerator::system()->generate64(), 36);
            if (::mkdirat(run.parent.get(), name.constData(), 0700) == 0)
                run.name = name;
            else if (errno != EEXIST)
                break;
        }
        if (run.name.isEmpty())
            continue;
        run.path = parent + QLatin1Char('/') + QFile::decodeName(run.name);
        if (const QString why = KeepOwnFolder(run.path, false); !why.isEmpty()) {
            qWarning("Run folder: %s is not used: %s", qUtf8Printable(run.path), qUtf8Printable(why));
            RemoveTreeAt(run.parent.get(), run.name);
            run.name.clear();
            continue;
        }
        run.folder = UniqueFd(OpenFolderNoFollow(run.path));
        if (run.folder.ok())
            ::flock(run.folder.get(), LOCK_EX | LOCK_NB);
        return held;
    }
    qWarning("Run folder: none could be made");
    return nullptr;
}
} // namespace

QString MakeRunFolder()
{
    static std::unique_ptr<HeldRunFolder> run;
    run.reset();
    run = NewRunFolder();
    return run ? run->path : QString();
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
