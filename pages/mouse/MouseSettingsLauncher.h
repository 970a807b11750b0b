#pragma once
// Starting the system's mouse settings. The request names the Control Panel's mouse applet; this
// machine has none, so it is mapped to the desktop's own mouse settings program.
#include "platform/ProcessRunner.h"

#include <optional>

namespace mousepages {

// "control main.cpl ,0", started without waiting.
platform::ProcessRequest MouseSettingsRequest();
// The request as this machine runs it: the first installed desktop mouse settings program
// (looked up on PATH), or nothing when none is installed.
std::optional<platform::ProcessRequest> MapToDesktop(const platform::ProcessRequest& request);
// Starts it through the process runner without waiting; false (and a log line) when no program
// is installed or it could not be started.
bool StartMouseSettings();

} // namespace mousepages
