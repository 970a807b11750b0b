#include "platform/PackageFolder.h"

#include "platform/OwnFolders.h"

#include "platform/FileDescriptor.h"
#include "platform/ResourcePackage.h"
#include "platform/SafeFile.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSet>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <fnmatch.h>
#include <optional>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace platform {

namespace {

QString ErrnoText(int error) { return QString::fromLocal8Bit(std::strerror(error)); }

FileIdentity IdentityFromStat(const struct stat& st)
{
    FileIdentity id;
    id.device = st.st_dev;
    id.inode = st.st_ino;
    id.size = st.st_size;
    id.modifiedNs = qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    id.changedNs = qint64(st.st_ctim.tv_sec) * 1000000000 + st.st_ctim.tv_nsec;
    return id;
}

bool WriteAll(int fd, const char* data, ssize_t size)
{
    ssize_t done = 0;
    while (done < size) {
        const ssize_t w = ::write(fd, data + done, static_cast<size_t>(size - done));
        if (w < 0 && errno == EINTR)
            continue;
        if (w <= 0)
            return false;
        done += w;
    }
    return true;
}

// A package never holds folders this deep; a deeper tree planted by someone else is left alone.
constexpr int kMaxDepth = 64;

// The modes a copy takes from the folder it is put in: the group's modes below a folder shared
// with a group (set-group-id and group-writable: what members add there keeps the group), this
// user's alone below a private folder, else readable by everyone.
struct CopyModes {
    mode_t folder = 0755;
    mode_t file = 0644;
    mode_t runnable = 0755;
};
CopyModes ModesBelow(const struct stat& parent)
{
    if ((parent.st_mode & S_ISGID) && (parent.st_mode & S_IWGRP))
        return {S_ISVTX | S_ISGID | 0775, 0664, 0775};
    if ((parent.st_mode & 077) == 0)
        return {0700, 0600, 0700};
    return {};
}

QString CopyTree(int from, int to, const QString& where, int depth, const CopyModes& modes,
                 const std::atomic<bool>* cancel)
{
    if (depth > kMaxDepth)
        return where + QStringLiteral(" is nested too deeply");
    const std::optional<QList<QByteArray>> names = NamesInFolder(from);
    if (!names)
        return QStringLiteral("cannot list ") + where + QStringLiteral(": ") + ErrnoText(errno);
    QString error;
    for (const QByteArray& entry : *names) {
        if (cancel && cancel->load())
            return QStringLiteral("cancelled");
        const char* name = entry.constData();
        const QString path = where + QLatin1Char('/') + QFile::decodeName(name);
        struct stat st {};
        if (::fstatat(from, name, &st, AT_SYMLINK_NOFOLLOW) != 0) {
            error = QStringLiteral("cannot read ") + path + QStringLiteral(": ") + ErrnoText(errno);
            break;
        }
        if (S_ISDIR(st.st_mode)) {
            if (::mkdirat(to, name, 0700) != 0) {
                error = QStringLiteral("cannot create ") + path + QStringLiteral(": ") + ErrnoText(errno);
                break;
            }
            UniqueFd src(::openat(from, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
            UniqueFd dst(::openat(to, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
            if (!src.ok() || !dst.ok()) {
                error = QStringLiteral("cannot open ") + path + QStringLiteral(": ") + ErrnoText(errno);
                break;
            }
            error = CopyTree(src.get(), dst.get(), path, depth + 1, modes, cancel);
            if (error.isEmpty() && ::fchmod(dst.get(), modes.folder) != 0)
                error = QStringLiteral("cannot set the permissions of ") + path;
            if (!error.isEmpty())
                break;
            continue;
        }
        if (!S_ISREG(st.st_mode)) {
            error = path + QStringLiteral(" is neither a file nor a folder");
            break;
        }
        UniqueFd src(::openat(from, name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
        struct stat opened {};
        if (!src.ok() || ::fstat(src.get(), &opened) != 0 || !S_ISREG(opened.st_mode)) {
            error = QStringLiteral("cannot open ") + path + QStringLiteral(" as a regular file");
            break;
        }
        UniqueFd dst(::openat(to, name, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
        if (!dst.ok()) {
            error = QStringLiteral("cannot create ") + path + QStringLiteral(": ") + ErrnoText(errno);
            break;
        }
        char buffer[65536];
        for (;;) {
            const ssize_t n = ::read(src.get(), buffer, sizeof buffer);
            if (n == 0)
                break;
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0 || !WriteAll(dst.get(), buffer, n)) {
                error = QStringLiteral("cannot copy ") + path + QStringLiteral(": ") + ErrnoText(errno);
                break;
            }
        }
        const mode_t mode = (st.st_mode & S_IXUSR) ? modes.runnable : modes.file;
        if (error.isEmpty() && ::fchmod(dst.get(), mode) != 0)
            error = QStringLiteral("cannot set the permissions of ") + path;
        if (error.isEmpty() && ::fsync(dst.get()) != 0)
            error = QStringLiteral("cannot write ") + path + QStringLiteral(": ") + ErrnoText(errno);
        if (!error.isEmpty())
            break;
    }
    return error;
}

// A package folder holds some hundred entries; a folder others could write is read this far at a
// time, so that what they put there does not set the cost of a removal.
constexpr qsizetype kMaxRemoveWidth = 4096;

std::function<void(const std::atomic<bool>*)> g_removalHook;

// Removes parentFd/name when it is this user's; a folder is emptied through descriptors, so a link
// swapped in for one of its folders is removed as a link, never followed. Another user's entry is
// left as it is (and so is the folder holding it). Ends early once `cancel` is set.
bool RemoveAt(int parentFd, const char* name, int depth, const std::atomic<bool>* cancel)
{
    if (cancel && cancel->load())
        return false;
    struct stat st {};
    if (::fstatat(parentFd, name, &st, AT_SYMLINK_NOFOLLOW) != 0)
        return errno == ENOENT;
    if (st.st_uid != ::geteuid())
        return false;
    if (!S_ISDIR(st.st_mode))
        return ::unlinkat(parentFd, name, 0) == 0 || errno == ENOENT;
    if (depth > kMaxDepth)
        return false;
    UniqueFd fd(::openat(parentFd, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (!fd.ok())
        return false;
    for (;;) {
        const std::optional<FolderScan> scan = ScanFolder(fd.get(), kMaxRemoveWidth);
        if (!scan)
            return false;
        qsizetype removed = 0;
        for (const QByteArray& entry : scan->names) {
            if (RemoveAt(fd.get(), entry.constData(), depth + 1, cancel))
                ++removed;
            if (cancel && cancel->load())
                return false;
        }
        // Another pass only while one removes something: entries left the first time stay.
        if (!scan->more || removed == 0)
            break;
    }
    return ::unlinkat(parentFd, name, AT_REMOVEDIR) == 0 || errno == ENOENT;
}

// Removes an old tree; one that is not removed now (cancelled, or holding another user's entries)
// stays under its dotted name for the next start's clean-up.
void RemoveOldTree(int parentFd, const QByteArray& name, const QString& where, const std::atomic<bool>* cancel)
{
    if (g_removalHook)
        g_removalHook(cancel);
    if (!RemoveAt(parentFd, name.constData(), 0, cancel))
        qWarning("Could not remove all of the folder that stood at %s yet; the rest goes at a later start",
                 qUtf8Printable(where));
}

QByteArray FreshName(const QString& name, const char* kind)
{
    return QFile::encodeName(QLatin1Char('.') + name + QLatin1String(kind)
                             + QString::number(QRandomGenerator::global()->generate64(), 16));
}

} // namespace

QString ClaimPrivateFolder(const QString& folder)
{
    // Without a trailing slash: with one, a link at the last step would be followed.
    const QString path = QDir::cleanPath(folder);
    const QByteArray p = QFile::encodeName(path);
    // Inside the program's own folders the parents come from the kept folder, by descriptor; the
    // parents of any other lie in the user's own data and are made the ordinary way.
    UniqueFd fd;
    if (IsInKeptFolder(path)) {
        const FolderOf parent = OpenFolderOf(path, true);
        if (!parent.ok())
            return !parent.refused.isEmpty()
                       ? parent.refused
                       : QStringLiteral("cannot create ") + path + QStringLiteral(": ") + ErrnoText(parent.error);
        if (::mkdirat(parent.fd.get(), parent.name.constData(), 0700) != 0 && errno != EEXIST)
            return QStringLiteral("cannot create ") + path + QStringLiteral(": ") + ErrnoText(errno);
        fd.reset(::openat(parent.fd.get(), parent.name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    } else {
        QDir().mkpath(QFileInfo(path).absolutePath());
        if (::mkdir(p.constData(), 0700) != 0 && errno != EEXIST)
            return QStringLiteral("cannot create ") + path + QStringLiteral(": ") + ErrnoText(errno);
        fd.reset(::open(p.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    }
    if (!fd.ok())
        return path + QStringLiteral(" is no folder of its own: ") + ErrnoText(errno);
    struct stat st {};
    if (::fstat(fd.get(), &st) != 0)
        return QStringLiteral("cannot read ") + path + QStringLiteral(": ") + ErrnoText(errno);
    if (st.st_uid != ::geteuid())
        return path + QStringLiteral(" belongs to another user");
    if ((st.st_mode & 07777) != 0700 && ::fchmod(fd.get(), 0700) != 0)
        return QStringLiteral("cannot make ") + path + QStringLiteral(" private: ") + ErrnoText(errno);
    return {};
}

FileIdentity IdentityOf(const QString& path)
{
    struct stat st {};
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
        return {};
    return IdentityFromStat(st);
}

HashedFile HashFile(const QString& path)
{
    HashedFile out;
    UniqueFd fd(OpenFileNoFollow(path, O_RDONLY | O_NONBLOCK));
    struct stat st {};
    if (!fd.ok() || ::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode))
        return out;
    QCryptographicHash hash(QCryptographicHash::Md5);
    QByteArray buffer(1 << 20, Qt::Uninitialized);
    for (;;) {
        const ssize_t n = ::read(fd.get(), buffer.data(), static_cast<size_t>(buffer.size()));
        if (n == 0)
            break;
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return out;
        hash.addData(QByteArrayView(buffer.constData(), n));
    }
    // Taken after the read: a write during the hashing shows as a change.
    if (::fstat(fd.get(), &st) != 0)
        return out;
    out.md5 = QString::fromLatin1(hash.result().toHex());
    out.identity = IdentityFromStat(st);
    return out;
}

qint64 FreeBytes(const QString& path)
{
    struct statvfs vfs {};
    if (::statvfs(QFile::encodeName(path).constData(), &vfs) != 0)
        return -1;
    return qint64(vfs.f_bavail) * qint64(vfs.f_frsize);
}

qint64 FileSystemBytes(const QString& path)
{
    struct statvfs vfs {};
    if (::statvfs(QFile::encodeName(path).constData(), &vfs) != 0)
        return -1;
    return qint64(vfs.f_blocks) * qint64(vfs.f_frsize);
}

quint64 FileSystemOf(const QString& path)
{
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return 0;
    return st.st_dev;
}

QString ReplaceFolderWithCopy(const QString& from, const QString& parent, const QString& name,
                              const std::atomic<bool>* cancel)
{
    const QByteArray target = QFile::encodeName(name);
    const QString where = parent + QLatin1Char('/') + name;
    UniqueFd parentFd(OpenFolderNoFollow(parent));
    struct stat parentSt {};
    if (!parentFd.ok() || ::fstat(parentFd.get(), &parentSt) != 0)
        return QStringLiteral("cannot open ") + parent + QStringLiteral(": ") + ErrnoText(errno);
    const CopyModes modes = ModesBelow(parentSt);
    UniqueFd source(OpenFolderNoFollow(from));
    if (!source.ok())
        return QStringLiteral("cannot open ") + from + QStringLiteral(": ") + ErrnoText(errno);

    // A fresh folder of this user's beside the target: nobody else has put anything in it.
    QByteArray fresh;
    for (int attempt = 0; attempt < 8 && fresh.isEmpty(); ++attempt) {
        const QByteArray candidate = FreshName(name, ".new-");
        if (::mkdirat(parentFd.get(), candidate.constData(), 0700) == 0)
            fresh = candidate;
        else if (errno != EEXIST)
            return QStringLiteral("cannot create a folder in ") + parent + QStringLiteral(": ") + ErrnoText(errno);
    }
    if (fresh.isEmpty())
        return QStringLiteral("cannot create a fresh folder in ") + parent;
    const auto discard = [&] { RemoveAt(parentFd.get(), fresh.constData(), 0, cancel); };
    {
        UniqueFd made(::openat(parentFd.get(), fresh.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        struct stat st {};
        if (!made.ok() || ::fstat(made.get(), &st) != 0 || st.st_uid != ::geteuid()) {
            discard();
            return QStringLiteral("cannot open the fresh folder in ") + parent;
        }
        QString error = CopyTree(source.get(), made.get(), where, 0, modes, cancel);
        if (error.isEmpty() && ::fchmod(made.get(), modes.folder) != 0)
            error = QStringLiteral("cannot set the permissions of ") + where;
        if (!error.isEmpty()) {
            discard();
            return error;
        }
    }

    // In place in one step; what stood there leaves under the fresh name and is removed there.
    if (::renameat2(parentFd.get(), fresh.constData(), parentFd.get(), target.constData(), RENAME_NOREPLACE) == 0)
        return {};
    int error = errno;
    if (error == EEXIST) {
        if (::renameat2(parentFd.get(), fresh.constData(), parentFd.get(), target.constData(), RENAME_EXCHANGE) == 0) {
            RemoveOldTree(parentFd.get(), fresh, where, cancel);
            return {};
        }
        error = errno;
    }
    if (error == EINVAL || error == ENOSYS || error == EOPNOTSUPP) {
        // A file system without exchange: the old entry is renamed away first.
        const QByteArray old = FreshName(name, ".old-");
        const bool moved = ::renameat(parentFd.get(), target.constData(), parentFd.get(), old.constData()) == 0;
        if (moved || errno == ENOENT) {
            if (::renameat(parentFd.get(), fresh.constData(), parentFd.get(), target.constData()) == 0) {
                if (moved)
                    RemoveOldTree(parentFd.get(), old, where, cancel);
                return {};
            }
        }
        error = errno;
    }
    discard();
    if (error == EPERM || error == EACCES)
        return where + QStringLiteral(" belongs to another user and cannot be replaced");
    return QStringLiteral("cannot put the package in place at ") + where + QStringLiteral(": ") + ErrnoText(error);
}

namespace {

// Creates the folders of `parts` below `dirFd` (this user's alone) and opens the last one.
int MakeFoldersBelow(int dirFd, const QStringList& parts)
{
    int fd = ::dup(dirFd);
    for (const QString& part : parts) {
        if (fd < 0)
            return -1;
        const QByteArray name = QFile::encodeName(part);
        if (::mkdirat(fd, name.constData(), 0700) != 0 && errno != EEXIST) {
            ::close(fd);
            return -1;
        }
        const int next = ::openat(fd, name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        ::close(fd);
        fd = next;
    }
    return fd;
}

// Copies `name` of the folder `fromDir` to a new file of `toDir` within maxBytes, opening it
// without following a link and without waiting on a FIFO.
QString CopyFileBetween(int fromDir, int toDir, const QString& name, const QString& shownAs, qint64 maxBytes,
                        const std::atomic<bool>* cancel)
{
    const QByteArray n = QFile::encodeName(name);
    UniqueFd in(::openat(fromDir, n.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (!in.ok())
        return QStringLiteral("cannot open ") + shownAs + QStringLiteral(": ") + ErrnoText(errno);
    const auto create = [toDir, &n](mode_t mode) {
        return ::openat(toDir, n.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
    };
    return CopyBoundedFile(in.get(), shownAs, create, QStringLiteral("the copy of ") + shownAs, maxBytes, cancel);
}

} // namespace

int OpenFolderBelow(int dirFd, const QString& relative)
{
    int fd = ::dup(dirFd);
    for (const QString& part : relative.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        if (fd < 0)
            return -1;
        if (part == QLatin1String("..")) {
            ::close(fd);
            errno = EACCES;
            return -1;
        }
        const int next = ::openat(fd, QFile::encodeName(part).constData(),
                                  O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        const int error = errno;
        ::close(fd);
        errno = error;
        fd = next;
    }
    return fd;
}

QString FilesToCopy(const QByteArray& listBytes, qint64 maxTotalBytes, QList<ListedCopy>& files, qint64& total)
{
    files.clear();
    total = 0;
    QSet<QString> names{QStringLiteral("filelist.xml")};
    for (const ListedFile& listed : ListedFiles(listBytes)) {
        QString name = QDir::cleanPath(QString(listed.name).replace(QLatin1Char('\\'), QLatin1Char('/')));
        if (!IsNameInsideFolder(listed.name) || name.isEmpty() || name == QLatin1String("."))
            return QStringLiteral("File miss: ") + listed.name;
        if (names.contains(name))
            continue;
        names.insert(name);
        if (listed.size < 0)
            return QStringLiteral("File miss: ") + listed.name + QStringLiteral(" (no listed size)");
        total += listed.size;
        if (total > maxTotalBytes)
            return QStringLiteral("the package lists more than %1 bytes").arg(maxTotalBytes);
        files.append({name, listed.size});
    }
    return {};
}

QString CopyBoundedFile(int in, const QString& from, const std::function<int(mode_t mode)>& create, const QString& to,
                        qint64 maxBytes, const std::atomic<bool>* cancel)
{
    struct stat st {};
    if (::fstat(in, &st) != 0 || !S_ISREG(st.st_mode))
        return from + QStringLiteral(" is no regular file");
    if (st.st_size > maxBytes)
        return QStringLiteral("%1 holds %2 bytes, more than its listed %3").arg(from).arg(st.st_size).arg(maxBytes);
    // Never the mode of `in`: whoever owns it decides nothing of the copy (SetPackageFileModes).
    UniqueFd out(create(0600));
    if (!out.ok())
        return QStringLiteral("cannot create ") + to + QStringLiteral(": ") + ErrnoText(errno);
    char buffer[65536];
    qint64 copied = 0;
    for (;;) {
        if (cancel && cancel->load())
            return QStringLiteral("cancelled");
        // Never more than one byte past the limit: that byte alone shows the file is too long.
        const qint64 wanted = std::min<qint64>(qint64(sizeof buffer), maxBytes + 1 - copied);
        const ssize_t got = ::read(in, buffer, static_cast<size_t>(wanted));
        if (got == 0)
            break;
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return QStringLiteral("cannot read ") + from + QStringLiteral(": ") + ErrnoText(errno);
        copied += got;
        if (copied > maxBytes)
            return QStringLiteral("%1 grew past its listed %2 bytes").arg(from).arg(maxBytes);
        if (!WriteAll(out.get(), buffer, got))
            return QStringLiteral("cannot write ") + to + QStringLiteral(": ") + ErrnoText(errno);
    }
    if (::fsync(out.get()) != 0 || ::close(out.release()) != 0)
        return QStringLiteral("cannot write ") + to + QStringLiteral(": ") + ErrnoText(errno);
    return {};
}

QString CopyListedFiles(const QString& from, const QString& to, const QString& expectedListMd5, qint64 maxTotalBytes,
                        const std::atomic<bool>* cancel)
{
    const QString source = QDir::cleanPath(from);
    UniqueFd fromFd(OpenFolderNoFollow(source));
    if (!fromFd.ok())
        return QStringLiteral("cannot open ") + source + QStringLiteral(": ") + ErrnoText(errno);
    UniqueFd toFd(OpenFolderNoFollow(QDir::cleanPath(to)));
    if (!toFd.ok())
        return QStringLiteral("cannot open ") + to + QStringLiteral(": ") + ErrnoText(errno);

    const QString listName = QStringLiteral("filelist.xml");
    QString error = CopyFileBetween(fromFd.get(), toFd.get(), listName, source + QLatin1Char('/') + listName,
                                    kMaxFileListBytes, cancel);
    if (!error.isEmpty())
        return error;
    // From here on only the copy is read: the list that was compared is the list that is used.
    const FileRead list = ReadRegularFileAt(toFd.get(), QFile::encodeName(listName), kMaxFileListBytes);
    if (!list.ok())
        return QStringLiteral("cannot read the copied file list: ") + list.error;
    if (expectedListMd5.isEmpty()
        || QString::fromLatin1(QCryptographicHash::hash(list.bytes, QCryptographicHash::Md5).toHex())
               != expectedListMd5)
        return QStringLiteral("the file list is not the one this user recorded");

    // The listed sizes bound every copy, and together the whole package, before anything is read.
    QList<ListedCopy> files;
    qint64 total = 0;
    error = FilesToCopy(list.bytes, maxTotalBytes, files, total);
    if (!error.isEmpty())
        return error;
    const qint64 free = FreeBytes(to);
    if (free >= 0 && total > free)
        return QStringLiteral("the package lists %1 bytes, more than the %2 free in %3").arg(total).arg(free).arg(to);

    for (const auto& [name, size] : files) {
        QStringList parts = name.split(QLatin1Char('/'));
        const QString file = parts.takeLast();
        UniqueFd fromDir(OpenFolderBelow(fromFd.get(), parts.join(QLatin1Char('/'))));
        if (!fromDir.ok())
            return QStringLiteral("File miss: ") + name;
        UniqueFd toDir(MakeFoldersBelow(toFd.get(), parts));
        if (!toDir.ok())
            return QStringLiteral("cannot create the folder of ") + name + QStringLiteral(": ") + ErrnoText(errno);
        error = CopyFileBetween(fromDir.get(), toDir.get(), file, source + QLatin1Char('/') + name, size, cancel);
        if (!error.isEmpty())
            return QStringLiteral("File miss: ") + name + QStringLiteral(" (") + error + QStringLiteral(")");
    }
    return {};
}

LeftoverSweep RemoveLeftovers(const QString& folder, const QStringList& patterns, const std::atomic<bool>* cancel)
{
    LeftoverSweep sweep;
    const QString path = QDir::cleanPath(folder); // a trailing slash would follow a link
    UniqueFd fd(OpenFolderNoFollow(path));
    struct stat st {};
    if (!fd.ok()) {
        if (errno != ENOENT)
            qWarning("Leftovers not looked for in %s: %s", qUtf8Printable(path),
                     errno == ELOOP || errno == ENOTDIR ? "it is a link or no folder" : std::strerror(errno));
        return sweep;
    }
    if (::fstat(fd.get(), &st) != 0 || (st.st_uid != ::geteuid() && st.st_uid != 0)) {
        qWarning("Leftovers not looked for in %s: it belongs to another user", qUtf8Printable(path));
        return sweep;
    }
    QList<QByteArray> wildcards;
    for (const QString& pattern : patterns)
        wildcards << QFile::encodeName(pattern);
    // The names alone are matched: nothing is looked up for an entry that is no leftover.
    const std::optional<FolderScan> scan = ScanFolder(fd.get(), kMaxLeftoverScan, [&wildcards](const char* name) {
        return std::any_of(wildcards.cbegin(), wildcards.cend(),
                           [name](const QByteArray& w) { return ::fnmatch(w.constData(), name, 0) == 0; });
    });
    if (!scan) {
        qWarning("Leftovers not looked for in %s: %s", qUtf8Printable(path), std::strerror(errno));
        return sweep;
    }
    sweep.read = scan->read;
    sweep.bounded = scan->more || scan->names.size() > kMaxLeftoversExamined;
    for (const QByteArray& name : scan->names) {
        if (sweep.examined >= kMaxLeftoversExamined || (cancel && cancel->load()))
            break;
        ++sweep.examined;
        struct stat entry {};
        // Only this user's entries are his leftovers.
        if (::fstatat(fd.get(), name.constData(), &entry, AT_SYMLINK_NOFOLLOW) != 0 || entry.st_uid != ::geteuid())
            continue;
        if (RemoveAt(fd.get(), name.constData(), 0, cancel))
            ++sweep.removed;
        else if (!(cancel && cancel->load()))
            qWarning("Could not remove all of %s/%s", qUtf8Printable(path), name.constData());
    }
    if (sweep.bounded)
        qWarning("Leftovers looked for among the first %lld entries of %s only: it holds more",
                 static_cast<long long>(std::min<qsizetype>(sweep.read, kMaxLeftoverScan)), qUtf8Printable(path));
    return sweep;
}

bool RemoveTreeNoFollow(const QString& path)
{
    const QFileInfo info(QDir::cleanPath(path));
    UniqueFd parentFd(OpenFolderNoFollow(info.absolutePath()));
    if (!parentFd.ok())
        return !QFileInfo::exists(path) && !info.isSymLink();
    return RemoveAt(parentFd.get(), QFile::encodeName(info.fileName()).constData(), 0, nullptr);
}

bool RemoveTreeAt(int parentFd, const QByteArray& name) { return RemoveAt(parentFd, name.constData(), 0, nullptr); }

void SetOldTreeRemovalHookForTests(std::function<void(const std::atomic<bool>* cancel)> hook)
{
    g_removalHook = std::move(hook);
}

} // namespace platform
