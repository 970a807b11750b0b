#include "platform/SafeFile.h"

#include "platform/FileDescriptor.h"
#include "platform/OwnFolders.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <QRandomGenerator>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <utility>

#include <climits>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {
namespace {

std::atomic<WriteFunction> g_write{nullptr};
std::atomic<RenameFunction> g_rename{nullptr};

QString Reason(int error) { return QString::fromLocal8Bit(std::strerror(error)); }

FileRead Refused(FileRead::Result result, const QString& why)
{
    FileRead read;
    read.result = result;
    read.error = why;
    return read;
}

} // namespace

namespace {
// Why a regular file is not one the user stored himself; empty when it is.
QString NotOwnStored(const struct stat& st)
{
    if (st.st_uid != ::geteuid())
        return QCoreApplication::translate("SafeFile", "another user's file (user id %1), which the program does "
                                                       "not take as its own")
            .arg(st.st_uid);
    if (st.st_nlink != 1)
        return QCoreApplication::translate("SafeFile", "a file with %1 names (a hard link), which another user "
                                                       "may reach too; remove the other names or copy it")
            .arg(st.st_nlink);
    if (!UsersAlone(st))
        return QCoreApplication::translate("SafeFile", "a file others may change (mode %1); mend: chmod go-w")
            .arg(st.st_mode & 07777, 4, 8, QLatin1Char('0'));
    return {};
}

FileRead ReadOpened(int fd, int openErrno, qint64 maxBytes, bool stored);
} // namespace

FileRead ReadOpenedFile(int fd, int openErrno, qint64 maxBytes) { return ReadOpened(fd, openErrno, maxBytes, false); }

namespace {
FileRead ReadOpened(int fd, int openErrno, qint64 maxBytes, bool stored)
{
    if (fd < 0) {
        if (openErrno == ENOENT)
            return Refused(FileRead::Missing, QCoreApplication::translate("SafeFile", "no such file"));
        // O_NOFOLLOW on a link answers ELOOP (or EMLINK on some file systems).
        if (openErrno == ELOOP || openErrno == EMLINK)
            return Refused(FileRead::NotRegular, QCoreApplication::translate("SafeFile", "a symbolic link"));
        return Refused(FileRead::Failed, Reason(openErrno));
    }
    const UniqueFd file(fd);
    struct stat st {};
    if (::fstat(fd, &st) != 0)
        return Refused(FileRead::Failed, Reason(errno));
    if (!S_ISREG(st.st_mode)) {
        const char* kind = S_ISDIR(st.st_mode)    ? QT_TRANSLATE_NOOP("SafeFile", "a folder")
                           : S_ISFIFO(st.st_mode) ? QT_TRANSLATE_NOOP("SafeFile", "a FIFO")
                           : S_ISSOCK(st.st_mode) ? QT_TRANSLATE_NOOP("SafeFile", "a socket")
                           : S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode)
                               ? QT_TRANSLATE_NOOP("SafeFile", "a device node")
                               : QT_TRANSLATE_NOOP("SafeFile", "not a regular file");
        return Refused(FileRead::NotRegular, QCoreApplication::translate("SafeFile", kind));
    }
    if (stored)
        if (const QString why = NotOwnStored(st); !why.isEmpty())
            return Refused(FileRead::NotRegular, why);
    if (st.st_size > maxBytes)
        return Refused(FileRead::TooLarge,
                       QCoreApplication::translate("SafeFile", "%1 bytes, more than %2").arg(st.st_size).arg(maxBytes));
    // The descriptor was opened non-blocking: a regular file reads as usual. A file that grows
    // while it is read is still cut off at the ceiling.
    FileRead read;
    read.bytes.reserve(static_cast<qsizetype>(st.st_size) + 1);
    char chunk[64 * 1024];
    for (;;) {
        const ssize_t n = ::read(fd, chunk, sizeof chunk);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return Refused(FileRead::Failed, Reason(errno));
        if (n == 0)
            break;
        if (read.bytes.size() + n > maxBytes)
            return Refused(FileRead::TooLarge,
                           QCoreApplication::translate("SafeFile", "grew past %1 bytes while read").arg(maxBytes));
        read.bytes.append(chunk, n);
    }
    read.result = FileRead::Ok;
    return read;
}

