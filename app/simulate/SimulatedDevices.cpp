#include "app/simulate/SimulatedDevices.h"

#include "DeviceConnecter/HIDMgr.h"
#include "JMSDK/MouseLibrary.h"
#include "simheadset/SimHeadset.h"
#include "simled/SimLed.h"

#include <QDebug>
#include <QLibrary>
#include <QtGlobal>

#include <memory>

namespace {
constexpr int kMouseReceiverPid = 0x4142;
const char* const kMousePath = "simulated/receiver/mouse";

// The mouse lives inside the stand-in mouse library of the program folder; its control entry
// points put one there behind its receiver. False when the library is not the stand-in.
bool AddSimulatedMouse()
{
    QLibrary lib(MouseLibrary::Path());
    if (!lib.load()) {
        qWarning("ARVELO_SIMULATE: no mouse library in the program folder (%s); no simulated mouse",
                 qPrintable(lib.errorString()));
        return false;
    }
    using AddMouse = void (*)(const char*, unsigned, unsigned);
    using SetIdentity = void (*)(const char*, uint8_t, uint8_t);
    using SetBattery = void (*)(const char*, uint8_t, uint8_t);
    const auto add = reinterpret_cast<AddMouse>(lib.resolve("HIDUsbSim_AddMouse"));
    const auto identity = reinterpret_cast<SetIdentity>(lib.resolve("HIDUsbSim_SetIdentity"));
    const auto battery = reinterpret_cast<SetBattery>(lib.resolve("HIDUsbSim_SetBattery"));
    if (!add || !identity || !battery) {
        qWarning("ARVELO_SIMULATE: the mouse library is not the stand-in; no simulated mouse");
        return false;
    }
    // Kept loaded: the program loads the same library for the mouse and must find it there.
    add(kMousePath, static_cast<unsigned>(simheadset::VendorId()), kMouseReceiverPid);
    identity(kMousePath, 1, 3);
    battery(kMousePath, 64, 0);
    return true;
}
} // namespace

bool SimulationRequested() { return qEnvironmentVariable("ARVELO_SIMULATE") == QLatin1String("1"); }

bool InstallSimulatedDevices()
{
    auto backend = std::make_shared<simhid::SimHidBackend>();
    auto headset = [](int pid, simheadset::Link link, const char* product) {
        simheadset::SimHeadsetOptions o;
        o.pid = pid;
        o.link = link;
        o.ledInterface = false;
        o.product = QString::fromLatin1(product);
        auto device = std::make_shared<simheadset::SimHeadset>(o);
        device->SetBattery(72, 0);
        device->SetFirmware(1, 2, 3);
        return device;
    };
    // A THX headset on its cable and two chip-driver headsets, one behind its receiver.
    backend->Plug(headset(0x4061, simheadset::Link::Cable, "ARVELO Brenlow THX"));
    backend->Plug(headset(0x4082, simheadset::Link::Receiver, "ARVELO Strelvo"));
    backend->Plug(headset(0x40A1, simheadset::Link::Cable, "ARVELO Moravin"));
    // A headset with its dock behind their receiver, lights on both: one interface, three collections.
    {
        simheadset::SimHeadsetOptions o;
        o.pid = 0x4101;
        o.link = simheadset::Link::Receiver;
        o.deviceMi = o.ledMi = o.dockLedMi = 3;
        o.deviceCol = 1;
        o.ledCol = 2;
        o.dockLedCol = 3;
        o.dockLedInterface = true;
        o.product = QStringLiteral("ARVELO Corvith Dock");
        auto docked = std::make_shared<simheadset::SimHeadset>(o);
        docked->SetBattery(80, 0);
        docked->SetFirmware(1, 2, 3);
        backend->Plug(docked);
    }
    // The speaker with its light bar on its cable: parameter and light collections of one interface.
    {
        simheadset::SimHeadsetOptions o;
        o.pid = 0x40B1;
        o.link = simheadset::Link::Cable;
        o.deviceMi = o.ledMi = 3;
        o.deviceCol = 1;
        o.ledCol = 2;
        o.product = QStringLiteral("ARVELO Vintrel");
        auto speaker = std::make_shared<simheadset::SimHeadset>(o);
        speaker->SetFirmware(1, 2, 3);
        backend->Plug(speaker);
    }
    // The keyboard with its lights.
    backend->Plug(std::make_shared<simled::SimKadrine>(0x40E1));
    // The mouse's receiver: present on USB, the mouse itself answers through the mouse library.
    if (AddSimulatedMouse()) {
        auto receiver = std::make_shared<simhid::SimHidDevice>(simheadset::VendorId(), kMouseReceiverPid);
        receiver->AddInterface(0, -1, QStringLiteral("ARVELO Mouse Receiver"));
        backend->Plug(receiver);
    }
    if (!HIDMgr::SetBackendForTesting(backend)) {
        qWarning("ARVELO_SIMULATE: the HID manager exists already; the real devices stay");
        return false;
    }
    qWarning("ARVELO_SIMULATE: running against simulated devices");
    return true;
}
