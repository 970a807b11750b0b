#pragma once
#include <QString>
#include <vector>

// Connection state of a device or of one of its connect infos.
using DeviceConnectState = int;
enum : int {
    kDeviceNotConnected = 0,
    kDeviceConnecting = 1, // present, waiting for the device to confirm
    kDeviceConnected = 2,
    kDeviceConnectFailed = 3,
};

// Why a connection failed (meaningful while the state is failed).
using ConnectFailReason = int;
enum : int {
    kFailNone = 0,
    kFailNotConfirmedInTime = 1,
    kFailDeviceFirmwareTooOld = 2,
    kFailDeviceFirmwareTooNew = 3,
    kFailDongleFirmwareTooOld = 4,
    kFailDongleFirmwareTooNew = 5,
    kFailDeviceBehindDongleNotConnected = 6,
    kFailDeviceAsleep = 7,
};

// Device category as the descriptor names it; 5 only ever results from an unlisted text.
enum DeviceCategory : int {
    kCategoryHeadSet = 0,
    kCategorySpeaker = 1,
    kCategoryMouse = 2,
    kCategoryKeyboard = 3,
    kCategoryTest = 4,
    kCategoryUnknown = 5,
};

// Resource download state of a device.
enum ResourceState : int {
    kResourceIdle = 0,
    kResourceQueued = 1,
    kResourceQuerying = 2,
    kResourceDownloading = 3,
    kResourceInstalling = 4,
    kResourceDone = 5,
    kResourceFailed = 6,
};

// One light mode a device (or its dock) offers.
struct LightModeInfo {
    int mode = -1;
    bool speed = false;
    bool brightness = false;
    bool pick_color = false;
    bool any_color = false;
};

// A descriptor's "light" or "dock_light" object.
struct LightConfigInfo {
    std::vector<int> default_colors; // 0xRRGGBB
    std::vector<QString> default_color_names;
    std::vector<LightModeInfo> modes;
};
