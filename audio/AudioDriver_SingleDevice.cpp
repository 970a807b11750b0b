#include "audio/AudioDriver_SingleDevice.h"

#include "DeviceConnecter/DeviceConnecter.h"
#include "audio/SysAudioHelper.h"
#include "device/ParamSynCenter.h"
#include "registry/DeviceMgr.h"

#include <QJsonObject>
#include <QString>

#include <memory>

AudioDriver_SingleDevice::AudioDriver_SingleDevice(QObject* parent) : AudioDriver(parent)
{
    sysAudioHelper = new SysAudioHelper(this);
}

AudioDriver_SingleDevice::~AudioDriver_SingleDevice() = default;

bool AudioDriver_SingleDevice::BindSystemAudio(int deviceIndex, bool anyway, unsigned short& vid, unsigned short& pid)
{
    DisconnectDevice(currentDeviceIndex);
    currentDeviceIndex = deviceIndex;

    const std::shared_ptr<DeviceMgr::DeviceIdInfo> rec = DeviceMgr::Instance()->GetDevice(deviceIndex);
    vid = rec->connecter ? rec->connecter->GetCurrentVid() : 0;
    pid = rec->connecter ? rec->connecter->GetCurrentPid() : 0;
    // A sound server that does not answer yet (still starting, or away for a while) is no
    // reason to refuse the device: the helper binds the endpoints when it answers.
    if (!sysAudioHelper->Initialize(vid, pid, rec->displayName) && !anyway && !sysAudioHelper->WaitsForService()) {
        // Nothing is bound: the driver must not answer as connected to this device.
        currentDeviceIndex = -1;
        return false;
    }
    return true;
}

bool AudioDriver_SingleDevice::ApplyParams(const QJsonObject& params, int deviceIndex)
{
    const int bound = currentDeviceIndex;
    bool connectedHere = false;
    if (!connected || deviceIndex != currentDeviceIndex) {
        DisconnectDevice(currentDeviceIndex);
        ConnectDevice(deviceIndex, true);
        connectedHere = true;
    }
    const bool ok = connected;
    if (ok)
        paramSynCenter->LoadConfig(params);
    if (connectedHere && ok)
        DisconnectDevice(deviceIndex);

    // The device bound before the call may have an open settings view on the hub: bind it again
    // and show its own values there, which the profile load above replaced.
    if (connectedHere && bound != -1 && bound != deviceIndex && ConnectDevice(bound, true)) {
        for (int id = 0; id < paramSynCenter->Count(); ++id) {
            if (paramSynCenter->Param(id))
                paramSynCenter->NotifyDeviceChanged(id);
        }
    }
    return ok;
}

bool AudioDriver_SingleDevice::SetSurroundOpen(int deviceIndex, bool open)
{
    if (currentDeviceIndex != -1 && currentDeviceIndex != deviceIndex)
        return false;
    return ApplyParams(QJsonObject{{QStringLiteral("Surround_open"), open}}, deviceIndex);
}

ParamSynCenter* AudioDriver_SingleDevice::GetParamSynCenter(int deviceIndex)
{
    return deviceIndex == currentDeviceIndex ? paramSynCenter : nullptr;
}

SysAudioHelper* AudioDriver_SingleDevice::GetSysAudioHelper(int deviceIndex)
{
    (void)deviceIndex;
    return sysAudioHelper;
}
