#include "common/Logging.h"

#include "common/Log.h"
#include "common/LogSetup.h"
#include "common/PrivateFiles.h"
#include "common/ProcessPaths.h"

#include <QtGlobal>

#include <atomic>
#include <cstdio>
#include <utility>

namespace {
const char kLogger[] = "default";

el::Logger* DefaultLogger() { return el::Loggers::getLogger(kLogger, true); }

std::atomic<QtMessageHandler> g_previousQtHandler{nullptr};
// Why the log file cannot be written; each reason is said once.
QString g_logProblem;
platform::LaterText g_logProblemTold;
QString g_logProblemSaid;

// Qt's own warnings (a module that does not load, a style sheet it cannot parse) reach the log,
// so that a diagnostics package carries them; the previous handler still prints them. Debug lines
// are a developer's: printed only in debug mode (-debug), never logged.
void LogQtMessage(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (type == QtDebugMsg && !IsDebugMode())
        return;
    if (type != QtDebugMsg) {
        QString prefix = QStringLiteral("Qt");
        if (context.category && qstrcmp(context.category, "default") != 0)
            prefix += QStringLiteral(" (%1)").arg(QLatin1String(context.category));
        if (type == QtInfoMsg)
            LOG(INFO) << prefix << ": " << message;
        else if (type == QtWarningMsg)
            LOG(WARNING) << prefix << ": " << message;
        else
            LOG(ERROR) << prefix << ": " << message;
    }
    if (const QtMessageHandler previous = g_previousQtHandler.load())
        previous(type, context, message);
}
} // namespace

void InitLogging()
{
    g_logDir = g_appDataDir + "/" + "log";
    MakeFolderPrivate(g_logDir);
    ConfigureLogger();
    PruneLogFiles();
}

void ConfigureLogger()
{
    g_logProblem = ConfigureDefaultLogger(g_logDir, true, &g_logProblemTold);
    if (!g_logProblem.isEmpty() && g_logProblem != std::exchange(g_logProblemSaid, g_logProblem))
        std::fprintf(stderr, "ARVELO: no log is written: %s\n", qUtf8Printable(g_logProblem));
    RouteQtMessagesToLog();
}

QString LogProblem() { return g_logProblem; }

platform::LaterText LogProblemTold() { return g_logProblemTold; }

void RouteQtMessagesToLog()
{
    static std::atomic<bool> installed{false};
    if (installed.exchange(true))
        return;
    g_previousQtHandler = qInstallMessageHandler(LogQtMessage);
}

void SetLogLevelEnabled(int level, bool on)
{
    el::Configurations conf = *DefaultLogger()->configurations();
    conf.set(static_cast<el::Level>(level), el::ConfigurationType::Enabled, on ? "true" : "false");
    conf.set(el::Level::Warning, el::ConfigurationType::Enabled, "true");
    conf.set(el::Level::Error, el::ConfigurationType::Enabled, "true");
    el::Loggers::reconfigureLogger(kLogger, conf);
}

void PruneLogFiles() { PruneLogFolder(g_logDir); }
