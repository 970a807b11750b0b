#include "common/Logging.h"

#include "common/Log.h"
#include "common/LogSetup.h"
#include "common/PrivateFiles.h"
#include "common/ProcessPaths.h"

namespace {
const char kLogger[] = "default";

el::Logger* DefaultLogger() { return el::Loggers::getLogger(kLogger, true); }
} // namespace

void InitLogging()
{
    g_logDir = g_appDataDir + "/" + "log";
    EnsurePrivateFolder(g_logDir);
    ConfigureLogger();
    PruneLogFiles();
}

void ConfigureLogger() { ConfigureDefaultLogger(g_logDir); }

void SetLogLevelEnabled(int level, bool on)
{
    el::Configurations conf = *DefaultLogger()->configurations();
    conf.set(static_cast<el::Level>(level), el::ConfigurationType::Enabled, on ? "true" : "false");
    conf.set(el::Level::Warning, el::ConfigurationType::Enabled, "true");
    conf.set(el::Level::Error, el::ConfigurationType::Enabled, "true");
    el::Loggers::reconfigureLogger(kLogger, conf);
}

void PruneLogFiles() { PruneLogFolder(g_logDir); }