constexpr int kReadFlags = O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
// As many links as the kernel follows in one lookup, those inside a link's text included; a loop
// ends here too.
constexpr int kMaxLinks = 40;

bool SameFile(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

// The name a stored file is read from or written to, in its open folder: the path's own, or
// with FollowOwn the end of the chain of the user's own links (a file, a name not there yet, or
// a link not followed).
struct Place {
    UniqueFd folder;
    QString folderPath;
    QByteArray name;
    // The links followed to get here.
    int hops = 0;
    // Why the user's own link at the name was not followed: a folder or a link on its way is not
    // his alone. Empty when it was, or when the name is no such link.
    QString refused;
    // On failure: what failed (the start of the message) and errno.
    QString what;
    int code = 0;
    bool Fail(const char* failed, int error)
    {
        what = QCoreApplication::translate("SafeFile", failed);
        code = error;
        return false;
    }
};

// Follows the user's own link `place.name` in `place.folder` one name at a time from a
// descriptor (WalkOwnWay): what the kernel would resolve a path to is never asked, since another
// user who can change any step would pick where the file is. True with `place` at the link's
// target, or (with `refused`) still at the link; false on a failure.
bool FollowLink(Place& place, int& links)
{
    char buffer[PATH_MAX];
    const ssize_t n = ::readlinkat(place.folder.get(), place.name.constData(), buffer, sizeof buffer);
    if (n <= 0 || n >= ssize_t(sizeof buffer))
        return place.Fail(QT_TRANSLATE_NOOP("SafeFile", "Cannot read the symbolic link"), n < 0 ? errno : ENAMETOOLONG);
    const QByteArray text(buffer, n);
    const qsizetype slash = text.lastIndexOf('/');
    const QByteArray name = text.mid(slash + 1);
    if (name.isEmpty() || name == "." || name == "..")
        return place.Fail(QT_TRANSLATE_NOOP("SafeFile", "The symbolic link names a folder:"), EISDIR);
    // A relative target is found from the link's own folder, as the kernel does.
    const QByteArray way = slash < 0 ? QByteArray() : slash == 0 ? QByteArray("/") : text.left(slash);
    WalkedFolder walked = WalkOwnWay(place.folder.get(), place.folderPath, way, false, true, &links);
    if (!walked.refused.isEmpty()) {
        place.refused = std::move(walked.refused);
        return true;
    }
    if (walked.error != 0)
        return place.Fail(walked.error == ELOOP
                              ? QT_TRANSLATE_NOOP("SafeFile", "Too many symbolic links to follow from")
                              : QT_TRANSLATE_NOOP("SafeFile",
                                                  "Cannot open the folder that the symbolic link points into from"),
                          walked.error);
    place.folder = std::move(walked.fd);
    place.folderPath = walked.path;
    place.name = name;
    ++place.hops;
    return true;
}

// The folder of `path` comes from the kept folder that holds it (platform/OwnFolders.h), never
// resolved again by the kernel; a path in a refused one reaches nothing.
bool Locate(const QString& path, Links links, Place& place)
{
    FolderOf folderOf = OpenFolderOf(path);
    place.folderPath = folderOf.path;
    place.name = folderOf.name;
    if (!folderOf.refused.isEmpty()) {
        place.what
            = QCoreApplication::translate("SafeFile", "%1, so nothing is read or written there:").arg(folderOf.refused);
        place.code = EACCES;
        return false;
    }
    if (!folderOf.ok()) {
        place.what = folderOf.failed;
        place.code = folderOf.error;
        return false;
    }
    place.folder = std::move(folderOf.fd);
    if (links == Links::NotFollowed)
        return true;
    struct stat folder {};
    if (::fstat(place.folder.get(), &folder) != 0)
        return place.Fail(QT_TRANSLATE_NOOP("SafeFile", "Cannot check the folder of"), errno);
    // Only the user can have put a link into a folder of theirs that nobody else may write. Root's
    // own folders are no such proof: root acts for other users too.
    if (::geteuid() == 0 || !UsersAlone(place.folder.get(), folder))
        return true;
    int followed = 0;
    for (;;) {
        struct stat st {};
        if (::fstatat(place.folder.get(), place.name.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0
            || !S_ISLNK(st.st_mode))
            return true;
        if (++followed > kMaxLinks)
            return place.Fail(QT_TRANSLATE_NOOP("SafeFile", "Too many symbolic links to follow from"), ELOOP);
        if (!FollowLink(place, followed))
            return false;
        if (!place.refused.isEmpty())
            return true;
    }
}

} // namespace

namespace {
FileRead ReadAt(int dirFd, const QByteArray& name, qint64 maxBytes, bool stored)
{
    const int fd = ::openat(dirFd, name.constData(), kReadFlags);
    return ReadOpened(fd, errno, maxBytes, stored);
}

FileRead Read(const QString& path, qint64 maxBytes, Links links, bool stored)
{
    if (links == Links::NotFollowed && !IsInKeptFolder(path)) {
        const int fd = ::open(QFile::encodeName(path).constData(), kReadFlags);
        return ReadOpened(fd, errno, maxBytes, stored);
    }
    Place place;
    if (!Locate(path, links, place)) {
        if (place.code == ENOENT)
            return Refused(FileRead::Missing, QCoreApplication::translate("SafeFile", "no such file"));
        const QString why = QStringLiteral("%1 %2: %3").arg(place.what, path, Reason(place.code));
        return Refused(place.code == ELOOP ? FileRead::NotRegular : FileRead::Failed, why);
    }
    // A link not followed to a device says what it leads to first; only for the words: nothing is
    // opened there, and stat does not wait on a FIFO.
    const auto deviceFirst = [&place](FileRead read) {
        struct stat target {};
        if (read.result == FileRead::NotRegular
            && ::fstatat(place.folder.get(), place.name.constData(), &target, 0) == 0
            && (S_ISCHR(target.st_mode) || S_ISBLK(target.st_mode))
            && ::fstatat(place.folder.get(), place.name.constData(), &target, AT_SYMLINK_NOFOLLOW) == 0
            && S_ISLNK(target.st_mode))
            read.error = QCoreApplication::translate("SafeFile", "not a regular file: a device; %1").arg(read.error);
        return read;
    };
    if (!place.refused.isEmpty()) {
        FileRead read
            = Refused(FileRead::NotRegular,
                      QCoreApplication::translate("SafeFile", "a symbolic link not followed: %1").arg(place.refused));
        read.linkRefused = place.refused;
        return deviceFirst(std::move(read));
    }
    // The end of the user's own links is judged as the name itself would be.
    return deviceFirst(ReadAt(place.folder.get(), place.name, maxBytes, stored));
}
} // namespace

FileRead ReadRegularFile(const QString& path, qint64 maxBytes, Links links)
{
    return Read(path, maxBytes, links, false);
}

FileRead ReadStoredFile(const QString& path, qint64 maxBytes, Links links) { return Read(path, maxBytes, links, true); }

FileRead ReadStoredFileAt(int dirFd, const QByteArray& name, qint64 maxBytes)
{
    return ReadAt(dirFd, name, maxBytes, true);
}

QByteArray FileDigest(const QString& path, QCryptographicHash::Algorithm algorithm, qint64 maxBytes, QString* error)
{
    const auto fail = [error](const QString& why) {
        if (error)
            *error = why;
        return QByteArray();
    };
    const UniqueFd fd(OpenFileNoFollow(path, O_RDONLY | O_NONBLOCK | O_NOCTTY));
    if (!fd.ok()) {
        const int code = errno;
        return fail(code == ELOOP || code == EMLINK ? QCoreApplication::translate("SafeFile", "a symbolic link")
                                                    : Reason(code));
    }
    struct stat st {};
    if (::fstat(fd.get(), &st) != 0)
        return fail(Reason(errno));
    if (!S_ISREG(st.st_mode))
        return fail(QCoreApplication::translate("SafeFile", "not a regular file"));
    if (st.st_size > maxBytes)
        return fail(QCoreApplication::translate("SafeFile", "%1 bytes, more than %2").arg(st.st_size).arg(maxBytes));
    QCryptographicHash hash(algorithm);
    char chunk[64 * 1024];
    qint64 read = 0;
    for (;;) {
        const ssize_t n = ::read(fd.get(), chunk, sizeof chunk);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return fail(Reason(errno));
        if (n == 0)
            break;
        read += n;
        if (read > maxBytes)
            return fail(QCoreApplication::translate("SafeFile", "grew past %1 bytes while read").arg(maxBytes));
        hash.addData(QByteArrayView(chunk, n));
    }
    if (error)
        error->clear();
    return hash.result();
}

QString LinkedTargetPath(const QString& path)
{
    Place place;
    if (!Locate(path, Links::FollowOwn, place) || place.hops == 0 || !place.refused.isEmpty())
        return {};
    return place.folderPath + QLatin1Char('/') + QFile::decodeName(place.name);
}

LinkedAside MoveLinkedFileAside(const QString& path, const QString& copyPath, qint64 maxBytes, mode_t mode,
                                QString* error)
{
    Place place;
    if (!Locate(path, Links::FollowOwn, place) || place.hops == 0 || !place.refused.isEmpty())
        return LinkedAside::NotLinked;
    const UniqueFd source(::openat(place.folder.get(), place.name.constData(), kReadFlags));
    const int openError = errno;
    if (!source.ok() && openError == ENOENT)
        return LinkedAside::NotLinked;
    struct stat st {};
    if (!source.ok() || ::fstat(source.get(), &st) != 0) {
        const int code = source.ok() ? errno : openError;
        if (error)
            *error = QCoreApplication::translate("SafeFile", "Cannot read %1: %2").arg(path, Reason(code));
        return LinkedAside::Failed;
    }
    // Moving the link would put a new file in its place: the user's link and what it leads to stay.
    if (!S_ISREG(st.st_mode) || st.st_size > maxBytes) {
        if (error)
            *error = S_ISDIR(st.st_mode)    ? QCoreApplication::translate("SafeFile", "it leads to a folder")
                     : S_ISFIFO(st.st_mode) ? QCoreApplication::translate("SafeFile", "it leads to a FIFO")
                     : S_ISREG(st.st_mode)
                         ? QCoreApplication::translate("SafeFile", "it leads to %1 bytes, more than %2")
                               .arg(st.st_size)
                               .arg(maxBytes)
                         : QCoreApplication::translate("SafeFile", "it leads to no regular file");
        return LinkedAside::Kept;
    }
    AtomicFileWriter copy;
    if (!copy.Open(copyPath, mode, error))
        return LinkedAside::Failed;
    char chunk[64 * 1024];
    qint64 copied = 0;
    for (;;) {
        const ssize_t n = ::read(source.get(), chunk, sizeof chunk);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            if (error)
                *error = QCoreApplication::translate("SafeFile", "Cannot read %1: %2").arg(path, Reason(errno));
            return LinkedAside::Failed;
        }
        if (n == 0)
            break;
        copied += n;
        if (copied > maxBytes) {
            if (error)
                *error = QCoreApplication::translate("SafeFile", "%1 grew past %2 bytes while copied")
                             .arg(path)
                             .arg(maxBytes);
            return LinkedAside::Failed;
        }
        if (!copy.Write(chunk, n, error))
            return LinkedAside::Failed;
    }
    if (!copy.Commit(error))
        return LinkedAside::Failed;
    // The content is safe in the copy: the target goes, so that what the caller writes next
    // through the links starts a new file, and a second look does not copy the same bytes again.
    struct stat now {};
    if (::fstatat(place.folder.get(), place.name.constData(), &now, AT_SYMLINK_NOFOLLOW) == 0 && SameFile(now, st))
        ::unlinkat(place.folder.get(), place.name.constData(), 0);
    return LinkedAside::Copied;
}

