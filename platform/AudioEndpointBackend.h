#pragma once
// The system's audio endpoints, shaped after the Windows interfaces the audio code was written
// against: an enumerator of endpoints per direction, their property stores, their volume
// controls with change callbacks, the default endpoint per direction and role, the endpoints'
// registry records and the policy object that sets the default and the effects flag.
// Results are HRESULT-style codes (negative on failure) so the callers can log what failed.
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <memory>
#include <mutex>

namespace platform {

using AudioResult = std::int32_t;

inline constexpr AudioResult kAudioOk = 0;
inline constexpr AudioResult kAudioFalse = 1; // succeeded, nothing to do (thread already set up)
inline constexpr AudioResult kAudioFail = static_cast<AudioResult>(0x80004005u);
inline constexpr AudioResult kAudioNotFound = static_cast<AudioResult>(0x80070490u);
inline constexpr AudioResult kAudioInvalidArg = static_cast<AudioResult>(0x80070057u);
inline constexpr AudioResult kAudioNoServer = static_cast<AudioResult>(0x88890004u); // the service is gone

inline bool AudioSucceeded(AudioResult r) { return r >= 0; }

enum class AudioFlow { Render = 0, Capture = 1 };
enum class AudioRole { Console = 0, Multimedia = 1, Communications = 2 };

// Property keys in their registry form "{fmtid},pid".
namespace audiokey {
inline const QString kDeviceDesc = QStringLiteral("{a45c254e-df1c-4efd-8020-67d146a850e0},2");
inline const QString kFriendlyName = QStringLiteral("{a45c254e-df1c-4efd-8020-67d146a850e0},14");
inline const QString kDescriptionTail = QStringLiteral("{b3f8fa53-0004-438e-9003-51a46e139bfc},6");
inline const QString kDevicePath = QStringLiteral("{80f111c3-b103-42e1-afb6-db7a6fa8be1f},0");
inline const QString kInstanceId = QStringLiteral("{78c34fc8-104a-4aca-9ea4-524d52996e57},256");
inline const QString kFormFactor = QStringLiteral("{1da5d803-d492-4edd-8c23-e0c0ffee7f0e},0");
inline const QString kDisableSysFx = QStringLiteral("{1da5d803-d492-4edd-8c23-e0c0ffee7f0e},5");
} // namespace audiokey

// Endpoint form factors as the property reports them.
inline constexpr std::uint32_t kFormFactorSpeakers = 1;
inline constexpr std::uint32_t kFormFactorHeadphones = 3;
inline constexpr std::uint32_t kFormFactorMicrophone = 4;
inline constexpr std::uint32_t kFormFactorHeadset = 5;
inline constexpr std::uint32_t kFormFactorHandset = 6;
inline constexpr std::uint32_t kFormFactorUnknown = 10;

// One property value.
struct AudioPropValue {
    enum Type { Empty, Text, UInt32, Other };
    Type type = Empty;
    QString text;
    std::uint32_t number = 0;

    static AudioPropValue FromText(const QString& t) { return {Text, t, 0}; }
    static AudioPropValue FromUInt(std::uint32_t n) { return {UInt32, {}, n}; }
};

// Receives volume and mute changes of one endpoint, on a thread of the backend.
class AudioVolumeCallback {
public:
    virtual ~AudioVolumeCallback() = default;
    virtual void OnNotify(bool muted, float masterVolume) = 0;
};

// Receives default-endpoint changes, on a thread of the backend. defaultId is null when the
// direction has no default any more.
class AudioNotificationClient {
public:
    virtual ~AudioNotificationClient() = default;
    virtual void OnDefaultDeviceChanged(AudioFlow flow, AudioRole role, const QString& defaultId) = 0;
};

// Told what happens to the service as a whole, on a thread of the backend. A listener only
// hands the news on (a queued signal): it must not call the backend from here.
class AudioServiceListener {
public:
    virtual ~AudioServiceListener() = default;
    // The service answers again after it was lost. Endpoints, volumes and defaults may all have
    // changed; what was registered before is still registered and reaches the new service.
    virtual void OnServiceRestored() = 0;
    // An endpoint became active (new, or back again), with its properties as its store holds them.
    virtual void OnEndpointAdded(AudioFlow flow, const QString& endpointId,
                                 const QList<QPair<QString, AudioPropValue>>& properties)
        = 0;
};

// A list of service listeners. Calls into them run under one lock, so removing a
// listener waits for a call in flight and the caller may destroy it right after.
class AudioServiceListeners {
public:
    void Add(AudioServiceListener* listener);
    bool Remove(AudioServiceListener* listener);
    void NotifyRestored();
    void NotifyEndpointAdded(AudioFlow flow, const QString& endpointId,
                             const QList<QPair<QString, AudioPropValue>>& properties);
    int Count() const;

private:
    mutable std::mutex m_lock;
    QList<AudioServiceListener*> m_listeners;
};

// An endpoint's properties, read when opened.
class AudioPropertyStore {
public:
    virtual ~AudioPropertyStore() = default;
    virtual AudioResult GetValue(const QString& key, AudioPropValue& value) = 0;
    virtual AudioResult GetCount(int& count) = 0;
    virtual AudioResult GetAt(int index, QString& key) = 0;
};

// The volume control of one endpoint; master volume is a scalar 0..1.
class AudioEndpointVolume {
public:
    virtual ~AudioEndpointVolume() = default;
    virtual AudioResult GetMasterVolumeLevelScalar(float& level) = 0;
    virtual AudioResult SetMasterVolumeLevelScalar(float level) = 0;
    virtual AudioResult GetMute(bool& muted) = 0;
    virtual AudioResult SetMute(bool muted) = 0;
    // The callback must stay alive while registered. Unregistering returns only once no call
    // into the callback is running, so the caller may destroy it right after.
    virtual AudioResult RegisterControlChangeNotify(AudioVolumeCallback* callback) = 0;
    virtual AudioResult UnregisterControlChangeNotify(AudioVolumeCallback* callback) = 0;
};

// One endpoint.
class AudioDevice {
public:
    virtual ~AudioDevice() = default;
    virtual AudioResult GetId(QString& id) = 0;
    virtual AudioResult OpenPropertyStore(std::unique_ptr<AudioPropertyStore>& store) = 0;
    virtual AudioResult ActivateVolume(std::unique_ptr<AudioEndpointVolume>& volume) = 0;
};

// The active endpoints of one direction, in a stable order for one listing.
class AudioDeviceCollection {
public:
    virtual ~AudioDeviceCollection() = default;
    virtual AudioResult GetCount(int& count) = 0;
    virtual AudioResult Item(int index, std::unique_ptr<AudioDevice>& device) = 0;
};

class AudioDeviceEnumerator {
public:
    virtual ~AudioDeviceEnumerator() = default;
    virtual AudioResult EnumAudioEndpoints(AudioFlow flow, std::unique_ptr<AudioDeviceCollection>& collection) = 0;
    virtual AudioResult GetDefaultAudioEndpoint(AudioFlow flow, AudioRole role, std::unique_ptr<AudioDevice>& device)
        = 0;
    // Same lifetime rule as the volume callbacks.
    virtual AudioResult RegisterEndpointNotificationCallback(AudioNotificationClient* client) = 0;
    virtual AudioResult UnregisterEndpointNotificationCallback(AudioNotificationClient* client) = 0;
};

// Default endpoint and the effects store of an endpoint.
class AudioPolicyConfig {
public:
    virtual ~AudioPolicyConfig() = default;
    virtual AudioResult GetPropertyValue(const QString& endpointId, bool fxStore, const QString& key,
                                         AudioPropValue& value)
        = 0;
    virtual AudioResult SetPropertyValue(const QString& endpointId, bool fxStore, const QString& key,
                                         const AudioPropValue& value)
        = 0;
    virtual AudioResult SetDefaultEndpoint(const QString& endpointId, AudioRole role) = 0;
};

// The system's audio endpoint service.
class AudioEndpointBackend {
public:
    virtual ~AudioEndpointBackend() = default;

