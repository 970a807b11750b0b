#pragma once
// A machine with no HID devices at all.
#include "DeviceConnecter/HidBackend.h"

class NoDevicesBackend : public HidBackend {
public:
    int Init() override { return 0; }
    int Exit() override { return 0; }
    std::vector<HidInterfaceInfo> Enumerate(int, int) override { return {}; }
    std::unique_ptr<HidDeviceHandle> Open(const QString&) override { return nullptr; }
};
