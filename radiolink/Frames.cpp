#include "Frames.h"

#include <algorithm>

namespace radiolink {

namespace {

void PutBe16(Bytes& out, size_t value)
{
    out.push_back(static_cast<uint8_t>((value >> 8) & 0xFF));
    out.push_back(static_cast<uint8_t>(value & 0xFF));
}

size_t Be16(const uint8_t* p) { return (static_cast<size_t>(p[0]) << 8) | p[1]; }

void Append(Bytes& out, const uint8_t* payload, size_t length)
{
    if (length > 0)
        out.insert(out.end(), payload, payload + length);
}

} // namespace

std::shared_ptr<WriteDataRequest> BuildTransportFrame(int channel, int kind, const uint8_t* payload, size_t length)
{
    if (length > kMaxTransportPayload)
        return nullptr;
    auto request = std::make_shared<WriteDataRequest>();
    Bytes& f = request->frame;
    f.reserve(length + kTransportOverhead);
    f.push_back(0x4A);
    f.push_back(0x4C);
    PutBe16(f, (static_cast<size_t>(channel) & 0x0F) << 12);
    PutBe16(f, length + 1);
    f.push_back(static_cast<uint8_t>(kind));
    Append(f, payload, length);
    f.push_back(kTransportEnd);
    return request;
}

std::shared_ptr<RcspCommand> BuildRcspCommand(uint8_t* sequenceCounter, uint8_t opcode, const uint8_t* payload,
                                              size_t length)
{
    if (length > kMaxRcspPayload)
        return nullptr;
    auto command = std::make_shared<RcspCommand>();
    const uint8_t sequence = (*sequenceCounter)++;
    command->sequence = sequence;
    Bytes& f = command->frame;
    f.reserve(length + 9);
    f.insert(f.end(), {0xFE, 0xDC, 0xBA});
    PutBe16(f, 0xC000u | opcode);
    PutBe16(f, length + 1);
    f.push_back(sequence);
    Append(f, payload, length);
    f.push_back(kRcspEnd);
    return command;
}

std::shared_ptr<RcspCommand> BuildRcspReply(uint8_t opcode, uint8_t sequence, const uint8_t* payload, size_t length)
{
    if (length > kMaxRcspPayload)
        return nullptr;
    auto reply = std::make_shared<RcspCommand>();
    reply->sequence = sequence;
    Bytes& f = reply->frame;
    f.reserve(length + 10);
    f.insert(f.end(), {0xFE, 0xDC, 0xBA, 0x00, opcode});
    PutBe16(f, length + 2);
    f.push_back(0x00);
    f.push_back(sequence);
    Append(f, payload, length);
    f.push_back(kRcspEnd);
    return reply;
}

bool ParseRcspFrame(const uint8_t* bytes, size_t length, RcspFrameInfo& out)
{
    if (length < 9 || bytes[0] != 0xFE || bytes[1] != 0xDC || bytes[2] != 0xBA || bytes[length - 1] != kRcspEnd)
        return false;
    RcspFrameInfo info;
    info.isReply = (bytes[3] & 0x80) == 0;
    info.responseWanted = (bytes[3] & 0x40) != 0;
    info.opcode = bytes[4];
    const size_t l = Be16(bytes + 5);
    if (l + 8 > length)
        return false;
    if (!info.isReply) {
        if (l < 1)
            return false;
        info.sequence = bytes[7];
        info.payload = bytes + 8;
        info.payloadLength = l - 1;
    } else {
        // A reply's status and sequence are both inside the length, and the end byte follows.
        if (l < 2 || length < 10)
            return false;
        info.status = bytes[7];
        info.sequence = bytes[8];
        info.payload = bytes + 9;
        info.payloadLength = l - 2;
    }
    out = info;
    return true;
}

std::vector<Bytes> SplitIntoReports(const Bytes& frame)
{
    std::vector<Bytes> reports;
    for (size_t at = 0; at < frame.size(); at += kReportDataSize) {
        Bytes report(kReportSize, 0);
        const size_t n = std::min(kReportDataSize, frame.size() - at);
        std::copy_n(frame.begin() + static_cast<std::ptrdiff_t>(at), n, report.begin() + 1);
        reports.push_back(std::move(report));
    }
    return reports;
}

void FrameReassembler::Resynchronise()
{
    if (m_buffer.size() < 2)
        return;
    for (size_t i = 0; i + 1 < m_buffer.size(); ++i) {
        if (m_buffer[i] == 0x4A && m_buffer[i + 1] == 0x4C) {
            m_buffer.erase(m_buffer.begin(), m_buffer.begin() + static_cast<std::ptrdiff_t>(i));
            return;
        }
    }
    // A marker may be cut between two reports: keep a trailing "J".
    if (m_buffer.back() == 0x4A)
        m_buffer.erase(m_buffer.begin(), m_buffer.end() - 1);
    else
        m_buffer.clear();
}

std::vector<std::shared_ptr<ReadDataPackage>> FrameReassembler::Append(const uint8_t* data, size_t length)
{
    std::vector<std::shared_ptr<ReadDataPackage>> frames;
    if (length > 0)
        m_buffer.insert(m_buffer.end(), data, data + length);
    Resynchronise();
    while (m_buffer.size() >= kTransportOverhead) {
        const size_t l = Be16(m_buffer.data() + 4);
        const size_t total = l + 7;
        if (l < 1 || total > kMaxIncomingFrame) {
            // No frame has an empty length (there is always a kind byte) and none is this long:
            // the header is corrupt, so look for the next marker behind this one.
            m_buffer.erase(m_buffer.begin(), m_buffer.begin() + 2);
            Resynchronise();
            continue;
        }
        if (m_buffer.size() < total)
            break;
        if (m_buffer[total - 1] == kTransportEnd) {
            auto package = std::make_shared<ReadDataPackage>();
            package->channel = m_buffer[2] >> 4;
            package->kind = m_buffer[6];
            package->payload.assign(m_buffer.begin() + 7, m_buffer.begin() + static_cast<std::ptrdiff_t>(total - 1));
            frames.push_back(std::move(package));
        }
        // A frame with a wrong end byte is dropped whole; the frames behind it in the same
        // report are still parsed rather than left waiting for an unrelated next report.
        m_buffer.erase(m_buffer.begin(), m_buffer.begin() + static_cast<std::ptrdiff_t>(total));
        Resynchronise();
    }
    return frames;
}

} // namespace radiolink
