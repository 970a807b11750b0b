#include "audio/AudioDriver_ThxExit.h"

#include "DeviceConnecter/DeviceConnecter.h"
#include "audio/AudioDriver.h"
#include "registry/DeviceMgr.h"

void ResetThxDevicesOnExit()
{
    DeviceMgr* registry = DeviceMgr::Instance();
    for (int index = 0; index < registry->GetDeviceCount(); ++index) {
        const std::shared_ptr<DeviceMgr::DeviceIdInfo> record = registry->GetDevice(index);
        if (!record || !record->sync_scene_mode || record->provider != QLatin1String("thx"))
            continue;
        DeviceConnecter* connecter = record->connecter.get();
        if (!connecter)
            continue;
        if ((connecter->IsWirelessOnline() || connecter->IsConnected()) && connecter->GetSceneMode() == 0)
            connecter->SetSceneMode(1, false);
        AudioDriver* driver = CreateAudioDriver(index);
        if (driver && driver->IsDeviceConnected(index))
            driver->SetBoolParam(index, QStringLiteral("Multi_eq_enabled"), false);
    }
}
