#pragma once
#include <QString>
#include <QtGlobal>
#include <optional>

namespace platform {

// Version numbers of the running system (the kernel's major, minor and patch).
bool QueryOsVersion(quint32& major, quint32& minor, quint32& build);

// True when the system is at least the release that introduced elevation prompts.
bool OsSupportsElevationPrompt();

// The process runs with full rights (effective uid 0).
bool IsProcessElevated();

// The elevation policy values. This system has no equal, so both read as 0
// ("no prompt needed") unless a test injects them.
quint32 ReadElevationPolicyValue(const QString& name);

// Test injection for the privilege and policy answers.
struct PrivilegeOverrides {
    std::optional<bool> elevated;
    std::optional<bool> osSupportsPrompt;
    std::optional<quint32> enableLua;
    std::optional<quint32> consentPromptBehaviorAdmin;
};
void SetPrivilegeOverrides(const PrivilegeOverrides& o);
void ClearPrivilegeOverrides();

} // namespace platform
