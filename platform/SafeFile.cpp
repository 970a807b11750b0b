#include "platform/SafeFile.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <atomic>
#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {
namespace {

std::atomic<WriteFunction> g_write{nullptr};

QString Reason(int error) { return QString::fromLocal8Bit(std::strerror(error)); }

class Fd {
public:
    explicit Fd(int fd) : fd_(fd) {}
    ~Fd()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int get() const { return fd_; }
    // Closes now, so that the error of the last write-back is seen.
    int close()
    {
        const int rc = ::close(fd_);
        fd_ = -1;
        return rc;
    }

private:
    int fd_;
};

FileRead Refused(FileRead::Result result, const QString& why)
{
    FileRead read;
    read.result = result;
    read.error = why;
    return read;
}

FileRead ReadOpened(int fd, int openErrno, qint64 maxBytes)
{
    if (fd < 0) {
        if (openErrno == ENOENT)
            return Refused(FileRead::Missing, QStringLiteral("no such file"));
        // O_NOFOLLOW on a link answers ELOOP (or EMLINK on some file systems).
        if (openErrno == ELOOP || openErrno == EMLINK)
            return Refused(FileRead::NotRegular, QStringLiteral("a symbolic link"));
        return Refused(FileRead::Failed, Reason(openErrno));
    }
    Fd file(fd);
    struct stat st {};
    if (::fstat(fd, &st) != 0)
        return Refused(FileRead::Failed, Reason(errno));
    if (!S_ISREG(st.st_mode)) {
        const char* kind = S_ISDIR(st.st_mode)                          ? "a folder"
                           : S_ISFIFO(st.st_mode)                       ? "a FIFO"
                           : S_ISSOCK(st.st_mode)                       ? "a socket"
                           : S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode) ? "a device node"
                                                                        : "not a regular file";
        return Refused(FileRead::NotRegular, QString::fromLatin1(kind));
    }
    if (st.st_size > maxBytes)
        return Refused(FileRead::TooLarge, QStringLiteral("%1 bytes, more than %2").arg(st.st_size).arg(maxBytes));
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
            return Refused(FileRead::TooLarge, QStringLiteral("grew past %1 bytes while read").arg(maxBytes));
        read.bytes.append(chunk, n);
    }
    read.result = FileRead::Ok;
    return read;
}

constexpr int kReadFlags = O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;

bool WriteAll(int fd, const QByteArray& bytes, int* failure)
{
    const WriteFunction hook = g_write.load();
    const char* data = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t n = hook ? hook(fd, data, static_cast<size_t>(left))
                               : ::write(fd, data, static_cast<size_t>(left));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            *failure = n < 0 ? errno : ENOSPC;
            return false;
        }
        data += n;
        left -= n;
    }
    return true;
}

} // namespace

FileRead ReadRegularFile(const QString& path, qint64 maxBytes)
{
    const int fd = ::open(QFile::encodeName(path).constData(), kReadFlags);
    return ReadOpened(fd, errno, maxBytes);
}

FileRead ReadRegularFileAt(int dirFd, const QByteArray& name, qint64 maxBytes)
{
    const int fd = ::openat(dirFd, name.constData(), kReadFlags);
    return ReadOpened(fd, errno, maxBytes);
}

bool WriteFileAtomically(const QString& path, const QByteArray& bytes, mode_t mode, QString* error)
{
    const auto fail = [&](const QString& what, int code) {
        if (error)
            *error = QStringLiteral("%1 %2: %3").arg(what, path, Reason(code));
        return false;
    };
    const QFileInfo target(path);
    const QString folder = target.absolutePath();
    Fd dir(::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.get() < 0)
        return fail(QStringLiteral("Cannot open the folder of"), errno);

    const QByteArray name = QFile::encodeName(target.fileName());
    QByteArray temporary;
    int fd = -1;
    for (int attempt = 0; attempt < 16 && fd < 0; ++attempt) {
        temporary = '.' + name + '.' + QByteArray::number(QRandomGenerator::global()->generate64(), 36) + ".tmp";
        fd = ::openat(dir.get(), temporary.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
        if (fd < 0 && errno != EEXIST)
            break;
    }
    if (fd < 0)
        return fail(QStringLiteral("Cannot create a temporary file for"), errno);
    Fd file(fd);
    const auto discard = [&](const QString& what, int code) {
        ::unlinkat(dir.get(), temporary.constData(), 0);
        return fail(what, code);
    };
    // The umask may have taken bits the caller asked for.
    if (::fchmod(fd, mode) != 0)
        return discard(QStringLiteral("Cannot set the mode of the temporary file for"), errno);
    int failure = 0;
    if (!WriteAll(fd, bytes, &failure))
        return discard(QStringLiteral("Cannot write"), failure);
    if (::fsync(fd) != 0 && errno != EINVAL && errno != EROFS)
        return discard(QStringLiteral("Cannot flush"), errno);
    if (file.close() != 0)
        return discard(QStringLiteral("Cannot write"), errno);
    if (::renameat(dir.get(), temporary.constData(), dir.get(), name.constData()) != 0)
        return discard(QStringLiteral("Cannot replace"), errno);
    // The new name lasts only once the folder's own entry is on disk. The new content is in
    // place either way, so a folder that cannot be flushed is not a failure of the write.
    ::fsync(dir.get());
    return true;
}

void SetWriteFunctionForTests(WriteFunction write) { g_write = write; }

} // namespace platform
