#pragma once
// The binary interface of the chip configuration library "osConfLib": the entry points the program
// resolves by name and their argument layout (the stand-in adds its control interface in
// standins/cmconflib/SimConfLibControl.h). Text is UTF-16 (char16_t), records and integers
// little-endian, result 0 means success.
#include <cstdint>

#if defined(_WIN32)
#define CONFLIB_CALL __cdecl
#define CONFLIB_EXPORT extern "C" __declspec(dllexport)
#else
#define CONFLIB_CALL
#define CONFLIB_EXPORT extern "C" __attribute__((visibility("default")))
#endif

// One chip endpoint as the library lists it; handed back by value.
struct ConfLibDevice {
    std::uint32_t number; // the library's number of the endpoint
    std::uint32_t type;   // device type code
    std::uint32_t extra;  // opaque, passed back unchanged
    std::uint32_t state;  // 1: active
};
static_assert(sizeof(ConfLibDevice) == 16, "ConfLibDevice is a 16-byte record");

// A GUID in the Windows layout, passed by value.
struct ConfLibGuid {
    std::uint32_t data1;
    std::uint16_t data2;
    std::uint16_t data3;
    std::uint8_t data4[8];
};
static_assert(sizeof(ConfLibGuid) == 16, "ConfLibGuid is a 16-byte record");

// Data flows of GetDeviceCount and GetDeviceById.
enum : std::int32_t { kConfLibFlowRender = 0, kConfLibFlowCapture = 1 };

using ConfLibBool = std::int32_t; // the write flag of PropertyControl: 0 read, 1 write

// Chip events: type, id, component type, event id. Called on a thread of the library's own.
using ConfLibEventCallback = void(CONFLIB_CALL*)(std::int32_t type, std::int32_t id, std::int32_t componentType,
                                                 std::int32_t eventId);

// Entry points resolved by the exact names in the comments.
using ConfLibInitWithGUIDFn = std::int32_t(CONFLIB_CALL*)(ConfLibGuid guid);                   // "ConfLibInitWithGUID"
using ConfLibUnInitFn = void(CONFLIB_CALL*)();                                                 // "ConfLibUnInit"
using CreateDeviceListFn = std::int32_t(CONFLIB_CALL*)();                                      // "CreateDeviceList"
using GetDeviceCountFn = std::int32_t(CONFLIB_CALL*)(std::int32_t flow, std::uint32_t* count); // "GetDeviceCount"
using GetDeviceByIdFn = std::int32_t(CONFLIB_CALL*)(std::int32_t flow, std::uint32_t index,
                                                    ConfLibDevice* device); // "GetDeviceById"
// A read writes NUL-terminated UTF-16 text into *value (the caller's buffers are 1024 bytes); a
// write passes the raw value bytes in *value and the raw parameter block in *param (param may be
// null when there is none).
using PropertyControlFn = std::int32_t(CONFLIB_CALL*)(ConfLibDevice device, const char16_t* name, void** value,
                                                      void** param, ConfLibBool write); // "PropertyControl"
using RegisterCallbackFunctionFn = std::int32_t(CONFLIB_CALL*)(ConfLibEventCallback callback,
                                                               std::int32_t reserved); // "RegisterCallbackFunction"
using PlayTestSoundFn = std::int32_t(CONFLIB_CALL*)(const char16_t* wavPath, std::uint32_t channelMask,
                                                    ConfLibDevice device); // "PlayTestSound"
using StopTestSoundFn = void(CONFLIB_CALL*)();                             // "StopTestSound"
using CloseTestSoundFn = void(CONFLIB_CALL*)();                            // "CloseTestSound"