FileRead ReadRegularFileAt(int dirFd, const QByteArray& name, qint64 maxBytes)
{
    return ReadAt(dirFd, name, maxBytes, false);
}

namespace {
// A held file, by what stood at its name and at the end of its links when it was held: another
// file there since means the held one is gone.
struct HeldFile {
    QString why;
    struct stat name {};
    struct stat place {};
};

QMutex g_heldMutex;
QHash<QString, HeldFile> g_held;

QString HeldKey(const QString& path) { return QDir::cleanPath(QFileInfo(path).absoluteFilePath()); }

// Why `name` in `folder`, where a write of `path` would go, is held; empty when it is not.
QString HeldWhy(const QString& path, int folder, const QByteArray& name)
{
    const QMutexLocker lock(&g_heldMutex);
    if (g_held.isEmpty())
        return {};
    const auto held = g_held.find(HeldKey(path));
    if (held == g_held.end())
        return {};
    struct stat now {};
    if (::fstatat(folder, name.constData(), &now, AT_SYMLINK_NOFOLLOW) != 0 && errno == ENOENT) {
        // Nothing stands where the write would go: nothing is left to lose.
        g_held.erase(held);
        return {};
    }
    if (!SameFile(now, held->name) && !SameFile(now, held->place)) {
        g_held.erase(held);
        return {};
    }
    return held->why;
}
} // namespace

