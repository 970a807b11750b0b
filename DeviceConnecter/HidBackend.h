#pragma once
// The one interface through which HIDMgr reaches HID devices: the hidapi backend for real
// devices, the simulated backend (standins/simhid) for tests.
#include <QString>

#include <cstddef>
#include <memory>
#include <vector>

using uchar = unsigned char;

// One enumerated HID interface, as hidapi describes it.
struct HidInterfaceInfo {
    QString path; // what HidBackend::Open takes; contains the Windows-form fragment
    int vid = 0;
    int pid = 0;
    QString productString;
    QString manufacturerString;
    QString serialNumber;
    int interfaceNumber = -1;
    int usagePage = 0;
    int usage = 0;
};

// One open interface. Closing it is destroying it.
class HidDeviceHandle {
public:
    virtual ~HidDeviceHandle() = default;
    // Output report, first byte the report id: bytes written, or -1.
    virtual int Write(const uchar* data, size_t length) = 0;
    // Input report: bytes read, 0 on time-out, -1 on error.
    virtual int ReadTimeout(uchar* data, size_t length, int timeoutMs) = 0;
    // A descriptor poll() reports readable while an input report waits or the interface has
    // failed, so a reader can sleep until then; valid as long as the handle lives.
    virtual int WaitDescriptor() const = 0;
    virtual int SendFeatureReport(const uchar* data, size_t length) = 0;
    // data[0] selects the report id; bytes returned (report id included), or -1.
    virtual int GetFeatureReport(uchar* data, size_t length) = 0;
    // Text of the last error on this device.
    virtual QString LastError() = 0;
};

class HidBackend {
public:
    virtual ~HidBackend() = default;
    virtual int Init() = 0; // 0 on success
    virtual int Exit() = 0; // harmless a second time
    // Interfaces of the pair present now; 0 for vid or pid matches any.
    virtual std::vector<HidInterfaceInfo> Enumerate(int vid, int pid) = 0;
    // Null when the interface cannot be opened.
    virtual std::unique_ptr<HidDeviceHandle> Open(const QString& path) = 0;
};
