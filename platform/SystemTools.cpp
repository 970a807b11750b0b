#include "platform/SystemTools.h"

#include <QCoreApplication>
#include <QDir>
#include <QMutex>

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <vector>

namespace platform {

namespace {
QMutex g_lock;
QString g_toolsDirOverride;
} // namespace

QString ToolsDir()
{
    {
        QMutexLocker l(&g_lock);
        if (!g_toolsDirOverride.isEmpty())
            return g_toolsDirOverride;
    }
    return QCoreApplication::applicationDirPath() + QStringLiteral("/tools");
}

QString PnPUtilPath() { return ToolsDir() + QStringLiteral("/pnputil"); }

QString PowerShellPath() { return ToolsDir() + QStringLiteral("/powershell"); }

namespace {
ProcessRequest PowerShellCommand(const QString& command)
{
    ProcessRequest r;
    r.program = PowerShellPath();
    r.arguments = QStringList{QStringLiteral("-Command"), command};
    r.startTimeoutMs = kNoTimeLimit;
    r.finishTimeoutMs = kNoTimeLimit;
    return r;
}
} // namespace

ProcessRequest AudioServiceStopRequest()
{
    return PowerShellCommand(QStringLiteral("Stop-Service -InputObject Audiosrv -Force"));
}

ProcessRequest AudioServiceStartRequest() { return PowerShellCommand(QStringLiteral("Start-Service Audiosrv")); }

void SetToolsDirForTests(const QString& dir)
{
    QMutexLocker l(&g_lock);
    g_toolsDirOverride = dir.isEmpty() ? QString() : QDir::cleanPath(dir);
}

bool AdoptInvokingUserHome()
{
    if (geteuid() != 0 || getuid() != 0)
        return false;
    bool ok = false;
    const uint uid = qEnvironmentVariable("PKEXEC_UID").toUInt(&ok);
    if (!ok || uid == 0)
        return false;
    passwd pw{};
    passwd* found = nullptr;
    std::vector<char> buf(16384);
    if (getpwuid_r(static_cast<uid_t>(uid), &pw, buf.data(), buf.size(), &found) != 0 || !found || !pw.pw_dir
        || pw.pw_dir[0] != '/')
        return false;
    return setenv("HOME", pw.pw_dir, 1) == 0;
}

} // namespace platform