    // Per-thread set-up; kAudioOk or kAudioFalse mean one UninitializeThread is owed.
    virtual AudioResult InitializeThread() = 0;
    virtual void UninitializeThread() = 0;
    virtual AudioResult CreateEnumerator(std::unique_ptr<AudioDeviceEnumerator>& enumerator) = 0;
    virtual AudioResult CreatePolicyConfig(std::unique_ptr<AudioPolicyConfig>& policy) = 0;

    // The endpoints' registry records under ...\MMDevices\Audio\<Render|Capture>\: the names
    // of its subkeys, and a named value of "<subkey>\Properties" as text or as a number.
    virtual AudioResult RegistrySubkeys(AudioFlow flow, QStringList& names) = 0;
    virtual AudioResult RegistryReadText(AudioFlow flow, const QString& subkey, const QString& valueName, QString& text)
        = 0;
    virtual AudioResult RegistryReadNumber(AudioFlow flow, const QString& subkey, const QString& valueName,
                                           std::uint32_t& number)
        = 0;

    // The service listeners of the process: every backend tells its service events here, so a
    // listener stays registered whichever backend serves, and outlives any one of them. Same
    // lifetime rule as the volume callbacks.
    static AudioServiceListeners& ServiceListeners();

    // How a backend tries again to reach a lost service: after firstMs, the wait doubling after
    // each failed attempt up to maxMs. One setting for every backend (the module's copy too).
    struct ReconnectDelays {
        int firstMs = 100;
        int maxMs = 5000;
    };
    static ReconnectDelays Reconnect();
    // Test seam: shorter waits; {} restores the program's.
    static void SetReconnectDelaysForTests(ReconnectDelays delays);

    // How long a call may wait for the service's answer before it fails as in an outage (short
    // enough for the user-interface thread, with room for the call's own work), and how long a
    // connected service may then answer nothing before it counts as gone and is connected again.
    // One setting for every backend, as the reconnection waits.
    struct ServiceDeadlines {
        int callMs = 80;
        int stallMs = 3000;
    };
    static ServiceDeadlines Deadlines();
    // Test seam: shorter deadlines; {} restores the program's.
    static void SetDeadlinesForTests(ServiceDeadlines deadlines);

    // Ends the backend's own threads while the application still runs: the program's backend
    // is never destroyed, and a thread left to static destruction may call into what is gone.
    // Every later call fails with kAudioNoServer. The default has nothing to end.
    virtual void Shutdown() {}

    // The backend the program uses: a test's, else the PulseAudio one whenever its module loads
    // (a server not there yet is waited for as one that went away), else an empty in-memory one
    // (the fallback is logged once). Made on first use without waiting for any server; shut
    // down as the application ends.
    static AudioEndpointBackend& Instance();
    // Test seam: nullptr goes back to the program's own backend. The caller keeps ownership.
    static void SetInstanceForTests(AudioEndpointBackend* backend);
    // Test seam: the module file of the program folder the PulseAudio backend is loaded from,
    // nullptr for the program's own. The program's backend made so far is shut down and
    // forgotten, never destroyed, so the next Instance() makes one again.
    static void SetPulseAudioModuleForTests(const char* fileName);
};

} // namespace platform
