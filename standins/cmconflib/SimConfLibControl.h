#pragma once
// The control interface the stand-in of the chip configuration library adds to its binary interface.
#include "CMediaSDK/osConfLibAbi.h"

#include <cstdint>

// ---- Control interface of the stand-in (tests only; the real library has none of it).
// The stand-in keeps devices and property values in memory. A property value is keyed by the
// device number, the property name and the parameter block the library expects with that name
// (4-byte channel selector for the volume scalars, 8-byte format query for "IsSupportFormat",
// none otherwise). Written values are stored as text (floats for the volume scalars, 16-bit for
// "DevBitDepthControl", 32-bit integers otherwise) and their raw bytes are kept. A format query
// ("IsSupportFormat") without a stored answer reads "0", not supported, as a chip answers it.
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
// joined with '\n'; copies at most `units` units and returns the full length. Calls are kept only
// while SimConfLib_KeepCallLog(true) holds (off at load, and left as it is by a reset): a
// simulated run keeps none.
using SimConfLibCallLogFn = std::int32_t (*)(char16_t* out, std::int32_t units);
using SimConfLibClearCallLogFn = void (*)();
// Starts (true) or stops keeping the calls; stopping forgets those kept.
using SimConfLibKeepCallLogFn = void (*)(bool keep);
// Whether an event callback is registered now.
using SimConfLibHasCallbackFn = bool (*)();
