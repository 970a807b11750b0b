#include "Calvenor/PackageStaging.h"

#include "Calvenor/CalvenorText.h"
#include "Calvenor/PackageSource.h"
#include "Calvenor/UserChild.h"
#include "platform/FileDescriptor.h"
#include "platform/PackageFolder.h"
#include "platform/ResourcePackage.h"
#include "platform/SafeFile.h"
#include "platform/SystemTools.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QStringList>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
QMutex g_baseLock;
QString g_baseOverride;
qint64 g_maxPackageOverride = 0;
// One file of at most 4 GiB is copied well within this.
constexpr int kCopyLimitMs = 15 * 60 * 1000;

// A folder in which a fresh folder can be made safely: a real folder (no link) of root or of
// this user that other users cannot write unless its sticky bit keeps them off others' entries.
QString UnsafeBaseReason(const QString& base)
{
    struct stat st {};
    if (::lstat(QFile::encodeName(base).constData(), &st) != 0)
        return QStringLiteral("cannot read ") + base + QStringLiteral(": ") + ErrnoText();
    if (!S_ISDIR(st.st_mode))
        return base + QStringLiteral(" is no folder");
    if (st.st_uid != 0 && st.st_uid != ::geteuid())
        return base + QStringLiteral(" belongs to another user");
    if ((st.st_mode & (S_IWGRP | S_IWOTH)) != 0 && (st.st_mode & S_ISVTX) == 0)
        return base + QStringLiteral(" is writable by other users");
    return {};
}

// Creates the folders of `relative` below `root`, each only for this user.
bool MakeFolders(const QString& root, const QString& relative)
{
    QString path = root;
    for (const QString& part : relative.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        path += QLatin1Char('/') + part;
        if (::mkdir(QFile::encodeName(path).constData(), 0700) != 0 && errno != EEXIST)
            return false;
        struct stat st {};
        if (::lstat(QFile::encodeName(path).constData(), &st) != 0 || !S_ISDIR(st.st_mode))
            return false;
    }
    return true;
}

