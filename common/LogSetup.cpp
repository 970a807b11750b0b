#include "common/LogSetup.h"

#include "common/PrivateFiles.h"
#include "platform/FileDescriptor.h"
#include "platform/SafeFile.h"

#include <easylogging++.h>

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QStringList>
#include <QTime>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <functional>
#include <mutex>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

QString LogFileProblem(const QString& logDir)
{
    const QFileInfo folder(logDir);
    if (!folder.exists())
        return QStringLiteral("the folder %1 does not exist").arg(logDir);
    if (!folder.isDir())
        return QStringLiteral("%1 is not a folder").arg(logDir);
    const QString path = logDir + QDate::currentDate().toString(QStringLiteral("'/log_'yyyyMMdd'.log'"));
    // Opened as the log opens it, for appending; never through a link, never blocking on a FIFO.
    const int fd = ::open(QFile::encodeName(path).constData(),
                          O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0600);
    if (fd < 0)
        return QStringLiteral("%1: %2").arg(path, QString::fromLocal8Bit(std::strerror(errno)));
    struct stat st {};
    const bool regular = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    ::close(fd);
    return regular ? QString() : QStringLiteral("%1 is not a regular file").arg(path);
}

namespace {

constexpr qint64 kMaxLogFileSize = 10485760;
std::atomic<qint64> g_maxLogFileSize{kMaxLogFileSize};

QString DayLogName() { return QDate::currentDate().toString(QStringLiteral("'log_'yyyyMMdd'.log'")); }

constexpr int kKeptLogFiles = 10;
// The folder is private and pruned at each roll-over: far more names than this are none of ours.
constexpr qsizetype kMaxLogFolderScan = 10000;

// The log folder itself, never through a link at its name.
platform::UniqueFd OpenLogFolder(const QString& logDir)
{
    return platform::UniqueFd(
        ::open(QFile::encodeName(logDir).constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
}

// "log_YYYYMMDD" for a day's file ("log_YYYYMMDD.log") and for its rolled parts
// ("log_YYYYMMDD.<time>.log"); empty for any other name.
QByteArray DayOf(const QByteArray& name)
{
    constexpr qsizetype kDayLength = 12;
    if (name.size() < kDayLength + 4 || !name.startsWith("log_") || !name.endsWith(".log")
        || name.at(kDayLength) != '.')
        return {};
    for (qsizetype i = 4; i < kDayLength; ++i) {
        if (name.at(i) < '0' || name.at(i) > '9')
            return {};
    }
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
    // a link, no regular file or cannot be opened.
    bool Open(const QString& folder, const QString& name)
    {
        const std::lock_guard lock(m_mutex);
        CloseLocked();
        m_folder = folder;
        m_name = name;
        m_fd = OpenFile(m_folder + QLatin1Char('/') + m_name, &m_size);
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
        const bool written = m_fd >= 0 && QDir::cleanPath(m_folder) == QDir::cleanPath(logDir);
        const platform::UniqueFd folder = OpenLogFolder(logDir);
        if (folder.ok())
            PruneLogFolderAt(folder.get(), written ? QFile::encodeName(m_name) : QByteArray(), keep);
    }

    void Write(const std::string& line)
    {
        const std::lock_guard lock(m_mutex);
        if (m_fd < 0)
            return;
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
    static int OpenFile(const QString& path, qint64* size)
    {
        // Never through a link, never blocking on a FIFO.
        const int fd = ::open(QFile::encodeName(path).constData(),
                              O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0600);
        if (fd < 0)
            return -1;
        struct stat st {};
        if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
            ::close(fd);
            return -1;
        }
        *size = st.st_size;
        return fd;
    }

    void CloseLocked()
    {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = -1;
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
        const QString path = m_folder + QLatin1Char('/') + m_name;
        const QString stem = m_name.chopped(4) + QLatin1Char('.')
                             + QTime::currentTime().toString(QStringLiteral("HHmmsszzz"));
        QString rolled;
        for (int i = 0; i < 100 && rolled.isEmpty(); ++i) {
            const QString candidate = m_folder + QLatin1Char('/') + stem
                                      + (i == 0 ? QString() : QStringLiteral("%1").arg(i, 2, 10, QLatin1Char('0')))
                                      + QStringLiteral(".log");
            if (!QFileInfo::exists(candidate))
                rolled = candidate;
        }
        // A new file that could not be opened last time leaves nothing at the day's name to move.
        const bool moved = !QFileInfo(path).exists() && !QFileInfo(path).isSymLink();
        if (!moved
            && (rolled.isEmpty()
                || ::rename(QFile::encodeName(path).constData(), QFile::encodeName(rolled).constData()) != 0))
            return; // the full file stays and takes the lines: nothing is lost
        qint64 size = 0;
        const int fd = OpenFile(path, &size);
        const QByteArray written = QFile::encodeName(fd >= 0 ? m_name : QFileInfo(rolled).fileName());
        if (fd >= 0) {
            ::close(m_fd);
            m_fd = fd;
            m_size = size;
        } // else the renamed file still takes the lines
        // A day of many roll-overs would otherwise fill the folder until the next start.
        if (const platform::UniqueFd folder = OpenLogFolder(m_folder); folder.ok())
            PruneLogFolderAt(folder.get(), written, kKeptLogFiles);
    }

    std::mutex m_mutex;
    QString m_folder;
    QString m_name;
    int m_fd = -1;
    qint64 m_size = 0;
    qint64 m_dropped = 0;
    int m_dropError = 0;
    bool m_midLine = false;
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

QString ConfigureDefaultLogger(const QString& logDir, bool toFile)
{
    // The log opens the day's file for appending and keeps its mode: made first, it is the user's
    // alone. Only in a folder of our own (root's installer never makes files in the user's).
    if (toFile && !logDir.isEmpty() && QFileInfo(logDir).ownerId() == ::geteuid())
        MakeFilePrivate(logDir + QLatin1Char('/') + DayLogName());
    // A log that cannot be written is left out: the lines still reach standard output.
    QString problem = toFile ? LogFileProblem(logDir) : QString();
    if (!problem.isEmpty())
        toFile = false;
    if (toFile && !DayLog::Instance().Open(logDir, DayLogName())) {
        problem = QStringLiteral("%1/%2 cannot be opened for appending").arg(logDir, DayLogName());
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
    return problem;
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
    if (::fstat(dirFd, &folder) != 0 || !S_ISDIR(folder.st_mode) || folder.st_uid != ::geteuid()
        || (folder.st_mode & (S_IWGRP | S_IWOTH)) != 0)
        return;
    const std::optional<platform::FolderScan> scan = platform::ScanFolder(dirFd, kMaxLogFolderScan);
    if (!scan)
        return;
    QList<QByteArray> logs;
    QList<QByteArray> others;
    for (const QByteArray& name : scan->names) {
        struct stat st {};
        if (::fstatat(dirFd, name.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode)
            || st.st_uid != ::geteuid())
            continue;
        (DayOf(name).isEmpty() ? others : logs).append(name);
    }
    // Newest first: the names sort by day and, within a day, the rolled parts by time before the
    // day's own file.
    std::sort(logs.begin(), logs.end(), std::greater<>());
    std::sort(others.begin(), others.end(), std::greater<>());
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
    for (const QByteArray& name : std::as_const(others))
        place(name);
    for (qsizetype i = keep; i < order.size(); ++i)
        ::unlinkat(dirFd, order.at(i).constData(), 0); // a failed removal leaves the file
}
