// Fuzzes what the update library decodes from the receiver's and the device's answers: the
// online-device list, the target attribute list, the firmware check answer and the device's
// file requests. Input: byte 0 chooses the decoder, the rest is the answer payload.
#include "Records.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

using namespace radiolink;

namespace {

void Check(bool condition)
{
    if (!condition)
        std::abort();
}

void List(const uint8_t* p, size_t n)
{
    std::vector<OnlineDeviceRecord> records;
    const bool ok = ParseOnlineDeviceList(p, n, &records);
    Check(n > 0 || !ok);
    Check(records.size() <= (n > 0 ? p[0] : 0u));
    size_t used = 1;
    for (const auto& r : records) {
        Check(r.online && r.name.size() <= 255);
        used += 10 + r.name.size();
        OnlineDeviceEntry entry;
        FillOnlineDeviceEntry(r, &entry);
        Check(entry.flag == 0 && entry.name[sizeof entry.name - 1] == '\0');
        Check(std::strlen(entry.name) <= 247);
    }
    Check(used <= n || records.empty());
    if (ok && !records.empty()) {
        std::vector<FirmwareCrcEntry> entries(records.size(), FirmwareCrcEntry{});
        const bool applied = ApplyFirmwareCheck(p, n, records, &entries);
        Check(applied == (n >= 7 * records.size()));
        const Bytes request = BuildFirmwareCheckRequest(records);
        Check(request.size() == 3 + records.size());
    }
}

void Attributes(const uint8_t* p, size_t n)
{
    TargetInfo info;
    ApplyTargetAttributes(p, n, &info);
    Check(info.updateBlocked[0] == info.updateBlocked[1]);
}

void Request(const uint8_t* p, size_t n)
{
    FileRequest request;
    if (ParseFileRequest(p, n, &request))
        Check(n >= 9 && (request.notice || request.a == 0));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const uint8_t* p = data + 1;
    const size_t n = size - 1;
    switch (data[0] % 3) {
    case 0: List(p, n); break;
    case 1: Attributes(p, n); break;
    default: Request(p, n); break;
    }
    return 0;
}
