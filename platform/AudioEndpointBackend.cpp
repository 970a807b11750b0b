#include "platform/AudioEndpointBackend.h"

#include "platform/InMemoryAudioBackend.h"
#include "platform/PulseAudioBackend.h"

#include <QCoreApplication>

#include <mutex>

namespace platform {

namespace {
std::mutex g_backendLock;
AudioEndpointBackend* g_testBackend = nullptr;
AudioEndpointBackend* g_systemBackend = nullptr;
PulseAudioBackend* g_pulseBackend = nullptr;

// libpulse's thread ends with the application, before static destruction. The object itself
// stays: helpers still holding endpoints then get "no server" answers.
void ShutdownPulse()
{
    std::lock_guard<std::mutex> g(g_backendLock);
    if (g_pulseBackend)
        g_pulseBackend->Shutdown();
}
} // namespace

AudioEndpointBackend& AudioEndpointBackend::Instance()
{
    std::lock_guard<std::mutex> g(g_backendLock);
    if (g_testBackend)
        return *g_testBackend;
    if (!g_systemBackend) {
        // Never destroyed: objects handed out may outlive any owner of ours.
        QString error;
        if (std::unique_ptr<PulseAudioBackend> pulse = PulseAudioBackend::Connect(3000, &error)) {
            g_pulseBackend = pulse.release();
            g_systemBackend = g_pulseBackend;
            if (QCoreApplication::instance())
                qAddPostRoutine(&ShutdownPulse);
        } else {
            qWarning("No PulseAudio server answers (%s): no system audio endpoints this run", qUtf8Printable(error));
            g_systemBackend = new InMemoryAudioBackend;
        }
    }
    return *g_systemBackend;
}

void AudioEndpointBackend::SetInstanceForTests(AudioEndpointBackend* backend)
{
    std::lock_guard<std::mutex> g(g_backendLock);
    g_testBackend = backend;
}

} // namespace platform
