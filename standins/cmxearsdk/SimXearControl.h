#pragma once
// The control interface the stand-in of the Xear audio library adds to its binary interface.
#include "CmXearSDK/CmXearSdkAbi.h"

#include <cstdint>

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
