#pragma once
// The session of one THX headset: its parameter hub, its system audio endpoints and its client
// of the THX service, with a cache of the service's properties per endpoint that the change
// streams keep fresh. Owned by the THX driver manager; pages reach it only through the manager.
#include "THXSDK/ThxPropertiesClient.h"
#include "device/ParamSynCenter.h"

#include <QObject>

#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

class ParamSynCenter;
class SysAudioHelper;

class AudioDriver_Thx : public QObject {
    Q_OBJECT
public:
    AudioDriver_Thx(int deviceIndex, QObject* parent);
    ~AudioDriver_Thx() override;

    // True when the service is reachable; without the system endpoints only with `force`.
    bool ConnectDevice(bool force);
    void Disconnect();
    bool IsConnected();

    ParamSynCenter* GetParamSynCenter(int deviceIndex);
    SysAudioHelper* GetSysAudioHelper() { return m_sysAudioHelper; }
    int DeviceIndex() const { return m_deviceIndex; }

    // capture false: the render endpoint, true: the capture endpoint.
    std::optional<ThxProperty> GetCachedProperty(const std::string& id, bool capture);
    bool WriteProperty(const ThxProperty& property, bool capture);
    // A change the user made that the service refused: the control goes back to what is in
    // force, and the user is told why (once until the notice is closed).
    void TellIfRefused(EndpointType source, bool written);

    // The client's change callbacks, on its subscription threads.
    void OnRenderPropertyChanged(ThxProperty property);
    void OnCapturePropertyChanged(ThxProperty property);

    bool HasClient() const { return m_client != nullptr; }
    std::mutex& MutexForTests() { return m_mutex; }

public slots:
    void OnVolumeChanged(int type, bool bMute, float volume);

private:
    void InitParamSynCenter();
    void StoreChange(ThxProperty property, bool capture);
    std::map<std::string, ThxProperty>& Cache(bool capture) { return capture ? m_captureCache : m_renderCache; }
    PropertyChangedCallback CallbackFor(bool capture);
    // A stream that ended by itself (service stopped or restarted) leaves its cache stale:
    // joins it and forgets that cache; true while the endpoint is not followed again.
    bool DropEndedStream(bool capture);
    void Resubscribe(bool capture);

    const int m_deviceIndex;
    ParamSynCenter* m_paramSynCenter = nullptr;
    std::string m_productId;
    std::string m_renderEndpointId;
    std::string m_captureEndpointId;
    std::unique_ptr<ThxPropertiesClient> m_client;
    bool m_subscribed = false;
    bool m_streamDown[2] = {false, false}; // render, capture: ended by itself, not yet restarted
    std::mutex m_mutex;                    // guards the two caches
    std::map<std::string, ThxProperty> m_renderCache;
    std::map<std::string, ThxProperty> m_captureCache;
    SysAudioHelper* m_sysAudioHelper = nullptr;
    bool m_refusalShown = false;
};