void HoldStoredFile(const QString& path, const QString& why)
{
    HeldFile held;
    held.why = why;
    if (Place at; Locate(path, Links::NotFollowed, at))
        ::fstatat(at.folder.get(), at.name.constData(), &held.name, AT_SYMLINK_NOFOLLOW);
    Place place;
    if (Locate(path, Links::FollowOwn, place))
        ::fstatat(place.folder.get(), place.name.constData(), &held.place, AT_SYMLINK_NOFOLLOW);
    else
        held.place = held.name;
    const QMutexLocker lock(&g_heldMutex);
    g_held.insert(HeldKey(path), held);
}

void ReleaseStoredFile(const QString& path)
{
    const QMutexLocker lock(&g_heldMutex);
    g_held.remove(HeldKey(path));
}

AtomicFileWriter::~AtomicFileWriter() { Discard(); }

bool AtomicFileWriter::Fail(const QString& what, int code, QString* error)
{
    if (error)
        *error = QStringLiteral("%1 %2: %3").arg(what, path_, Reason(code));
    Discard();
    return false;
}

bool AtomicFileWriter::Open(const QString& path, mode_t mode, QString* error, const char* suffix, Links links)
{
    Discard();
    path_ = path;
    Place place;
    if (!Locate(path, links, place))
        return Fail(place.what, place.code, error);
    if (const QString held = HeldWhy(path, place.folder.get(), place.name); !held.isEmpty()) {
        if (error)
            *error = held;
        return false;
    }
    dirFd_ = place.folder.release();
    folder_ = place.folderPath;
    name_ = place.name;
    for (int attempt = 0; attempt < 16 && fd_ < 0; ++attempt) {
        temporary_ = '.' + name_ + '.' + QByteArray::number(QRandomGenerator::global()->generate64(), 36) + suffix;
        fd_ = ::openat(dirFd_, temporary_.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
        if (fd_ < 0 && errno != EEXIST)
            break;
    }
    if (fd_ < 0) {
        const int code = errno;
        temporary_.clear(); // none of ours to remove
        return Fail(QCoreApplication::translate("SafeFile", "Cannot create a temporary file for"), code, error);
    }
    // The umask may have taken bits the caller asked for. A file system that keeps no modes (FAT,
    // exFAT: a USB stick, a Windows partition) refuses to set any; its mount decides them.
    if (::fchmod(fd_, mode) != 0 && errno != EPERM && errno != ENOSYS && errno != EOPNOTSUPP)
        return Fail(QCoreApplication::translate("SafeFile", "Cannot set the mode of the temporary file for"), errno,
                    error);
    return true;
}

bool AtomicFileWriter::Write(const char* data, qsizetype size, QString* error)
{
    if (fd_ < 0)
        return Fail(QCoreApplication::translate("SafeFile", "Cannot write"), EBADF, error);
    int code = 0;
    if (AppendToFile(fd_, data, size, &code) != size)
        return Fail(QCoreApplication::translate("SafeFile", "Cannot write"), code, error);
    return true;
}

bool AtomicFileWriter::Commit(QString* error)
{
    if (fd_ < 0)
        return Fail(QCoreApplication::translate("SafeFile", "Cannot write"), EBADF, error);
    if (::fsync(fd_) != 0 && errno != EINVAL && errno != EROFS)
        return Fail(QCoreApplication::translate("SafeFile", "Cannot flush"), errno, error);
    // Closed now, so that the error of the last write-back is seen.
    const int closed = ::close(fd_);
    fd_ = -1;
    if (closed != 0)
        return Fail(QCoreApplication::translate("SafeFile", "Cannot write"), errno, error);
    const RenameFunction rename = g_rename.load();
    if ((rename ? rename : ::renameat)(dirFd_, temporary_.constData(), dirFd_, name_.constData()) != 0)
        return Fail(QCoreApplication::translate("SafeFile", "Cannot replace"), errno, error);
    temporary_.clear();
    // The new name lasts only once the folder's own entry is on disk. The new content is in
    // place either way, so a folder that cannot be flushed is not a failure of the write.
    ::fsync(dirFd_);
    Discard();
    return true;
}

void AtomicFileWriter::Discard()
{
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = -1;
    if (dirFd_ >= 0) {
        if (!temporary_.isEmpty())
            ::unlinkat(dirFd_, temporary_.constData(), 0);
        ::close(dirFd_);
    }
    dirFd_ = -1;
    temporary_.clear();
}

QString AtomicFileWriter::TemporaryPath() const
{
    return temporary_.isEmpty() ? QString() : folder_ + QLatin1Char('/') + QFile::decodeName(temporary_);
}

bool WriteFileAtomically(const QString& path, const QByteArray& bytes, mode_t mode, QString* error, Links links)
{
    AtomicFileWriter writer;
    return writer.Open(path, mode, error, ".tmp", links) && writer.Write(bytes, error) && writer.Commit(error);
}

bool IsWriterTemporaryName(QStringView fileName, QStringView* target)
{
    QStringView rest;
    if (fileName.endsWith(u".tmp"))
        rest = fileName.chopped(4);
    else if (fileName.endsWith(u".part"))
        rest = fileName.chopped(5);
    else
        return false;
    if (!rest.startsWith(u'.'))
        return false;
    const qsizetype dot = rest.lastIndexOf(u'.');
    // The random part: 1 to 13 base-36 digits (a 64-bit number).
    const QStringView random = rest.sliced(dot + 1);
    if (dot < 2 || random.isEmpty() || random.size() > 13)
        return false;
    for (QChar c : random)
        if (!((c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'z')))
            return false;
    if (target)
        *target = rest.sliced(1, dot - 1);
    return true;
}

qsizetype AppendToFile(int fd, const char* data, qsizetype size, int* error)
{
    const WriteFunction hook = g_write.load();
    qsizetype written = 0;
    while (written < size) {
        const size_t left = static_cast<size_t>(size - written);
        const ssize_t n = hook ? hook(fd, data + written, left) : ::write(fd, data + written, left);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            if (error)
                *error = n < 0 ? errno : ENOSPC;
            break;
        }
        written += n;
    }
    return written;
}

void SetWriteFunctionForTests(WriteFunction write) { g_write = write; }
void SetRenameFunctionForTests(RenameFunction rename) { g_rename = rename; }

} // namespace platform
