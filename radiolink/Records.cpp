#include "Records.h"

#include <algorithm>
#include <cstring>

namespace radiolink {

namespace {
constexpr size_t kEntryFixed = 10; // kind, flags, address, name length, selector
constexpr size_t kMaxEntryName = sizeof(OnlineDeviceEntry::name) - 1;
constexpr size_t kCheckStride = 7;
constexpr size_t kCheckBytes = 6;
} // namespace

uint32_t ReadBigEndian32(const uint8_t* p)
{
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | uint32_t(p[3]);
}

uint16_t ReadBigEndian16(const uint8_t* p) { return static_cast<uint16_t>((p[0] << 8) | p[1]); }

bool ParseOnlineDeviceList(const uint8_t* payload, size_t length, std::vector<OnlineDeviceRecord>* out)
{
    if (length == 0)
        return false;
    const size_t count = payload[0];
    size_t at = 1;
    for (size_t n = 0; n < count; ++n) {
        const size_t left = length - at;
        if (left < kEntryFixed - 1)
            return false;
        const uint8_t* e = payload + at;
        const size_t nameLength = e[8];
        if (left < kEntryFixed + nameLength)
            return false;
        OnlineDeviceRecord record;
        record.kind = e[0];
        record.online = (e[1] & 0x01) != 0;
        record.authenticated = (e[1] & 0x02) != 0;
        std::copy_n(e + 2, record.address.size(), record.address.begin());
        record.name.assign(reinterpret_cast<const char*>(e + 9), nameLength);
        record.selector = e[9 + nameLength];
        if (record.online)
            out->push_back(std::move(record));
        at += kEntryFixed + nameLength;
    }
    return true;
}

void ApplyTargetAttributes(const uint8_t* payload, size_t length, TargetInfo* info)
{
    if (length <= 2)
        return;
    size_t i = 0;
    do {
        const size_t size = payload[i];
        const uint8_t type = payload[i + 1];
        const size_t value = i + 2;
        const size_t next = i + 1 + size;
        if (next > length)
            break;
        // An attribute is used only when its value bytes lie inside it (size counts the type byte).
        if (type == 8 && size >= 4) {
            info->supportsDirectUpdate = payload[value] == 1;
            info->needsLoaderUpdate = payload[value + 1] == 1;
            info->updateMethod = payload[value + 2];
        } else if (type == 9 && size >= 2) {
            info->updateBlocked[0] = info->updateBlocked[1] = payload[value] == 0;
        }
        i = next;
    } while (i + 2 < length);
}

void FillOnlineDeviceEntry(const OnlineDeviceRecord& record, OnlineDeviceEntry* entry)
{
    std::memset(entry, 0, sizeof *entry);
    entry->kind = static_cast<uint8_t>(record.kind & 0xFF);
    std::copy(record.address.begin(), record.address.end(), entry->address);
    std::memcpy(entry->name, record.name.data(), std::min(record.name.size(), kMaxEntryName));
}

bool ParseFileRequest(const uint8_t* payload, size_t length, FileRequest* out)
{
    constexpr uint8_t kNotice = 0xE8;
    constexpr uint8_t kRead = 0xE5;
    if (length < 9)
        return false;
    RcspFrameInfo info;
    if (!ParseRcspFrame(payload, length, info) || info.isReply)
        return false;
    FileRequest request;
    request.sequence = info.sequence;
    if (payload[4] == kNotice) {
        if (info.opcode != kNotice || info.payloadLength < 4)
            return false;
        request.notice = true;
        request.a = ReadBigEndian32(info.payload);
        request.b = info.payloadLength == 8 ? ReadBigEndian32(info.payload + 4) : 0;
    } else {
        if (info.opcode != kRead || info.payloadLength < 6)
            return false;
        request.offset = ReadBigEndian32(info.payload);
        request.length = ReadBigEndian16(info.payload + 4);
    }
    *out = request;
    return true;
}

Bytes BuildFirmwareCheckRequest(const std::vector<OnlineDeviceRecord>& devices)
{
    Bytes payload = {static_cast<uint8_t>(devices.size() & 0xFF), 0x00, static_cast<uint8_t>(kCheckBytes)};
    for (const auto& d : devices)
        payload.push_back(d.selector);
    return payload;
}

bool ApplyFirmwareCheck(const uint8_t* payload, size_t length, const std::vector<OnlineDeviceRecord>& devices,
                        std::vector<FirmwareCrcEntry>* out)
{
    if (length == 0 || length < kCheckStride * devices.size() || out->size() < devices.size())
        return false;
    for (size_t i = 0; i < devices.size(); ++i) {
        FirmwareCrcEntry& entry = (*out)[i];
        FillOnlineDeviceEntry(devices[i], &entry.device);
        std::memcpy(entry.check, payload + kCheckStride * i + 1, kCheckBytes);
        entry.reserved[0] = entry.reserved[1] = 0;
    }
    return true;
}

} // namespace radiolink
