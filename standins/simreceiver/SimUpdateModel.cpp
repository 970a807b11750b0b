#include "SimUpdateModel.h"

#include <algorithm>

namespace simreceiver {

namespace {

Bytes BigEndian32(uint32_t v)
{
    return {static_cast<uint8_t>(v >> 24), static_cast<uint8_t>(v >> 16), static_cast<uint8_t>(v >> 8),
            static_cast<uint8_t>(v)};
}

RcspReply Ok(Bytes payload = {0x00}) { return RcspReply{0, std::move(payload), {}}; }

} // namespace

SimUpdateModel::SimUpdateModel(SimReceiver& sim) : m_sim(sim)
{
    m_sim.SetRequestHandler(2, [this](const Bytes&) { return List(); });
    m_sim.SetRequestHandler(4, [this](const Bytes& p) -> std::optional<Bytes> {
        std::lock_guard lock(m_mutex);
        if (p.size() != 8)
            return Bytes{0x01};
        Channel& c = ChannelOf(p[0]);
        c.awaitingConnect = false;
        return Bytes{0x00};
    });
    m_sim.SetRequestHandler(5, [](const Bytes& p) -> std::optional<Bytes> {
        return Bytes{p.size() == 1 ? uint8_t(0) : uint8_t(1)};
    });
    m_sim.SetRequestHandler(6, [](const Bytes&) -> std::optional<Bytes> { return Bytes{0x00}; });
    m_sim.SetRequestHandler(9, [this](const Bytes& p) -> std::optional<Bytes> {
        std::lock_guard lock(m_mutex);
        Bytes answer;
        for (size_t i = 3; i < p.size(); ++i) {
            auto d = std::find_if(m_devices.begin(), m_devices.end(),
                                  [&](const SimDevice& s) { return s.selector == p[i]; });
            answer.push_back(static_cast<uint8_t>(i - 3));
            if (d != m_devices.end())
                answer.insert(answer.end(), d->check.begin(), d->check.end());
            else
                answer.insert(answer.end(), 6, 0);
        }
        return answer;
    });
}

SimUpdateModel::Channel& SimUpdateModel::ChannelOf(int channel) { return m_channels[channel]; }

void SimUpdateModel::AddDevice(const SimDevice& device)
{
    {
        std::lock_guard lock(m_mutex);
        m_devices.push_back(device);
        ChannelOf(device.channel);
    }
    const int channel = device.channel;
    m_sim.SetCommandHandler(channel, [this, channel](uint8_t opcode, const Bytes& payload) {
        return Command(channel, opcode, payload);
    });
    m_sim.SetReplyHandler(channel, [this, channel](uint8_t opcode, uint8_t, const Bytes& payload) {
        return AfterAnswer(channel, opcode, payload);
    });
}

void SimUpdateModel::SetTarget(int channel, const SimUpdateTarget& target)
{
    std::lock_guard lock(m_mutex);
    ChannelOf(channel).target = target;
}

void SimUpdateModel::SetReceiverStatus(uint8_t status)
{
    Bytes payload(11, 0);
    payload[10] = status;
    m_sim.SetStatusPayload(payload);
}

void SimUpdateModel::SetRestartObserver(std::function<void(int channel)> observer)
{
    std::lock_guard lock(m_mutex);
    m_restartObserver = std::move(observer);
}

Bytes SimUpdateModel::Received(int channel) const
{
    std::lock_guard lock(m_mutex);
    auto it = m_channels.find(channel);
    return it == m_channels.end() ? Bytes{} : it->second.received;
}

int SimUpdateModel::ListQueries() const
{
    std::lock_guard lock(m_mutex);
    return m_listQueries;
}

int SimUpdateModel::Restarts(int channel) const
{
    std::lock_guard lock(m_mutex);
    auto it = m_channels.find(channel);
    return it == m_channels.end() ? 0 : it->second.restarts;
}

bool SimUpdateModel::Switched(int channel) const
{
    std::lock_guard lock(m_mutex);
    auto it = m_channels.find(channel);
    return it != m_channels.end() && it->second.switched;
}

std::optional<Bytes> SimUpdateModel::List()
{
    std::lock_guard lock(m_mutex);
    ++m_listQueries;
    Bytes answer = {static_cast<uint8_t>(m_devices.size())};
    for (const SimDevice& d : m_devices) {
        Channel& c = ChannelOf(d.channel);
        bool online = !c.awaitingConnect && c.absentLeft == 0;
        if (!c.awaitingConnect && c.absentLeft > 0)
            --c.absentLeft;
        const uint8_t flags = static_cast<uint8_t>((online ? 0x01 : 0x00) | (d.authenticated ? 0x02 : 0x00));
        answer.push_back(static_cast<uint8_t>(d.channel));
        answer.push_back(flags);
        answer.insert(answer.end(), d.address.begin(), d.address.end());
        const size_t n = std::min<size_t>(d.name.size(), 255);
        answer.push_back(static_cast<uint8_t>(n));
        answer.insert(answer.end(), d.name.begin(), d.name.begin() + static_cast<std::ptrdiff_t>(n));
        answer.push_back(d.selector);
    }
    return answer;
}

void SimUpdateModel::GoAway(Channel& c, bool untilConnected)
{
    c.awaitingConnect = untilConnected;
    c.absentLeft = c.target.neverReturns ? -1 : c.target.absentQueries;
}

Frame SimUpdateModel::DeviceCommand(int channel, Channel& c, uint8_t opcode, const Bytes& args)
{
    const size_t l = args.size() + 1;
    Bytes f = {0xFE,         0xDC, 0xBA, 0xC0, opcode, static_cast<uint8_t>(l >> 8), static_cast<uint8_t>(l & 0xFF),
               c.deviceSeq++};
    f.insert(f.end(), args.begin(), args.end());
    f.push_back(0xEF);
    return Frame{channel, 0, std::move(f)};
}

std::vector<Frame> SimUpdateModel::NextRequest(int channel, Channel& c)
{
    const uint32_t total = static_cast<uint32_t>(c.target.imageLength);
    const uint32_t left = total > c.next ? total - c.next : 0;
    const uint16_t length = static_cast<uint16_t>(std::min<uint32_t>(left, c.target.chunk));
    Bytes args = left == 0 ? BigEndian32(0) : BigEndian32(c.next);
    args.push_back(static_cast<uint8_t>(length >> 8));
    args.push_back(static_cast<uint8_t>(length & 0xFF));
    return {DeviceCommand(channel, c, 0xE5, args)};
}

std::optional<RcspReply> SimUpdateModel::Command(int channel, uint8_t opcode, const Bytes& payload)
{
    std::lock_guard lock(m_mutex);
    Channel& c = ChannelOf(channel);
    const SimUpdateTarget& t = c.target;
    auto startTransfer = [&](Channel::Phase phase) {
        c.phase = phase;
        c.next = 0;
        c.received.clear();
        Bytes notice = BigEndian32(static_cast<uint32_t>(t.imageLength));
        return DeviceCommand(channel, c, 0xE8, notice);
    };
    switch (opcode) {
    case 0x03: {
        const bool blocked = t.blockedAfterLoader && c.switched;
        return Ok({0x04, 0x08, uint8_t(t.directUpdate ? 1 : 0), uint8_t(t.needsLoader ? 1 : 0), t.method, 0x02, 0x09,
                   uint8_t(blocked ? 0 : 1)});
    }
    case 0xE1: {
        Bytes region = BigEndian32(t.regionOffset);
        region.push_back(static_cast<uint8_t>(t.regionLength >> 8));
        region.push_back(static_cast<uint8_t>(t.regionLength & 0xFF));
        return Ok(region);
    }
    case 0xE2: {
        RcspReply reply = Ok({t.inquiryStatus});
        // A device that must first replace its loader starts pulling at once.
        if (t.inquiryStatus == 0 && t.needsLoader && !t.directUpdate && !c.switched)
            reply.followUps.push_back(startTransfer(Channel::Phase::Loader));
        (void)payload;
        return reply;
    }
    case 0xE3: {
        if (t.refuseUpdateMode)
            return std::nullopt;
        RcspReply reply = Ok();
        reply.followUps.push_back(startTransfer(Channel::Phase::Main));
        return reply;
    }
    case 0xE6: return Ok({c.phase == Channel::Phase::LoaderDone ? t.loaderResult : t.finalResult});
    case 0x0B:
        c.switched = true;
        GoAway(c, channel != 2);
        if (!t.answerSwitch)
            return std::nullopt;
        return Ok();
    case 0xE7:
        ++c.restarts;
        GoAway(c, false);
        if (m_restartObserver)
            m_restartObserver(channel);
        return std::nullopt;
    default: return Ok();
    }
}

std::vector<Frame> SimUpdateModel::AfterAnswer(int channel, uint8_t opcode, const Bytes& payload)
{
    std::lock_guard lock(m_mutex);
    Channel& c = ChannelOf(channel);
    if (c.phase != Channel::Phase::Loader && c.phase != Channel::Phase::Main)
        return {};
    if (opcode == 0xE5) {
        if (payload.empty() && c.next >= c.target.imageLength) {
            c.phase = c.phase == Channel::Phase::Loader ? Channel::Phase::LoaderDone : Channel::Phase::MainDone;
            return {};
        }
        if (c.received.size() < c.next + payload.size())
            c.received.resize(c.next + payload.size());
        std::copy(payload.begin(), payload.end(), c.received.begin() + c.next);
        c.next += static_cast<uint32_t>(payload.size());
    } else if (opcode != 0xE8) {
        return {};
    }
    return NextRequest(channel, c);
}

} // namespace simreceiver
