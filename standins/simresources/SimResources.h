#pragma once
// Resource packages for the simulated devices: for every descriptor of a folder, pictures drawn
// here (the device, its thumbnail and its LED covers, at the names the descriptor gives), an
// audio device's equaliser presets, the default configuration of a device out of its box, the
// package's file list, the zip and the server's answer, laid out as the maker-server stand-in
// serves them (device_resource/ID.json, files/ID.zip) with a version answer naming the
// program's own version, so the program finds everything up to date.
#include <QString>

namespace simresources {

// Writes the served tree below `root`. The audio devices' equaliser presets come from the default
// preset file of the program folder the descriptors lie in (../preseteq/default.json).
// `sevenZip` packs the zips. False with `error` set when a
// descriptor cannot be read or a file cannot be written.
bool Publish(const QString& descriptorDir, const QString& root, const QString& sevenZip, QString* error);

} // namespace simresources
