#pragma once
// The steps the procedures are made of: requests to the receiver (under the channel-0 lock),
// one-command exchanges with a device channel, the mutual authentication, and the file service
// that answers the device's requests for the image. Every step is a task with a bool result and
// reports nothing itself; only the file service calls a callback (onProgress).

#include "Exchange.h"
#include "Records.h"

#include <vector>

namespace radiolink {

Task ReadOnlineDevicesTask(Executor& ex, std::vector<OnlineDeviceRecord>* out);
// out holds one zeroed entry per device.
Task ReadFirmwareCheckTask(Executor& ex, const std::vector<OnlineDeviceRecord>* devices,
                           std::vector<FirmwareCrcEntry>* out);
Task NotifyAuthorisedTask(Executor& ex, int channel);
Task ConnectDeviceTask(Executor& ex, int channel, std::array<uint8_t, 6> address);
Task DisconnectDeviceTask(Executor& ex, int channel);
Task AuthenticateTask(Executor& ex, int channel, bool skipNotice);

Task QueryTargetInfoTask(Executor& ex, int channel, uint8_t* sequenceCounter, TargetInfo* out);
Task ReadUpdateRegionTask(Executor& ex, int channel, uint8_t* sequenceCounter, uint32_t* offset, uint16_t* length);
Task InquireUpdateTask(Executor& ex, int channel, uint8_t* sequenceCounter, uint8_t* status, Bytes payload);
Task EnterUpdateModeTask(Executor& ex, int channel, uint8_t* sequenceCounter);
Task ReadUpdateResultTask(Executor& ex, int channel, uint8_t* sequenceCounter, uint8_t* status);
// Succeeds whatever becomes of its write: the device restarts and sends no reply.
Task RebootDeviceTask(Executor& ex, int channel, uint8_t* sequenceCounter);
// A missing reply counts as success (the device may switch before answering).
Task SwitchModeTask(Executor& ex, int channel, uint8_t* sequenceCounter);

// The image stays the caller's; it is only read, and never outside [0, imageLength).
Task ServeFileTask(Executor& ex, int channel, const uint8_t* image, uint32_t imageLength, uint8_t* sequenceCounter,
                   OtaCallbacks callbacks, int progressStart, int progressEnd);

void ReportProgress(const OtaCallbacks& callbacks, int value);

} // namespace radiolink
