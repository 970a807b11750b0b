#pragma once
#include "device/DeviceTypes.h"

#include <QJsonObject>
#include <QObject>

// Applies a device's current per-device profile a while after the device is ready (connected with
// its resources in place). It lives with the main window, so it runs whether or not the profile
// page was ever opened.
class DeviceProfileApplier : public QObject {
    Q_OBJECT
public:
    explicit DeviceProfileApplier(QObject* parent = nullptr);
    ~DeviceProfileApplier() override;

    // The wait between a device becoming ready and its profile being applied (3000 ms as
    // shipped); tests shorten it. Read when a wait starts.
    static int ApplyDelayMs();
    static void SetApplyDelayMs(int ms);

    // The device's current profile (with none chosen, its only one); with none stored yet and
    // orDefault, the package's default configuration its first profile is made from. False
    // without the device's package.
    static bool CurrentProfile(int deviceIndex, bool orDefault, QJsonObject& profile);
    // Gives the lighting its profiles for the devices whose lighting nothing has set yet.
    static void InstallStartLighting();

private:
    void OnDeviceConnectedChanged(int deviceIndex, DeviceConnectState state);
    void OnDeviceResourceStateChanged(int deviceIndex);
    void ScheduleApply(int deviceIndex);
    void Apply(int deviceIndex);
};
