#pragma once
// The four procedures behind the task exports: the online-device and firmware check queries,
// the paired device's update and the receiver's own update (full and single-post).

#include "Steps.h"

namespace radiolink {

Task ReadOnlineDeviceProcedure(Executor& ex, OnlineDeviceCallbacks callbacks);
Task ReadFirmwareCrcProcedure(Executor& ex, FirmwareCrcCallbacks callbacks);

// The image is the caller's and must outlive the run; a negative length counts as empty.
struct UpdateImage {
    const uint8_t* data = nullptr;
    uint32_t length = 0;
};
UpdateImage MakeUpdateImage(const uint8_t* data, int length);

Task UpdateClientProcedure(Executor& ex, int channel, UpdateImage image, bool authenticate, bool authenticateAgain,
                           OtaCallbacks callbacks);
// *fallback: 1 when the receiver must be reopened for the single-post stage, 0 once the main
// transfer runs on this handle; untouched otherwise.
Task UpdateDongleProcedure(Executor& ex, int channel, UpdateImage image, bool authenticate, bool authenticateAgain,
                           OtaCallbacks callbacks, uint8_t* fallback);
Task UpdateDongleSinglePostProcedure(Executor& ex, int channel, UpdateImage image, bool authenticate,
                                     OtaCallbacks callbacks);

} // namespace radiolink