// Copies the regular file `relative` of the package folder `sourceFd` without following a link
// at any step, at most `maxBytes` of it: a longer file (one that grew since it was listed
// included) is refused before more than maxBytes + 1 bytes were read. With `own` (the user's own
// copy) every folder on the way and the file must be the user's alone. The copy is data (0600):
// what may run is decided from the checked copy's driver list. The target must not exist yet.
QString CopyRegularFile(int sourceFd, const QString& relative, const QString& from, const QString& to, qint64 maxBytes,
                        bool own)
{
    const QByteArray target = QFile::encodeName(to);
    const platform::UniqueFd output(
        ::open(target.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (!output.ok())
        return QStringLiteral("cannot create ") + to + QStringLiteral(": ") + ErrnoText();
    // Opened and read with the invoking user's rights (the package is that user's, and a link in
    // it is never followed); written into the copy root made, through its descriptor alone.
    QString failure;
    const int out = output.get();
    const std::optional<UserReply> reply = AsUser(
        [&] {
            UserReply r;
            QString why;
            const platform::UniqueFd input(OpenPackageFile(sourceFd, relative, own, &why));
            if (!input.ok()) {
                r.bytes = (QStringLiteral("cannot open ") + from + QStringLiteral(": ")
                           + (why.isEmpty() ? ErrnoText() : why))
                              .toUtf8();
                return r;
            }
            const auto into = [out](mode_t) { return ::fcntl(out, F_DUPFD_CLOEXEC, 0); };
            r.bytes = platform::CopyBoundedFile(input.get(), from, into, to, maxBytes).toUtf8();
            return r;
        },
        &failure, {sourceFd, out}, kCopyLimitMs);
    if (!reply)
        return QStringLiteral("cannot copy ") + from + QStringLiteral(": ") + failure;
    return QString::fromUtf8(reply->bytes);
}
} // namespace

QString StagingBase()
{
    {
        QMutexLocker l(&g_baseLock);
        if (!g_baseOverride.isEmpty())
            return g_baseOverride;
    }
    if (::geteuid() == 0 && QFileInfo(QStringLiteral("/run")).isDir())
        return QStringLiteral("/run");
    return QDir::tempPath();
}

void SetStagingBaseForTests(const QString& base)
{
    QMutexLocker l(&g_baseLock);
    g_baseOverride = base;
}

qint64 MaxPackageBytes()
{
    QMutexLocker l(&g_baseLock);
    return g_maxPackageOverride > 0 ? g_maxPackageOverride : kMaxPackageBytes;
}

void SetMaxPackageBytesForTests(qint64 bytes)
{
    QMutexLocker l(&g_baseLock);
    g_maxPackageOverride = bytes;
}

StagedPackage::~StagedPackage()
{
    if (!m_root.isEmpty())
        QDir(m_root).removeRecursively();
}

bool StagedPackage::Fail(const QString& error)
{
    m_error = error;
    return false;
}

bool StagedPackage::Stage(const QString& sourceFolder, const QString& modelKey, const QString& expectedListMd5)
{
    if (!m_root.isEmpty())
        return Fail(QStringLiteral("package already copied"));
    if (!platform::IsValidModelKey(modelKey))
        return Fail(QStringLiteral("unusable model key ") + modelKey);
    if (!IsMd5Text(expectedListMd5))
        return Fail(QStringLiteral("no recorded file list digest"));

    const QString base = StagingBase();
    const QString unsafe = UnsafeBaseReason(base);
    if (!unsafe.isEmpty())
        return Fail(QStringLiteral("no safe folder for the copy: ") + unsafe);
    QByteArray pattern = QFile::encodeName(base + QStringLiteral("/arvelo-install-XXXXXX"));
    if (!::mkdtemp(pattern.data()))
        return Fail(QStringLiteral("cannot create a folder in ") + base + QStringLiteral(": ") + ErrnoText());
    m_root = QFile::decodeName(pattern);
    struct stat st {};
    if (::lstat(pattern.constData(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::geteuid()
        || (st.st_mode & 07777) != 0700)
        return Fail(QStringLiteral("the fresh folder ") + m_root + QStringLiteral(" is not this user's alone"));

    const QString target = m_root + QLatin1Char('/') + modelKey + QLatin1Char('/');
    if (!MakeFolders(m_root, modelKey))
        return Fail(QStringLiteral("cannot create ") + target);
    // The user's own copy counts only as the user's alone, every folder and file of it.
    const bool own = IsInUserDataFolder(sourceFolder);
    // Opened with the user's rights; only work done with them looks into it (CopyRegularFile).
    QString why;
    std::optional<UserReply> opened = AsUser(
        [&sourceFolder] {
            UserReply r;
            QString why;
            r.fd.reset(OpenPackageFolder(sourceFolder, &why));
            if (!r.fd.ok())
                r.bytes = (why.isEmpty() ? ErrnoText() : why).toUtf8();
            return r;
        },
        &why);
    if (opened && !opened->fd.ok())
        why = QString::fromUtf8(opened->bytes);
    if (!opened || !opened->fd.ok())
        return Fail(QStringLiteral("cannot open ") + sourceFolder + QStringLiteral(": ") + why);
    const platform::UniqueFd source(std::move(opened->fd));
    const QString listName = QStringLiteral("filelist.xml");
    QString error = CopyRegularFile(source.get(), listName, sourceFolder + listName, target + listName,
                                    platform::kMaxFileListBytes, own);
    if (!error.isEmpty())
        return Fail(error);

    // From here on only the copy is read: the list that was compared is the list that is used.
    const platform::FileRead list = platform::ReadRegularFile(target + listName, platform::kMaxFileListBytes);
    if (!list.ok())
        return Fail(QStringLiteral("cannot read the copied file list: ") + list.error);
    if (platform::FileMd5(target + listName) != expectedListMd5)
        return Fail(QStringLiteral("the file list differs from the downloaded one"));

    // The listed sizes bound every copy, and together the whole package, before anything is
    // copied: a file grown in the package folder never fills the folder the copy is made in.
    QList<platform::ListedCopy> files;
    qint64 total = 0;
    error = platform::FilesToCopy(list.bytes, MaxPackageBytes(), files, total);
    if (!error.isEmpty())
        return Fail(error);
    const qint64 free = platform::FreeBytes(m_root);
    if (free >= 0 && total > free)
        return Fail(
            QStringLiteral("the package lists %1 bytes, more than the %2 free in %3").arg(total).arg(free).arg(base));

    for (const auto& [name, size] : files) {
        const int slash = name.lastIndexOf(QLatin1Char('/'));
        if (slash > 0 && !MakeFolders(target.chopped(1), name.left(slash)))
            return Fail(QStringLiteral("cannot create the folder of ") + name);
        error = CopyRegularFile(source.get(), name, sourceFolder + name, target + name, size, own);
        if (!error.isEmpty())
            return Fail(QStringLiteral("File miss: ") + name + QStringLiteral(" (") + error + QStringLiteral(")"));
    }

    const platform::PackageCheck check = platform::CheckPackageFiles(target, modelKey);
    if (!check.error.isEmpty())
        return Fail(check.error);
    if (check.listMd5 != expectedListMd5)
        return Fail(QStringLiteral("the file list differs from the downloaded one"));
    if (check.modified)
        return Fail(QStringLiteral("File modified: ") + check.firstModified);
    // Whatever the package folder's owner did to its modes: the installer the list names runs.
    error = platform::SetPackageFileModes(target);
    if (!error.isEmpty())
        return Fail(error);
    return true;
}
