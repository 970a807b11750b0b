#include "app/ProgramLifecycle.h"

#include "app/CrashReportSetup.h"
#include "app/ProcessPaths.h"
#include "app/Updater.h"
#include "DeviceConnecter/DeviceConnecter.h"
#include "audio/AudioDriver.h"
#include "audio/AudioDriver_CMedia.h"
#include "device/DeviceMgr.h"

#include <QSettings>

StartOptions ParseStartOptions(int argc, const char* const* argv)
{
    StartOptions options;
    if (argc != 2 || !argv[1])
        return options;
    const QString arg = QString::fromUtf8(argv[1]);
    options.debug = arg == QLatin1String("-debug");
    options.startHidden = arg == QLatin1String("-startup");
    return options;
}

void ResetThxDevicesOnExit(DeviceMgr& devices)
{
    for (int i = 0; i < devices.GetDeviceCount(); ++i) {
        const std::shared_ptr<DeviceMgr::DeviceIdInfo> rec = devices.GetDevice(i);
        if (!rec || !rec->sync_scene_mode || rec->provider != QLatin1String("thx"))
            continue;
        DeviceConnecter* connecter = rec->connecter.get();
        if (!connecter)
            continue;
        if ((connecter->IsWirelessOnline() || connecter->IsConnected()) && connecter->GetSceneMode() == 0)
            connecter->SetSceneMode(1, false);
        AudioDriver* driver = CreateAudioDriver(i);
        if (driver && driver->IsDeviceConnected(i))
            driver->SetBoolParam(i, QStringLiteral("Multi_eq_enabled"), false);
    }
}

ShutdownSteps ShutdownSteps::Program()
{
    ShutdownSteps s;
    s.resetThxDevices = [] { ResetThxDevicesOnExit(*DeviceMgr::Instance()); };
    s.clearMainWindow = [] { g_mainWindow = nullptr; };
    s.shutdownDevices = [] { DeviceMgr::Instance()->Shutdown(); };
    // After the devices: no connecter reaches the chip driver any more.
    s.destroyAudioDriver = [] { AudioDriver_CMedia::DestroyInstance(); };
    s.uninstallCrashReporter = [] { UninstallCrashReporter(); };
    s.flushSettings = [] { g_settings->sync(); };
    s.isInstallPending = [] { return Updater::Instance()->IsInstallPending(); };
    s.askDownloadedInstaller = [] { return Updater::Instance()->CheckDownloadedInstaller(Updater::Ask); };
    s.runInstaller = [] { Updater::Instance()->RunInstaller(); };
    s.releaseUpdater = [] { Updater::Release(); };
    return s;
}

void RunShutdown(const ShutdownSteps& s)
{
    s.resetThxDevices();
    s.clearMainWindow();
    s.shutdownDevices();
    s.destroyAudioDriver();
    s.uninstallCrashReporter();
    s.flushSettings();
    if (s.isInstallPending() || s.askDownloadedInstaller())
        s.runInstaller();
    s.releaseUpdater();
}
