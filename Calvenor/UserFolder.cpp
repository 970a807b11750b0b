#include "Calvenor/UserFolder.h"

#include "Calvenor/CalvenorPaths.h"
#include "Calvenor/PackageStaging.h"
#include "common/Log.h"
#include "common/LogSetup.h"
#include "platform/FileDescriptor.h"
#include "platform/SystemTools.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMutex>
#include <QStringList>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
constexpr qint64 kMaxDigestFileSize = 1024 * 1024;

QMutex g_logLock;
int g_logFd = -1;

bool WriteAll(int fd, const char* data, size_t size)
{
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        data += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}
} // namespace

int OpenSubFolder(int parentFd, const QString& name, bool create)
{
    const QByteArray n = QFile::encodeName(name);
    int fd = ::openat(parentFd, n.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0 && errno == ENOENT && create && ::mkdirat(parentFd, n.constData(), 0700) == 0)
        fd = ::openat(parentFd, n.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    return fd;
}

int OpenUserDataFolder(bool create, QString* why)
{
    const QString folder = QDir::cleanPath(UserDataFolder());
    const QString parent = QFileInfo(folder).absolutePath();
    if (create)
        QDir().mkpath(parent);
    const int parentFd = ::open(QFile::encodeName(parent).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (parentFd < 0) {
        if (why)
            *why = parent + QStringLiteral(" cannot be opened");
        return -1;
    }
    const int fd = OpenSubFolder(parentFd, QFileInfo(folder).fileName(), create);
    const int error = errno;
    ::close(parentFd);
    if (fd < 0 && why)
        *why = folder
               + (error == ENOENT ? QStringLiteral(" does not exist") : QStringLiteral(" is a link or no folder"));
    return fd;
}

bool OpenUserLog(const QString& fileName, QString* why)
{
    CloseUserLog();
    platform::AsInvokingUser as;
    if (!as.Ok()) {
        *why = QStringLiteral("cannot act as the invoking user");
        return false;
    }
    const int dataFd = OpenUserDataFolder(true, why);
    if (dataFd < 0)
        return false;
    const int logFd = OpenSubFolder(dataFd, QStringLiteral("log"), true);
    ::close(dataFd);
    if (logFd < 0) {
        *why = g_logDir + QStringLiteral(" is a link or no folder");
        return false;
    }
    const int fd = ::openat(logFd, QFile::encodeName(fileName).constData(),
                            O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY, 0600);
    struct stat st {};
    const bool opened = fd >= 0 && ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    if (opened) {
        QMutexLocker l(&g_logLock);
        g_logFd = fd;
    } else {
        if (fd >= 0)
            ::close(fd);
        *why = g_logDir + QStringLiteral("/") + fileName + QStringLiteral(" is a link, no file or cannot be written");
    }
    PruneLogFolderAt(logFd, opened ? QFile::encodeName(fileName) : QByteArray());
    ::close(logFd);
    return opened;
}

void LogToUserFile(const std::string& line)
{
    QMutexLocker l(&g_logLock);
    if (g_logFd < 0)
        return;
    // Never emptied here: the file is shared with the program, which rolls it over by renaming it.
    WriteAll(g_logFd, line.data(), line.size());
}

void CloseUserLog()
{
    QMutexLocker l(&g_logLock);
    if (g_logFd >= 0)
        ::close(g_logFd);
    g_logFd = -1;
}

QMap<QString, QString> ReadRecordedDigests()
{
    QMap<QString, QString> digests;
    QByteArray bytes;
    {
        platform::AsInvokingUser as;
        if (!as.Ok())
            return digests;
        const int dataFd = OpenUserDataFolder(false);
        if (dataFd < 0)
            return digests;
        const int fd = ::openat(dataFd, "resourcedigests.json", O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        ::close(dataFd);
        if (fd < 0)
            return digests;
        struct stat st {};
        // The user's own file, which no other user can change.
        if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && (st.st_uid == ::geteuid() || st.st_uid == 0)
            && (st.st_mode & S_IWOTH) == 0 && st.st_size <= kMaxDigestFileSize) {
            QFile file;
            if (file.open(fd, QIODevice::ReadOnly, QFileDevice::DontCloseHandle))
                bytes = file.read(kMaxDigestFileSize);
        } else {
            LOG(WARNING) << "Recorded digests not used: " << QDir::cleanPath(UserDataFolder())
                         << "/resourcedigests.json is not the user's own file";
        }
        ::close(fd);
    }
    const QJsonObject object = QJsonDocument::fromJson(bytes).object();
    for (auto it = object.begin(); it != object.end(); ++it) {
        const QString md5 = it.value().toString();
        if (IsMd5Text(md5))
            digests.insert(it.key(), md5);
    }
    return digests;
}

void RemoveUserDataFolder()
{
    const QString folder = QDir::cleanPath(UserDataFolder());
    platform::AsInvokingUser as;
    if (!as.Ok()) {
        LOG(WARNING) << "App data folder not removed: " << folder;
        return;
    }
    struct stat st {};
    if (::lstat(QFile::encodeName(folder).constData(), &st) != 0)
        return;
    if (S_ISLNK(st.st_mode)) {
        // Only the link goes; what it points at is not this program's folder.
        ::unlink(QFile::encodeName(folder).constData());
        return;
    }
    if (S_ISDIR(st.st_mode))
        QDir(folder).removeRecursively();
}
