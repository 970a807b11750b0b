#pragma once
// Audio endpoints of a PulseAudio server (PipeWire's pulse server too): sinks are playback
// endpoints, sources other than monitors are microphones. The endpoint's properties carry the
// USB key "vid_xxxx&pid_xxxx" made from device.vendor.id / device.product.id, the description,
// and the form factor from device.form_factor; the effects flag is kept here per endpoint, the
// server has none. Change events arrive on libpulse's thread.
// Endpoints, volumes, mutes and defaults are read from what the server last reported (its change
// events keep it current), so reads never wait; a change waits for the server's answer at most
// the call deadline (AudioEndpointBackend::Deadlines), and a server that then answers nothing
// for the stall window is dropped and connected again, as one that went away.
#include "platform/AudioEndpointBackend.h"

#include <memory>

namespace platform {

class PulseAudioBackend : public AudioEndpointBackend {
public:
    // The backend of the server the environment names (or the user's default one), returned at
    // once: the connection is made on libpulse's thread, and tried again until the server
    // answers. Every call fails with kAudioNoServer until then, and the service listeners are
    // told when it gets through. Null (with the reason) only when libpulse's loop cannot run.
    static std::unique_ptr<PulseAudioBackend> Start(QString* error = nullptr);
    // Start, then waits up to timeoutMs for the answer; null when none came. For callers that
    // may wait, never the user-interface thread.
    static std::unique_ptr<PulseAudioBackend> Connect(int timeoutMs = 3000, QString* error = nullptr);
    ~PulseAudioBackend() override;

    // The server answers now.
    bool IsConnected() const;

    // Ends the connection and libpulse's thread.
    void Shutdown() override;

    AudioResult InitializeThread() override;
    void UninitializeThread() override;
    AudioResult CreateEnumerator(std::unique_ptr<AudioDeviceEnumerator>& enumerator) override;
    AudioResult CreatePolicyConfig(std::unique_ptr<AudioPolicyConfig>& policy) override;
    // The server has no endpoint registry: every lookup finds nothing.
    AudioResult RegistrySubkeys(AudioFlow flow, QStringList& names) override;
    AudioResult RegistryReadText(AudioFlow flow, const QString& subkey, const QString& valueName,
                                 QString& text) override;
    AudioResult RegistryReadNumber(AudioFlow flow, const QString& subkey, const QString& valueName,
                                   std::uint32_t& number) override;

    // PipeWire's session manager puts back what it remembers of an endpoint some milliseconds
    // after it appears: a volume or mute set before that would be undone. Such a set is held
    // (the call returns at once) and made once the endpoint settled: a margin after the first
    // change the program did not make, or at the bound after it appeared when none comes.
    // A set of an endpoint with a change held for it (settling, under way, or carried through a
    // stall) is held in its place: the latest one is made.
    // A held change the server refuses, or one dropped (its endpoint went, the server went), is
    // said as a warning; after a refusal the endpoint's volume callbacks are told its values
    // again, as the server holds them. One held while the connection is dropped for a stall is
    // made on the next connection to the endpoint of that name, however long the server stays
    // stopped, once it settled there, or dropped when that is not listed within the bound
    // counted from the server's answer.
    // Zero for either: the shipped value.
    static void SetSettleWindowForTests(int boundMs, int marginMs);
    // How long a connection attempt waits for the server's answer; zero: the shipped 10 s.
    static void SetAnswerTimeoutForTests(int ms);

    // The endpoint id of a sink or source name, and back.
    static QString EndpointId(AudioFlow flow, const QString& name);
    static bool ParseEndpointId(const QString& id, AudioFlow& flow, QString& name);

    struct Shared;

private:
    explicit PulseAudioBackend(std::shared_ptr<Shared> shared);
    std::shared_ptr<Shared> m_shared;
};

} // namespace platform
