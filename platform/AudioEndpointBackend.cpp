#include "platform/AudioEndpointBackend.h"

#include "platform/InMemoryAudioBackend.h"
#include "platform/ProgramModule.h"
#include "platform/PulseAudioModule.h"

#include <QCoreApplication>
#include <QString>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <string>
#include <vector>

namespace platform {

namespace {
std::mutex g_backendLock;
AudioEndpointBackend* g_testBackend = nullptr;
AudioEndpointBackend* g_systemBackend = nullptr;
std::vector<AudioEndpointBackend*> g_retiredBackends; // shut down and forgotten by a test
std::string g_pulseModule = kPulseAudioModule;
bool g_shutdownAdded = false;
std::atomic<int> g_reconnectFirstMs{AudioEndpointBackend::ReconnectDelays{}.firstMs};
std::atomic<int> g_reconnectMaxMs{AudioEndpointBackend::ReconnectDelays{}.maxMs};
std::atomic<int> g_callDeadlineMs{AudioEndpointBackend::ServiceDeadlines{}.callMs};
std::atomic<int> g_stallWindowMs{AudioEndpointBackend::ServiceDeadlines{}.stallMs};

// libpulse's thread ends with the application, before static destruction. The object itself
// stays: helpers still holding endpoints then get "no server" answers.
void ShutdownSystemBackend()
{
    std::lock_guard<std::mutex> g(g_backendLock);
    if (g_systemBackend)
        g_systemBackend->Shutdown();
}

// Under g_backendLock. Returns at once: a server that does not answer yet is waited for on the
// backend's own thread, as one that went away.
AudioEndpointBackend* MakeSystemBackend()
{
    QString error;
    const auto start = reinterpret_cast<StartPulseAudioFn>(
        ProgramModuleSymbol(g_pulseModule.c_str(), kStartPulseAudioSymbol, &error));
    AudioEndpointBackend* pulse = start ? start(&error) : nullptr;
    if (!pulse) {
        qWarning("No PulseAudio backend (%s): no system audio endpoints this run", qUtf8Printable(error));
        return new InMemoryAudioBackend;
    }
    if (!g_shutdownAdded && QCoreApplication::instance()) {
        qAddPostRoutine(&ShutdownSystemBackend);
        g_shutdownAdded = true;
    }
    return pulse;
}
} // namespace

AudioEndpointBackend& AudioEndpointBackend::Instance()
{
    std::lock_guard<std::mutex> g(g_backendLock);
    if (g_testBackend)
        return *g_testBackend;
    // Never destroyed: objects handed out may outlive any owner of ours.
    if (!g_systemBackend)
        g_systemBackend = MakeSystemBackend();
    return *g_systemBackend;
}

void AudioEndpointBackend::SetInstanceForTests(AudioEndpointBackend* backend)
{
    std::lock_guard<std::mutex> g(g_backendLock);
    g_testBackend = backend;
}

AudioEndpointBackend::ReconnectDelays AudioEndpointBackend::Reconnect()
{
    return {g_reconnectFirstMs.load(), g_reconnectMaxMs.load()};
}

void AudioEndpointBackend::SetReconnectDelaysForTests(ReconnectDelays delays)
{
    g_reconnectFirstMs = std::max(1, delays.firstMs);
    g_reconnectMaxMs = std::max(g_reconnectFirstMs.load(), delays.maxMs);
}

AudioEndpointBackend::ServiceDeadlines AudioEndpointBackend::Deadlines()
{
    return {g_callDeadlineMs.load(), g_stallWindowMs.load()};
}

void AudioEndpointBackend::SetDeadlinesForTests(ServiceDeadlines deadlines)
{
    g_callDeadlineMs = std::max(1, deadlines.callMs);
    g_stallWindowMs = std::max(1, deadlines.stallMs);
}

AudioServiceListeners& AudioEndpointBackend::ServiceListeners()
{
    // Never destroyed: a backend's thread may still tell something during static destruction.
    static AudioServiceListeners* listeners = new AudioServiceListeners;
    return *listeners;
}

void AudioServiceListeners::Add(AudioServiceListener* listener)
{
    std::lock_guard<std::mutex> g(m_lock);
    if (listener && !m_listeners.contains(listener))
        m_listeners.append(listener);
}

bool AudioServiceListeners::Remove(AudioServiceListener* listener)
{
    std::lock_guard<std::mutex> g(m_lock);
    return m_listeners.removeOne(listener);
}

void AudioServiceListeners::NotifyRestored()
{
    std::lock_guard<std::mutex> g(m_lock);
    for (AudioServiceListener* l : m_listeners)
        l->OnServiceRestored();
}

void AudioServiceListeners::NotifyEndpointAdded(AudioFlow flow, const QString& endpointId,
                                                const QList<QPair<QString, AudioPropValue>>& properties)
{
    std::lock_guard<std::mutex> g(m_lock);
    for (AudioServiceListener* l : m_listeners)
        l->OnEndpointAdded(flow, endpointId, properties);
}

int AudioServiceListeners::Count() const
{
    std::lock_guard<std::mutex> g(m_lock);
    return static_cast<int>(m_listeners.size());
}

void AudioEndpointBackend::SetPulseAudioModuleForTests(const char* fileName)
{
    std::lock_guard<std::mutex> g(g_backendLock);
    g_pulseModule = fileName ? fileName : kPulseAudioModule;
    if (g_systemBackend) {
        g_systemBackend->Shutdown();
        g_retiredBackends.push_back(g_systemBackend); // still reachable: objects handed out may use it
    }
    g_systemBackend = nullptr;
}

} // namespace platform
