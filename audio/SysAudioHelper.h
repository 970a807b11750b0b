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

// The one rule that tells a device's endpoints from the others: the device key in any of an
// endpoint's texts, or failing that the device's display name in its friendly name; letter case
// does not count. The slot follows "chat" in the text the endpoint was matched by.
struct DeviceEndpointRule {
    QString key;  // "vid_xxxx&pid_xxxx"
    QString name; // lower-cased; empty matches nothing, as it would be in every name

    bool KeyIn(const QString& text) const { return text.toLower().contains(key); }
    bool NameIn(const QString& friendlyName) const { return !name.isEmpty() && friendlyName.toLower().contains(name); }
    // Either way, over an endpoint's properties as the service lists them.
    bool Matches(const QList<QPair<QString, platform::AudioPropValue>>& properties) const;
    // MainRender, ChatRender or Capture.
    static int Slot(platform::AudioFlow flow, const QString& matchedText);
};

// Told by the system that the sound service is back (or answers for the first time) or that an
// endpoint appeared, on a system thread; asks its owner to bind again when that may concern the
// owner's device.
class ServiceWatch : public platform::AudioServiceListener {
public:
    explicit ServiceWatch(SysAudioHelper* owner) : owner(owner) {}
    void SetDevice(const DeviceEndpointRule& rule);
    void OnServiceRestored() override;
    void OnEndpointAdded(platform::AudioFlow flow, const QString& endpointId,
                         const QList<QPair<QString, platform::AudioPropValue>>& properties) override;

    SysAudioHelper* owner; // not owned

private:
    std::mutex m_lock;
    DeviceEndpointRule m_rule;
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
    // The last binding found no sound service (none answers yet, or it went away): the
    // endpoints are bound by themselves once it answers.
    bool WaitsForService() const { return m_rebind.serviceDown; }
    bool IsDefaultEndpoint(AudioType type);
    void InitializeAndNotify(unsigned short vid, unsigned short pid, const QString& name);

    // Moves the system's default playback and recording endpoints to the device (toDevice) or
    // away from it; true when a default really changed: either one when docking, the playback
    // one when undocking. Asked while no sound service answers, the last switch asked for is
    // done when it does (on the application's thread); one to the device then also waits for
    // the device's endpoints to appear, each direction as it appears, and for the other one
    // no longer than SwitchRestWaitMs() after the first.
    static bool SwitchAudioInOutputTo(bool toDevice, unsigned short vid, unsigned short pid);
    static int SwitchRestWaitMs();
    // Test seam: a shorter wait for the rest of the device's endpoints; 0 restores the program's.
    static void SetSwitchRestWaitForTests(int ms);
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
    DeviceEndpointRule Rule() const;
    platform::AudioResult PassByName(const DeviceEndpointRule& rule, platform::AudioFlow flow);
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
    // What makes the binding again apart from the owner's Initialize: a set on an endpoint that
    // is gone, the service's return and an appearing endpoint of the device.
    struct RebindState {
        // Types whose volume control a binding of this device held since the owner's
        // Initialize: only these are rebound by a set, so a set on an endpoint the device lacks
        // costs nothing.
        bool heldBefore[3] = {false, false, false};
        // A set rebinds at most once in this while: a loop of sets on an endpoint that is gone
        // scans (and logs) once. An appearing endpoint or the service's return rebinds at once.
        QDeadlineTimer setHoldOff;
        // The last binding failed for want of a service: sets wait for its return.
        bool serviceDown = false;
        // A rebind is queued for the user-interface thread; many requests before it runs bind once.
        std::atomic<bool> queued{false};
        // One of them was the service's return.
        std::atomic<bool> serviceRestored{false};
    };
    RebindState m_rebind;

    // Registered with the process's service listeners from Initialize to Uninitialize.
    std::unique_ptr<ServiceWatch> m_pServiceWatch;
    bool m_watching = false;
};
