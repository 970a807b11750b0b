#pragma once
// For targets that link the whole core: a widget application in the run's sandbox, a HID
// backend without devices, every modal box answered "closed", and descriptor folders.
#include <QByteArray>
#include <QString>

class DeviceMgr;

namespace fuzzcore {

// Once per process, from LLVMFuzzerInitialize.
void Init();

// A fresh folder under the sandbox (ends with "/"), kept to the end of the process.
QString NewFolder(const QString& name);

// A registry over a fresh folder holding one headset descriptor of model `id` (one wireless
// connect info, as the shipped ones are), kept to the end of the process.
DeviceMgr* StartHeadsetRegistry(const QString& id);

// Runs what the last input left queued (deferred deletes, queued signals).
void Settle();

} // namespace fuzzcore
