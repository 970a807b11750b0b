#pragma once
#include <QByteArray>
#include <QString>

#include <functional>

namespace platform {

// The machine's identifier as this program shows it to others (the stand-in for the product UUID
// the system firmware reports): never the system's machine id itself, which is meant to stay on
// the machine, but a hash of it keyed for this application (see AppSpecificMachineId).
// The answer must come within timeoutMs; an identifier that is late, unreadable, empty or not a
// machine id is answered as an empty text, and the caller picks its own placeholder.
QString QueryMachineId(int timeoutMs);

// The application-specific form of a machine id, as systemd's sd_id128_get_machine_app_specific
// makes it: HMAC-SHA256 keyed by the 16 bytes of the machine id over the 16 bytes of the app id,
// the first 16 bytes kept and marked as a random (version 4) UUID, written as 32 lower-case hex
// digits. `machineId` is 32 hex digits (dashes allowed, as in a UUID); anything else gives an
// empty text. The result cannot be turned back into the machine id, and differs per app id.
QString AppSpecificMachineId(const QString& machineId, const QByteArray& appId);
// This program's app id (16 bytes); fixed, so the same machine always gives the same identifier.
QByteArray ProgramAppId();

// Test seam: the function answers instead of the system's machine-id file (it gets the time limit
// and reports how long it "took" through elapsedMs). An empty function restores the system source.
using MachineIdSource = std::function<QString(int timeoutMs, int& elapsedMs)>;
void SetMachineIdSourceForTests(MachineIdSource source);

} // namespace platform
