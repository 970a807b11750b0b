// The THX service stand-in as a process of its own, as the real service is one: the simulated
// run's THX headset with its store, served on the socket path given until SIGTERM (the program
// ending it, or the parent-death signal it arranges) or SIGINT.
//
//   thxstandin-service --socket <path> [--store <file>]
//
// Writes "LISTENING <path>" on standard output once the socket takes calls. With a store file the
// headset keeps what was set across runs, as the real service does: read at the start, written
// at the end.
#include "ThxStandIn.h"

#include "THXSDK/ThxProperty.h"

#include <QString>

#include <csignal>
#include <cstdio>
#include <cstring>
#include <string>

#include <pthread.h>

namespace {

// The simulated headset's properties as a configured service holds them; the endpoint ids are
// those of the headset's descriptor.
void FillSimulatedHeadset(thxstandin::ThxStandIn& service)
{
    const auto put = [&service](const std::string& endpoint, const std::string& id, bool on, float level = -1.0f) {
        service.Put(endpoint, level < 0 ? ThxProperty::Bool(id, on) : ThxProperty::Float(id, level));
    };
    const std::string render = "vid_35de&pid_4062&render", capture = "vid_35de&pid_4062&capture";
    put(render, "spatial_enabled", true);
    put(render, "upmix_enabled", false);
    put(render, "volume_leveling_enabled", true);
    put(render, "volume_leveling_level", false, 0.4f); // levels are fractions
    put(render, "bassboost_enabled", true);
    put(render, "bassboost_level", false, 0.55f);
    put(render, "voice_clarity_enabled", false);
    put(render, "voice_clarity_level", false, 0.3f);
    put(render, "eq_enabled", true);
    for (int n = 1; n <= 10; ++n)
        put(render, "eq_band_" + std::to_string(n) + "_gain_db", false, n % 3 == 0 ? 3.0f : 0.0f);
    // The multi-band equaliser: every band in use, flat, at its usual centre.
    put(render, "multi_eq_enabled", true);
    static const float kCentres[10] = {32, 63, 125, 250, 500, 1000, 2000, 4000, 8000, 16000};
    for (int n = 1; n <= 10; ++n) {
        const std::string band = "multi_eq_band_" + std::to_string(n);
        put(render, band + "_enabled", true);
        put(render, band + "_gain_db", false, 0.0f);
        put(render, band + "_freq", false, kCentres[n - 1]);
        put(render, band + "_q", false, 1.4f);
    }
    put(capture, "mic_eq_enabled", false);
    for (int n = 1; n <= 10; ++n)
        put(capture, "mic_eq_band_" + std::to_string(n) + "_gain_db", false, 0.0f);
    put(capture, "mic_preview_enabled", false);
    put(capture, "mic_noise_cancellation_enabled", true);
    put(capture, "mic_noise_cancellation_level", false, 0.5f);
    put(capture, "mic_high_pass_filter_enabled", false);
    put(capture, "mic_high_pass_filter_cutoff_freq", false, 100.0f);
    put(capture, "mic_voice_clarity_enabled", false);
    put(capture, "mic_voice_clarity_level", false, 0.5f);
    put(capture, "mic_volume_leveling_enabled", false);
    put(capture, "mic_volume_leveling_level", false, 0.5f);
    put(capture, "mic_voice_gate_enabled", false);
    put(capture, "mic_voice_gate_threshold", false, 0.2f);
}

} // namespace

int main(int argc, char** argv)
{
    const bool withStore = argc == 5 && std::strcmp(argv[3], "--store") == 0 && argv[4][0] != '\0';
    if ((argc != 3 && !withStore) || std::strcmp(argv[1], "--socket") != 0 || argv[2][0] == '\0') {
        std::fprintf(stderr, "usage: %s --socket <path> [--store <file>]\n", argv[0]);
        return 2;
    }
    const QString socketPath = QString::fromLocal8Bit(argv[2]);
    const QString storePath = withStore ? QString::fromLocal8Bit(argv[4]) : QString();

    // Blocked before the server starts its threads, so every thread inherits the mask and the
    // ending signal waits for the main thread, which stops the server and removes the socket.
    sigset_t ending;
    sigemptyset(&ending);
    sigaddset(&ending, SIGTERM);
    sigaddset(&ending, SIGINT);
    sigaddset(&ending, SIGHUP);
    pthread_sigmask(SIG_BLOCK, &ending, nullptr);

    thxstandin::ThxStandIn service;
    FillSimulatedHeadset(service);
    QString why;
    if (withStore && !service.LoadStore(storePath, &why))
        std::fprintf(stderr, "thxstandin-service: %s not read (%s); the headset starts as configured\n", argv[4],
                     qPrintable(why));
    if (!service.Start(socketPath)) {
        std::fprintf(stderr, "thxstandin-service: cannot listen on %s\n", argv[2]);
        return 1;
    }
    std::printf("LISTENING %s\n", argv[2]);
    std::fflush(stdout);

    int signal = 0;
    while (sigwait(&ending, &signal) != 0) {}
    service.Stop();
    if (withStore && !service.SaveStore(storePath, &why))
        std::fprintf(stderr, "thxstandin-service: %s not written: %s\n", argv[4], qPrintable(why));
    return 0;
}
