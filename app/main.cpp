#include "app/ARVELOConnect.h"
#include "app/BoxNotifier.h"
#include "app/CrashReportSetup.h"
#include "app/ProgramLifecycle.h"
#include "app/SettingView.h"
#include "common/Log.h"
#include "common/Logging.h"
#include "common/ProcessPaths.h"
#include "common/SystemHelpers.h"
#include "shell/Updater.h"
#ifdef ARVELO_SIMULATORS
#include "app/simulate/SimulatedDevices.h"
#endif
#include "DeviceConnecter/DeviceChangeMonitor.h"
#include "JMSDK/JMHidMessage.h"
#include "audio/AudioOutputSwitcher.h"
#include "device/ConstantTables.h"
#include "platform/OwnFolders.h"
#include "platform/ProcessRunner.h"
#include "platform/QuitSignals.h"
#include "platform/SessionEvents.h"
#include "platform/SingleInstance.h"

#include <QApplication>
#include <QFile>
#include <QFontDatabase>
#include <QPointer>
#include <QSettings>
#include <QTimer>

#include <cstring>
#include <utility>

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace {
// The program's faces, from the fonts shipped in the program folder: each collection once (each
// is 20 MB to parse and map), and none the system already offers through fontconfig.
const char* const kFontFamily = "Noto Sans CJK SC";
const char* const kFontFiles[] = {"/font/NotoSansCJK-Regular.ttc", "/font/NotoSansCJK-Bold.ttc"};
constexpr int kActivationMessage = 1025;
// By then the first devices are in and what start-up parsed and decoded is freed.
constexpr int kHeapTrimAfterStartMs = 5000;

// A quit signal that came before the window was there (while a box at start was open).
int g_earlyQuitSignal = 0;

void EndOnQuitSignal(int signal)
{
    if (auto* window = qobject_cast<ARVELOConnect*>(g_mainWindow)) {
        window->EndOnSignal(signal);
        return;
    }
    if (std::exchange(g_earlyQuitSignal, signal) != 0)
        return;
    // The box open now closes; the window, once built, ends the program at once.
    AskNoMoreQuestions();
    QCoreApplication::exit(0);
}

// A quit signal while the program starts: nothing more is built, and what was opened goes in
// the shutdown's order. The settings are stored whole, as at every end.
int EndStartOnSignal(int signal, bool started)
{
    LOG(WARNING) << "Ending on signal " << signal << " (" << ::strsignal(signal) << ") during the start";
    if (!started) {
        FlushSettings();
        ReleaseSettings();
        return 0;
    }
    AskNoMoreQuestions();
    ShutdownSteps steps = ShutdownSteps::Program();
    // No one is there to be asked about an installer downloaded before.
    steps.askDownloadedInstaller = [] { return false; };
    RunShutdown(steps);
    return 0;
}
} // namespace

int main(int argc, char** argv)
{
    // Before any thread allocates: the arenas are set up as the first allocation of each is made.
    UseProgramAllocatorSettings();
    // Everything the program makes for the user is private from its creation; what is shared (the
    // data root) is given its modes explicitly.
    platform::UsePrivateUmask();
    // Before anything is made that a signal's default end would leave behind (the settings' working
    // copy and its temporaries): a quit signal from now on waits for the event loop.
    platform::CatchQuitSignals();
    QApplication app(argc, argv);
    platform::HandleQuitSignals(&app, &EndOnQuitSignal);

    if (IsAppAlreadyRunning()) {
        platform::SingleInstance::SendActivation(QString::fromLatin1(kAppMutexName), kActivationMessage);
        return 0;
    }

    QApplication::setApplicationName(g_appName);
    QApplication::setApplicationDisplayName(g_appName);
    QApplication::setQuitOnLastWindowClosed(false);
    const QString programDir = QCoreApplication::applicationDirPath();

    InitProcessPaths();
    LoadProgramSettings();
    InitLogging();
    for (const QString& warning : TakeStartupWarnings())
        LOG(WARNING) << warning;
    SetLogLevelEnabled(kLogInfo, false);
    if (const int signal = platform::QuitSignalCaught())
        return EndStartOnSignal(signal, false);
    InstallCrashReporter();
#ifdef ARVELO_SIMULATORS
    if (SimulationRequested())
        InstallSimulatedDevices();
#endif
    JMHidMessage::Instance(); // on this thread, before any mouse opens: the mouse library's thread emits on it

    if (!QFontDatabase::families().contains(QLatin1String(kFontFamily))) {
        for (const char* font : kFontFiles)
            QFontDatabase::addApplicationFont(programDir + QString::fromLatin1(font));
    }

    QFile style(QStringLiteral(":/ARVELOConnect/styles"));
    if (style.open(QIODevice::ReadOnly)) {
        app.setStyleSheet(QString::fromUtf8(style.readAll()));
        style.close();
    }

    LoadLanguage(-1, -1);

    if (const int signal = platform::QuitSignalCaught())
        return EndStartOnSignal(signal, true);
    if (Updater::Instance()->CheckDownloadedInstaller(Updater::Ask)) {
        Updater::Instance()->RunInstaller();
        Updater::Release();
        return 0;
    }

    const StartOptions options = ParseStartOptions(argc, argv);
    if (options.debug) {
        // Log lines already reach standard output; the terminal that started us is the console.
        g_debugMode = true;
        qSetMessagePattern(QStringLiteral("[%{time hh:mm:ss.zzz}] %{message}"));
    }

    SetUserNotifier(std::make_shared<BoxNotifier>());
    TellRefusedOwnFolders();
    QObject::connect(&platform::KeptFolderNotices::Instance(), &platform::KeptFolderNotices::folderMoved, &app,
                     &TellMovedOwnFolders, Qt::QueuedConnection);
    TellMovedOwnFolders();
    TellLogProblem();
    TellSettingsSaveFailures();
    TellSharedFolderProblem();
    TellRefusedSettingsLink();
    if (const int signal = platform::QuitSignalCaught())
        return EndStartOnSignal(signal, true);
    QPointer<ARVELOConnect> window = new ARVELOConnect(nullptr, options.startHidden);
    g_mainWindow = window;
    window->AttachPlatformSources(new DeviceChangeMonitor, new platform::LogindSessionEvents);
    if (auto* guard = qobject_cast<platform::SingleInstance*>(AppInstanceGuard()))
        QObject::connect(guard, &platform::SingleInstance::activationRequested, window,
                         &ARVELOConnect::OnActivationRequested);
    if (g_earlyQuitSignal)
        QTimer::singleShot(0, window, [window] { window->EndOnSignal(g_earlyQuitSignal); });
    LOG(WARNING) << "ARVELO started, data root " << g_dataRootDir;
#ifdef __GLIBC__
    // The allocator keeps freed pages; start-up leaves many of them.
    QTimer::singleShot(kHeapTrimAfterStartMs, Qt::VeryCoarseTimer, [] { malloc_trim(0); });
#endif

    // From its first turn on, a quit signal is the loop's alone (the window ends the program).
    QTimer::singleShot(0, &app, [] { platform::StartReachedItsLoop(); });
    const int rc = app.exec();

    // The window deletes itself on an accepted close, but its deferred delete is not run once the
    // loop has ended: it goes here, before the devices it shows.
    delete window.data();
    RunShutdown(ShutdownSteps::Program());
    return rc;
}
