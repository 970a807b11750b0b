#pragma once
// What the receiver reports about the devices behind it and a device about its update target,
// decoded from answer payloads. Pure functions: no executor, no I/O.

#include "Frames.h"
#include "radiolink.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace radiolink {

// One device of the receiver's online list.
struct OnlineDeviceRecord {
    int kind = 0; // the channel the device is addressed on
    bool online = false;
    bool authenticated = false;
    std::array<uint8_t, 6> address{};
    uint8_t selector = 0;
    std::string name;
};

// The answer to the target information query; each query overwrites only what its reply carries.
struct TargetInfo {
    bool supportsDirectUpdate = false;
    bool needsLoaderUpdate = false;
    uint8_t updateMethod = 0;
    uint8_t unused[7] = {};
    bool updateBlocked[2] = {};
};
static_assert(sizeof(TargetInfo) == 12);

// The device's request for part of the image during a transfer.
struct FileRequest {
    bool notice = false; // 0xE8: the size of what follows (total = a - b)
    uint8_t sequence = 0;
    uint32_t a = 0;
    uint32_t b = 0;
    uint32_t offset = 0; // 0xE5: the piece wanted
    uint16_t length = 0;
};

// Appends the online entries of a list answer (count byte, then the entries); false on an entry
// cut short, with the entries before it appended.
bool ParseOnlineDeviceList(const uint8_t* payload, size_t length, std::vector<OnlineDeviceRecord>* out);

// Reads a reply's attribute list into the record (types 8 and 9; others are skipped).
void ApplyTargetAttributes(const uint8_t* payload, size_t length, TargetInfo* info);

// The caller-facing form of one record: zeroed, name cut to 247 bytes so it stays terminated.
void FillOnlineDeviceEntry(const OnlineDeviceRecord& record, OnlineDeviceEntry* entry);

// A kind-0 package during the file transfer: an 0xE8 notice or an 0xE5 request; false for
// anything else (replies, other opcodes, short payloads).
bool ParseFileRequest(const uint8_t* payload, size_t length, FileRequest* out);

// The request payload of the firmware check query for these devices.
Bytes BuildFirmwareCheckRequest(const std::vector<OnlineDeviceRecord>& devices);

// Fills one entry per device from the check answer (7 bytes per device, the first skipped);
// false when the answer is too short.
bool ApplyFirmwareCheck(const uint8_t* payload, size_t length, const std::vector<OnlineDeviceRecord>& devices,
                        std::vector<FirmwareCrcEntry>* out);

uint32_t ReadBigEndian32(const uint8_t* p);
uint16_t ReadBigEndian16(const uint8_t* p);

} // namespace radiolink
