#include "app/ARVELOConnect.h"
#include "app/BoxNotifier.h"
#include "app/CrashReportSetup.h"
#include "app/Log.h"
#include "app/Logging.h"
#include "app/ProcessPaths.h"
#include "app/SystemHelpers.h"
#include "app/Updater.h"
#include "JMSDK/JMHidMessage.h"
#include "audio/AudioOutputSwitcher.h"
#include "device/ConstantTables.h"
#include "device/DeviceMgr.h"
#include "lighting/LedSynMgr.h"
#include "platform/SingleInstance.h"

#include <QApplication>
#include <QFile>
#include <QFontDatabase>
#include <QSettings>

namespace {
// The program's three faces, from the fonts shipped in the program folder.
const char* const kFontFiles[] = {"/font/NotoSansCJK-Regular.ttc", "/font/NotoSansCJK-Bold.ttc",
                                  "/font/NotoSansCJK-Regular.ttc"};
constexpr int kActivationMessage = 1025;
} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);

    if (IsAppAlreadyRunning()) {
        platform::SingleInstance::SendActivation(QString::fromLatin1(kAppMutexName), kActivationMessage);
        return 0;
    }

    QApplication::setApplicationName(g_appName);
    QApplication::setApplicationDisplayName(g_appName);
    QApplication::setQuitOnLastWindowClosed(false);
    const QString programDir = QCoreApplication::applicationDirPath();

    InitProcessPaths();
    InitLogging();
    SetLogLevelEnabled(kLogInfo, false);
    InstallCrashReporter();
    LoadAddressSettings(*g_settings);
    JMHidMessage::Instance(); // on this thread, before any mouse opens: the mouse library's thread emits on it

    for (const char* font : kFontFiles)
        QFontDatabase::addApplicationFont(programDir + QString::fromLatin1(font));

    QFile style(QStringLiteral(":/ARVELOConnect/styles"));
    if (style.open(QIODevice::ReadOnly)) {
        app.setStyleSheet(QString::fromUtf8(style.readAll()));
        style.close();
    }

    const QString arg = argc == 2 ? QString::fromUtf8(argv[1]) : QString();
    if (arg == QLatin1String("-debug")) {
        g_debugMode = true;
        qSetMessagePattern(QStringLiteral("[%{time hh:mm:ss.zzz}] %{message}"));
    }
    const bool startHidden = arg == QLatin1String("-startup");

    SetUserNotifier(std::make_shared<BoxNotifier>());
    auto* window = new ARVELOConnect(startHidden);
    if (auto* guard = qobject_cast<platform::SingleInstance*>(AppInstanceGuard()))
        QObject::connect(guard, &platform::SingleInstance::activationRequested, window,
                         &ARVELOConnect::OnActivationRequested);
    g_mainWindow = window;
    AudioOutputSwitcher::Instance(); // follows the dock from the start
    LOG(WARNING) << "ARVELO started, data root " << g_dataRootDir;

    const int rc = RunMainWindow(window, [] {
        g_mainWindow = nullptr;  // gone already, with every preview picture
        LedSynMgr::Release();    // saves the lighting caches while the registry still stands
        DeviceMgr::Instance()->Shutdown();
    });
    UninstallCrashReporter();
    g_settings->sync();
    Updater::Release();
    return rc;
}
