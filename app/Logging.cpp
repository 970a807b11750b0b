#include "app/Logging.h"

#include "app/Log.h"
#include "app/ProcessPaths.h"
#include "app/SystemHelpers.h"

#include <QDir>
#include <QFile>

namespace {
const char kLogger[] = "default";

el::Logger* DefaultLogger() { return el::Loggers::getLogger(kLogger, true); }
} // namespace

void InitLogging()
{
    g_logDir = g_appDataDir + "/" + "log";
    EnsureDirExists(g_logDir);
    ConfigureLogger();
    PruneLogFiles();
}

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
    DefaultLogger();
    el::Loggers::reconfigureLogger(kLogger, conf);
}

void SetLogLevelEnabled(int level, bool on)
{
    el::Configurations conf = *DefaultLogger()->configurations();
    conf.set(static_cast<el::Level>(level), el::ConfigurationType::Enabled, on ? "true" : "false");
    conf.set(el::Level::Warning, el::ConfigurationType::Enabled, "true");
    conf.set(el::Level::Error, el::ConfigurationType::Enabled, "true");
    el::Loggers::reconfigureLogger(kLogger, conf);
}

void PruneLogFiles()
{
    QDir dir(g_logDir);
    if (g_logDir.isEmpty() || !dir.exists())
        return;
    const QStringList names = dir.entryList(QDir::Files | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name);
    for (int i = 0; i <= names.size() - 11; ++i)
        QFile::remove(dir.filePath(names.at(i)));
}
