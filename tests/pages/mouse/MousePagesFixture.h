#pragma once
// A receiver mouse for the mouse view and its pages: the process-wide registry over a program
// folder with one mouse descriptor, simulated USB presence and the stand-in mouse library.
#include "DeviceConnecter/Connecter_Nebrill_Upgrades.h"
#include "DeviceConnecter/HIDMgr.h"
#include "JMSDK/JMMouseDeviceMessage.h"
#include "registry/DeviceMgr.h"
#include "shell/Updater.h"
#include "simhid/SimHidBackend.h"
#include "support/ModelFolder.h"

#include "../../JMSDK/MouseTestSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

namespace mousepagestest {

constexpr int kSearchMs = 20;
constexpr int kOpenMs = 100;
inline const char* const kWired = "usb/wired/1";
inline const char* const kReceiver = "usb/receiver/1";

// A 42000 mouse with the 20,000 fps mode unless the fields say otherwise.
inline QByteArray Descriptor(const QJsonObject& fields)
{
    const auto info = [](unsigned pid, bool wireless) {
        return QJsonObject{{"vid", QString::number(mousetest::kVid, 16)},
                           {"pid", QString::number(pid, 16)},
                           {"wireless", wireless},
                           {"need_check_connected", false},
                           {"cid", mousetest::kCid},
                           {"mid", mousetest::kMid}};
    };
    QJsonObject d{{"id", "test_mouse"},
                  {"displayName", "Test Mouse"},
                  {"category", "Mouse"},
                  {"dpi", 42000},
                  {"sensor", 3950},
                  {"support_20kFPS", true},
                  {"connect_infos",
                   QJsonArray{info(mousetest::kWiredPid, false), info(mousetest::kReceiverPid, true)}}};
    for (auto it = fields.begin(); it != fields.end(); ++it)
        d.insert(it.key(), it.value());
    return QJsonDocument(d).toJson();
}

// A block as a mouse would hold it: three levels, the second current, known colours.
inline MouseFlashDataMap SampleBlock()
{
    MouseFlashDataMap b = mousetest::PatternBlock(3);
    b.reportRate = 1;
    b.maxDPI = 3;
    b.currentDPI = 1;
    b.silenceHeight = 2;
    b.sensorPowerSavingModeEnable = 1;
    b.rippleControlEnable = 1;
    b.linearCorrectionEnable = 0;
    b.motionSyncEnable = 1;
    b.sensorCustomSleepTimeEnable = 1;
    b.sensorSleepTime = 30;
    b.sensor_fps20KEnable = 1;
    b.allLedOffTime = 60;
    const int codes[6] = {15, 31, 119, 200, 300, 400};
    for (int i = 0; i < 8; ++i) {
        DPIConfigEntry& e = b.DPIConfig[i];
        const int code = codes[i % 6];
        e.xDPI = e.yDPI = static_cast<uint8_t>(code & 0xFF);
        const auto high = static_cast<uint8_t>(code >> 8);
        e.DPIex = static_cast<uint8_t>((high << 6) | (high << 2));
        e.Red = static_cast<uint8_t>(40 * i);
        e.Green = 128;
        e.Blue = static_cast<uint8_t>(255 - 30 * i);
    }
    return b;
}

class MouseRig {
public:
    std::shared_ptr<simhid::SimHidBackend> backend = std::make_shared<simhid::SimHidBackend>();
    std::shared_ptr<simhid::SimHidDevice> receiverUsb = UsbPair(mousetest::kReceiverPid);
    std::shared_ptr<simhid::SimHidDevice> wiredUsb = UsbPair(mousetest::kWiredPid);
    QTemporaryDir programDir;

    // Builds the registry with the descriptor and connects the receiver mouse holding `block`;
    // with loads held, the mouse connects but its block stays in the stand-in until released.
    bool Init(const QJsonObject& fields, const MouseFlashDataMap& block, bool holdLoads = false)
    {
        testenv::InitPathsInSandbox();
        mousetest::UseStandInLibrary(kSearchMs, kOpenMs);
        if (!HIDMgr::SetBackendForTesting(backend))
            return false;
        HIDMgr::SetPollIntervalMs(10);
        const QString folder = programDir.path() + "/data/devices";
        QFile f(folder + "/001_mouse.json");
        if (!QDir().mkpath(folder) || !f.open(QIODevice::WriteOnly) || f.write(Descriptor(fields)) <= 0)
            return false;
        f.close();
        if (!testenv::WriteClosedServerAddress(programDir.path()))
            return false;
        Updater::SetProgramFolder(programDir.path());
        DeviceMgr::SetProgramFolder(programDir.path());
        if (DeviceMgr::Instance()->GetDeviceCount() != 1 || !Connecter())
            return false;
        DeviceMgr::Instance()->WaitForVerifications(); // the package check's verdict would come last
        DeviceMgr::Instance()->GetDevice(0)->resourceComplete = true;
        HIDUsbSim_Reset();
        HIDUsbSim_AddMouse(kReceiver, mousetest::kVid, mousetest::kReceiverPid);
        HIDUsbSim_SetIdentity(kReceiver, mousetest::kCid, mousetest::kMid);
        mousetest::StoreBlock(kReceiver, block);
        if (holdLoads) {
            HIDUsbSim_BlockLoads(kReceiver, 1);
            return Plug(receiverUsb)
                   && QTest::qWaitFor([] { return Connecter()->GetConnectState() == 2 && Mouse(); }, 10000);
        }
        return Plug(receiverUsb) && WaitLoaded();
    }

    void Shutdown()
    {
        backend->UnplugAll();
        DeviceMgr::Instance()->ScanDevices();
        QCoreApplication::processEvents();
        DeviceMgr::Instance()->Shutdown();
        HIDUsbSim_Reset();
    }

    bool Plug(const std::shared_ptr<simhid::SimHidDevice>& dev)
    {
        backend->Plug(dev);
        const bool ok = DeviceMgr::Instance()->ScanDevices();
        QCoreApplication::processEvents();
        return ok;
    }

    bool Unplug(const std::shared_ptr<simhid::SimHidDevice>& dev)
    {
        backend->Unplug(dev);
        const bool ok = DeviceMgr::Instance()->ScanDevices();
        QCoreApplication::processEvents();
        return ok;
    }

    bool WaitLoaded()
    {
        return QTest::qWaitFor([] { return Connecter()->GetConnectState() == 2 && Mouse() && Mouse()->loaded; }, 10000);
    }

    static Connecter_Nebrill_Upgrades* Connecter()
    {
        return dynamic_cast<Connecter_Nebrill_Upgrades*>(DeviceMgr::Instance()->GetDevice(0)->connecter.get());
    }
    static JMMouseDeviceMessage* Mouse() { return Connecter()->GetCurrentMouse(); }

private:
    static std::shared_ptr<simhid::SimHidDevice> UsbPair(unsigned pid)
    {
        auto dev = std::make_shared<simhid::SimHidDevice>(mousetest::kVid, pid);
        dev->AddInterface(0, -1, "ARVELO Mouse");
        return dev;
    }
};

} // namespace mousepagestest
