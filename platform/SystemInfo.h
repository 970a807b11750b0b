#pragma once
#include <QString>
#include <QtGlobal>
#include <optional>

namespace platform {

// Version numbers of the running system (the kernel's major, minor and patch).
bool QueryOsVersion(quint32& major, quint32& minor, quint32& build);

// The "major.minor[.build]" ASCII digits a version text starts with ("6.1.0-18-amd64"); a missing
// build reads 0. False, with the numbers untouched, when the text does not start so.
bool ReadVersionPrefix(QStringView text, quint32& major, quint32& minor, quint32& build);

// True when the system is at least the release that introduced elevation prompts.
bool OsSupportsElevationPrompt();

// The process runs with full rights (effective uid 0).
bool IsProcessElevated();

// The polkit action an elevated start through pkexec asks for.
inline constexpr char kElevationActionId[] = "org.freedesktop.policykit.exec";

// True when polkit answers that this process may take the elevation action without any
// authentication dialog. Asked without user interaction ("pkcheck" through the process runner,
// no --allow-user-interaction), so the question itself never shows a prompt; any other answer,
// or no answer within a few seconds, is false.
bool ElevationAuthorizedWithoutPrompt();

// Test injection for the privilege answers.
struct PrivilegeOverrides {
    std::optional<bool> elevated;
    std::optional<bool> osSupportsPrompt;
    std::optional<bool> authorizedWithoutPrompt; // unset: polkit is asked
};
void SetPrivilegeOverrides(const PrivilegeOverrides& o);
void ClearPrivilegeOverrides();

} // namespace platform
