#pragma once
#include <QString>

#include <functional>

namespace platform {

// The machine's identifier, the stand-in for the product UUID the system firmware reports.
// The answer must come within timeoutMs; an identifier that is late, unreadable or empty is
// answered as an empty text, and the caller picks its own placeholder.
QString QueryMachineId(int timeoutMs);

// Test seam: the function answers instead of the system (it gets the time limit and reports how
// long it "took" through elapsedMs). An empty function restores the system source.
using MachineIdSource = std::function<QString(int timeoutMs, int& elapsedMs)>;
void SetMachineIdSourceForTests(MachineIdSource source);

} // namespace platform
