#include "platform/AudioEndpointBackend.h"

#include "platform/InMemoryAudioBackend.h"
#include "platform/ProgramModule.h"
#include "platform/PulseAudioModule.h"

#include <QCoreApplication>
#include <QString>

#include <mutex>
#include <string>

namespace platform {

namespace {
std::mutex g_backendLock;
AudioEndpointBackend* g_testBackend = nullptr;
AudioEndpointBackend* g_systemBackend = nullptr;
std::string g_pulseModule = kPulseAudioModule;
bool g_shutdownAdded = false;

// libpulse's thread ends with the application, before static destruction. The object itself
// stays: helpers still holding endpoints then get "no server" answers.
void ShutdownSystemBackend()
{
    std::lock_guard<std::mutex> g(g_backendLock);
    if (g_systemBackend)
        g_systemBackend->Shutdown();
}

// Under g_backendLock.
AudioEndpointBackend* MakeSystemBackend()
{
    QString error;
    const auto connect = reinterpret_cast<ConnectPulseAudioFn>(
        ProgramModuleSymbol(g_pulseModule.c_str(), kConnectPulseAudioSymbol, &error));
    if (!connect) {
        qWarning("No PulseAudio backend (%s): no system audio endpoints this run", qUtf8Printable(error));
        return new InMemoryAudioBackend;
    }
    AudioEndpointBackend* pulse = connect(3000, &error);
    if (!pulse) {
        qWarning("No PulseAudio server answers (%s): no system audio endpoints this run", qUtf8Printable(error));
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

void AudioEndpointBackend::SetPulseAudioModuleForTests(const char* fileName)
{
    std::lock_guard<std::mutex> g(g_backendLock);
    g_pulseModule = fileName ? fileName : kPulseAudioModule;
    if (g_systemBackend)
        g_systemBackend->Shutdown();
    g_systemBackend = nullptr;
}

} // namespace platform
