#include "SimReceiver.h"

#include <algorithm>
#include <string>

namespace simreceiver {

using radiolink::TransportRead;
using radiolink::TransportWrite;

class SimReceiver::Transport : public radiolink::HidTransport {
public:
    explicit Transport(SimReceiver& sim) : m_sim(sim) {}
    TransportRead Read(uint8_t* buffer, size_t capacity, size_t& received, int timeoutMs) override
    {
        return m_sim.Read(buffer, capacity, received, timeoutMs);
    }
    TransportWrite Write(const uint8_t* report, size_t length, int timeoutMs) override
    {
        return m_sim.Write(report, length, timeoutMs);
    }
    void Wake() override { m_sim.Wake(); }
    void Abort() override { m_sim.Abort(); }

private:
    SimReceiver& m_sim;
};

namespace {

radiolink::HidTransport* ConnectionOf(void* c) { return static_cast<radiolink::HidTransport*>(c); }

} // namespace

SimReceiver::SimReceiver(const radiolink::AuthConfig& auth) : m_auth(auth), m_status(11, 0)
{
    m_interface = {m_hardwareId.c_str(), kPath, m_name.c_str()};
    m_hooks.user = this;
    m_hooks.interfaceCount = 1;
    m_hooks.interfaces = &m_interface;
    m_hooks.open = [](void* user, const char* path) -> void* {
        if (!path || std::string(path) != kPath)
            return nullptr;
        return static_cast<SimReceiver*>(user)->OpenTransport().release();
    };
    m_hooks.read = [](void* c, uint8_t* buffer, int capacity, int* received, int timeoutMs) {
        size_t got = 0;
        const auto r = ConnectionOf(c)->Read(buffer, static_cast<size_t>(std::max(capacity, 0)), got, timeoutMs);
        *received = static_cast<int>(got);
        return r == TransportRead::Report ? int(RadiolinkReadReport)
               : r == TransportRead::Gone ? int(RadiolinkReadGone)
                                          : int(RadiolinkReadIdle);
    };
    m_hooks.write = [](void* c, const uint8_t* report, int length, int timeoutMs) {
        switch (ConnectionOf(c)->Write(report, static_cast<size_t>(std::max(length, 0)), timeoutMs)) {
        case TransportWrite::Written: return int(RadiolinkWriteWritten);
        case TransportWrite::TimedOut: return int(RadiolinkWriteTimedOut);
        case TransportWrite::Aborted: return int(RadiolinkWriteAborted);
        case TransportWrite::Failed: break;
        }
        return int(RadiolinkWriteFailed);
    };
    m_hooks.wake = [](void* c) { ConnectionOf(c)->Wake(); };
    m_hooks.abort = [](void* c) { ConnectionOf(c)->Abort(); };
    m_hooks.close = [](void* c) { delete ConnectionOf(c); };
}

SimReceiver::~SimReceiver() = default;

std::unique_ptr<radiolink::HidTransport> SimReceiver::OpenTransport()
{
    std::lock_guard lock(m_mutex);
    if (m_unplugged)
        return nullptr;
    m_aborted = false;
    m_woken = false;
    return std::make_unique<Transport>(*this);
}

void SimReceiver::SetListedInterface(std::string hardwareId, std::string name)
{
    m_hardwareId = std::move(hardwareId);
    m_name = std::move(name);
    m_interface.hardwareId = m_hardwareId.c_str();
    m_interface.name = m_name.c_str();
}

void SimReceiver::AttachAsOpener()
{
    radiolink::SetTransportOpener([this](const std::string& path) -> std::unique_ptr<radiolink::HidTransport> {
        if (path != kPath)
            return nullptr;
        return OpenTransport();
    });
}

void SimReceiver::DetachOpener() { radiolink::SetTransportOpener({}); }

void SimReceiver::SetFaults(const Faults& faults)
{
    std::lock_guard lock(m_mutex);
    m_faults = faults;
    m_faults.reportData = std::clamp<size_t>(m_faults.reportData, 1, 64);
}

void SimReceiver::ChangeFaults(const std::function<void(Faults&)>& change)
{
    Faults faults = GetFaults();
    change(faults);
    SetFaults(faults);
}

Faults SimReceiver::GetFaults() const
{
    std::lock_guard lock(m_mutex);
    return m_faults;
}

void SimReceiver::SetStatusPayload(Bytes payload)
{
    std::lock_guard lock(m_mutex);
    m_status = std::move(payload);
}

void SimReceiver::SetRequestHandler(int kind, RequestHandler handler)
{
    std::lock_guard lock(m_mutex);
    m_requests[kind] = std::move(handler);
}

void SimReceiver::SetCommandHandler(int channel, CommandHandler handler)
{
    std::lock_guard lock(m_mutex);
    m_commands[channel] = std::move(handler);
}

void SimReceiver::SetReplyHandler(int channel, ReplyHandler handler)
{
    std::lock_guard lock(m_mutex);
    m_replies[channel] = std::move(handler);
}

void SimReceiver::SendFrame(int channel, int kind, const Bytes& payload)
{
    std::lock_guard lock(m_mutex);
    Queue({Frame{channel, kind, payload}});
    m_cv.notify_all();
}

void SimReceiver::SendFrames(std::vector<Frame> frames)
{
    std::lock_guard lock(m_mutex);
    Queue(std::move(frames));
    m_cv.notify_all();
}

void SimReceiver::SendRawReport(const Bytes& data)
{
    std::lock_guard lock(m_mutex);
    Bytes report(65, 0);
    std::copy_n(data.begin(), std::min<size_t>(64, data.size()), report.begin() + 1);
    m_input.push_back(Report{Clock::now(), std::move(report)});
    m_cv.notify_all();
}

void SimReceiver::Unplug()
{
    std::lock_guard lock(m_mutex);
    m_unplugged = true;
    m_cv.notify_all();
}

std::vector<Frame> SimReceiver::ReceivedFrames() const
{
    std::lock_guard lock(m_mutex);
    return m_received;
}

std::vector<Bytes> SimReceiver::WrittenReports() const
{
    std::lock_guard lock(m_mutex);
    return m_written;
}

size_t SimReceiver::InputReportCount() const
{
    std::lock_guard lock(m_mutex);
    return m_inputCount;
}

bool SimReceiver::LibraryAuthenticated(int channel) const
{
    std::lock_guard lock(m_mutex);
    auto it = m_authenticated.find(channel);
    return it != m_authenticated.end() && it->second;
}

Bytes SimReceiver::BuildFrame(int channel, int kind, const Bytes& payload)
{
    const size_t length = payload.size() + 1;
    Bytes f = {0x4A,
               0x4C,
               static_cast<uint8_t>(channel << 4),
               0x00,
               static_cast<uint8_t>(length >> 8),
               static_cast<uint8_t>(length & 0xFF),
               static_cast<uint8_t>(kind)};
    f.insert(f.end(), payload.begin(), payload.end());
    f.push_back(0xED);
    return f;
}

TransportRead SimReceiver::Read(uint8_t* buffer, size_t capacity, size_t& received, int timeoutMs)
{
    received = 0;
    std::unique_lock lock(m_mutex);
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        if (m_aborted)
            return TransportRead::Idle;
        if (m_unplugged)
            return TransportRead::Gone;
        if (m_woken) {
            m_woken = false;
            return TransportRead::Idle;
        }
        const auto now = Clock::now();
        if (!m_input.empty() && m_input.front().due <= now) {
            const Bytes& r = m_input.front().bytes;
            received = std::min(capacity, r.size());
            std::copy_n(r.begin(), received, buffer);
            m_input.pop_front();
            return TransportRead::Report;
        }
        if (now >= deadline)
            return TransportRead::Idle;
        auto until = deadline;
        if (!m_input.empty())
            until = std::min(until, m_input.front().due);
        m_cv.wait_until(lock, until);
    }
}

