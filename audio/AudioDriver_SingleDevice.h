#pragma once
// The base of the chip drivers that bind one device at a time (C-Media, Xear): the system audio
// endpoints and the parameter hub of the bound device, and the profile load that binds another
// device for the time of the load.
#include "audio/AudioDriver.h"

class QJsonObject;
class ParamSynCenter;
class SysAudioHelper;

class AudioDriver_SingleDevice : public AudioDriver {
    Q_OBJECT
public:
    ~AudioDriver_SingleDevice() override;

    bool ApplyParams(const QJsonObject& params, int deviceIndex) override;
    // The hub of the bound device only; null for any other.
    ParamSynCenter* GetParamSynCenter(int deviceIndex) override;
    SysAudioHelper* GetSysAudioHelper(int deviceIndex) override;
    // Refused while another device is bound.
    bool SetSurroundOpen(int deviceIndex, bool open) override;

protected:
    explicit AudioDriver_SingleDevice(QObject* parent);

    // The first steps of ConnectDevice: leaves the bound device, binds the one at deviceIndex and
    // its system endpoints. False, with no device bound, when they are not found and `anyway` is
    // not set, unless no sound server answers yet: they are bound when it does. vid and pid are
    // the device's current ones, 0 without a connecter.
    bool BindSystemAudio(int deviceIndex, bool anyway, unsigned short& vid, unsigned short& pid);

    SysAudioHelper* sysAudioHelper = nullptr;
    // Whether the last connection found chip endpoints of the bound device.
    bool connected = false;
};
