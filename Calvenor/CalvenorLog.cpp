#include "Calvenor/CalvenorLog.h"

#include "Calvenor/CalvenorPaths.h"
#include "Calvenor/CalvenorText.h"
#include "Calvenor/UserChild.h"
#include "Calvenor/UserFolder.h"
#include "common/Log.h"
#include "common/LogSetup.h"

#include <QDate>
#include <QFile>
#include <QMutex>

#include <cerrno>
#include <fcntl.h>
#include <iostream>
#include <sys/stat.h>
#include <unistd.h>

namespace {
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

void InitUserDataAndLog(bool toFile)
{
    g_logDir = UserDataFolder() + "/" + "log";
    // The logger itself opens no file: it would follow a link and create folders with this
    // process's rights, which may be root's.
    ConfigureDefaultLogger(g_logDir, false);
    SendDefaultLoggerLines("CalvenorUserLog", LogToUserFile);
    if (!toFile)
        return;
    QString why;
    const QString name = QStringLiteral("log_") + QDate::currentDate().toString(QStringLiteral("yyyyMMdd"))
                         + QStringLiteral(".log");
    if (!OpenUserLog(name, &why))
        LOG(WARNING) << "No log file written: " << OneLine(why);
}

void ConsoleWrite(const QString& text) { std::cout << text.toStdString() << std::flush; }

bool OpenUserLog(const QString& fileName, QString* why)
{
    CloseUserLog();
    const QByteArray name = QFile::encodeName(fileName);
    // Opened and pruned with the user's rights; the lines are then written through the descriptor.
    std::optional<UserReply> reply = AsUser(
        [&name, &fileName] {
            UserReply r;
            const platform::WalkedFolder data = OpenUserDataFolder(true);
            if (!data.ok()) {
                r.bytes = (CannotEnter(data) ? CannotEnterText(data) : data.Why()).toUtf8();
                return r;
            }
            // As the main program reaches it: from the judged data folder, the user's own way alone.
            const platform::WalkedFolder log = platform::WalkOwnWay(data.fd.get(), data.path, "log", true, true);
            if (!log.ok()) {
                r.bytes = log.Why().toUtf8();
                return r;
            }
            platform::UniqueFd fd(
                ::openat(log.fd.get(), name.constData(),
                         O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY, 0600));
            struct stat st {};
            // Only the user's own regular file gets the lines.
            if (fd.ok() && ::fstat(fd.get(), &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid())
                r.fd = std::move(fd);
            else
                r.bytes = (log.path + QStringLiteral("/") + fileName
                           + QStringLiteral(" is a link, no file of the user's own or cannot be written"))
                              .toUtf8();
            PruneLogFolderAt(log.fd.get(), r.fd.ok() ? name : QByteArray());
            return r;
        },
        why);
    if (!reply)
        return false;
    if (!reply->fd.ok()) {
        *why = QString::fromUtf8(reply->bytes);
        return false;
    }
    QMutexLocker l(&g_logLock);
    g_logFd = reply->fd.release();
    return true;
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
