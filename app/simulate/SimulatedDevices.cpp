#include "app/simulate/SimulatedDevices.h"

#include "DeviceConnecter/HIDMgr.h"
#include "simheadset/SimHeadset.h"

#include <QDebug>
#include <QtGlobal>

#include <memory>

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
    if (!HIDMgr::SetBackendForTesting(backend)) {
        qWarning("ARVELO_SIMULATE: the HID manager exists already; the real devices stay");
        return false;
    }
    qWarning("ARVELO_SIMULATE: running against simulated devices");
    return true;
}
