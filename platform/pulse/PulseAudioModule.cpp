#include "platform/PulseAudioModule.h"

#include "platform/pulse/PulseAudioBackend.h"

#include <QString>

#include <type_traits>

extern "C" __attribute__((visibility("default"))) platform::AudioEndpointBackend* arvelo_connect_pulse_audio(
    int timeoutMs, QString* error)
{
    // The entry point's type must stay the one the program looks it up as.
    static_assert(std::is_same_v<decltype(&arvelo_connect_pulse_audio), platform::ConnectPulseAudioFn>);
    return platform::PulseAudioBackend::Connect(timeoutMs, error).release();
}
