// HID report descriptors as the kernel hands them over: the collections found, and the
// padding of a write to each collection's output report length.
#include "FuzzSupport.h"

#include "DeviceConnecter/HidBackendHidapi.h"

#include <QByteArray>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzzsupport::InitApplication();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray descriptor(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const auto collections = HidBackendHidapi::ParseReportDescriptor(descriptor);
    const uchar report[64] = {0x02};
    for (const auto& c : collections) {
        const auto padded = HidBackendHidapi::PadOutputReport(report, sizeof report, c.outputReportLength);
        if (c.outputReportLength > 0 && padded.size() < static_cast<size_t>(c.outputReportLength))
            __builtin_trap(); // a write shorter than the length the interface expects
    }
    return 0;
}
