#include "app/CrashReportSetup.h"

#include "common/Log.h"
#include "common/PrivateFiles.h"
#include "common/ProcessPaths.h"
#include "common/ServerEndpoints.h"
#include "common/SystemHelpers.h"
#include "platform/CrashReporter.h"
#include "shell/Updater.h"

#include <QCoreApplication>
#include <QUrl>

namespace {

constexpr int kDefaultHttpsPort = 443;
const char kLogRingCallback[] = "crash-log-ring";

// Keeps the last formatted log lines where the fatal-signal handler can read them.
class CrashLogRing : public el::LogDispatchCallback {
protected:
    void handle(const el::LogDispatchData* data) override
    {
        const el::LogMessage* message = data->logMessage();
        if (!message || !message->logger() || !message->logger()->logBuilder())
            return;
        const std::string line = message->logger()->logBuilder()->build(message, false);
        platform::crashlog::Append(line.data(), line.size());
    }
};

} // namespace

QString CrashReportUrl(const QString& serverUrl, bool* downgraded)
{
    QUrl url(serverUrl.trimmed(), QUrl::TolerantMode);
    const int port = url.port(kDefaultHttpsPort);
    const bool downgrade = url.scheme() == QLatin1String("https") && port != kDefaultHttpsPort;
    if (downgrade) {
        // The report receiver listens for plain http one port above its https port.
        url.setScheme(QStringLiteral("http"));
        url.setPort(port + 1);
    }
    if (downgraded)
        *downgraded = downgrade;
    QString text = url.toString();
    if (!text.endsWith(QLatin1Char('/')))
        text += QLatin1Char('/');
    return text + QLatin1String(endpoints::kCrashReport);
}

platform::CrashInstallInfo BuildCrashInstallInfo()
{
    Updater* updater = Updater::Instance();
    const QString version = updater->GetCurrentVersion();
    const QString serverUrl = updater->GetServerUrl();

    bool downgraded = false;
    platform::CrashInstallInfo info;
    info.appName = g_appName;
    info.appVersion = version;
    info.emailSubject = g_appName + QLatin1Char(' ') + version + QStringLiteral(" Error Report");
    info.url = CrashReportUrl(serverUrl, &downgraded);
    if (downgraded)
        LOG(WARNING) << "Crash reports go over plain http: " << info.url;
    info.crashSenderPath = QCoreApplication::applicationDirPath();
    info.priorities[platform::kCrashHttp] = 3;
    info.priorities[platform::kCrashSmtp] = 2;
    info.priorities[platform::kCrashSimpleMapi] = 1;
    info.flags = platform::kCrashAllPossibleHandlers | platform::kCrashAppRestart | platform::kCrashSendQueuedReports;
    info.privacyPolicyUrl = serverUrl + QLatin1String(endpoints::kLicense);
    info.debugHelpDll = QStringLiteral("dbghelp.dll");
    info.miniDumpType = 0;
    info.errorReportSaveDir = g_appDataDir + QLatin1Char('/') + QStringLiteral("crash");
    info.restartCmdLine = QStringLiteral("/restart");
    return info;
}

void InstallCrashReporter()
{
    const platform::CrashInstallInfo info = BuildCrashInstallInfo();
    // A folder that cannot be made is still handed over, as the reporter expects one.
    MakeFolderPrivate(info.errorReportSaveDir);
    el::Helpers::installLogDispatchCallback<CrashLogRing>(kLogRingCallback); // false when already there
    platform::CrashReporter::Instance().Install(info);
}

void UninstallCrashReporter()
{
    platform::CrashReporter::Instance().Uninstall();
    el::Helpers::uninstallLogDispatchCallback<CrashLogRing>(kLogRingCallback);
}
