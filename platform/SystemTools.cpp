#include "platform/SystemTools.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QMutex>

#include <grp.h>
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

namespace {
bool g_invokingOverridden = false;
std::optional<InvokingUser> g_invokingOverride;

std::optional<InvokingUser> PkexecUser()
{
    if (geteuid() != 0 || getuid() != 0)
        return std::nullopt;
    bool ok = false;
    const uint uid = qEnvironmentVariable("PKEXEC_UID").toUInt(&ok);
    if (!ok || uid == 0)
        return std::nullopt;
    passwd pw{};
    passwd* found = nullptr;
    std::vector<char> buf(16384);
    if (getpwuid_r(static_cast<uid_t>(uid), &pw, buf.data(), buf.size(), &found) != 0 || !found || !pw.pw_dir
        || pw.pw_dir[0] != '/')
        return std::nullopt;
    InvokingUser user;
    user.uid = pw.pw_uid;
    user.gid = pw.pw_gid;
    user.home = QString::fromLocal8Bit(pw.pw_dir);
    int count = 64;
    user.groups.resize(static_cast<size_t>(count));
    if (getgrouplist(pw.pw_name, pw.pw_gid, user.groups.data(), &count) < 0) {
        user.groups.resize(static_cast<size_t>(count));
        if (getgrouplist(pw.pw_name, pw.pw_gid, user.groups.data(), &count) < 0)
            count = 0;
    }
    user.groups.resize(static_cast<size_t>(count));
    if (user.groups.empty())
        user.groups.push_back(user.gid);
    return user;
}
} // namespace

std::optional<InvokingUser> CurrentInvokingUser()
{
    {
        QMutexLocker l(&g_lock);
        if (g_invokingOverridden)
            return g_invokingOverride;
    }
    return PkexecUser();
}

void SetInvokingUserForTests(const std::optional<InvokingUser>& user)
{
    QMutexLocker l(&g_lock);
    g_invokingOverridden = user.has_value();
    g_invokingOverride = user;
}

bool AdoptInvokingUserHome()
{
    const std::optional<InvokingUser> user = PkexecUser();
    if (!user)
        return false;
    return setenv("HOME", QFile::encodeName(user->home).constData(), 1) == 0;
}

AsInvokingUser::AsInvokingUser()
{
    const std::optional<InvokingUser> user = CurrentInvokingUser();
    if (!user || geteuid() != 0)
        return;
    const int n = getgroups(0, nullptr);
    if (n >= 0) {
        m_savedGroups.resize(static_cast<size_t>(n));
        if (getgroups(n, m_savedGroups.data()) != n)
            m_savedGroups.clear();
    }
    // Groups and group first: once the user is no longer root they cannot be changed.
    m_ok = setgroups(user->groups.size(), user->groups.data()) == 0 && setegid(user->gid) == 0
           && seteuid(user->uid) == 0;
    m_dropped = true;
    if (!m_ok)
        qWarning("Cannot act as user %u", static_cast<unsigned>(user->uid));
}

AsInvokingUser::~AsInvokingUser()
{
    if (!m_dropped)
        return;
    // Root again: a process that cannot take its rights back must not go on with wrong ones.
    if (seteuid(0) != 0 || setegid(0) != 0 || setgroups(m_savedGroups.size(), m_savedGroups.data()) != 0)
        std::abort();
}

} // namespace platform
