#pragma once
// The mouse library, loaded at run time from the program folder by absolute path. Without it
// the program still runs: every finder call finds nothing, so no mouse opens.
#include "JMSDK/HIDUsbApi.h"

#include <QString>

struct MouseLibrary {
    decltype(&UsbFinderC_FindHidDevicesByDefaultDeviceId) FindHidDevicesByDefaultDeviceId = nullptr;
    decltype(&UsbFinderC_Free) FinderFree = nullptr;
    decltype(&UsbFinderC_GetUsbDeviceAttribute) GetUsbDeviceAttribute = nullptr;
    decltype(&UsbMouseC_GetOnLine) GetOnLine = nullptr;
    decltype(&UsbMouseC_GetDeviceInfo) GetDeviceInfo = nullptr;
    decltype(&UsbMouseC_SetActivedStatus) SetActivedStatus = nullptr;
    decltype(&UsbMouseC_LoadFlashData) LoadFlashData = nullptr;
    decltype(&UsbMouseC_SaveFlashData) SaveFlashData = nullptr;
    decltype(&UsbMouseC_GetBatteryLevel) GetBatteryLevel = nullptr;
    decltype(&UsbMouseC_SetLongRangeMode) SetLongRangeMode = nullptr;
    decltype(&UsbMouseC_GetLongRangeMode) GetLongRangeMode = nullptr;
    decltype(&UsbMouseC_ClearSetting) ClearSetting = nullptr;
    decltype(&UsbMouseC_GetMouseVersion) GetMouseVersion = nullptr;
    decltype(&UsbListenerC_Start) ListenerStart = nullptr;
    decltype(&UsbListenerC_Stop) ListenerStop = nullptr;
    decltype(&BatteryOptimization_Enable) BatteryOptimizationEnable = nullptr;
    decltype(&UsbMouseDongleC_StartPair) DongleStartPair = nullptr;
    decltype(&UsbMouseDongleC_GetPairingStatus) DongleGetPairingStatus = nullptr;

    // True when every entry point resolved.
    bool loaded = false;

    // The library, loaded on the first call (thread-safe); a missing library or entry point is
    // logged once and leaves `loaded` false.
    static const MouseLibrary& Get();

    // The file loaded; the program folder's library unless a test named another one before the
    // first Get().
    static QString Path();
    static void SetPathForTesting(const QString& path);
};
