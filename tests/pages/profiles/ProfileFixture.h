#pragma once
// A registry of two described headsets for the profile suites: "headset" and "thxset" (THX audio with
// its own equaliser), with their resource folders under the sandbox's data root.
#include <QJsonObject>
#include <QList>
#include <QPair>
#include <QString>

class QWidget;

namespace proffix {

enum { kHeadset = 0, kThx = 1 };

// Sets the sandbox paths, a HID backend without devices and the process-wide registry over
// descriptors written into programFolder (made when missing).
bool StartRegistry(const QString& programFolder);

// The device's "defaultconfiguration.json": written with these bytes, or removed for a null array.
bool SetDefaultConfiguration(int deviceIndex, const QByteArray& bytes);

bool WriteBytes(const QString& path, const QByteArray& bytes);
// A multi-device profile stored as the profile page stores it; its id, -1 on failure.
int StoreGlobalProfile(const QString& name, const QList<QPair<int, int>>& devices);
// The screenshot programs' picture of a widget; false (with a line on stderr) when it is not written.
bool SaveShot(QWidget* widget, const QString& path);
QByteArray ReadBytes(const QString& path);
QJsonObject ReadObject(const QString& path);

} // namespace proffix
