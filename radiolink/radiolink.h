#pragma once
// The receiver firmware-update library's C interface.

#include <stdint.h>
#include <uchar.h>

#if defined(RADIOLINK_BUILD)
#define RADIOLINK_API __attribute__((visibility("default")))
#else
#define RADIOLINK_API
#endif

#ifdef __cplusplus
extern "C" {
#endif

// One HID interface; the three UTF-8 strings belong to the library until DestroyDeviceInfo.
typedef struct HidDeviceEntry {
    char* hardwareId;
    char* devicePath;
    char* name;
} HidDeviceEntry;

// One device behind the receiver (256 bytes).
typedef struct OnlineDeviceEntry {
    uint8_t kind; // also the channel the device is addressed on
    uint8_t flag;
    uint8_t address[6];
    char name[248]; // always NUL-terminated
} OnlineDeviceEntry;

// A device with the firmware check bytes the receiver reports for it (264 bytes).
typedef struct FirmwareCrcEntry {
    OnlineDeviceEntry device;
    uint8_t check[6];
    uint8_t reserved[2];
} FirmwareCrcEntry;

typedef struct OnlineDeviceCallbacks {
    void* user;
    void (*unused1)(void* user);
    void (*onResult)(void* user, int count, const OnlineDeviceEntry* entries);
    void (*unused3)(void* user);
    void (*unused4)(void* user);
} OnlineDeviceCallbacks;

typedef struct FirmwareCrcCallbacks {
    void* user;
    void (*unused1)(void* user);
    void (*unused2)(void* user);
    void (*unused3)(void* user);
    void (*onResult)(void* user, int count, const FirmwareCrcEntry* entries);
} FirmwareCrcCallbacks;

typedef struct OtaCallbacks {
    void* user;
    void (*onStart)(void* user);
    void (*onComplete)(void* user);
    void (*unused3)(void* user);
    void (*onProgress)(void* user, int value, int total);
    void (*unused5)(void* user);
    void (*unused6)(void* user);
    void (*onError)(void* user, int code, const char* text); // text lives only during the call
} OtaCallbacks;

// Version of this library, packed as major << 16 | minor << 8 | patch.
RADIOLINK_API int radiolink_library_version(void);

// Opens a device path from iterAllHidDevice and starts its I/O thread; NULL when it cannot be opened.
RADIOLINK_API void* CreateExecutorHandle(const char* devicePath);
// Stops the I/O thread, drops queued tasks without running them and closes the device. NULL is ignored.
RADIOLINK_API void DestroyExecutorHandle(void* handle);
// Runs the handle's queued tasks on the calling thread until none is left.
RADIOLINK_API void runAllTask(void* handle);

// The tasks: each copies its callback record and returns at once; the work happens inside the
// next runAllTask on the handle, and every outcome arrives through the callbacks.
RADIOLINK_API void read_online_device(void* handle, const OnlineDeviceCallbacks* callbacks);
RADIOLINK_API void read_firmware_crc(void* handle, const FirmwareCrcCallbacks* callbacks);
// The image is not copied: it must stay valid until the runAllTask that runs the task returns.
RADIOLINK_API void ota_update_client(void* handle, int channel, const uint8_t* image, int imageLength,
                                     uint8_t authenticate, uint8_t authenticateAgain, const OtaCallbacks* callbacks);
// *fallback becomes 1 when the receiver must be reopened for ota_update_dongle_single_post, 0
// when the main transfer goes on on this handle; it is left alone otherwise.
RADIOLINK_API void ota_update_dongle(void* handle, int channel, const uint8_t* image, int imageLength,
                                     uint8_t authenticate, uint8_t authenticateAgain, const OtaCallbacks* callbacks,
                                     uint8_t* fallback);
RADIOLINK_API void ota_update_dongle_single_post(void* handle, int channel, const uint8_t* image, int imageLength,
                                                 uint8_t authenticate, const OtaCallbacks* callbacks);

// With NULL: the number of HID interfaces. Otherwise fills entries[0 .. count-1]; never more
// entries than the preceding counting call returned.
RADIOLINK_API int iterAllHidDevice(HidDeviceEntry* entries);
// Frees the strings of the first count entries; the array stays the caller's.
RADIOLINK_API void DestroyDeviceInfo(HidDeviceEntry* entries, int count);
// A new NUL-terminated UTF-16 copy of a UTF-8 string, freed with FreeString.
RADIOLINK_API char16_t* getUtf16(const char* utf8);
RADIOLINK_API void FreeString(char16_t* text);

#ifdef __cplusplus
}
#endif
