#pragma once
// Simulation hook of the receiver firmware-update library: replaces the HID interfaces it lists
// and opens by in-process ones (a simulated receiver), for test programs and simulated runs of
// the main program. Not used in a normal run.

#include "radiolink.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef struct RadiolinkSimInterface {
    const char* hardwareId;
    const char* devicePath;
    const char* name;
} RadiolinkSimInterface;

enum { RadiolinkReadReport = 0, RadiolinkReadIdle = 1, RadiolinkReadGone = 2 };
enum { RadiolinkWriteWritten = 0, RadiolinkWriteFailed = 1, RadiolinkWriteTimedOut = 2, RadiolinkWriteAborted = 3 };

// One connection is what open returns; the library calls read, write, wake and abort on it from
// the handle's threads and close once, when the handle is destroyed.
typedef struct RadiolinkTransportHooks {
    void* user;
    int interfaceCount;
    const RadiolinkSimInterface* interfaces;           // listed by iterAllHidDevice instead of hidraw
    void* (*open)(void* user, const char* devicePath); // NULL: the path cannot be opened
    // Waits up to timeoutMs for one input report (report id first); RadiolinkRead*.
    int (*read)(void* connection, uint8_t* buffer, int capacity, int* received, int timeoutMs);
    // Sends one output report (report id first); RadiolinkWrite*.
    int (*write)(void* connection, const uint8_t* report, int length, int timeoutMs);
    void (*wake)(void* connection);  // ends the current read wait early
    void (*abort)(void* connection); // ends every wait for good
    void (*close)(void* connection);
} RadiolinkTransportHooks;

// Copies the record (and the interface strings); NULL goes back to the real interfaces. Handles
// opened before keep their transport.
RADIOLINK_API void radiolink_set_transport_hooks(const RadiolinkTransportHooks* hooks);

#ifdef __cplusplus
}
#endif
