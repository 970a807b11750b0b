#include "Calvenor/CalvenorLog.h"

#include "Calvenor/CalvenorPaths.h"
#include "app/Log.h"

#include <QDir>
#include <QFile>

#include <iostream>

namespace {
const char kLogger[] = "default";
constexpr int kKeptLogFiles = 10;
} // namespace

void ConfigureLogger()
{
    el::Configurations conf;
    conf.setGlobally(el::ConfigurationType::Enabled, "true");
    conf.setGlobally(el::ConfigurationType::ToFile, "true");
    conf.setGlobally(el::ConfigurationType::ToStandardOutput, "true");
    conf.setGlobally(el::ConfigurationType::Format, "[%datetime{%H:%m:%s,%g} %levshort] [%fbase %line] %msg");
    conf.setGlobally(el::ConfigurationType::Filename, (g_logDir + "/log_%datetime{%Y%M%d}.log").toStdString());
    conf.setGlobally(el::ConfigurationType::SubsecondPrecision, "3");
    conf.setGlobally(el::ConfigurationType::PerformanceTracking, "true");
    conf.setGlobally(el::ConfigurationType::MaxLogFileSize, "10485760");
    conf.setGlobally(el::ConfigurationType::LogFlushThreshold, "0");
    el::Loggers::getLogger(kLogger, true);
    el::Loggers::reconfigureLogger(kLogger, conf);
}

void PruneLogFiles()
{
    const QDir dir(g_logDir);
    if (g_logDir.isEmpty() || !dir.exists())
        return;
    const QStringList names = dir.entryList(QDir::Files | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name);
    for (qsizetype i = 0; i < names.size() - kKeptLogFiles; ++i)
        QFile::remove(dir.filePath(names.at(i)));
}

void InitUserDataAndLog()
{
    g_logDir = UserDataFolder() + "/" + "log";
    if (!QDir(g_logDir).exists())
        QDir().mkpath(g_logDir);
    ConfigureLogger();
    PruneLogFiles();
}

void ConsoleWrite(const QString& text)
{
    std::cout << text.toStdString() << std::flush;
}
