#pragma once
// Control interface of the stand-in mouse library: tests set up simulated mice (wired, or a
// mouse behind a receiver) and script what the library answers. Exported beside the library's
// own entry points.
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#if defined(HIDUSB_BUILDING_LIBRARY)
#define HIDUSBSIM_API __attribute__((visibility("default")))
#else
#define HIDUSBSIM_API
#endif

// Forgets every mouse, stops every listener, releases blocked loads, zeroes the counters.
HIDUSBSIM_API void HIDUsbSim_Reset(void);
// A mouse at `path` found by (vid, pid); online, identity (1, 1), a zeroed settings block.
HIDUSBSIM_API void HIDUsbSim_AddMouse(const char* path, unsigned vid, unsigned pid);
HIDUSBSIM_API void HIDUsbSim_SetOnline(const char* path, int online);
// The first `queries` online checks answer offline, later ones online.
HIDUSBSIM_API void HIDUsbSim_SetOnlineAfter(const char* path, int queries);
HIDUSBSIM_API void HIDUsbSim_SetIdentity(const char* path, uint8_t customerId, uint8_t modelId);
// The mouse's stored settings block (10480 bytes), kept across loads and saves.
HIDUSBSIM_API void HIDUsbSim_SetBlock(const char* path, const uint8_t* data, int length);
HIDUSBSIM_API int HIDUsbSim_GetBlock(const char* path, uint8_t* data, int length);
// The mouse's factory settings: the block becomes them, and clearing the settings restores them
// (a zeroed block until set).
HIDUSBSIM_API void HIDUsbSim_SetFactoryBlock(const char* path, const uint8_t* data, int length);
// The next `count` loads fail.
HIDUSBSIM_API void HIDUsbSim_FailLoads(const char* path, int count);
// While set, loads wait inside the library until it is cleared (or the library is reset).
HIDUSBSIM_API void HIDUsbSim_BlockLoads(const char* path, int blocked);
// Delivers a notice report to every running listener of the path, each on its own thread.
// Returns the number of listeners it was queued to.
HIDUSBSIM_API int HIDUsbSim_InjectReport(const char* path, const uint8_t* data, int length);
// Pairing status answers in order; the last one repeats. Each start of a pairing begins again at
// the first. Until set: 1 (still pairing) four times, then 3 (paired), as a mouse in pairing mode
// answers; {0} fails at once, {1} never ends (the program gives up after its 100th poll).
HIDUSBSIM_API void HIDUsbSim_SetPairingScript(const char* path, const uint8_t* statuses, int count);
HIDUSBSIM_API void HIDUsbSim_SetClearResult(const char* path, int ok);
HIDUSBSIM_API void HIDUsbSim_SetBattery(const char* path, uint8_t level, uint8_t charging);
HIDUSBSIM_API void HIDUsbSim_SetVersions(const char* path, int mouseVersion, uint16_t versionNumber);
// Counters per path: "load", "save", "listeners" (running now), "listenerStarts", "active"
// (last active status, -1 never set), "pairStatusReads", "startPair", "batteryOptimization", "onlineQueries".
HIDUSBSIM_API int HIDUsbSim_Count(const char* path, const char* what);
// Calls of the library's own entry points since the last reset, all paths together.
HIDUSBSIM_API int HIDUsbSim_CallCount(void);
// Loads running inside the library right now.
HIDUSBSIM_API int HIDUsbSim_LoadsInFlight(void);

#ifdef __cplusplus
}
#endif
