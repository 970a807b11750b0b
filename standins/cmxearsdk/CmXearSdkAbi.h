#pragma once
// The binary interface of the Xear audio library "CmXearSDK": the entry points the program
// resolves by name, the data blocks it hands out, and the control interface the test stand-in
// adds. Text is UTF-16 (char16_t), integers little-endian, result 0 means success.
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
using CmFreeDataFn = void(XEAR_CALL*)(std::int32_t type, std::int32_t size, void* data);           // "CmFreeData"
using CmSetLogSettingsFn = std::int32_t(XEAR_CALL*)(std::int32_t level, const char16_t* path);     // "CmSetLogSettings"
using CmXearDeinitFn = std::int32_t(XEAR_CALL*)();                                                // "CmXearDeinit"
using CmXearInitFn = std::int32_t(XEAR_CALL*)();                                                  // "CmXearInit"
using CmGetEventSettingsFn = std::int32_t(XEAR_CALL*)(XearEventCallback* callback, void** context); // "CmGetEventSettings"
using CmSetEventSettingsFn = std::int32_t(XEAR_CALL*)(XearEventCallback callback, void* context); // "CmSetEventSettings"
using CmGetAudioEndpointFn = std::int32_t(XEAR_CALL*)(std::int32_t* type, std::int32_t* count,
                                                      void** data);                               // "CmGetAudioEndpoint"
using CmGetPropertyFn = std::int32_t(XEAR_CALL*)(XearGuid endpoint, const char16_t* name, std::int32_t reserved1,
                                                 std::int32_t reserved2, std::int32_t reserved3, std::int32_t* type,
                                                 std::int32_t* size, void** data);                // "CmGetProperty"
using CmSetPropertyFn = std::int32_t(XEAR_CALL*)(XearGuid endpoint, const char16_t* name, std::int32_t type,
                                                 std::int32_t size, const void* value);           // "CmSetProperty"
using CmStopAudioFn = std::int32_t(XEAR_CALL*)(XearGuid endpoint);                                // "CmStopAudio"
using CmPlayAudioFn = std::int32_t(XEAR_CALL*)(XearGuid endpoint, const char16_t* wavPath, std::uint32_t channel,
                                               std::int32_t reserved);                            // "CmPlayAudio"

// ---- Control interface of the stand-in (tests only; the real library has none of it).
// Endpoints are listed in the order added. A property value is a typed block per endpoint and
// name, of any type code; "DataFlow", "JackType", "USBVendorID" and "USBProductID" are plain
// properties too.
using SimXearResetFn = void (*)();
using SimXearAddEndpointFn = void (*)(XearGuid endpoint);
// Stores `len` payload bytes; a read answers `type`, `size` and a fresh block with the payload
// (for text: the block holds the address of a copy of the payload, NUL-terminated).
using SimXearSetPropertyFn = void (*)(XearGuid endpoint, const char16_t* name, std::int32_t type, std::int32_t size,
                                      const void* payload, std::int32_t len);
using SimXearRemovePropertyFn = void (*)(XearGuid endpoint, const char16_t* name);
// The last CmSetProperty of that property: its type and size and the raw bytes it passed (for
// text the units up to and with the NUL); the byte count, -1 when never written.
using SimXearLastSetFn = std::int32_t (*)(XearGuid endpoint, const char16_t* name, std::int32_t* type,
                                          std::int32_t* size, void* out, std::int32_t cap);
// The type code CmGetAudioEndpoint answers (1 unless set).
using SimXearSetEndpointListTypeFn = void (*)(std::int32_t type);
// The entry point (and for the property calls the property name, empty: any) answers `code`
// from now on; 0 removes the forcing.
using SimXearForceResultFn = void (*)(const char16_t* entry, const char16_t* property, std::int32_t code);
// Blocks handed out, freed, still outstanding, and frees of unknown or already freed blocks or
// with another type or size than handed out.
struct SimXearBlockCounts {
    std::int32_t handedOut;
    std::int32_t freed;
    std::int32_t outstanding;
    std::int32_t badFrees;
};
using SimXearBlockCountsFn = SimXearBlockCounts (*)();
// Fires an event on the library's event thread to the callback of CmSetEventSettings, if any.
using SimXearFireEventFn = void (*)(std::int32_t event, XearGuid endpoint);
// Returns once every event fired so far was delivered.
using SimXearWaitEventsFn = void (*)();
// The calls so far, one line each ("CmXearInit", "CmGetProperty <guid> DataFlow", ...), joined
// with '\n'; copies at most `units` units (with the NUL) and returns the full length.
using SimXearCallLogFn = std::int32_t (*)(char16_t* out, std::int32_t units);
using SimXearClearCallLogFn = void (*)();
