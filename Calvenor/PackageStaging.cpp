#include "Calvenor/PackageStaging.h"

#include "platform/AsciiText.h"
#include "platform/ResourcePackage.h"
#include "platform/SystemTools.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QSet>
#include <QStringList>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
QMutex g_baseLock;
QString g_baseOverride;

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

// Copies one regular file without following a link at its end; the copy keeps only whether the
// owner may run it. The target must not exist yet.
QString CopyRegularFile(const QString& from, const QString& to)
{
    int in = -1;
    {
        // Read with the invoking user's rights: the package is that user's, and a link in it
        // leads nowhere the user could not read.
        platform::AsInvokingUser as;
        if (as.Ok())
            in = ::open(QFile::encodeName(from).constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    }
    if (in < 0)
        return QStringLiteral("cannot open ") + from + QStringLiteral(": ") + ErrnoText();
    struct stat st {};
    if (::fstat(in, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(in);
        return from + QStringLiteral(" is no regular file");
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
    for (;;) {
        const ssize_t n = ::read(in, buffer, sizeof buffer);
        if (n == 0)
            break;
        if (n < 0) {
            if (errno == EINTR)
                continue;
            error = QStringLiteral("cannot read ") + from + QStringLiteral(": ") + ErrnoText();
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
    const QString listName = QStringLiteral("filelist.xml");
    QString error = CopyRegularFile(sourceFolder + listName, target + listName);
    if (!error.isEmpty())
        return Fail(error);

    // From here on only the copy is read: the list that was compared is the list that is used.
    QFile list(target + listName);
    if (!list.open(QIODevice::ReadOnly))
        return Fail(QStringLiteral("cannot read the copied file list"));
    const QByteArray listBytes = list.readAll();
    list.close();
    if (platform::FileMd5(target + listName) != expectedListMd5)
        return Fail(QStringLiteral("the file list differs from the downloaded one"));

    QSet<QString> copied{listName};
    for (const QString& listed : platform::ListedFileNames(listBytes)) {
        if (!platform::IsNameInsideFolder(listed))
            return Fail(QStringLiteral("File miss: ") + listed);
        QString name = QDir::cleanPath(QString(listed).replace(QLatin1Char('\\'), QLatin1Char('/')));
        if (name.isEmpty() || name == QLatin1String("."))
            return Fail(QStringLiteral("File miss: ") + listed);
        if (copied.contains(name))
            continue;
        copied.insert(name);
        const int slash = name.lastIndexOf(QLatin1Char('/'));
        if (slash > 0 && !MakeFolders(target.chopped(1), name.left(slash)))
            return Fail(QStringLiteral("cannot create the folder of ") + name);
        error = CopyRegularFile(sourceFolder + name, target + name);
        if (!error.isEmpty())
            return Fail(QStringLiteral("File miss: ") + listed + QStringLiteral(" (") + error + QStringLiteral(")"));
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