TransportWrite SimReceiver::Write(const uint8_t* report, size_t length, int timeoutMs)
{
    std::unique_lock lock(m_mutex);
    if (m_unplugged || m_faults.failWrites)
        return TransportWrite::Failed;
    const int delayMs = m_faults.writeDelayMs + (m_faults.pacing ? 1 : 0);
    if (delayMs > 0) {
        const auto start = Clock::now();
        const auto done = start + std::chrono::milliseconds(delayMs);
        const auto limit = start + std::chrono::milliseconds(timeoutMs);
        const auto until = std::min(done, limit);
        while (!m_aborted && !m_unplugged && Clock::now() < until)
            m_cv.wait_until(lock, until);
        if (m_aborted)
            return TransportWrite::Aborted;
        if (m_unplugged)
            return TransportWrite::Failed;
        if (done > limit)
            return TransportWrite::TimedOut;
    }
    TakeReport(Bytes(report, report + length));
    m_cv.notify_all();
    return TransportWrite::Written;
}

void SimReceiver::Wake()
{
    std::lock_guard lock(m_mutex);
    m_woken = true;
    m_cv.notify_all();
}

void SimReceiver::Abort()
{
    std::lock_guard lock(m_mutex);
    m_aborted = true;
    m_cv.notify_all();
}

