#include "platform/SystemInfo.h"

#include "platform/AsciiText.h"
#include "platform/ProcessRunner.h"

#include <QCoreApplication>
#include <QMutex>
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

bool ReadVersionPrefix(QStringView text, quint32& major, quint32& minor, quint32& build)
{
    const auto digitsAt = [text](qsizetype at) { return text.sliced(at, AsciiDigitRun(text, at)); };
    const QStringView first = digitsAt(0);
    if (first.isEmpty() || first.size() == text.size() || text[first.size()] != u'.')
        return false;
    const QStringView second = digitsAt(first.size() + 1);
    if (second.isEmpty())
        return false;
    const qsizetype dot = first.size() + 1 + second.size();
    const QStringView third = dot < text.size() && text[dot] == u'.' ? digitsAt(dot + 1) : QStringView();
    major = first.toUInt();
    minor = second.toUInt();
    build = third.toUInt(); // none: 0
    return true;
}

bool QueryOsVersion(quint32& major, quint32& minor, quint32& build)
{
    return ReadVersionPrefix(QSysInfo::kernelVersion(), major, minor, build);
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
