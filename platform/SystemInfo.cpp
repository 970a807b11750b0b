#include "platform/SystemInfo.h"

#include "platform/ProcessRunner.h"

#include <QCoreApplication>
#include <QMutex>
#include <QRegularExpression>
#include <QSysInfo>
#include <unistd.h>

namespace platform {

namespace {
QMutex g_overrideLock;
PrivilegeOverrides g_overrides;

PrivilegeOverrides Overrides()
{
    QMutexLocker l(&g_overrideLock);
    return g_overrides;
}
} // namespace

bool QueryOsVersion(quint32& major, quint32& minor, quint32& build)
{
    const QRegularExpression re(QStringLiteral("^(\\d+)\\.(\\d+)(?:\\.(\\d+))?"));
    const auto m = re.match(QSysInfo::kernelVersion());
    if (!m.hasMatch())
        return false;
    major = m.captured(1).toUInt();
    minor = m.captured(2).toUInt();
    build = m.captured(3).toUInt();
    return true;
}

bool OsSupportsElevationPrompt()
{
    if (auto v = Overrides().osSupportsPrompt)
        return *v;
    return true;
}

bool IsProcessElevated()
{
    if (auto v = Overrides().elevated)
        return *v;
    return geteuid() == 0;
}

bool ElevationAuthorizedWithoutPrompt()
{
    if (auto v = Overrides().authorizedWithoutPrompt)
        return *v;
    ProcessRequest request;
    request.program = QStringLiteral("pkcheck");
    request.arguments = {QStringLiteral("--action-id"), QString::fromLatin1(kElevationActionId),
                         QStringLiteral("--process"), QString::number(QCoreApplication::applicationPid())};
    request.startTimeoutMs = 5000;
    request.finishTimeoutMs = 5000;
    const ProcessResult r = ProcessRunner::Instance().Run(request);
    // 0: authorised; 1: not authorised; 2: only with authentication; anything else: unknown.
    return r.Finished() && r.exitCode == 0;
}

void SetPrivilegeOverrides(const PrivilegeOverrides& o)
{
    QMutexLocker l(&g_overrideLock);
    g_overrides = o;
}

void ClearPrivilegeOverrides() { SetPrivilegeOverrides({}); }

} // namespace platform
