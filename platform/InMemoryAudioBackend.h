#pragma once
// Audio endpoints held in memory: the program's backend when no sound server answers (then
// empty), and the scripted one of the tests, with an injectable failure on every step and the
// change callbacks fired from a thread of its own, as a sound service fires them.
#include "platform/AudioCallbackRegistry.h"
#include "platform/AudioEndpointBackend.h"

#include <QList>
#include <QMap>
#include <QPair>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>

namespace platform {

class InMemoryAudioBackend : public AudioEndpointBackend {
public:
    enum class Step {
        InitializeThread,
        CreateEnumerator,
        RegisterNotificationClient,
        EnumEndpoints,
        CollectionCount,
        CollectionItem,
        OpenPropertyStore,
        GetValue,
        StoreCount,
        StoreGetAt,
        GetId,
        Activate,
        RegisterVolumeNotify,
        GetVolume,
        GetMute,
        SetVolume,
        SetMute,
        GetDefault,
        CreatePolicyConfig,
        GetPolicyProperty,
        SetPolicyProperty,
        SetDefaultEndpoint,
        RegistrySubkeys,
        RegistryRead,
    };

    struct Endpoint {
        AudioFlow flow = AudioFlow::Render;
        QString id;
        QList<QPair<QString, AudioPropValue>> properties; // in store order
        float volume = 1.0f;
        bool muted = false;
        std::uint32_t sysFxDisabled = 0;
        // The endpoint's registry record (a subkey name the id contains), empty when it has none.
        QString registrySubkey;
        QMap<QString, QString> registryText;
        QMap<QString, std::uint32_t> registryNumber;
    };

    InMemoryAudioBackend();
    ~InMemoryAudioBackend() override;

    // Endpoints are active in the order added, per direction. The service listeners are told of
    // each one added, on the caller's thread.
    void AddEndpoint(const Endpoint& endpoint);
    void RemoveEndpoint(const QString& id);
    // A registry subkey without an active endpoint (left by unplugged devices).
    void AddRegistrySubkey(AudioFlow flow, const QString& name);

    // `step` answers `result` for the matching calls: one endpoint (empty: any), one direction
    // of the listing and registry steps (none: both), `times` calls (-1: for ever).
    void Fail(Step step, AudioResult result = kAudioFail, const QString& endpointId = {}, int times = -1,
              std::optional<AudioFlow> flow = std::nullopt);
    void ClearFailures();
    // A service that goes away: every step answers kAudioNoServer until it is back, and then the
    // service listeners are told.
    void SetServiceAvailable(bool available);

    // Changes made by someone else; the callbacks follow on the backend's thread.
    // False when the endpoint is not active.
    bool ChangeVolume(const QString& id, float volume);
    bool ChangeMute(const QString& id, bool muted);
    void ChangeDefault(AudioFlow flow, AudioRole role, const QString& id);

    // What the code under test did.
    float Volume(const QString& id) const;
    bool Muted(const QString& id) const;
    std::uint32_t SysFxDisabled(const QString& id) const;
    QString DefaultId(AudioFlow flow, AudioRole role = AudioRole::Console) const;
    QStringList SetDefaultCalls() const; // "<id>/<role number>" in call order
    int CallCount(Step step) const;
    int LiveObjects() const { return m_live.load(); }
    int ThreadInitBalance() const { return m_threadInits.load(); }
    int VolumeRegistrations() const;
    int ClientRegistrations() const;
    // Runs `work` on the callback thread; returns when it and everything queued before it ran.
    void RunOnCallbackThread(const std::function<void()>& work);
    void WaitIdle()
    {
        RunOnCallbackThread([] {});
    }

    AudioResult InitializeThread() override;
    void UninitializeThread() override;
    AudioResult CreateEnumerator(std::unique_ptr<AudioDeviceEnumerator>& enumerator) override;
    AudioResult CreatePolicyConfig(std::unique_ptr<AudioPolicyConfig>& policy) override;
    AudioResult RegistrySubkeys(AudioFlow flow, QStringList& names) override;
    AudioResult RegistryReadText(AudioFlow flow, const QString& subkey, const QString& valueName,
                                 QString& text) override;
    AudioResult RegistryReadNumber(AudioFlow flow, const QString& subkey, const QString& valueName,
                                   std::uint32_t& number) override;

private:
    class Counted;
    class Store;
    class VolumeControl;
    class Device;
    class Collection;
    class Enumerator;
    class Policy;

    // The failure injected for this call, if any (counted down); records the call.
    std::optional<AudioResult> Check(Step step, const QString& endpointId = {},
                                     std::optional<AudioFlow> flow = std::nullopt);
    const Endpoint* Find(const QString& id) const; // under m_lock
    Endpoint* Find(const QString& id);
    const Endpoint* FindBySubkey(AudioFlow flow, const QString& subkey) const;
    void Post(std::function<void()> work);
    void NotifyVolume(const QString& id);
    void NotifyDefault(AudioFlow flow, AudioRole role);
    void CallbackThread();

    mutable std::mutex m_lock; // endpoints, defaults, failures, counters
    QList<Endpoint> m_endpoints;
    QMap<int, QStringList> m_extraSubkeys;
    QString m_defaults[2][3];
    struct Failure {
        Step step;
        AudioResult result;
        QString endpointId;
        int times;
        std::optional<AudioFlow> flow;
    };
    QList<Failure> m_failures;
    QMap<int, int> m_calls;
    QStringList m_setDefaultCalls;
    bool m_serviceDown = false;

    AudioCallbackRegistry m_callbacks;

    std::atomic<int> m_live{0};
    std::atomic<int> m_threadInits{0};

    std::mutex m_queueLock;
    std::condition_variable m_queueWake;
    std::deque<std::function<void()>> m_queue;
    bool m_stopping = false;
    std::thread m_thread;
};

} // namespace platform
