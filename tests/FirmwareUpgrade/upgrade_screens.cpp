// Pictures of the upgrade page against a simulated headset on its receiver and a receiver mouse,
// with the headset's firmware package downloading, for a person to look at.
#include "DeviceConnecter/HIDMgr.h"
#include "FirmwareUpgrade/DeviceFirmwareInfo.h"
#include "FirmwareUpgrade/UpgradeCenter.h"
#include "app/SettingView.h"
#include "common/ProcessPaths.h"
#include "registry/DeviceMgr.h"
#include "shell/Updater.h"
#include "simheadset/SimHeadset.h"
#include "support/ScreenSetup.h"
#include "support/TestEnv.h"
#include "widgets/ModalAnswerHook.h"

#include <QApplication>
#include <QDir>
#include <QFile>

#include <optional>

namespace {
screens::Shots g_shots;

int IndexOf(const QString& id)
{
    for (int i = 0; i < DeviceMgr::Instance()->GetDeviceCount(); ++i) {
        if (DeviceMgr::Instance()->GetDeviceId(i) == id)
            return i;
    }
    return -1;
}
} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    g_shots.folder = screens::SetUp(app, argc, argv, "upgrade_screens");
    if (g_shots.folder.isEmpty())
        return 2;
    testenv::InitPathsInSandbox();
    const QString programDir = qEnvironmentVariable("ARVELO_PROGRAM_DIR");
    if (!programDir.isEmpty()) {
        DeviceMgr::SetProgramFolder(programDir);
        Updater::SetProgramFolder(programDir);
    }
    SetModalAnswerHook([](const ModalQuestion&) { return std::optional<ModalAnswer>(ModalAnswer{2, {}}); });

    auto backend = std::make_shared<simhid::SimHidBackend>();
    simheadset::SimHeadsetOptions o;
    o.pid = 0x4082;
    o.link = simheadset::Link::Receiver;
    o.ledInterface = false;
    o.product = QStringLiteral("ARVELO Strelvo");
    auto headset = std::make_shared<simheadset::SimHeadset>(o);
    headset->SetBattery(72, 0);
    headset->SetFirmware(1, 2, 3);
    backend->Plug(headset);
    o.pid = 0x4002;
    o.product = QStringLiteral("ARVELO Ravosk");
    auto ravosk = std::make_shared<simheadset::SimHeadset>(o);
    ravosk->SetBattery(64, 0);
    ravosk->SetFirmware(1, 2, 3);
    ravosk->SetDongleFirmware(1, 1, 0);
    backend->Plug(ravosk);
    auto mouse = std::make_shared<simhid::SimHidDevice>(ARVELO_VENDOR_ID, 0x4142);
    mouse->AddInterface(1, -1, QStringLiteral("ARVELO Nebrill Receiver"));
    backend->Plug(mouse);
    if (!HIDMgr::SetBackendForTesting(backend))
        return 1;
    LoadLanguage(1, 1);

    // The server's answers from earlier checks: newer receiver and headset firmware.
    for (const char* id : {"strelvo", "ravosk"}) {
        const QString folder = g_appDataDir + "/firmwareupgrade/" + id;
        QDir().mkpath(folder);
        QFile files(folder + "/files.json");
        const QString answer = QString(
                                   R"({"%1":{"md5":"0123456789abcdef0123456789abcdef","url":"https://localhost/%1.zip",
            "device":{"version":"1.3.0","md5":"0123456789abcdef0123456789abcdef","filename":"device.ufw"},
            "device_delta":{"version":"1.3.0","md5":"0123456789abcdef0123456789abcdef","filename":"delta.ufw"},
            "dongle":{"version":"1.3.1","md5":"0123456789abcdef0123456789abcdef","filename":"dongle.ufw"}}})")
                                   .arg(id);
        if (!files.open(QIODevice::WriteOnly | QIODevice::Truncate) || files.write(answer.toUtf8()) <= 0)
            return 1;
    }

    // The page comes first, as in the program, and sees the devices arrive.
    QWidget host; // the main window's dark page background
    host.setObjectName("host");
    host.setStyleSheet("#host{background-color:#111111;}");
    host.resize(1280, 800);
    auto* centre = new UpgradeCenter(&host);
    centre->resize(1280, 800);
    host.show();
    DeviceMgr::Instance()->ScanDevices();
    screens::SettleFor(3000); // the simulated devices appear and report their versions
    // The Ravosk package is downloading.
    if (auto info = centre->GetFirmwareInfo(IndexOf("ravosk"))) {
        info->SetDownloadState(2);
        info->SetProgress(45);
    } else {
        qWarning("no firmware record for the Ravosk headset");
        ++g_shots.failures;
    }
    screens::SettleFor(300);
    g_shots.Grab(&host, "upgrade_centre");
    LoadLanguage(0, 0);
    screens::SettleFor(300);
    g_shots.Grab(&host, "upgrade_centre_zh");

    delete centre;
    DeviceMgr::Instance()->Shutdown();
    return g_shots.failures;
}
