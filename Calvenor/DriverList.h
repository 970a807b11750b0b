#pragma once
#include "platform/ResourcePackage.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <functional>
#include <memory>

// One entry of "drivers" in a device's extrainfo.json.
using DriverInfo = platform::PackageDriver;

// One described device whose resource package holds an extrainfo.json.
struct DeviceDriverInfo {
    QString id;
    QList<std::shared_ptr<DriverInfo>> drivers;
    QString driver_installer; // vendor installer inside the driver folder; empty when none
};

using DeviceDriverList = QList<std::shared_ptr<DeviceDriverInfo>>;

// The descriptor folder of the program folder.
QString DeviceDescriptorDir();

// Empties `list` and fills it from the descriptors and each device's extrainfo.json, in
// descriptor-name order. False, after a console message, when a descriptor cannot be opened.
bool LoadAllDevicesDrivers(DeviceDriverList& list);

// One descriptor's entry from its bytes (a text that is no JSON object reads as one without
// keys); readExtraInfo gives the bytes of the model's extrainfo.json, false when there is none.
// Null when the descriptor names no usable id or the model has no extrainfo.json.
std::shared_ptr<DeviceDriverInfo> ReadDeviceDrivers(
    const QString& name, const QByteArray& descriptor,
    const std::function<bool(const QString&, QByteArray&)>& readExtraInfo);
