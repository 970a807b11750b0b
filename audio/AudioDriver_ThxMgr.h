#pragma once
// The audio driver of every THX headset: one session per device index, each operation handed to
// the session of the index it names.
#include "audio/AudioDriver.h"

#include <mutex>
#include <unordered_map>

class AudioDriver_Thx;

class AudioDriver_ThxMgr : public AudioDriver {
    Q_OBJECT
public:
    // Made on first use; main ends it with Release, before the application object goes.
    static AudioDriver_ThxMgr* Instance();
    static void Release();

    AudioDriver_ThxMgr();
    ~AudioDriver_ThxMgr() override;

    bool ConnectDevice(int deviceIndex, bool force) override;
    void DisconnectDevice(int deviceIndex) override;
    bool ApplyParams(const QJsonObject& params, int deviceIndex) override;
    ParamSynCenter* GetParamSynCenter(int deviceIndex) override;
    SysAudioHelper* GetSysAudioHelper(int deviceIndex) override;
    bool IsDeviceConnected(int deviceIndex) override;
    bool SetSurroundOpen(int deviceIndex, bool open) override;
    bool SetBoolParam(int deviceIndex, const QString& key, bool value) override;

    AudioDriver_Thx* FindSession(int deviceIndex);

private:
    AudioDriver_Thx* GetOrCreateSession(int deviceIndex);

    std::unordered_map<int, AudioDriver_Thx*> m_sessions;
    std::mutex m_mutex; // guards the map only
};
