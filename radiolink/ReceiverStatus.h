#pragma once
// The receiver status query with which a receiver update begins.

#include "Executor.h"
#include "radiolink.h"

namespace radiolink {

// Reports its failures through onError (code 3) and stores the receiver's status byte on success.
Task ReadReceiverStatusTask(Executor& ex, OtaCallbacks callbacks, uint8_t* status);

// onError when the slot is set (a null slot is skipped).
void ReportError(const OtaCallbacks& callbacks, int code, const char* text);

} // namespace radiolink
