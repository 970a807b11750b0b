#pragma once
// The system audio endpoints of one device: its main and chat playback endpoints and its
// microphone, found by the device's USB ids or display name; their volume and mute, change
// notifications, the default endpoint and the endpoints' audio enhancements.
#include "platform/AudioEndpointBackend.h"

#include <QDeadlineTimer>
#include <QObject>
#include <QString>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>

class SysAudioHelper;

// Told by the system of volume and mute changes of one endpoint, on a system thread.
class VolumeChangeCallback : public platform::AudioVolumeCallback {
public:
    VolumeChangeCallback(int type, SysAudioHelper* owner) : type(type), owner(owner) {}
    void OnNotify(bool muted, float masterVolume) override;

    int type;
    SysAudioHelper* owner; // not owned
};

// Told by the system of default-endpoint changes, on a system thread.
class DeviceStateCallback : public platform::AudioNotificationClient {
public:
    explicit DeviceStateCallback(SysAudioHelper* owner) : owner(owner) {}
    void OnDefaultDeviceChanged(platform::AudioFlow flow, platform::AudioRole role, const QString& defaultId) override;

    SysAudioHelper* owner; // not owned
};

// Told by the system that the sound service is back or that an endpoint appeared, on a system
// thread; asks its owner to bind again when that may concern the owner's device.
class ServiceWatch : public platform::AudioServiceListener {
public:
    explicit ServiceWatch(SysAudioHelper* owner) : owner(owner) {}
    // The device key and the lower-cased display name an appearing endpoint is matched with.
    void SetDevice(const QString& key, const QString& name);
    void OnServiceRestored() override;
    void OnEndpointAdded(platform::AudioFlow flow, const QString& endpointId,
                         const QList<QPair<QString, platform::AudioPropValue>>& properties) override;

    SysAudioHelper* owner; // not owned

private:
    std::mutex m_lock;
    QString m_key;
    QString m_name;
};

class SysAudioHelper : public QObject {
    Q_OBJECT
public:
    enum AudioType { MainRender = 0, ChatRender = 1, Capture = 2 };

    explicit SysAudioHelper(QObject* parent = nullptr);
    ~SysAudioHelper() override;

    // Binds the device's endpoints afresh; true when main playback or microphone volume is held.
    bool Initialize(unsigned short vid, unsigned short pid, const QString& name);
    void Uninitialize();

    bool GetVolume(AudioType type, bool& bMute, float& volume);
    bool SetVolume(AudioType type, float volume);
    bool SetMute(AudioType type, bool bMute);
    bool HasEndpoint(AudioType type);
    bool IsDefaultEndpoint(AudioType type);
    void InitializeAndNotify(unsigned short vid, unsigned short pid, const QString& name);

    // Moves the system's default playback and recording endpoints to the device (toDevice) or
    // away from it; true when a default really changed: either one when docking, the playback
    // one when undocking.
    static bool SwitchAudioInOutputTo(bool toDevice, unsigned short vid, unsigned short pid);
    bool IsAudioEnhancementsDisabled();
    bool SetAudioEnhancementsEnabled();

    // Entry points of the callbacks, on system threads.
    void NotifyVolumeChanged(int type, bool bMute, float volume);
    void NotifyDefaultDeviceChanged(const QString& defaultId);
    // The binding is due again: the service came back (serviceRestored) or an endpoint of the
    // device appeared. Many calls before the user-interface thread gets to it bind once.
    void NotifyRebindDue(bool serviceRestored);

    // "vid_xxxx&pid_xxxx" in lower case.
    static QString DeviceKey(unsigned short vid, unsigned short pid);
    // The full property dump after the first failed binding of a run: 0 not yet, 1 due, 2 done.
    static int EndpointDumpState();
    static void SetEndpointDumpStateForTests(int state);

signals:
    void volumeChanged(int type, bool bMute, float volume);
    void stateChanged(int type, bool bActive);
    void volumeChanged_thread(int type, bool bMute, float volume);
    void stateChanged_thread(int type, bool bActive);
    void rebindDue_thread();

private:
    // Initialize's work for the stored identity; internal rebinds start here too.
    bool Bind();
    // Uninitialize's work; the service watch stays.
    void Release();
    void Watch();
    void Unwatch();
    // On the user-interface thread: binds again and has the pages read the volumes again.
    void RebindNow();
    void StoreDevice(int type, std::unique_ptr<platform::AudioDevice> device);
    // Sets through the type's volume control, rebinding as a set does.
    bool SetOnEndpoint(AudioType type, const char* failure,
                       const std::function<platform::AudioResult(platform::AudioEndpointVolume&)>& set);
    platform::AudioResult PassByName(platform::AudioFlow flow);
    void OpenVolumeControls();
    QString EndpointIdOf(int type);

    unsigned short m_vid = 0;
    unsigned short m_pid = 0;
    QString m_deviceName;
    platform::AudioEndpointBackend* m_backend = nullptr; // the backend of the current binding
    std::unique_ptr<platform::AudioDeviceEnumerator> m_pEnumerator;
    std::unique_ptr<platform::AudioDevice> m_pDevice[3];
    std::unique_ptr<platform::AudioEndpointVolume> m_pEndpointVolume[3];
    std::unique_ptr<VolumeChangeCallback> m_pVolumeCallback[3];
    std::unique_ptr<DeviceStateCallback> m_pDeviceStateCallback;
    bool m_bComInitialized = false;

    // The endpoint slots, read by the default-device callback on a system thread.
    std::mutex m_slotLock;
    // Types whose volume control a binding of this device held since the owner's Initialize:
    // only these are rebound by a set, so a set on an endpoint the device lacks costs nothing.
    bool m_heldBefore[3] = {false, false, false};
    // A set rebinds at most once in this while: a loop of sets on an endpoint that is gone
    // scans (and logs) once. An appearing endpoint or the service's return rebinds at once.
    QDeadlineTimer m_setRebindHoldOff;
    // The last binding failed for want of a service: sets wait for its return.
    bool m_serviceDown = false;

    // Registered with the process's service listeners from Initialize to Uninitialize.
    std::unique_ptr<ServiceWatch> m_pServiceWatch;
    bool m_watching = false;
    std::atomic<bool> m_rebindQueued{false};
    std::atomic<bool> m_serviceRestored{false};
};
