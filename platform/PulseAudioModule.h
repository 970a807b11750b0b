#pragma once
// The PulseAudio backend (platform/pulse) lives in a module of the program folder with libpulse
// and the codecs under it, loaded on the first AudioEndpointBackend::Instance(): a run that never
// asks for the system's endpoints (simulated devices, a test's own backend) does not map them.
#include "platform/AudioEndpointBackend.h"

#include <QString>

namespace platform {

// The module's one entry point, found by this name: the backend of the server the environment
// names (or the user's default one), returned at once while it connects and kept whether or not
// a server answers yet; null, with the reason in *error, only when it cannot run at all.
using StartPulseAudioFn = AudioEndpointBackend* (*)(QString* error);
inline constexpr char kPulseAudioModule[] = "libarvelo_pulse.so";
inline constexpr char kStartPulseAudioSymbol[] = "arvelo_start_pulse_audio";

} // namespace platform
