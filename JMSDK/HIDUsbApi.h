#pragma once
// The C interface of the mouse library, as both the program and the stand-in library see it.
// The program resolves these entry points at run time; device paths are plain C strings and
// blocks are passed as the library's 10480-byte settings block.
#include <stdbool.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#if defined(HIDUSB_BUILDING_LIBRARY)
#define HIDUSB_API __attribute__((visibility("default")))
#else
#define HIDUSB_API
#endif

// The USB attributes of a device path.
typedef struct HIDD_ATTRIBUTES {
    uint32_t Size;
    uint16_t VendorID;
    uint16_t ProductID;
    uint16_t VersionNumber;
} HIDD_ATTRIBUTES;

// What the mouse reports about itself: byte 0 customer id, byte 1 model id, byte 2 unused.
typedef struct UsbMouseDeviceInfo {
    uint8_t bytes[3];
} UsbMouseDeviceInfo;

typedef struct UsbListener UsbListener;

// Called on the library's own thread with each notice report of the mouse.
typedef void (*UsbListenerCallback)(unsigned char* data, int length);

// Opaque to the program's C interface; the program passes its MouseFlashDataMap and BatteryStatus.
typedef void UsbFlashBlock;
typedef void UsbBatteryRecord;

HIDUSB_API char** UsbFinderC_FindHidDevicesByDefaultDeviceId(const char* vid, const char* pid, int* count);
HIDUSB_API void UsbFinderC_Free(char** paths, int count);
HIDUSB_API bool UsbFinderC_GetUsbDeviceAttribute(const char* path, HIDD_ATTRIBUTES* attributes);
HIDUSB_API bool UsbMouseC_GetOnLine(const char* path);
HIDUSB_API UsbMouseDeviceInfo UsbMouseC_GetDeviceInfo(const char* path);
HIDUSB_API bool UsbMouseC_SetActivedStatus(const char* path, bool active);
HIDUSB_API bool UsbMouseC_LoadFlashData(const char* path, int flashId, UsbFlashBlock* flashData,
                                        UsbFlashBlock* spareFlashData, int reserved);
HIDUSB_API bool UsbMouseC_SaveFlashData(const char* path, UsbFlashBlock* flashData, UsbFlashBlock* spareFlashData);
HIDUSB_API bool UsbMouseC_GetBatteryLevel(const char* path, UsbBatteryRecord* battery);
HIDUSB_API bool UsbMouseC_SetLongRangeMode(const char* path, bool on);
HIDUSB_API bool UsbMouseC_GetLongRangeMode(const char* path, unsigned char* mode);
HIDUSB_API bool UsbMouseC_ClearSetting(const char* path, int timeoutMs);
HIDUSB_API int UsbMouseC_GetMouseVersion(const char* path);
HIDUSB_API UsbListener* UsbListenerC_Start(const char* path, UsbListenerCallback callback, int reserved);
HIDUSB_API void UsbListenerC_Stop(UsbListener* listener);
HIDUSB_API void BatteryOptimization_Enable(UsbListener* listener, int enable);
HIDUSB_API bool UsbMouseDongleC_StartPair(const char* path);
HIDUSB_API unsigned char UsbMouseDongleC_GetPairingStatus(const char* path);

// The library's file in the program folder.
#define HIDUSB_LIBRARY_FILE "libHIDUsb.so"

#ifdef __cplusplus
}
#endif
