#pragma once
// The change callbacks registered with an audio backend. Calls into them run under one lock,
// so removing a callback waits for a call in flight and the caller may destroy it right after.
#include "platform/AudioEndpointBackend.h"

#include <QList>
#include <QPair>
#include <QString>

#include <mutex>

namespace platform {

class AudioCallbackRegistry {
public:
    void AddVolume(const QString& endpointId, AudioVolumeCallback* callback);
    bool RemoveVolume(const QString& endpointId, AudioVolumeCallback* callback);
    void AddClient(AudioNotificationClient* client);
    bool RemoveClient(AudioNotificationClient* client);

    // On the backend's thread.
    void NotifyVolume(const QString& endpointId, bool muted, float volume);
    void NotifyDefault(AudioFlow flow, AudioRole role, const QString& defaultId);

    int VolumeCount() const;
    int ClientCount() const;

private:
    mutable std::mutex m_lock;
    QList<QPair<QString, AudioVolumeCallback*>> m_volume;
    QList<AudioNotificationClient*> m_clients;
};

// What one handed-out object registered, so that releasing it drops what it still holds.
class AudioRegistrations {
public:
    explicit AudioRegistrations(AudioCallbackRegistry& registry) : m_registry(registry) {}
    ~AudioRegistrations();
    AudioRegistrations(const AudioRegistrations&) = delete;
    AudioRegistrations& operator=(const AudioRegistrations&) = delete;

    AudioResult RegisterVolume(const QString& endpointId, AudioVolumeCallback* callback);
    AudioResult UnregisterVolume(const QString& endpointId, AudioVolumeCallback* callback);
    AudioResult RegisterClient(AudioNotificationClient* client);
    AudioResult UnregisterClient(AudioNotificationClient* client);

private:
    AudioCallbackRegistry& m_registry;
    QList<QPair<QString, AudioVolumeCallback*>> m_volume;
    QList<AudioNotificationClient*> m_clients;
};

} // namespace platform
