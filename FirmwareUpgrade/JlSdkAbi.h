#pragma once
// The binary interface of the JL firmware-upgrade library "jl_firmware_upgrade_x64": the fourteen
// entry points the program resolves by name (the stand-in adds its control interface in
// standins/jlsdk/SimJlControl.h). Text is 8-bit, drive letters are single bytes, result 0 means
// success.
#include <cstdint>

#if defined(_WIN32)
#define JL_CALL __cdecl
#define JL_EXPORT extern "C" __declspec(dllexport)
#else
#define JL_CALL
#define JL_EXPORT extern "C" __attribute__((visibility("default")))
#endif

// Progress of a write, 0 to 100, called on the thread that runs JL_upgradeDevice.
using JlProgressCallback = void(JL_CALL*)(int progress);

// The image format the stand-in takes (the real one is the vendor's): "UFW1", the product id and
// the vendor id as four hexadecimal characters each, the CRC-32 of the payload (little-endian),
// then the payload.
inline constexpr int kJlUfwHeaderSize = 16;

// Entry points, resolved by the exact names in the comments.
using JlLoadUfwData = int(JL_CALL*)(const std::uint8_t* data, int size);                      // JL_loadUfwData
using JlGetUfwDataCrc = int(JL_CALL*)(std::uint32_t* crc);                                    // JL_getUfwDataCrc
using JlGetUfwCrc = int(JL_CALL*)(std::uint32_t* stored, std::uint32_t* computed);            // JL_getUfwCrc
using JlGetUfwPidVid = int(JL_CALL*)(char* pid, int pidCapacity, char* vid, int vidCapacity); // JL_getUfwPidVid
using JlUpgradeDevice = int(JL_CALL*)(char letter, int reserved, int verify,
                                      JlProgressCallback progress); // JL_upgradeDevice
using JlQueryDevicePidVid = int(JL_CALL*)(char letter, char* pid, int pidCapacity, char* vid,
                                          int vidCapacity); // JL_queryDevicePidVid
using JlUpgradeDeviceByPath = int(JL_CALL*)(const char16_t* path, int reserved, int verify,
                                            JlProgressCallback progress); // JL_upgradeDeviceByPath
using JlQueryDevicePidVidByPath = int(JL_CALL*)(const char16_t* path, char* pid, int pidCapacity, char* vid,
                                                int vidCapacity);                      // JL_queryDevicePidVidByPath
using JlClearPcModeName = int(JL_CALL*)();                                             // JL_clearPcModeName
using JlSetPcModeWaitTime = int(JL_CALL*)(int milliseconds);                           // JL_setPcModeWaitTime
using JlAddPcModeName = int(JL_CALL*)(const char16_t* name);                           // JL_addPcModeName
using JlQueryDeviceDesc = int(JL_CALL*)(char letter, char* description, int capacity); // JL_queryDeviceDesc
using JlQueryDeviceDescByPath = int(JL_CALL*)(const char16_t* path, char* description,
                                              int capacity);         // JL_queryDeviceDescByPath
using JlGetChipDeviceName = int(JL_CALL*)(char* name, int capacity); // JL_getChipDeviceName
