#include "platform/PulseAudioModule.h"

#include "platform/pulse/PulseAudioBackend.h"

#include <QString>

#include <type_traits>

extern "C" __attribute__((visibility("default"))) platform::AudioEndpointBackend* arvelo_start_pulse_audio(
    QString* error)
{
    // The entry point's type must stay the one the program looks it up as.
    static_assert(std::is_same_v<decltype(&arvelo_start_pulse_audio), platform::StartPulseAudioFn>);
    return platform::PulseAudioBackend::Start(error).release();
}
