#pragma once
#include "platform/SystemInfo.h"

#include <QString>

namespace testenv {

// The private folder run-test.sh made for this test run (a fresh temp folder otherwise).
QString SandboxDir();
// The assembled program folder of the build tree.
QString ProgramDir();
// The source tree (for fixtures under tests/).
QString SourceDir();

// Fixes the process-wide paths inside the sandbox, as main does at start.
void InitPathsInSandbox();

// A non-elevated account on which starting a program elevated would show a prompt.
platform::PrivilegeOverrides PromptRequired();

} // namespace testenv
