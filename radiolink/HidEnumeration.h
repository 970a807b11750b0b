#pragma once
// HID interfaces of this machine, found through sysfs, with the strings the C interface hands
// out: a hardware id "HID\VID_xxxx&PID_xxxx&MI_kk", a lower-case Windows-form device path that
// opens the interface's hidraw node again, and a display name.

#include "HidTransport.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace radiolink {

struct HidInterfaceInfo {
    std::string hardwareId;
    std::string devicePath;
    std::string name;
};

// Where sysfs and the device nodes live; a test points them at a fake tree.
struct HidSystemRoots {
    std::string sys = "/sys";
    std::string dev = "/dev";
};
HidSystemRoots CurrentHidRoots();
void SetHidRoots(const HidSystemRoots& roots);

// Every hidraw interface, in node order (hidraw0, hidraw1, ...).
std::vector<HidInterfaceInfo> EnumerateHidInterfaces(const HidSystemRoots& roots);
// The entry of one node; none when sysfs has no usable record of it.
std::optional<HidInterfaceInfo> DescribeHidraw(const HidSystemRoots& roots, int node);
// The node number a device path names, or -1 when it is not a path of this enumeration.
int HidrawNodeOfPath(const std::string& path);

// Opens a path from the enumeration, provided its node still belongs to the same interface.
std::unique_ptr<HidTransport> OpenHidrawTransport(const HidSystemRoots& roots, const std::string& path);

} // namespace radiolink
