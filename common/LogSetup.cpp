#include "common/LogSetup.h"

#include "common/PrivateFiles.h"

#include <easylogging++.h>

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <cerrno>
#include <cstring>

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

QString ConfigureDefaultLogger(const QString& logDir, bool toFile)
{
    // The log opens the day's file for appending and keeps its mode: made first, it is the user's
    // alone. Only in a folder of our own (root's installer never makes files in the user's).
    if (toFile && !logDir.isEmpty() && QFileInfo(logDir).ownerId() == ::geteuid())
        MakeFilePrivate(logDir + QDate::currentDate().toString(QStringLiteral("'/log_'yyyyMMdd'.log'")));
    // A log that cannot be written is left out: the lines still reach standard output.
    QString problem = toFile ? LogFileProblem(logDir) : QString();
    if (!problem.isEmpty())
        toFile = false;
    el::Configurations conf;
    conf.setGlobally(el::ConfigurationType::Enabled, "true");
    conf.setGlobally(el::ConfigurationType::ToFile, toFile ? "true" : "false");
    conf.setGlobally(el::ConfigurationType::ToStandardOutput, "true");
    conf.setGlobally(el::ConfigurationType::Format, "[%datetime{%H:%m:%s,%g} %levshort] [%fbase %line] %msg");
    // The logger opens (and creates the folders of) its file even when it writes none.
    conf.setGlobally(el::ConfigurationType::Filename,
                     toFile ? (logDir + "/log_%datetime{%Y%M%d}.log").toStdString() : std::string("/dev/null"));
    conf.setGlobally(el::ConfigurationType::SubsecondPrecision, "3");
    conf.setGlobally(el::ConfigurationType::PerformanceTracking, "true");
    conf.setGlobally(el::ConfigurationType::MaxLogFileSize, "10485760");
    conf.setGlobally(el::ConfigurationType::LogFlushThreshold, "0");
    el::Loggers::getLogger("default", true);
    el::Loggers::reconfigureLogger("default", conf);
    return problem;
}

void PruneLogFolder(const QString& logDir, int keep)
{
    const QDir dir(logDir);
    if (logDir.isEmpty() || !dir.exists())
        return;
    const QStringList names = dir.entryList(QDir::Files | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name);
    for (qsizetype i = 0; i < names.size() - keep; ++i)
        QFile::remove(dir.filePath(names.at(i)));
}
