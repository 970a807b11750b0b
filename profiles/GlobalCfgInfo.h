#pragma once
#include "profiles/ConfigMgr.h"

#include <QJsonObject>
#include <QList>
#include <QPair>

// One multi-device profile: a stored profile of the pseudo-device -1 whose body names, per device,
// which of the device's own profiles belongs to it.
struct GlobalCfgInfo : ConfigFileInfo {
    // (device index, per-device profile id), in the order the user chose them.
    QList<QPair<int, int>> devices;
};

// The device list of a body: only objects with numeric "device_type" and "config_id" count, in
// array order; anything else (a missing or non-array "Devices" too) is skipped without a word.
// A "device_type" that is not a whole number reads as -1, which no device has.
QList<QPair<int, int>> ReadGlobalDevices(const QJsonObject& body);
// Removes from a body what ReadGlobalDevices skips (elements of the wrong form; a "Devices" that is
// not an array becomes an empty one), keeping every element of the right form as it stands; true
// when anything was removed. A body without "Devices" is left alone.
bool DropOddGlobalDevices(QJsonObject& body);
// The body for a device list: {"Devices": [{"device_type", "config_id"}, ...]}.
QJsonObject GlobalDevicesBody(const QList<QPair<int, int>>& devices);
