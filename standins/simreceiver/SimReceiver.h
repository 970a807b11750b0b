#pragma once
// A simulated receiver behind radiolink's HID transport seam, speaking the receiver's framed
// protocol frame by frame: requests on channel 0 are answered on channel 1 (kind 1, the status
// query, built in; other kinds through SetRequestHandler), and on the device channels (2, the
// receiver itself, and 3, its paired device) it answers RCSP commands and takes part in the
// mutual authentication. Faults can be switched on at any time (SetFaults).
//
//   simreceiver::SimReceiver sim(authConfig);
//   auto ex = radiolink::Executor::Create(sim.OpenTransport(), timing);
//
// The receiver must outlive every transport it handed out. Handlers run on the I/O thread of
// the executor, one at a time, under the receiver's lock: they must not call its methods, and
// answer through their results instead (RcspReply::followUps, ReplyHandler's frames).

#include "Auth.h"
#include "HidTransport.h"
#include "radiolink_sim.h"

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace simreceiver {

using Bytes = std::vector<uint8_t>;

struct Frame {
    int channel = 0;
    int kind = 0;
    Bytes payload;
};

struct RcspReply {
    uint8_t status = 0;
    Bytes payload;
    std::vector<Frame> followUps; // sent after the reply (the device's own requests)
};

struct Faults {
    bool silent = false;          // answers nothing at all
    std::vector<int> silentKinds; // receiver requests of these kinds go unanswered
    int sequenceOffset = 0;       // added to the sequence number of RCSP replies
    int opcodeOffset = 0;         // added to the opcode of RCSP replies
    bool badAuthAnswer = false;   // the answer to the library's challenge is wrong
    size_t challengeLength = 17;  // length of the receiver's own challenge message
    int replyStatus = -1;         // status byte of RCSP replies (-1: the handler's)
    size_t reportData = 64;       // under 64: short input reports of this many bytes split frames
    bool mergeFrames = false;     // the frames of one answer share input reports
    Bytes garbage;                // sent in front of every frame
    enum class Length { Good, Zero, Huge, WrongEnd } length = Length::Good;
    int answerDelayMs = 0;   // answers become readable this long after the request
    int writeDelayMs = 0;    // every output report is taken only after this long
    bool failWrites = false; // output reports are refused
    bool pacing = false;     // at most one report per millisecond each way
};

class SimReceiver {
public:
    // The path the receiver answers to when it is put behind radiolink's transport opener.
    static constexpr const char* kPath
        = "\\\\?\\hid#vid_35de&pid_5a01&mi_02#sim0#{4d1e55b2-f16f-11cf-88cb-001111000030}";

    explicit SimReceiver(const radiolink::AuthConfig& auth);
    ~SimReceiver();
    SimReceiver(const SimReceiver&) = delete;
    SimReceiver& operator=(const SimReceiver&) = delete;

    std::unique_ptr<radiolink::HidTransport> OpenTransport();
    // Puts the receiver behind radiolink's opener for kPath (CreateExecutorHandle); Detach undoes it.
    void AttachAsOpener();
    static void DetachOpener();
    // The same through the library's C simulation hook, for a program that links the shared
    // library: pass this to radiolink_set_transport_hooks (the receiver lists itself as kPath).
    const RadiolinkTransportHooks* Hooks() const { return &m_hooks; }
    // What the hooks list for the receiver's interface (read when the hooks are installed).
    void SetListedInterface(std::string hardwareId, std::string name);

    void SetFaults(const Faults& faults);
    Faults GetFaults() const;
    void ChangeFaults(const std::function<void(Faults&)>& change); // e.g. [](Faults& f) { f.silent = true; }

    // The payload of the status answer (kind 1); 11 bytes with status 0 unless set.
    void SetStatusPayload(Bytes payload);
    // A receiver request of this kind (channel 0): the answer payload, or none for silence.
    using RequestHandler = std::function<std::optional<Bytes>(const Bytes& payload)>;
    void SetRequestHandler(int kind, RequestHandler handler);
    // An RCSP command on a device channel: the reply, or none for silence. Without a handler
    // every command gets status 0 and the payload 00.
    using CommandHandler = std::function<std::optional<RcspReply>(uint8_t opcode, const Bytes& payload)>;
    void SetCommandHandler(int channel, CommandHandler handler);
    // An RCSP reply the library sent on a device channel (its answer to the device's own
    // request): the frames the device sends next.
    using ReplyHandler = std::function<std::vector<Frame>(uint8_t opcode, uint8_t sequence, const Bytes& payload)>;
    void SetReplyHandler(int channel, ReplyHandler handler);

    // Device-initiated traffic, sent as the faults say.
    void SendFrame(int channel, int kind, const Bytes& payload);
    void SendFrames(std::vector<Frame> frames); // together: with mergeFrames they share reports
    // One input report carrying exactly these data bytes (zero-filled to 64).
    void SendRawReport(const Bytes& data);
    void Unplug();

    // What arrived: every whole frame, and every output report as written.
    std::vector<Frame> ReceivedFrames() const;
    std::vector<Bytes> WrittenReports() const;
    size_t InputReportCount() const; // input reports queued so far
    // The library answered this channel's challenge correctly.
    bool LibraryAuthenticated(int channel) const;

    // Frame bytes of a transport frame, as the receiver builds them (faults not applied).
    static Bytes BuildFrame(int channel, int kind, const Bytes& payload);

private:
    class Transport;
    friend class Transport;
    using Clock = std::chrono::steady_clock;

    struct Report {
        Clock::time_point due;
        Bytes bytes; // 65 bytes, report id first
    };

    radiolink::TransportRead Read(uint8_t* buffer, size_t capacity, size_t& received, int timeoutMs);
    radiolink::TransportWrite Write(const uint8_t* report, size_t length, int timeoutMs);
    void Wake();
    void Abort();

    void TakeReport(const Bytes& report);         // under m_mutex
    void HandleFrame(const Frame& frame);         // under m_mutex
    void HandleDeviceMessage(const Frame& frame); // under m_mutex
    void Queue(std::vector<Frame> frames);        // under m_mutex
    Bytes FaultyFrame(const Frame& frame) const;  // under m_mutex

    radiolink::AuthConfig m_auth;
    std::string m_hardwareId = "HID\\VID_35DE&PID_5A01&MI_02";
    std::string m_name = "Simulated receiver";
    RadiolinkSimInterface m_interface{};
    RadiolinkTransportHooks m_hooks{};
    mutable std::mutex m_mutex;
    std::condition_variable m_cv;
    Faults m_faults;
    Bytes m_status;
    std::map<int, RequestHandler> m_requests;
    std::map<int, CommandHandler> m_commands;
    std::map<int, ReplyHandler> m_replies;
    std::deque<Report> m_input;
    Clock::time_point m_lastInput{};
    Bytes m_assembly;
    std::vector<Frame> m_received;
    std::vector<Bytes> m_written;
    size_t m_inputCount = 0;
    std::map<int, Bytes> m_ownChallenge;
    std::map<int, bool> m_authenticated;
    std::mt19937 m_random{0x5EED};
    bool m_woken = false;
    bool m_aborted = false;
    bool m_unplugged = false;
};

} // namespace simreceiver
