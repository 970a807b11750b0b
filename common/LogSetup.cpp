#include "common/LogSetup.h"

#include "common/PrivateFiles.h"

#include <easylogging++.h>

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <unistd.h>

void ConfigureDefaultLogger(const QString& logDir)
{
    // The log opens the day's file for appending and keeps its mode: made first, it is the user's
    // alone. Only in a folder of our own (root's installer never makes files in the user's).
    if (!logDir.isEmpty() && QFileInfo(logDir).ownerId() == ::geteuid())
        MakeFilePrivate(logDir + QDate::currentDate().toString(QStringLiteral("'/log_'yyyyMMdd'.log'")));
    el::Configurations conf;
    conf.setGlobally(el::ConfigurationType::Enabled, "true");
    conf.setGlobally(el::ConfigurationType::ToFile, "true");
    conf.setGlobally(el::ConfigurationType::ToStandardOutput, "true");
    conf.setGlobally(el::ConfigurationType::Format, "[%datetime{%H:%m:%s,%g} %levshort] [%fbase %line] %msg");
    conf.setGlobally(el::ConfigurationType::Filename, (logDir + "/log_%datetime{%Y%M%d}.log").toStdString());
    conf.setGlobally(el::ConfigurationType::SubsecondPrecision, "3");
    conf.setGlobally(el::ConfigurationType::PerformanceTracking, "true");
    conf.setGlobally(el::ConfigurationType::MaxLogFileSize, "10485760");
    conf.setGlobally(el::ConfigurationType::LogFlushThreshold, "0");
    el::Loggers::getLogger("default", true);
    el::Loggers::reconfigureLogger("default", conf);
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
