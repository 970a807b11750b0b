#include "platform/SystemInfo.h"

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

quint32 ReadElevationPolicyValue(const QString& name)
{
    const PrivilegeOverrides o = Overrides();
    if (name == QLatin1String("EnableLUA"))
        return o.enableLua.value_or(0);
    if (name == QLatin1String("ConsentPromptBehaviorAdmin"))
        return o.consentPromptBehaviorAdmin.value_or(0);
    return 0;
}

void SetPrivilegeOverrides(const PrivilegeOverrides& o)
{
    QMutexLocker l(&g_overrideLock);
    g_overrides = o;
}

void ClearPrivilegeOverrides() { SetPrivilegeOverrides({}); }

} // namespace platform