void SimReceiver::TakeReport(const Bytes& report)
{
    m_written.push_back(report);
    if (report.size() < 2)
        return;
    // Every frame the library sends starts a report of its own; the rest of its last report is padding.
    if (m_assembly.empty() && (report.size() < 3 || report[1] != 0x4A || report[2] != 0x4C))
        return;
    m_assembly.insert(m_assembly.end(), report.begin() + 1, report.end());
    if (m_assembly.size() < 7)
        return;
    const size_t total = ((size_t(m_assembly[4]) << 8) | m_assembly[5]) + 7;
    if (m_assembly.size() < total)
        return;
    Frame frame;
    frame.channel = m_assembly[2] >> 4;
    frame.kind = m_assembly[6];
    const bool good = total >= 8 && m_assembly[total - 1] == 0xED;
    if (good)
        frame.payload.assign(m_assembly.begin() + 7, m_assembly.begin() + static_cast<std::ptrdiff_t>(total - 1));
    m_assembly.clear();
    if (good)
        HandleFrame(frame);
}

void SimReceiver::HandleFrame(const Frame& frame)
{
    m_received.push_back(frame);
    if (frame.channel == 0) {
        if (std::find(m_faults.silentKinds.begin(), m_faults.silentKinds.end(), frame.kind)
            != m_faults.silentKinds.end())
            return;
        std::optional<Bytes> answer;
        auto handler = m_requests.find(frame.kind);
        if (handler != m_requests.end() && handler->second)
            answer = handler->second(frame.payload);
        else if (frame.kind == 1)
            answer = m_status;
        if (answer)
            Queue({Frame{1, frame.kind, *answer}});
        return;
    }
    if (frame.channel != 1 && frame.kind == 0)
        HandleDeviceMessage(frame);
}

