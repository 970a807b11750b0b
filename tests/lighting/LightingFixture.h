#pragma once
// The process-wide registry over lighting fixture descriptors (with their pictures in the
// resource folder) on the simulated HID backend, and the simulated lighting devices.
#include "simhid/SimHidBackend.h"
#include "simled/SimLed.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QString>

#include <memory>

namespace ledfix {

// Descriptor indexes, in file order.
enum Device {
    kKadrine,
    kRavosk,
    kNolvariDock,
    kCorvithDock,
    kZentho,
    kWexmor,
    kObelyx,
    kWrongCase,
    kBattery,
    kPelvaneDock, // a dock light of one picture
    kCount
};
constexpr int kKadrinePid = 0x40E1;
constexpr int kRavoskPid = 0x4101;
constexpr int kNolvariDockPid = 0x4102;
constexpr int kZenthoPid = 0x40C1;
constexpr int kWexmorPid = 0x40C2;
constexpr int kBatteryPid = 0x4109;
constexpr int kPelvaneDockPid = 0x410A;

// The Wexmor's default colours differ from the others' for the same names.
constexpr int kWexmorRed = 0xEE1100;

// Starts the registry once per process (descriptors and pictures in the sandbox); false on failure.
bool Start(const std::shared_ptr<simhid::SimHidBackend>& backend);
void Stop();

// Removes the device's cache file; returns its path.
QString CacheFile(int device);
QString ReadCacheText(int device);
bool WriteCacheText(int device, const QByteArray& text);

} // namespace ledfix
