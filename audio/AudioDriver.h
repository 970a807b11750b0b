#pragma once
#include <QJsonObject>
#include <QObject>
#include <QString>

class ParamSynCenter;
class SysAudioHelper;

// The audio driver of one chip family; one process-wide object serves all its devices.
class AudioDriver : public QObject {
    Q_OBJECT
public:
    explicit AudioDriver(QObject* parent = nullptr);
    ~AudioDriver() override;

    virtual bool ConnectDevice(int deviceIndex, bool force) = 0;
    virtual void DisconnectDevice(int deviceIndex) = 0;
    virtual bool ApplyParams(const QJsonObject& params, int deviceIndex) = 0;
    virtual ParamSynCenter* GetParamSynCenter(int deviceIndex) = 0;
    virtual SysAudioHelper* GetSysAudioHelper(int deviceIndex) = 0;
    // Whether the driver serves any device at all; the argument is not consulted.
    virtual bool IsDeviceConnected(int deviceIndex);
    virtual bool SetSurroundOpen(int deviceIndex, bool open);
    virtual bool SetBoolParam(int deviceIndex, const QString& name, bool value);

protected:
    ParamSynCenter* paramSynCenter = nullptr;
    int currentDeviceIndex = -1;
};

// The process-wide driver for the device's chip provider ("c_media", "thx", "cm_xear"); null for
// any other provider and for a chip whose driver is not part of this build. Never owned by the caller.
AudioDriver* CreateAudioDriver(int deviceIndex);

// Tests put a driver of their own in place of a provider's; null removes it.
void SetAudioDriverOverride(const QString& provider, AudioDriver* driver);
