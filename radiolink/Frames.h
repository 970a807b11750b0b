#pragma once
// The receiver's two nested frame formats: the transport frame that carries one message for one
// channel (cut into 65-byte HID reports) and the RCSP command / reply frame carried inside
// transport frames of kind 0.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace radiolink {

using Bytes = std::vector<uint8_t>;

constexpr size_t kReportSize = 65; // report id + 64 data bytes
constexpr size_t kReportDataSize = 64;
constexpr size_t kTransportOverhead = 8; // "JL", channel word, length word, kind, end byte
constexpr uint8_t kTransportEnd = 0xED;
constexpr uint8_t kRcspEnd = 0xEF;

// The length words are 16 bits: a reply's length field is payload + 2 and the whole RCSP reply
// (payload + 10) must itself fit into a transport payload (length field - 1), so this is the
// largest RCSP payload that every frame built around it can describe.
constexpr size_t kMaxRcspPayload = 65524;
constexpr size_t kMaxTransportPayload = 65534;

// Nothing the receiver sends comes near this size (status answers, device lists, check data,
// authentication messages, RCSP replies and the device's own small requests). A larger declared
// length is a corrupt header: without a bound it would swallow the next 64 KB of good frames.
constexpr size_t kMaxIncomingFrame = 4096;

enum WriteResult : int { WritePending = 0, WriteDone = 1, WriteFailed = 2 };

// One received transport frame.
struct ReadDataPackage {
    int channel = 0;
    int kind = 0;
    Bytes payload;
};

// One transport frame to send; the I/O thread stores the result once (0 -> 1 or 2).
struct WriteDataRequest {
    Bytes frame;
    std::atomic<int> result{WritePending};
};

// One built RCSP frame.
struct RcspCommand {
    int sequence = 0;
    Bytes frame;
};

struct RcspFrameInfo {
    bool isReply = false;
    bool responseWanted = false;
    uint8_t sequence = 0;
    uint8_t opcode = 0;
    uint8_t status = 0;
    const uint8_t* payload = nullptr;
    size_t payloadLength = 0;
};

// Null when the payload is too long for the 16-bit length word.
std::shared_ptr<WriteDataRequest> BuildTransportFrame(int channel, int kind, const uint8_t* payload, size_t length);
// Uses *sequenceCounter and then increments it (255 wraps to 0). Null when the payload is too long.
std::shared_ptr<RcspCommand> BuildRcspCommand(uint8_t* sequenceCounter, uint8_t opcode, const uint8_t* payload,
                                              size_t length);
std::shared_ptr<RcspCommand> BuildRcspReply(uint8_t opcode, uint8_t sequence, const uint8_t* payload, size_t length);
bool ParseRcspFrame(const uint8_t* bytes, size_t length, RcspFrameInfo& out);

// The 65-byte output reports one frame is written as: report id 0, up to 64 frame bytes, zeros.
std::vector<Bytes> SplitIntoReports(const Bytes& frame);

// Turns the data bytes of input reports back into transport frames (the I/O thread's buffer).
class FrameReassembler {
public:
    // Appends the data bytes of one input report (everything after the report id) and returns
    // the frames completed by them, in order.
    std::vector<std::shared_ptr<ReadDataPackage>> Append(const uint8_t* data, size_t length);
    const Bytes& Buffer() const { return m_buffer; }

private:
    void Resynchronise();
    Bytes m_buffer;
};

} // namespace radiolink
