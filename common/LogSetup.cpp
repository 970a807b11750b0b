#include "common/LogSetup.h"

#include "common/PrivateFiles.h"
#include "platform/FileDescriptor.h"
#include "platform/OwnFolders.h"
#include "platform/SafeFile.h"

#include <easylogging++.h>

#include <QDate>
#include <QDir>
#include <QFile>
#include <QSet>
#include <QStringList>
#include <QTime>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <functional>
#include <mutex>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
// The day's log file in the folder open at `dirFd`, opened as the log opens it, for appending:
// never through a link, never blocking on a FIFO, and only the user's own regular file (one
// another user owns, or put there by root for another, is not his log). -1 with errno otherwise.
int OpenDayLogAt(int dirFd, const QByteArray& name, qint64* size = nullptr)
{
    const int fd = ::openat(dirFd, name.constData(),
                            O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0600);
    if (fd < 0)
        return -1;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid()) {
        const int error = S_ISREG(st.st_mode) ? EPERM : EINVAL;
        ::close(fd);
        errno = error;
        return -1;
    }
    if (size)
        *size = st.st_size;
    return fd;
}

// The log folder: from the program's kept data folder by descriptor (platform/OwnFolders.h),
// else never through a link at its name.
platform::WalkedFolder OpenLogFolder(const QString& logDir) { return platform::OpenFolderPath(logDir); }
} // namespace

platform::LaterText LogFileProblemTold(const QString& logDir)
{
    using platform::LaterText;
    const LaterText dir = LaterText::Plain(QDir::toNativeSeparators(logDir));
    const platform::WalkedFolder folder = OpenLogFolder(logDir);
    if (!folder.ok()) {
        if (folder.error == ENOENT)
            return LaterText("LogSetup", QT_TRANSLATE_NOOP("LogSetup", "the folder %1 does not exist"), {dir});
        if (folder.error == ENOTDIR || folder.error == ELOOP)
            return LaterText("LogSetup", QT_TRANSLATE_NOOP("LogSetup", "%1 is not a folder"), {dir});
        return folder.Told();
    }
    const QByteArray name = QFile::encodeName(QDate::currentDate().toString(QStringLiteral("'log_'yyyyMMdd'.log'")));
    const int fd = OpenDayLogAt(folder.fd.get(), name);
    if (fd < 0) {
        const LaterText path = LaterText::Plain(
            QDir::toNativeSeparators(logDir + QLatin1Char('/') + QFile::decodeName(name)));
        if (errno == EPERM)
            return LaterText("LogSetup", QT_TRANSLATE_NOOP("LogSetup", "%1 belongs to another user"), {path});
        if (errno == EINVAL)
            return LaterText("LogSetup", QT_TRANSLATE_NOOP("LogSetup", "%1 is not a regular file"), {path});
        // The system's reason, as the system says it.
        return LaterText("LogSetup", QT_TRANSLATE_NOOP("LogSetup", "%1: %2"),
                         {path, LaterText::Plain(QString::fromLocal8Bit(std::strerror(errno)))});
    }
    ::close(fd);
    return {};
}

QString LogFileProblem(const QString& logDir) { return LogFileProblemTold(logDir).Text(); }

namespace {

constexpr qint64 kMaxLogFileSize = 10485760;
std::atomic<qint64> g_maxLogFileSize{kMaxLogFileSize};

QString DayLogName() { return QDate::currentDate().toString(QStringLiteral("'log_'yyyyMMdd'.log'")); }

constexpr int kKeptLogFiles = 10;
// The folder is private and pruned at each roll-over: far more names than this are none of ours.
constexpr qsizetype kMaxLogFolderScan = 10000;

// "log_YYYYMMDD" for the names the log writes: a day's file ("log_YYYYMMDD.log") and its rolled
// parts ("log_YYYYMMDD.HHmmsszzz.log", two more digits for a second one in the same
// millisecond); empty for any other name, which is the user's and never counted or removed.
QByteArray DayOf(const QByteArray& name)
{
    constexpr qsizetype kDayLength = 12;
    const auto digits = [&name](qsizetype from, qsizetype count) {
        for (qsizetype i = from; i < from + count; ++i) {
            if (name.at(i) < '0' || name.at(i) > '9')
                return false;
        }
        return true;
    };
    if (!name.startsWith("log_") || !name.endsWith(".log") || name.size() < kDayLength + 4
        || !digits(4, kDayLength - 4))
        return {};
    const qsizetype rest = name.size() - kDayLength - 4; // between the day and ".log"
    if (rest == 0)
        return name.left(kDayLength);
    if ((rest != 10 && rest != 12) || name.at(kDayLength) != '.' || !digits(kDayLength + 1, rest - 1))
        return {};
    return name.left(kDayLength);
}

// The day's log file, written by the program itself: the logger's own roll-over empties the file
// it writes when it reaches its size, and when a write failed (a full disk) it takes the file for
// full. Here a full file is renamed aside before a new one is begun, and on a failed write the
// lines that do not fit are dropped, counted, and said once there is room again.
class DayLog {
public:
    static DayLog& Instance()
    {
        static DayLog log;
        return log;
    }

