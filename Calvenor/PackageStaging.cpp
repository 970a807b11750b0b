#include "Calvenor/PackageStaging.h"

#include "Calvenor/PackageSource.h"
#include "platform/AsciiText.h"
#include "platform/FileDescriptor.h"
#include "platform/PackageFolder.h"
#include "platform/ResourcePackage.h"
#include "platform/SafeFile.h"
#include "platform/SystemTools.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QSet>
#include <QStringList>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
QMutex g_baseLock;
QString g_baseOverride;
qint64 g_maxPackageOverride = 0;

QString ErrnoText() { return QString::fromLocal8Bit(std::strerror(errno)); }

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
// included) is refused before more than maxBytes + 1 bytes were read. The copy keeps only
// whether the owner may run it. The target must not exist yet.
QString CopyRegularFile(int sourceFd, const QString& relative, const QString& from, const QString& to, qint64 maxBytes)
{
    int in = -1;
    {
        // Read with the invoking user's rights: the package is that user's, and a link in it
        // is never followed.
        platform::AsInvokingUser as;
        if (as.Ok()) {
            const int slash = relative.lastIndexOf(QLatin1Char('/'));
            const int dirFd = slash < 0 ? ::dup(sourceFd) : OpenFolderBelow(sourceFd, relative.left(slash));
            if (dirFd >= 0) {
                in = ::openat(dirFd, QFile::encodeName(relative.mid(slash + 1)).constData(),
                              O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
                const int error = errno;
                ::close(dirFd);
                errno = error;
            }
        }
    }
    if (in < 0)
        return QStringLiteral("cannot open ") + from + QStringLiteral(": ") + ErrnoText();
    struct stat st {};
    if (::fstat(in, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(in);
        return from + QStringLiteral(" is no regular file");
    }
    if (st.st_size > maxBytes) {
        ::close(in);
        return QStringLiteral("%1 holds %2 bytes, more than its listed %3").arg(from).arg(st.st_size).arg(maxBytes);
    }
    const mode_t mode = (st.st_mode & S_IXUSR) ? 0700 : 0600;
    const int out = ::open(QFile::encodeName(to).constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                           mode);
    if (out < 0) {
        QString error = QStringLiteral("cannot create ") + to + QStringLiteral(": ") + ErrnoText();
        ::close(in);
        return error;
    }
    QString error;
    char buffer[65536];
    qint64 copied = 0;
    for (;;) {
        // Never more than one byte past the limit: that byte alone shows the file is too long.
        const qint64 wanted = std::min<qint64>(qint64(sizeof buffer), maxBytes + 1 - copied);
        const ssize_t n = ::read(in, buffer, static_cast<size_t>(wanted));
        if (n == 0)
            break;
        if (n < 0) {
            if (errno == EINTR)
                continue;
            error = QStringLiteral("cannot read ") + from + QStringLiteral(": ") + ErrnoText();
            break;
        }
        if (copied + n > maxBytes) {
            error = QStringLiteral("%1 grew past its listed %2 bytes").arg(from).arg(maxBytes);
            break;
        }
        ssize_t done = 0;
        while (done < n) {
            const ssize_t w = ::write(out, buffer + done, static_cast<size_t>(n - done));
            if (w < 0 && errno == EINTR)
                continue;
            if (w <= 0) {
                error = QStringLiteral("cannot write ") + to + QStringLiteral(": ") + ErrnoText();
                break;
            }
            done += w;
        }
        copied += n;
        if (!error.isEmpty())
            break;
    }
    ::close(in);
    if (::close(out) != 0 && error.isEmpty())
        error = QStringLiteral("cannot write ") + to + QStringLiteral(": ") + ErrnoText();
    return error;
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

bool IsMd5Text(const QString& text) { return platform::IsLowerHex(text, 32); }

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
    platform::UniqueFd source;
    {
        platform::AsInvokingUser as;
        source.reset(as.Ok() ? OpenPackageFolder(sourceFolder) : -1);
    }
    if (!source.ok())
        return Fail(QStringLiteral("cannot open ") + sourceFolder + QStringLiteral(": ") + ErrnoText());
    const QString listName = QStringLiteral("filelist.xml");
    QString error = CopyRegularFile(source.get(), listName, sourceFolder + listName, target + listName,
                                    platform::kMaxFileListBytes);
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
    QList<std::pair<QString, qint64>> files;
    QSet<QString> names{listName};
    qint64 total = 0;
    for (const platform::ListedFile& listed : platform::ListedFiles(list.bytes)) {
        if (!platform::IsNameInsideFolder(listed.name))
            return Fail(QStringLiteral("File miss: ") + listed.name);
        QString name = QDir::cleanPath(QString(listed.name).replace(QLatin1Char('\\'), QLatin1Char('/')));
        if (name.isEmpty() || name == QLatin1String("."))
            return Fail(QStringLiteral("File miss: ") + listed.name);
        if (names.contains(name))
            continue;
        names.insert(name);
        if (listed.size < 0)
            return Fail(QStringLiteral("File miss: ") + listed.name + QStringLiteral(" (no listed size)"));
        total += listed.size;
        if (total > MaxPackageBytes())
            return Fail(QStringLiteral("the package lists more than %1 bytes").arg(MaxPackageBytes()));
        files.append({name, listed.size});
    }
    const qint64 free = platform::FreeBytes(m_root);
    if (free >= 0 && total > free)
        return Fail(
            QStringLiteral("the package lists %1 bytes, more than the %2 free in %3").arg(total).arg(free).arg(base));

    for (const auto& [name, size] : files) {
        const int slash = name.lastIndexOf(QLatin1Char('/'));
        if (slash > 0 && !MakeFolders(target.chopped(1), name.left(slash)))
            return Fail(QStringLiteral("cannot create the folder of ") + name);
        error = CopyRegularFile(source.get(), name, sourceFolder + name, target + name, size);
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
    return true;
}
