#pragma once
// The binary interface of the Xear audio library "CmXearSDK": the entry points the program resolves
// by name and the data blocks it hands out (the stand-in adds its control interface in
// standins/cmxearsdk/SimXearControl.h). Text is UTF-16 (char16_t), integers little-endian, result 0
// means success.
#include <cstdint>

#if defined(_WIN32)
#define XEAR_CALL __cdecl
#define XEAR_EXPORT extern "C" __declspec(dllexport)
#else
#define XEAR_CALL
#define XEAR_EXPORT extern "C" __attribute__((visibility("default")))
#endif

// An audio endpoint, named by a GUID in the Windows layout and passed by value.
struct XearGuid {
    std::uint32_t data1;
    std::uint16_t data2;
    std::uint16_t data3;
    std::uint8_t data4[8];
};
static_assert(sizeof(XearGuid) == 16, "XearGuid is a 16-byte record");

// Type codes of the data blocks. A block handed out by the library goes back with CmFreeData
// (type, size, data) exactly once.
enum : std::int32_t {
    kXearTypeEndpoints = 1, // size: number of GUIDs; data: that many XearGuid in a row
    kXearTypeInt = 2,       // 4-byte signed integer
    kXearTypeFloat = 3,     // 4-byte IEEE float
    kXearTypeByte = 4,      // 1 byte, unsigned
    kXearTypeText = 5,      // read: size = length in bytes, data begins with the text's address;
                            // write: data = the NUL-terminated text, size = 2 * units + 2
};

// Library events: event code, endpoint and the context given with CmSetEventSettings. Called on a
// thread of the library's own.
using XearEventCallback = void(XEAR_CALL*)(std::int32_t event, XearGuid endpoint, void* context);

// Entry points resolved by the exact names in the comments. The arguments the program always
// passes as 0 are the reserved ones.
using CmFreeDataFn = void(XEAR_CALL*)(std::int32_t type, std::int32_t size, void* data);       // "CmFreeData"
using CmSetLogSettingsFn = std::int32_t(XEAR_CALL*)(std::int32_t level, const char16_t* path); // "CmSetLogSettings"
using CmXearDeinitFn = std::int32_t(XEAR_CALL*)();                                             // "CmXearDeinit"
using CmXearInitFn = std::int32_t(XEAR_CALL*)();                                               // "CmXearInit"
using CmGetEventSettingsFn = std::int32_t(XEAR_CALL*)(XearEventCallback* callback,
                                                      void** context); // "CmGetEventSettings"
using CmSetEventSettingsFn = std::int32_t(XEAR_CALL*)(XearEventCallback callback,
                                                      void* context); // "CmSetEventSettings"
using CmGetAudioEndpointFn = std::int32_t(XEAR_CALL*)(std::int32_t* type, std::int32_t* count,
                                                      void** data); // "CmGetAudioEndpoint"
using CmGetPropertyFn = std::int32_t(XEAR_CALL*)(XearGuid endpoint, const char16_t* name, std::int32_t reserved1,
                                                 std::int32_t reserved2, std::int32_t reserved3, std::int32_t* type,
                                                 std::int32_t* size, void** data); // "CmGetProperty"
using CmSetPropertyFn = std::int32_t(XEAR_CALL*)(XearGuid endpoint, const char16_t* name, std::int32_t type,
                                                 std::int32_t size, const void* value); // "CmSetProperty"
using CmStopAudioFn = std::int32_t(XEAR_CALL*)(XearGuid endpoint);                      // "CmStopAudio"
using CmPlayAudioFn = std::int32_t(XEAR_CALL*)(XearGuid endpoint, const char16_t* wavPath, std::uint32_t channel,
                                               std::int32_t reserved); // "CmPlayAudio"