    // Opens `folder`/`name` for appending (made the user's alone when new); false when it is
    // a link, no regular file of the user's own or cannot be opened. The folder is held by
    // descriptor for the roll-overs and prunes of this file.
    bool Open(const QString& folder, const QString& name)
    {
        const std::lock_guard lock(m_mutex);
        CloseLocked();
        m_folder = folder;
        m_name = QFile::encodeName(name);
        platform::WalkedFolder dir = OpenLogFolder(folder);
        if (!dir.ok())
            return false;
        m_dir = std::move(dir.fd);
        m_fd = OpenDayLogAt(m_dir.get(), m_name, &m_size);
        m_version = platform::KeptFolderVersion(folder);
        m_lastSeenVersion = platform::LastKeptFolderVersion();
        m_checked = std::chrono::steady_clock::now();
        m_dropped = 0;
        m_midLine = false;
        return m_fd >= 0;
    }

    void Close()
    {
        const std::lock_guard lock(m_mutex);
        CloseLocked();
    }

    // Under the lock, so that a roll-over is never seen half done; the file written stays.
    void Prune(const QString& logDir, int keep)
    {
        const std::lock_guard lock(m_mutex);
        if (m_fd >= 0 && QDir::cleanPath(m_folder) == QDir::cleanPath(logDir)) {
            PruneLogFolderAt(m_dir.get(), m_name, keep);
            return;
        }
        if (const platform::WalkedFolder folder = OpenLogFolder(logDir); folder.ok())
            PruneLogFolderAt(folder.fd.get(), QByteArray(), keep);
    }

    void Write(const std::string& line)
    {
        const std::lock_guard lock(m_mutex);
        if (m_fd < 0)
            return;
        FollowLocked();
        if (m_size >= g_maxLogFileSize.load())
            RollLocked();
        if (m_dropped > 0) {
            const QByteArray notice = (m_midLine ? QByteArrayLiteral("\n") : QByteArray())
                                      + QStringLiteral("[%1 W] [LogSetup.cpp %2] %3 log line(s) not written: %4\n")
                                            .arg(QTime::currentTime().toString(QStringLiteral("HH:mm:ss,zzz")))
                                            .arg(__LINE__)
                                            .arg(m_dropped)
                                            .arg(QString::fromLocal8Bit(std::strerror(m_dropError)))
                                            .toUtf8();
            if (!AppendLocked(notice.constData(), notice.size())) {
                ++m_dropped;
                return;
            }
            m_dropped = 0;
        }
        if (!AppendLocked(line.data(), static_cast<qsizetype>(line.size())))
            ++m_dropped;
    }

private:
    void CloseLocked()
    {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = -1;
        m_dir.reset();
    }

    // The day's file removed (its folder with it), or the data folder moved, replaced or removed:
    // the lines go on where the next start reads them, in the folder made again as at the start.
    // The file is looked at for each line (one fstat); the data folder's way at most once a
    // second, and so is a new file tried when none could be opened.
    void FollowLocked()
    {
        struct stat st {};
        const bool removed = ::fstat(m_fd, &st) == 0 && st.st_nlink == 0;
        const auto now = std::chrono::steady_clock::now();
        // Another write may have found the data folder moved already.
        const bool due = now - m_checked >= std::chrono::seconds(1)
                         || platform::LastKeptFolderVersion() != m_lastSeenVersion;
        if (!due && (!removed || m_retryLater))
            return;
        if (due) {
            m_checked = now;
            m_retryLater = false;
        }
        const quint64 version = due ? platform::KeptFolderVersion(m_folder) : m_version;
        m_lastSeenVersion = platform::LastKeptFolderVersion();
        if (!removed && version == m_version)
            return;
        platform::WalkedFolder dir = platform::OpenFolderPath(m_folder, true);
        qint64 size = 0;
        const int fd = dir.ok() ? OpenDayLogAt(dir.fd.get(), m_name, &size) : -1;
        if (fd < 0) {
            m_retryLater = true;
            return;
        }
        ::close(m_fd);
        m_fd = fd;
        m_dir = std::move(dir.fd);
        m_size = size;
        m_version = version;
    }

