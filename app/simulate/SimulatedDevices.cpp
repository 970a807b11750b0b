#include "app/simulate/SimulatedDevices.h"

#include "DeviceConnecter/HIDMgr.h"
#include "JMSDK/MouseLibrary.h"
#include "simheadset/SimHeadset.h"

#include <QDebug>
#include <QLibrary>
#include <QtGlobal>

#include <memory>

namespace {
// A wired mouse inside the mouse library's stand-in, with its USB interface on the HID backend.
bool AddWiredMouse(simhid::SimHidBackend& backend)
{
    constexpr unsigned kVid = ARVELO_VENDOR_ID, kPid = 0x4141;
    const char* const path = "usb/wired/1";
    QLibrary library(MouseLibrary::Path());
    auto add = reinterpret_cast<void (*)(const char*, unsigned, unsigned)>(library.resolve("HIDUsbSim_AddMouse"));
    auto identity = reinterpret_cast<void (*)(const char*, uint8_t, uint8_t)>(library.resolve("HIDUsbSim_SetIdentity"));
    auto online = reinterpret_cast<void (*)(const char*, int)>(library.resolve("HIDUsbSim_SetOnline"));
    if (!add || !identity || !online)
        return false; // the real library: no simulated mouse
    add(path, kVid, kPid);
    identity(path, 1, 3);
    online(path, 1);
    auto usb = std::make_shared<simhid::SimHidDevice>(kVid, kPid);
    usb->AddInterface(0, -1, QStringLiteral("ARVELO Mouse"));
    backend.Plug(usb);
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
    // A THX headset on its cable and two chip-driver headsets, one behind its receiver; a wired mouse.
    backend->Plug(headset(0x4061, simheadset::Link::Cable, "ARVELO Brenlow THX"));
    backend->Plug(headset(0x4082, simheadset::Link::Receiver, "ARVELO Strelvo"));
    backend->Plug(headset(0x40A1, simheadset::Link::Cable, "ARVELO Moravin"));
    if (!AddWiredMouse(*backend))
        qWarning("ARVELO_SIMULATE: the mouse library is not the stand-in; no simulated mouse");
    if (!HIDMgr::SetBackendForTesting(backend)) {
        qWarning("ARVELO_SIMULATE: the HID manager exists already; the real devices stay");
        return false;
    }
    qWarning("ARVELO_SIMULATE: running against simulated devices");
    return true;
}