void SimReceiver::HandleDeviceMessage(const Frame& frame)
{
    const Bytes& p = frame.payload;
    if (p.size() >= 9 && p[0] == 0xFE && p[1] == 0xDC && p[2] == 0xBA) {
        const size_t l = (size_t(p[5]) << 8) | p[6];
        if (l + 8 > p.size() || p[l + 7] != 0xEF)
            return;
        if ((p[3] & 0x80) == 0) {
            auto handler = m_replies.find(frame.channel);
            if (l >= 2 && handler != m_replies.end() && handler->second)
                Queue(
                    handler->second(p[4], p[8], Bytes(p.begin() + 9, p.begin() + static_cast<std::ptrdiff_t>(7 + l))));
            return;
        }
        if (l < 1)
            return;
        const uint8_t opcode = p[4];
        const uint8_t sequence = p[7];
        const Bytes args(p.begin() + 8, p.begin() + static_cast<std::ptrdiff_t>(7 + l));
        std::optional<RcspReply> reply = RcspReply{0, {0x00}, {}};
        auto handler = m_commands.find(frame.channel);
        if (handler != m_commands.end() && handler->second)
            reply = handler->second(opcode, args);
        if (!reply)
            return;
        const uint8_t status = m_faults.replyStatus >= 0 ? static_cast<uint8_t>(m_faults.replyStatus) : reply->status;
        const size_t rl = reply->payload.size() + 2;
        Bytes r = {0xFE,
                   0xDC,
                   0xBA,
                   0x00,
                   static_cast<uint8_t>(opcode + m_faults.opcodeOffset),
                   static_cast<uint8_t>(rl >> 8),
                   static_cast<uint8_t>(rl & 0xFF),
                   status,
                   static_cast<uint8_t>(sequence + m_faults.sequenceOffset)};
        r.insert(r.end(), reply->payload.begin(), reply->payload.end());
        r.push_back(0xEF);
        std::vector<Frame> out{Frame{frame.channel, 0, r}};
        out.insert(out.end(), reply->followUps.begin(), reply->followUps.end());
        Queue(std::move(out));
        return;
    }
    if (p.empty())
        return;
    Bytes message;
    switch (p[0]) {
    case 0x00: // the library's challenge: answer it
        if (p.size() != 17)
            return;
        message.assign(17, 0x01);
        radiolink::ComputeAuthResponse(m_auth, p.data() + 1, message.data() + 1);
        if (m_faults.badAuthAnswer)
            message[5] ^= 0x10;
        break;
    case 0x02: // the library's confirmation: now the receiver's own challenge
        if (p.size() != 5 || !std::equal(m_auth.confirmation.begin(), m_auth.confirmation.end(), p.begin() + 1))
            return;
        message.assign(17, 0x00);
        for (size_t i = 1; i < 17; ++i)
            message[i] = static_cast<uint8_t>(m_random());
        m_ownChallenge[frame.channel] = message;
        message.resize(m_faults.challengeLength);
        break;
    case 0x01: { // the library's answer to that challenge
        auto own = m_ownChallenge.find(frame.channel);
        if (own == m_ownChallenge.end() || p.size() != 17)
            return;
        uint8_t expected[16];
        radiolink::ComputeAuthResponse(m_auth, own->second.data() + 1, expected);
        m_ownChallenge.erase(own);
        if (!std::equal(expected, expected + 16, p.begin() + 1))
            return;
        m_authenticated[frame.channel] = true;
        message = {0x02};
        message.insert(message.end(), m_auth.confirmation.begin(), m_auth.confirmation.end());
        break;
    }
    default: return;
    }
    Queue({Frame{frame.channel, 0, message}});
}

Bytes SimReceiver::FaultyFrame(const Frame& frame) const
{
    Bytes f = BuildFrame(frame.channel, frame.kind, frame.payload);
    switch (m_faults.length) {
    case Faults::Length::Zero:
        f[4] = 0;
        f[5] = 0;
        break;
    case Faults::Length::Huge:
        f[4] = 0xFF;
        f[5] = 0xFF;
        break;
    case Faults::Length::WrongEnd: f.back() = 0x00; break;
    case Faults::Length::Good: break;
    }
    Bytes out = m_faults.garbage;
    out.insert(out.end(), f.begin(), f.end());
    return out;
}

void SimReceiver::Queue(std::vector<Frame> frames)
{
    if (m_faults.silent || m_unplugged)
        return;
    std::vector<Bytes> streams;
    for (const Frame& f : frames) {
        Bytes bytes = FaultyFrame(f);
        if (m_faults.mergeFrames && !streams.empty())
            streams.back().insert(streams.back().end(), bytes.begin(), bytes.end());
        else
            streams.push_back(std::move(bytes));
    }
    auto due = Clock::now() + std::chrono::milliseconds(m_faults.answerDelayMs);
    for (const Bytes& stream : streams) {
        for (size_t at = 0; at < stream.size(); at += m_faults.reportData) {
            // Short reports carry only their bytes: zero padding would become part of the frame.
            const size_t n = std::min(m_faults.reportData, stream.size() - at);
            Bytes report(m_faults.reportData < 64 ? n + 1 : 65, 0);
            std::copy_n(stream.begin() + static_cast<std::ptrdiff_t>(at), n, report.begin() + 1);
            if (m_faults.pacing)
                due = std::max(due, m_lastInput + std::chrono::milliseconds(1));
            m_lastInput = due;
            m_input.push_back(Report{due, std::move(report)});
            ++m_inputCount;
        }
    }
}

} // namespace simreceiver
