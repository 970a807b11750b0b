#pragma once
#include <QString>

namespace platform {
struct CrashInstallInfo;
}

// The crash-report address for a server base URL: trimmed, an https address on a port other
// than 443 moves to http on the next port, then "/" (when missing) and "crashrpt".
// `downgraded` tells whether the https address became a plain http one.
QString CrashReportUrl(const QString& serverUrl, bool* downgraded = nullptr);

// The install record the program hands to the crash reporter.
platform::CrashInstallInfo BuildCrashInstallInfo();

// Installed once at start after the logging set-up, removed at exit; results are not looked at.
void InstallCrashReporter();
void UninstallCrashReporter();
