#pragma once
// The binary interface of the chip configuration library "osConfLib": the entry points the
// program resolves by name, their argument layout, and the control interface the test stand-in
// adds. Text is UTF-16 (char16_t), records and integers little-endian, result 0 means success.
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
using ConfLibInitWithGUIDFn = std::int32_t(CONFLIB_CALL*)(ConfLibGuid guid);          // "ConfLibInitWithGUID"
using ConfLibUnInitFn = void(CONFLIB_CALL*)();                                         // "ConfLibUnInit"
using CreateDeviceListFn = std::int32_t(CONFLIB_CALL*)();                              // "CreateDeviceList"
using GetDeviceCountFn = std::int32_t(CONFLIB_CALL*)(std::int32_t flow, std::uint32_t* count); // "GetDeviceCount"
using GetDeviceByIdFn = std::int32_t(CONFLIB_CALL*)(std::int32_t flow, std::uint32_t index,
                                                    ConfLibDevice* device);            // "GetDeviceById"
// A read writes NUL-terminated UTF-16 text into *value (the caller's buffers are 1024 bytes); a
// write passes the raw value bytes in *value and the raw parameter block in *param (param may be
// null when there is none).
using PropertyControlFn = std::int32_t(CONFLIB_CALL*)(ConfLibDevice device, const char16_t* name, void** value,
                                                      void** param, ConfLibBool write); // "PropertyControl"
using RegisterCallbackFunctionFn = std::int32_t(CONFLIB_CALL*)(ConfLibEventCallback callback,
                                                               std::int32_t reserved); // "RegisterCallbackFunction"
using PlayTestSoundFn = std::int32_t(CONFLIB_CALL*)(const char16_t* wavPath, std::uint32_t channelMask,
                                                    ConfLibDevice device);              // "PlayTestSound"
using StopTestSoundFn = void(CONFLIB_CALL*)();                                         // "StopTestSound"
using CloseTestSoundFn = void(CONFLIB_CALL*)();                                        // "CloseTestSound"

// ---- Control interface of the stand-in (tests only; the real library has none of it).
// The stand-in keeps devices and property values in memory. A property value is keyed by the
// device number, the property name and the parameter block the library expects with that name
// (4-byte channel selector for the volume scalars, 8-byte format query for "IsSupportFormat",
// none otherwise). Written values are stored as text (floats for the volume scalars, 16-bit for
// "DevBitDepthControl", 32-bit integers otherwise) and their raw bytes are kept.
using SimConfLibResetFn = void (*)();
// Adds an endpoint to a flow's list; deviceId answers the "GetDeviceID" property.
using SimConfLibAddDeviceFn = void (*)(std::int32_t flow, ConfLibDevice device, const char16_t* deviceId);
using SimConfLibSetPropertyFn = void (*)(std::uint32_t number, const char16_t* name, const void* param,
                                         std::int32_t paramLen, const char16_t* value);
// Copies the stored text (NUL-terminated, at most `units` units); false when none is stored.
using SimConfLibGetPropertyFn = bool (*)(std::uint32_t number, const char16_t* name, const void* param,
                                         std::int32_t paramLen, char16_t* out, std::int32_t units);
using SimConfLibRemovePropertyFn = void (*)(std::uint32_t number, const char16_t* name, const void* param,
                                            std::int32_t paramLen);
// The raw bytes of the last write of that property; their count, -1 when never written.
using SimConfLibLastWriteFn = std::int32_t (*)(std::uint32_t number, const char16_t* name, const void* param,
                                               std::int32_t paramLen, void* out, std::int32_t cap);
// The entry point (and for "PropertyControl" the property name, empty: any) answers `status`
// from now on; status 0 removes the forcing.
using SimConfLibForceStatusFn = void (*)(const char16_t* entry, const char16_t* property, std::int32_t status);
// Fires a chip event on the library's event thread.
using SimConfLibFireEventFn = void (*)(std::int32_t type, std::int32_t id, std::int32_t componentType,
                                       std::int32_t eventId);
// Returns once every event fired so far was delivered.
using SimConfLibWaitEventsFn = void (*)();
// Every property call sleeps this long first.
using SimConfLibSetDelayFn = void (*)(std::int32_t milliseconds);
// The calls so far, one line each ("GetDeviceCount 0", "PropertyControl 7 read MuteControl", ...),
// joined with '\n'; copies at most `units` units and returns the full length.
using SimConfLibCallLogFn = std::int32_t (*)(char16_t* out, std::int32_t units);
using SimConfLibClearCallLogFn = void (*)();
// Whether an event callback is registered now.
using SimConfLibHasCallbackFn = bool (*)();
