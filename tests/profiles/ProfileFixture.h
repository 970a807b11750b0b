#pragma once
// A registry of two described headsets for the profile suites: "headset" and "thxset" (THX audio with
// its own equaliser), with their resource folders under the sandbox's data root.
#include <QJsonObject>
#include <QString>

namespace proffix {

enum { kHeadset = 0, kThx = 1 };

// Sets the sandbox paths, a HID backend without devices and the process-wide registry over
// descriptors written into programFolder (made when missing).
bool StartRegistry(const QString& programFolder);

// The device's "defaultconfiguration.json": written with these bytes, or removed for a null array.
bool SetDefaultConfiguration(int deviceIndex, const QByteArray& bytes);

bool WriteBytes(const QString& path, const QByteArray& bytes);
QByteArray ReadBytes(const QString& path);
QJsonObject ReadObject(const QString& path);

} // namespace proffix
