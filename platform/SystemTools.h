#pragma once
#include "platform/ProcessRunner.h"

#include <QString>

#include <sys/types.h>

#include <optional>
#include <vector>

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

// The user for whom this root process works: the one pkexec names (PKEXEC_UID, not root) when
// this process is root. Nothing otherwise: the process works for itself.
struct InvokingUser {
    uid_t uid = 0;
    gid_t gid = 0;
    std::vector<gid_t> groups; // every group of the account, its own included
    QString home;
};
std::optional<InvokingUser> CurrentInvokingUser();
// Test seam (in-process only): the user to work for in place of pkexec's; nullopt restores it.
void SetInvokingUserForTests(const std::optional<InvokingUser>& user);

// While it lives, this root process acts on files with the invoking user's rights alone
// (effective user, group and groups), so what it creates is the user's and a link the user
// placed leads nowhere the user could not go. Does nothing when the process works for itself.
// Not nested; files opened meanwhile stay usable afterwards.
class AsInvokingUser {
public:
    AsInvokingUser();
    ~AsInvokingUser();
    AsInvokingUser(const AsInvokingUser&) = delete;
    AsInvokingUser& operator=(const AsInvokingUser&) = delete;
    // False when the rights could not be dropped: the caller must not touch the files then.
    bool Ok() const { return m_ok; }
    // True while the process acts as another user.
    bool Dropped() const { return m_dropped; }

private:
    bool m_ok = true;
    bool m_dropped = false;
    std::vector<gid_t> m_savedGroups;
};

} // namespace platform