    // False when not the whole of it went out; a part that did ends the file in a broken line.
    bool AppendLocked(const char* data, qsizetype size)
    {
        int error = 0;
        const qsizetype written = platform::AppendToFile(m_fd, data, size, &error);
        m_size += written;
        if (written == size) {
            m_midLine = false;
            return true;
        }
        m_dropError = error;
        if (written > 0)
            m_midLine = true;
        return false;
    }

    // The full file keeps its lines under a name of its own, which sorts before the day's file and
    // after the days before, and after the parts rolled before it (a second one in the same
    // millisecond takes two more digits); only once a new day's file is open are the lines
    // written there.
    void RollLocked()
    {
        const int dir = m_dir.get();
        const QByteArray stem = m_name.chopped(4) + '.'
                                + QTime::currentTime().toString(QStringLiteral("HHmmsszzz")).toLatin1();
        QByteArray rolled;
        for (int i = 0; i < 100 && rolled.isEmpty(); ++i) {
            const QByteArray candidate = stem + (i == 0 ? QByteArray() : QByteArray::number(i).rightJustified(2, '0'))
                                         + ".log";
            struct stat st {};
            if (::fstatat(dir, candidate.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0 && errno == ENOENT)
                rolled = candidate;
        }
        // A new file that could not be opened last time leaves nothing at the day's name to move.
        struct stat current {};
        const bool moved = ::fstatat(dir, m_name.constData(), &current, AT_SYMLINK_NOFOLLOW) != 0 && errno == ENOENT;
        if (!moved
            && (rolled.isEmpty() || !platform::RenameNoReplaceAt(dir, m_name.constData(), dir, rolled.constData())))
            return; // the full file stays and takes the lines: nothing is lost
        qint64 size = 0;
        const int fd = OpenDayLogAt(dir, m_name, &size);
        const QByteArray written = fd >= 0 ? m_name : rolled;
        if (fd >= 0) {
            ::close(m_fd);
            m_fd = fd;
            m_size = size;
        } // else the renamed file still takes the lines
        // A day of many roll-overs would otherwise fill the folder until the next start.
        PruneLogFolderAt(dir, written, kKeptLogFiles);
    }

    std::mutex m_mutex;
    QString m_folder;
    platform::UniqueFd m_dir;
    QByteArray m_name;
    int m_fd = -1;
    qint64 m_size = 0;
    qint64 m_dropped = 0;
    int m_dropError = 0;
    bool m_midLine = false;
    quint64 m_version = 0;         // of the kept folder holding the log's, when the file was opened
    quint64 m_lastSeenVersion = 0; // of any kept folder, at the last check
    std::chrono::steady_clock::time_point m_checked;
    bool m_retryLater = false;
};

// Hands every line of the logger "default", as the logger formats it, to one writer.
class DefaultLoggerSink : public el::LogDispatchCallback {
public:
    void (*write)(const std::string&) = nullptr;

protected:
    void handle(const el::LogDispatchData* data) override
    {
        if (data->dispatchAction() != el::base::DispatchAction::NormalLog || !write)
            return;
        const el::LogMessage* message = data->logMessage();
        if (message->logger()->id() != "default")
            return;
        write(message->logger()->logBuilder()->build(message, true));
    }
};

void WriteDayLog(const std::string& line) { DayLog::Instance().Write(line); }

constexpr char kDayLogSink[] = "ArveloDayLog";

} // namespace

QString ConfigureDefaultLogger(const QString& logDir, bool toFile, platform::LaterText* told)
{
    // The log opens the day's file for appending and keeps its mode: made first, it is the user's
    // alone. Only in a folder of our own (root's installer never makes files in the user's).
    if (toFile && !logDir.isEmpty()) {
        const platform::WalkedFolder folder = OpenLogFolder(logDir);
        struct stat st {};
        if (folder.ok() && ::fstat(folder.fd.get(), &st) == 0 && st.st_uid == ::geteuid())
            MakeFilePrivate(logDir + QLatin1Char('/') + DayLogName());
    }
    // A log that cannot be written is left out: the lines still reach standard output.
    platform::LaterText problem = toFile ? LogFileProblemTold(logDir) : platform::LaterText();
    if (!problem.isEmpty())
        toFile = false;
    if (toFile && !DayLog::Instance().Open(logDir, DayLogName())) {
        problem = platform::LaterText("LogSetup", QT_TRANSLATE_NOOP("LogSetup", "%1 cannot be opened for appending"),
                                      {platform::LaterText::Plain(
                                          QDir::toNativeSeparators(logDir + QLatin1Char('/') + DayLogName()))});
        toFile = false;
    }
    if (!toFile)
        DayLog::Instance().Close();
    el::Configurations conf;
    conf.setGlobally(el::ConfigurationType::Enabled, "true");
    // The day's file is written by the sink above, never by the logger itself.
    conf.setGlobally(el::ConfigurationType::ToFile, "false");
    conf.setGlobally(el::ConfigurationType::ToStandardOutput, "true");
    conf.setGlobally(el::ConfigurationType::Format, "[%datetime{%H:%m:%s,%g} %levshort] [%fbase %line] %msg");
    // The logger opens (and creates the folders of) its file even when it writes none.
    conf.setGlobally(el::ConfigurationType::Filename, std::string("/dev/null"));
    conf.setGlobally(el::ConfigurationType::SubsecondPrecision, "3");
    conf.setGlobally(el::ConfigurationType::PerformanceTracking, "true");
    conf.setGlobally(el::ConfigurationType::MaxLogFileSize, "0");
    conf.setGlobally(el::ConfigurationType::LogFlushThreshold, "0");
    el::Loggers::getLogger("default", true);
    el::Loggers::reconfigureLogger("default", conf);
    if (toFile)
        SendDefaultLoggerLines(kDayLogSink, WriteDayLog);
    if (told)
        *told = problem;
    return problem.Text();
}

void SendDefaultLoggerLines(const std::string& id, void (*write)(const std::string&))
{
    if (!el::Helpers::logDispatchCallback<DefaultLoggerSink>(id))
        el::Helpers::installLogDispatchCallback<DefaultLoggerSink>(id);
    el::Helpers::logDispatchCallback<DefaultLoggerSink>(id)->write = write;
}

void SetLogFileLimitForTests(qint64 bytes) { g_maxLogFileSize = bytes > 0 ? bytes : kMaxLogFileSize; }

void PruneLogFolder(const QString& logDir, int keep)
{
    if (!logDir.isEmpty())
        DayLog::Instance().Prune(logDir, keep);
}

void PruneLogFolderAt(int dirFd, const QByteArray& current, int keep)
{
    // Only in the user's own folder that no one else can change.
    struct stat folder {};
    if (::fstat(dirFd, &folder) != 0 || !S_ISDIR(folder.st_mode) || !platform::UsersAlone(dirFd, folder))
        return;
    const std::optional<platform::FolderScan> scan = platform::ScanFolder(dirFd, kMaxLogFolderScan);
    if (!scan)
        return;
    // Only the log's own files count: whatever else the user keeps there stays.
    QList<QByteArray> logs;
    for (const QByteArray& name : scan->names) {
        struct stat st {};
        if (DayOf(name).isEmpty() || ::fstatat(dirFd, name.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0
            || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid())
            continue;
        logs.append(name);
    }
    // Newest first: the names sort by day and, within a day, the rolled parts by time before the
    // day's own file.
    std::sort(logs.begin(), logs.end(), std::greater<>());
    QList<QByteArray> order;
    QSet<QByteArray> placed;
    const auto place = [&](const QByteArray& name) {
        if (!placed.contains(name)) {
            placed.insert(name);
            order.append(name);
        }
    };
    if (logs.contains(current))
        place(current);
    QByteArray day;
    for (const QByteArray& name : std::as_const(logs)) {
        if (DayOf(name) != day) {
            day = DayOf(name);
            place(name);
        }
    }
    for (const QByteArray& name : std::as_const(logs))
        place(name);
    for (qsizetype i = keep; i < order.size(); ++i)
        ::unlinkat(dirFd, order.at(i).constData(), 0); // a failed removal leaves the file
}
