#pragma once
// A receiver and its paired devices as an update sees them, played on a SimReceiver: the online
// list, connect / disconnect / authorised notices, firmware check data, and per channel the
// update target (attributes, region, inquiry, loader and main transfer pulled by the device,
// results, mode switch, restart with drop-out and reappearance). Installs its own handlers.
//
//   simreceiver::SimReceiver sim(auth);
//   simreceiver::SimUpdateModel model(sim);
//   model.AddDevice({.channel = 3, .name = "Mouse"});
//   model.SetTarget(3, {.imageLength = image.size()});
//   ... run the update ...; model.Received(3) == image

#include "SimReceiver.h"

#include <array>
#include <functional>
#include <mutex>
#include <string>

namespace simreceiver {

struct SimDevice {
    int channel = 3;
    std::array<uint8_t, 6> address{0x11, 0x22, 0x33, 0x44, 0x55, 0x66};
    std::string name = "Simulated device";
    bool authenticated = false; // the receiver vouches for it: no authentication exchange
    uint8_t selector = 0;
    std::array<uint8_t, 6> check{};
};

struct SimUpdateTarget {
    size_t imageLength = 0; // what the device pulls (announced in its 0xE8 notice)
    bool directUpdate = true;
    bool needsLoader = false;
    uint8_t method = 2;
    bool blockedAfterLoader = false; // reports itself blocked once back from the loader pass
    uint32_t regionOffset = 0;
    uint16_t regionLength = 0;
    uint8_t inquiryStatus = 0;
    uint8_t loaderResult = 0x80;
    uint8_t finalResult = 0;
    uint16_t chunk = 512;          // bytes per 0xE5 request
    bool answerSwitch = false;     // the mode switch gets a reply (else silence)
    bool refuseUpdateMode = false; // 0xE3 goes unanswered
    int absentQueries = 1;         // list queries it stays away after a restart (once connected)
    bool neverReturns = false;
};

class SimUpdateModel {
public:
    explicit SimUpdateModel(SimReceiver& sim);
    SimUpdateModel(const SimUpdateModel&) = delete;
    SimUpdateModel& operator=(const SimUpdateModel&) = delete;

    void AddDevice(const SimDevice& device);
    void SetTarget(int channel, const SimUpdateTarget& target);
    // Status byte of the receiver's status answer (non-zero: switched by a loader pass).
    void SetReceiverStatus(uint8_t status);
    // Told the channel of each restart as it happens, so a watcher needs no polling. Runs on the
    // library's I/O thread under the model's lock: it must not call the model (post instead).
    // Once this returns with an empty function, no call is running or will come.
    void SetRestartObserver(std::function<void(int channel)> observer);

    // The image as the device received it (pieces placed at their offsets).
    Bytes Received(int channel) const;
    int ListQueries() const;
    int Restarts(int channel) const;
    bool Switched(int channel) const;

private:
    struct Channel {
        SimUpdateTarget target;
        enum class Phase { Idle, Loader, LoaderDone, Main, MainDone } phase = Phase::Idle;
        Bytes received;
        uint32_t next = 0; // offset of the next request
        uint8_t deviceSeq = 0x40;
        bool switched = false;
        bool awaitingConnect = false;
        int absentLeft = 0; // list queries it still stays away; -1 for good
        int restarts = 0;
    };

    std::optional<Bytes> List();
    std::optional<RcspReply> Command(int channel, uint8_t opcode, const Bytes& payload);
    std::vector<Frame> AfterAnswer(int channel, uint8_t opcode, const Bytes& payload);
    Frame DeviceCommand(int channel, Channel& c, uint8_t opcode, const Bytes& args);
    std::vector<Frame> NextRequest(int channel, Channel& c);
    void GoAway(Channel& c, bool untilConnected);
    Channel& ChannelOf(int channel);

    SimReceiver& m_sim;
    mutable std::mutex m_mutex;
    std::vector<SimDevice> m_devices;
    std::map<int, Channel> m_channels;
    int m_listQueries = 0;
    std::function<void(int)> m_restartObserver;
};

} // namespace simreceiver
