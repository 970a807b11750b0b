#include "pages/profiles/DeviceProfileApplier.h"

#include "common/ProcessPaths.h"
#include "lighting/LedSynMgr.h"
#include "pages/profiles/ComboBoxConfig.h"
#include "profiles/ConfigMgr.h"
#include "registry/DeviceMgr.h"

#include <QJsonObject>
#include <QList>
#include <QSettings>
#include <QTimer>

namespace {
int g_applyDelayMs = 3000;
} // namespace

int DeviceProfileApplier::ApplyDelayMs() { return g_applyDelayMs; }
void DeviceProfileApplier::SetApplyDelayMs(int ms) { g_applyDelayMs = ms; }

DeviceProfileApplier::DeviceProfileApplier(QObject* parent) : QObject(parent)
{
    InstallStartLighting();
    DeviceMgr* devices = DeviceMgr::Instance();
    connect(devices, &DeviceMgr::deviceConnectedChanged, this, &DeviceProfileApplier::OnDeviceConnectedChanged);
    connect(devices, &DeviceMgr::deviceResourceStateChanged, this, &DeviceProfileApplier::OnDeviceResourceStateChanged);
    connect(devices, &DeviceMgr::driverInstallThreadFinished, this,
            &DeviceProfileApplier::OnDeviceResourceStateChanged);
}

DeviceProfileApplier::~DeviceProfileApplier() { LedSynMgr::SetStartProfileSource({}); }

void DeviceProfileApplier::OnDeviceConnectedChanged(int deviceIndex, DeviceConnectState state)
{
    if (state == kDeviceConnected)
        ScheduleApply(deviceIndex);
}

void DeviceProfileApplier::OnDeviceResourceStateChanged(int deviceIndex)
{
    DeviceMgr* devices = DeviceMgr::Instance();
    if (devices->GetDevice(deviceIndex)->resourceState == kResourceDone && devices->IsDeviceConnected(deviceIndex))
        ScheduleApply(deviceIndex);
}

void DeviceProfileApplier::ScheduleApply(int deviceIndex)
{
    QTimer::singleShot(ApplyDelayMs(), Qt::CoarseTimer, this, [this, deviceIndex] { Apply(deviceIndex); });
}

bool DeviceProfileApplier::CurrentProfile(int deviceIndex, bool orDefault, QJsonObject& profile)
{
    DeviceMgr* devices = DeviceMgr::Instance();
    if (deviceIndex < 0 || deviceIndex >= devices->GetDeviceCount()
        || devices->GetDevice(deviceIndex)->resourceState != kResourceDone)
        return false;
    const int current = g_settings ? g_settings->value(ComboBoxConfig::CurrentKey(deviceIndex), -1).toInt() : -1;
    ConfigMgr* store = ConfigMgr::Instance();
    if (current >= 0) {
        ConfigFileInfo info;
        info.deviceIndex = deviceIndex;
        info.id = current;
        return store->LoadConfigFile(info, profile);
    }
    QList<ConfigFileInfo> stored;
    store->GetConfigFiles(deviceIndex, stored);
    if (stored.isEmpty())
        return orDefault && ReadDefaultConfiguration(deviceIndex, profile);
    return stored.size() == 1 && store->LoadConfigFile(stored.first(), profile);
}

void DeviceProfileApplier::InstallStartLighting()
{
    LedSynMgr::SetStartProfileSource(
        [](int deviceIndex, QJsonObject& profile) { return CurrentProfile(deviceIndex, true, profile); });
}

void DeviceProfileApplier::Apply(int deviceIndex)
{
    DeviceMgr* devices = DeviceMgr::Instance();
    QJsonObject profile;
    if (deviceIndex < 0 || deviceIndex >= devices->GetDeviceCount() || !devices->IsDeviceConnected(deviceIndex)
        || !CurrentProfile(deviceIndex, false, profile))
        return;
    // The light stays as the LED cache and the device have it: the lighting synchronisation
    // (whose group ends with the run) sets it without touching the stored profiles.
    devices->ApplyConfig(profile, deviceIndex, false);
}
