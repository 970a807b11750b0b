#include "Calvenor/UserFolder.h"

#include "Calvenor/CalvenorLog.h"
#include "Calvenor/CalvenorPaths.h"
#include "Calvenor/PackageStaging.h"
#include "common/Log.h"
#include "common/LogSetup.h"
#include "platform/FileDescriptor.h"
#include "platform/PackageFolder.h"
#include "platform/SystemTools.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMutex>
#include <QStringList>

#include <cerrno>
#include <cstring>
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

platform::FileRead Refused(platform::FileRead::Result result, const QString& error)
{
    platform::FileRead read;
    read.result = result;
    read.error = error;
    return read;
}
} // namespace

platform::WalkedFolder OpenUserDataFolder(bool create)
{
    return platform::OpenOwnFolder(QDir::cleanPath(UserDataFolder()), create);
}

platform::FileRead ReadOwnFileAt(int dirFd, const QByteArray& name, qint64 maxBytes)
{
    using platform::FileRead;
    platform::UniqueFd file(
        ::openat(dirFd, name.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (!file.ok()) {
        if (errno == ENOENT)
            return Refused(FileRead::Missing, QStringLiteral("missing"));
        if (errno == ELOOP)
            return Refused(FileRead::NotRegular, QStringLiteral("a link"));
        return Refused(FileRead::Failed, QStringLiteral("unreadable: ") + QString::fromLocal8Bit(std::strerror(errno)));
    }
    struct stat st {};
    if (::fstat(file.get(), &st) != 0)
        return Refused(FileRead::Failed, QStringLiteral("unreadable: ") + QString::fromLocal8Bit(std::strerror(errno)));
    if (!S_ISREG(st.st_mode))
        return Refused(FileRead::NotRegular, QStringLiteral("no regular file"));
    if (st.st_uid != ::geteuid())
        return Refused(FileRead::NotRegular, QStringLiteral("another user's file"));
    if ((st.st_mode & (S_IWGRP | S_IWOTH)) != 0)
        return Refused(FileRead::NotRegular, QStringLiteral("writable by other users"));
    // The descriptor judged is the one read, within the bound, as the careful reader reads.
    return platform::ReadOpenedFile(file.release(), 0, maxBytes);
}

bool OpenUserLog(const QString& fileName, QString* why)
{
    CloseUserLog();
    platform::AsInvokingUser as;
    if (!as.Ok()) {
        *why = QStringLiteral("cannot act as the invoking user");
        return false;
    }
    const platform::WalkedFolder data = OpenUserDataFolder(true);
    if (!data.ok()) {
        *why = data.Why();
        return false;
    }
    // As the main program reaches it: from the judged data folder, the user's own way alone.
    const platform::WalkedFolder log = platform::WalkOwnWay(data.fd.get(), data.path, "log", true, true);
    if (!log.ok()) {
        *why = log.Why();
        return false;
    }
    const QByteArray name = QFile::encodeName(fileName);
    const int fd = ::openat(log.fd.get(), name.constData(),
                            O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY, 0600);
    struct stat st {};
    // Only the user's own regular file gets the lines.
    const bool opened = fd >= 0 && ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid();
    if (opened) {
        QMutexLocker l(&g_logLock);
        g_logFd = fd;
    } else {
        if (fd >= 0)
            ::close(fd);
        *why = log.path + QStringLiteral("/") + fileName
               + QStringLiteral(" is a link, no file of the user's own or cannot be written");
    }
    PruneLogFolderAt(log.fd.get(), opened ? name : QByteArray());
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

RecordedDigests ReadRecordedDigests()
{
    RecordedDigests out;
    const QString where = QDir::cleanPath(UserDataFolder()) + QStringLiteral("/resourcedigests.json");
    platform::FileRead read;
    {
        platform::AsInvokingUser as;
        if (!as.Ok()) {
            out.problem = QStringLiteral("cannot act as the invoking user");
            return out;
        }
        const platform::WalkedFolder data = OpenUserDataFolder(false);
        if (!data.ok()) {
            out.problem = data.Why();
            return out;
        }
        read = ReadOwnFileAt(data.fd.get(), "resourcedigests.json", kMaxDigestFileSize);
    }
    if (!read.ok()) {
        out.problem = where + QStringLiteral(" is ") + read.error;
        return out;
    }
    return ParseRecordedDigests(read.bytes, where);
}

RecordedDigests ParseRecordedDigests(const QByteArray& bytes, const QString& where)
{
    RecordedDigests out;
    const QJsonDocument document = QJsonDocument::fromJson(bytes);
    if (!document.isObject()) {
        out.problem = where + QStringLiteral(" holds no digest record");
        return out;
    }
    const QJsonObject object = document.object();
    for (auto it = object.begin(); it != object.end(); ++it) {
        const QString md5 = it.value().toString();
        if (IsMd5Text(md5))
            out.digests.insert(it.key(), md5);
    }
    return out;
}

void RemoveUserDataFolder()
{
    const QString folder = QDir::cleanPath(UserDataFolder());
    platform::AsInvokingUser as;
    if (!as.Ok()) {
        LOG(WARNING) << "App data folder not removed: " << OneLine(folder);
        return;
    }
    // From the folder that holds it, reached the user's own way: only the link goes where the
    // data folder is one, and nothing is removed through a way someone else can change.
    const platform::WalkedFolder parent = platform::OpenOwnFolder(QFileInfo(folder).absolutePath(), false);
    if (!parent.ok()) {
        if (parent.refused.isEmpty() && parent.error == ENOENT)
            return;
        LOG(WARNING) << "App data folder not removed: " << OneLine(parent.Why());
        return;
    }
    platform::RemoveTreeAt(parent.fd.get(), QFile::encodeName(QFileInfo(folder).fileName()));
}
