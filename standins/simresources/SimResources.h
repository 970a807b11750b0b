#pragma once
// Resource packages for the simulated devices: for every descriptor of a folder, pictures drawn
// here (the device, its thumbnail and its LED covers, at the names the descriptor gives), an
// audio device's equaliser presets, the default configuration of a device out of its box, the
// package's file list, the zip and the server's answer, laid out as the maker-server stand-in
// serves them (device_resource/ID.json, files/ID.zip) with a version answer naming the
// program's own version, so the program finds everything up to date. Beside them: a short PDF
// manual per model (manual/ID.pdf), and for every model that can be upgraded a firmware answer
// (device_firmware/ID.json) and its package (firmware/ID.zip) one version above what the
// simulated devices report.
#include <QByteArray>
#include <QString>

namespace simresources {

// What the simulated devices report, and what the served firmware offers.
inline constexpr int kSimDeviceVersion[3] = {1, 2, 3};
inline constexpr int kSimDongleVersion[3] = {2, 4, 5};
inline constexpr int kOfferedDeviceVersion[3] = {1, 2, 4};
inline constexpr int kOfferedDongleVersion[3] = {2, 4, 6};

// The firmware image of one part ("device", "dongle" or "device_delta") of a model's package, the
// same bytes in every run, so a simulated receiver knows how much to take.
QByteArray FirmwareImage(const QString& deviceId, const QString& part);

// A PDF manual of a few pages for the model.
QByteArray ManualPdf(const QString& displayName);

// Writes the served tree below `root`. The audio devices' equaliser presets come from the default
// preset file of the program folder the descriptors lie in (../preseteq/default.json); the version
// answer names the version of ver.xml two folders above `descriptorDir` (the program folder), or
// 1.0.0 without one. `sevenZip` packs the zips. False with `error` set when a
// descriptor cannot be read or a file cannot be written.
bool Publish(const QString& descriptorDir, const QString& root, const QString& sevenZip, QString* error);

} // namespace simresources
