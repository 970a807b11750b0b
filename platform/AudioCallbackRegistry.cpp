#include "platform/AudioCallbackRegistry.h"

namespace platform {

void AudioCallbackRegistry::AddVolume(const QString& endpointId, AudioVolumeCallback* callback)
{
    std::lock_guard<std::mutex> g(m_lock);
    m_volume.append({endpointId, callback});
}

bool AudioCallbackRegistry::RemoveVolume(const QString& endpointId, AudioVolumeCallback* callback)
{
    std::lock_guard<std::mutex> g(m_lock);
    return m_volume.removeOne(QPair<QString, AudioVolumeCallback*>(endpointId, callback));
}

void AudioCallbackRegistry::AddClient(AudioNotificationClient* client)
{
    std::lock_guard<std::mutex> g(m_lock);
    m_clients.append(client);
}

bool AudioCallbackRegistry::RemoveClient(AudioNotificationClient* client)
{
    std::lock_guard<std::mutex> g(m_lock);
    return m_clients.removeOne(client);
}

void AudioCallbackRegistry::NotifyVolume(const QString& endpointId, bool muted, float volume)
{
    std::lock_guard<std::mutex> g(m_lock);
    for (const auto& c : m_volume)
        if (c.first == endpointId)
            c.second->OnNotify(muted, volume);
}

void AudioCallbackRegistry::NotifyDefault(AudioFlow flow, AudioRole role, const QString& defaultId)
{
    std::lock_guard<std::mutex> g(m_lock);
    for (AudioNotificationClient* c : m_clients)
        c->OnDefaultDeviceChanged(flow, role, defaultId);
}

int AudioCallbackRegistry::VolumeCount() const
{
    std::lock_guard<std::mutex> g(m_lock);
    return static_cast<int>(m_volume.size());
}

int AudioCallbackRegistry::ClientCount() const
{
    std::lock_guard<std::mutex> g(m_lock);
    return static_cast<int>(m_clients.size());
}

AudioRegistrations::~AudioRegistrations()
{
    // Released while still registered: the service must not call a callback that may go now.
    for (const auto& v : m_volume)
        m_registry.RemoveVolume(v.first, v.second);
    for (AudioNotificationClient* c : m_clients)
        m_registry.RemoveClient(c);
}

AudioResult AudioRegistrations::RegisterVolume(const QString& endpointId, AudioVolumeCallback* callback)
{
    if (!callback)
        return kAudioInvalidArg;
    m_registry.AddVolume(endpointId, callback);
    m_volume.append({endpointId, callback});
    return kAudioOk;
}

AudioResult AudioRegistrations::UnregisterVolume(const QString& endpointId, AudioVolumeCallback* callback)
{
    m_volume.removeOne(QPair<QString, AudioVolumeCallback*>(endpointId, callback));
    return m_registry.RemoveVolume(endpointId, callback) ? kAudioOk : kAudioNotFound;
}

AudioResult AudioRegistrations::RegisterClient(AudioNotificationClient* client)
{
    if (!client)
        return kAudioInvalidArg;
    m_registry.AddClient(client);
    m_clients.append(client);
    return kAudioOk;
}

AudioResult AudioRegistrations::UnregisterClient(AudioNotificationClient* client)
{
    m_clients.removeOne(client);
    return m_registry.RemoveClient(client) ? kAudioOk : kAudioNotFound;
}

} // namespace platform
