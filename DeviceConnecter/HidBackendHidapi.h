#pragma once
#include "DeviceConnecter/HidBackend.h"

#include <QByteArray>

// hidapi on hidraw. Each enumerated path is the device node followed by "#" and the lower-case
// Windows-form fragment "vid_xxxx&pid_xxxx[&mi_NN][&col0N]", so that path features written for
// Windows device paths pick the same interfaces here. An interface with several top-level
// collections is listed once per collection, as Windows does. Output reports shorter than the
// interface's output report length are padded with zeros to it, and that length is returned.
class HidBackendHidapi : public HidBackend {
public:
    int Init() override;
    int Exit() override;
    std::vector<HidInterfaceInfo> Enumerate(int vid, int pid) override;
    std::unique_ptr<HidDeviceHandle> Open(const QString& path) override;

    // One top-level collection of a report descriptor.
    struct Collection {
        int usagePage = 0;
        int usage = 0;
        int outputReportLength = 0; // largest output report plus the report-id byte; 0 when none
    };
    // Top-level collections of a HID report descriptor; empty when it cannot be parsed.
    static std::vector<Collection> ParseReportDescriptor(const QByteArray& descriptor);
    // The bytes a write sends: `data` padded with zeros to reportLength when shorter.
    static std::vector<uchar> PadOutputReport(const uchar* data, size_t length, int reportLength);
    // The Windows-form fragment; collection < 0 leaves the "&col" part out.
    static QString PathFragment(int vid, int pid, int interfaceNumber, int collection);
    // Splits "<node>#<fragment>" into the node and the collection number of the fragment (-1 none).
    static QString DeviceNode(const QString& path, int* collection);
};
