#include "audio/AudioDriverLinks.h"

#include "DeviceConnecter/DeviceConnecter.h"
#include "audio/AudioDriver.h"
#include "registry/DeviceMgr.h"

#include <QJsonObject>
#include <QObject>
#include <QPointer>
#include <QString>

void LinkAudioDriver(DeviceMgr* owner, DeviceConnecter* connecter, int deviceIndex)
{
    if (connecter->DriverFollowsSurround()) {
        QObject::connect(
            connecter, &DeviceConnecter::Enable_7_1_Thread, connecter,
            [deviceIndex](int reportedIndex, bool enable) {
                if (AudioDriver* driver = CreateAudioDriver(deviceIndex))
                    driver->SetSurroundOpen(reportedIndex, enable);
            },
            Qt::QueuedConnection);
    }
    const QPointer<DeviceMgr> registry(owner);
    QObject::connect(connecter, &DeviceConnecter::sceneModeChanged, connecter, [registry, deviceIndex](int sceneMode) {
        if (sceneMode < 0 || !registry)
            return;
        // A model with its own equaliser keeps it whatever scene the headset is in.
        if (registry->GetCapability(deviceIndex, QStringLiteral("Local_eq")))
            return;
        const auto rec = registry->GetDevice(deviceIndex);
        if (!rec || !rec->sync_scene_mode)
            return;
        if (AudioDriver* driver = CreateAudioDriver(deviceIndex))
            driver->SetBoolParam(deviceIndex, QStringLiteral("Multi_eq_enabled"), sceneMode == 0);
    });
}

namespace {
// The registry sits below the audio drivers: it reaches them through what is installed here, as
// the device library loads and so before any registry exists.
[[maybe_unused]] const bool g_installed = [] {
    DeviceMgr::SetConnecterLink(&LinkAudioDriver);
    DeviceMgr::SetProfileAudioStep([](const QJsonObject& profile, int deviceIndex, const DeviceMgr::DeviceIdInfo& rec) {
        if (AudioDriver* driver = CreateAudioDriver(deviceIndex)) {
            // The single-device chip drivers cannot take a profile while they serve a device.
            if (rec.provider != QLatin1String("thx") && driver->IsDeviceConnected(deviceIndex))
                return false;
            driver->ApplyParams(profile, deviceIndex);
        }
        return true;
    });
    return true;
}();
} // namespace
