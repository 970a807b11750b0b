#include "Calvenor/DriverStore.h"

#include "Calvenor/CalvenorLog.h"
#include "Calvenor/CalvenorPaths.h"
#include "Calvenor/CalvenorText.h"
#include "common/Log.h"
#include "platform/DriverStoreListing.h"
#include "platform/ProcessRunner.h"
#include "platform/SystemTools.h"

#include <QFileInfo>
#include <QMutex>

#include <algorithm>

namespace {
QMutex g_limitsLock;
PnPUtilTimeLimits g_limits;

// How one tool run ended, in the terms the callers report.
enum class RunEnd { NotStarted, NotFinished, Ended };

struct ToolRun {
    RunEnd end = RunEnd::NotStarted;
    bool crashed = false;
    QString errorString;
    QString out;
    QString err;
};

ToolRun RunPnPUtil(const QStringList& args, const QString& workingDir)
{
    const PnPUtilTimeLimits limits = CurrentPnPUtilTimeLimits();
    platform::ProcessRequest req;
    req.program = platform::PnPUtilPath();
    req.arguments = args;
    req.workingDirectory = workingDir;
    req.startTimeoutMs = limits.startMs;
    req.finishTimeoutMs = limits.finishMs;
    const platform::ProcessResult r = platform::ProcessRunner::Instance().Run(req);

    ToolRun run;
    run.errorString = r.errorString;
    if (!r.Started()) {
        run.end = RunEnd::NotStarted;
        return run;
    }
    if (r.outcome == platform::ProcessOutcome::FinishTimedOut) {
        run.end = RunEnd::NotFinished;
        return run;
    }
    run.end = RunEnd::Ended;
    run.crashed = r.outcome != platform::ProcessOutcome::Finished;
    run.out = QString::fromUtf8(r.standardOutput);
    run.err = QString::fromUtf8(r.standardError);
    return run;
}

// Tells on the console why a run of `tool` did not come to its end; true when it did.
bool RunEnded(const ToolRun& run, const QString& tool)
{
    if (run.end == RunEnd::NotStarted) {
        ConsoleWrite("waitForStarted PnPUtil failed: " + tool);
        return false;
    }
    if (run.end == RunEnd::NotFinished) {
        ConsoleWrite("waitForFinished PnPUtil failed: " + tool);
        return false;
    }
    return true;
}
} // namespace

PnPUtilTimeLimits CurrentPnPUtilTimeLimits()
{
    QMutexLocker l(&g_limitsLock);
    return g_limits;
}

void SetPnPUtilTimeLimitsForTests(const PnPUtilTimeLimits& limits)
{
    QMutexLocker l(&g_limitsLock);
    g_limits = limits;
}

QString DeviceDriverFolder(const QString& deviceId) { return g_deviceResourceDir + deviceId + "/driver/"; }

bool IsPlainFileName(const QString& name)
{
    return !name.isEmpty() && !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\'))
           && name != QLatin1String(".") && name != QLatin1String("..")
           && std::none_of(name.begin(), name.end(), [](QChar c) { return c.unicode() < 0x20 || c.unicode() == 0x7f; });
}

bool DriverInfPath(const DriverInfo& entry, QString& infPath)
{
    if (!IsPlainFileName(entry.finename))
        return false;
    QString folder = entry.path;
    folder.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (!platform::IsNameInsideFolder(folder))
        return false;
    QStringList steps;
    for (const QString& step : folder.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        if (step != QLatin1String("."))
            steps.append(step);
    }
    steps.append(entry.finename);
    infPath = steps.join(QLatin1Char('/'));
    return true;
}

bool InstallDriver(const QString& deviceId, const DriverInfo& entry)
{
    const QString tool = platform::PnPUtilPath();
    if (!QFileInfo::exists(tool)) {
        LOG(INFO) << "File not exist: " << tool;
        return false;
    }
    QString infPath;
    if (!DriverInfPath(entry, infPath)) {
        LOG(WARNING) << "Driver file outside the driver folder refused: " << OneLine(entry.path) << " "
                     << OneLine(entry.finename);
        return false;
    }
    const ToolRun run = RunPnPUtil({QStringLiteral("/add-driver"), infPath, QStringLiteral("/install")},
                                   DeviceDriverFolder(deviceId));
    if (run.end == RunEnd::NotStarted) {
        LOG(INFO) << "waitForStarted PnPUtil failed: " << run.errorString;
        return false;
    }
    if (run.end == RunEnd::NotFinished) {
        LOG(INFO) << "waitForFinished PnPUtil failed: " << run.errorString;
        return false;
    }
    LOG(INFO) << "PnPUtil install strErr: " << run.err;
    LOG(INFO) << "PnPUtil install strOut: " << run.out;
    if (run.crashed) {
        LOG(WARNING) << "PnPUtil crashed: " << run.errorString;
        return false;
    }
    return run.err.isEmpty();
}

bool FindPublishedNameInListing(const QString& listing, const DriverInfo& entry, QString& publishedName)
{
    return platform::FindDriverInListing(listing, entry.finename, entry.provider, entry.version, &publishedName);
}

bool FindDriverPublishedName(const std::shared_ptr<DriverInfo>& entry, QString& publishedName)
{
    const QString tool = platform::PnPUtilPath();
    if (!QFileInfo::exists(tool)) {
        ConsoleWrite("File not exist: " + tool);
        return false;
    }
    if (!entry)
        return false;
    const ToolRun run = RunPnPUtil({QStringLiteral("/enum-drivers")}, QString());
    if (!RunEnded(run, tool))
        return false;
    if (!run.err.isEmpty())
        ConsoleWrite("Call PnPUtil failed: " + tool + " " + run.err);
    return FindPublishedNameInListing(run.out, *entry, publishedName);
}

bool UnInstallDriver(const QString& publishedName)
{
    const QString tool = platform::PnPUtilPath();
    if (!QFileInfo::exists(tool)) {
        ConsoleWrite("File not exist: " + tool);
        return false;
    }
    const ToolRun run = RunPnPUtil({QStringLiteral("/delete-driver"), publishedName, QStringLiteral("/uninstall"),
                                    QStringLiteral("/force")},
                                   QString());
    if (!RunEnded(run, tool))
        return false;
    LOG(INFO) << "PnPUtil uninstall strErr: " << run.err;
    LOG(INFO) << "PnPUtil uninstall strOut: " << run.out;
    ConsoleWrite("PnPUtil uninstall strErr: " + run.err);
    ConsoleWrite("PnPUtil uninstall strOut: " + run.out);
    if (!run.err.isEmpty()) {
        ConsoleWrite("Call PnPUtil failed: " + tool + " " + run.err);
        return false;
    }
    if (run.crashed) {
        ConsoleWrite("PnPUtil crashed: " + tool);
        return false;
    }
    return true;
}
