#pragma once
#include "platform/ProcessRunner.h"

#include <QString>

namespace platform {

// Fixed places of the system tools the driver installer and the device registry start. On
// Windows they live under the Windows folder; here they sit in the folder "tools" of the program
// folder, where the build puts their stand-ins. No environment variable moves them.
QString ToolsDir();
// The driver-store tool ("%windir%\System32\PnPUtil.exe").
QString PnPUtilPath();
// The shell that stops and starts the audio service ("powershell").
QString PowerShellPath();

// `powershell -Command "Stop-Service -InputObject Audiosrv -Force"` and
// `powershell -Command "Start-Service Audiosrv"`, each one argument after "-Command",
// waited for without a time limit like the runtime's system call.
ProcessRequest AudioServiceStopRequest();
ProcessRequest AudioServiceStartRequest();

// Test seam for programs that do not run from the program folder (test executables):
// an empty path restores the program folder's own tools folder.
void SetToolsDirForTests(const QString& dir);

// An elevated start through pkexec runs with root's home folder; Windows keeps the user's
// profile across the elevation. When this process is root and was started by pkexec for another
// user, HOME is set to that user's home so the per-user folders are the user's. True when HOME
// was changed.
bool AdoptInvokingUserHome();

} // namespace platform
