#include "Steps.h"

#include "Auth.h"

#include <algorithm>
#include <cstring>

namespace radiolink {

namespace {

constexpr int ListKind = 2;
constexpr int ConnectKind = 4;
constexpr int DisconnectKind = 5;
constexpr int AuthorisedKind = 6;
constexpr int CheckKind = 9;

constexpr size_t kAuthMessage = 17;
constexpr uint8_t kChallenge = 0x00;
constexpr uint8_t kAnswer = 0x01;
constexpr uint8_t kConfirmation = 0x02;

// A receiver request whose answer must be of the request's kind; null otherwise.
Task AskReceiver(Executor& ex, int kind, Bytes payload, int waitMs, std::shared_ptr<ReadDataPackage>* answer)
{
    const bool sent = co_await SubTaskAwaiter(ex, ReceiverRequest(ex, kind, std::move(payload), waitMs, answer));
    if (!sent)
        co_return false;
    if (!*answer || (*answer)->kind != kind)
        co_return false;
    co_return true;
}

// True when the answer is exactly one zero status byte.
Task StatusRequest(Executor& ex, int kind, Bytes payload)
{
    bool ok = false;
    std::shared_ptr<ReadDataPackage> answer;
    ok = co_await SubTaskAwaiter(ex, AskReceiver(ex, kind, std::move(payload), ex.Timing().replyTimeoutMs, &answer));
    if (!ok)
        co_return false;
    co_return answer->payload.size() == 1 && answer->payload[0] == 0;
}

Task WriteMessage(Executor& ex, int channel, Bytes message)
{
    co_return co_await WriteAwaiter(ex, BuildTransportFrame(channel, 0, message.data(), message.size())) == WriteDone;
}

std::shared_ptr<WriteDataRequest> RcspFrame(int channel, const std::shared_ptr<RcspCommand>& rcsp)
{
    return rcsp ? BuildTransportFrame(channel, 0, rcsp->frame.data(), rcsp->frame.size()) : nullptr;
}

} // namespace

void ReportProgress(const OtaCallbacks& callbacks, int value)
{
    if (callbacks.onProgress)
        callbacks.onProgress(callbacks.user, value, 100);
}

Task ReadOnlineDevicesTask(Executor& ex, std::vector<OnlineDeviceRecord>* out)
{
    bool ok = false;
    std::shared_ptr<ReadDataPackage> answer;
    Bytes none;
    ok = co_await SubTaskAwaiter(ex, AskReceiver(ex, ListKind, std::move(none), ex.Timing().receiverAnswerMs, &answer));
    if (!ok)
        co_return false;
    co_return ParseOnlineDeviceList(answer->payload.data(), answer->payload.size(), out);
}

Task ReadFirmwareCheckTask(Executor& ex, const std::vector<OnlineDeviceRecord>* devices,
                           std::vector<FirmwareCrcEntry>* out)
{
    bool ok = false;
    std::shared_ptr<ReadDataPackage> answer;
    ok = co_await SubTaskAwaiter(ex, AskReceiver(ex, CheckKind, BuildFirmwareCheckRequest(*devices),
                                                 ex.Timing().receiverAnswerMs, &answer));
    if (!ok)
        co_return false;
    co_return ApplyFirmwareCheck(answer->payload.data(), answer->payload.size(), *devices, out);
}

Task NotifyAuthorisedTask(Executor& ex, int channel)
{
    std::shared_ptr<ReadDataPackage> answer;
    Bytes payload = {static_cast<uint8_t>(channel), 0x01};
    co_return co_await SubTaskAwaiter(ex, AskReceiver(ex, AuthorisedKind, std::move(payload),
                                                      ex.Timing().receiverAnswerMs, &answer));
}

Task ConnectDeviceTask(Executor& ex, int channel, std::array<uint8_t, 6> address)
{
    Bytes payload = {static_cast<uint8_t>(channel)};
    payload.insert(payload.end(), address.begin(), address.end());
    payload.push_back(0x00);
    co_return co_await SubTaskAwaiter(ex, StatusRequest(ex, ConnectKind, std::move(payload)));
}

Task DisconnectDeviceTask(Executor& ex, int channel)
{
    Bytes payload = {static_cast<uint8_t>(channel)};
    co_return co_await SubTaskAwaiter(ex, StatusRequest(ex, DisconnectKind, std::move(payload)));
}

Task AuthenticateTask(Executor& ex, int channel, bool skipNotice)
{
    bool ok = false;
    std::vector<OnlineDeviceRecord> devices;
    ok = co_await SubTaskAwaiter(ex, ReadOnlineDevicesTask(ex, &devices));
    if (!ok)
        co_return false;
    auto mine = std::find_if(devices.begin(), devices.end(), [channel](const auto& d) { return d.kind == channel; });
    if (mine == devices.end())
        co_return false;
    // The receiver vouches for a device it has already authenticated.
    if (mine->authenticated)
        co_return true;

    Bytes challenge(kAuthMessage, kChallenge);
    if (!MakeChallenge(challenge.data() + 1))
        co_return false;
    Bytes expected(kAuthMessage, kAnswer);
    ComputeAuthResponse(challenge.data() + 1, expected.data() + 1);
    ok = co_await SubTaskAwaiter(ex, WriteMessage(ex, channel, challenge));
    if (!ok)
        co_return false;
    auto answer = co_await PackageAwaiter(ex, channel, ex.Timing().replyTimeoutMs);
    if (!answer || answer->payload != expected)
        co_return false;

    const auto word = CurrentAuthConfig().confirmation;
    Bytes confirmation = {kConfirmation};
    confirmation.insert(confirmation.end(), word.begin(), word.end());
    ok = co_await SubTaskAwaiter(ex, WriteMessage(ex, channel, confirmation));
    if (!ok)
        co_return false;

    // Only a whole challenge is answered: a shorter one would be answered from padding.
    auto theirs = co_await PackageAwaiter(ex, channel, ex.Timing().replyTimeoutMs);
    if (!theirs || theirs->payload.size() != kAuthMessage || theirs->payload[0] != kChallenge)
        co_return false;
    ok = co_await SubTaskAwaiter(ex, WriteMessage(ex, channel, BuildAuthAnswer(theirs->payload.data())));
    if (!ok)
        co_return false;
    auto done = co_await PackageAwaiter(ex, channel, ex.Timing().replyTimeoutMs);
    if (!done || done->payload != confirmation)
        co_return false;
    if (skipNotice)
        co_return true;
    co_return co_await SubTaskAwaiter(ex, NotifyAuthorisedTask(ex, channel));
}

Task QueryTargetInfoTask(Executor& ex, int channel, uint8_t* sequenceCounter, TargetInfo* out)
{
    bool ok = false;
    RcspReplyInfo reply;
    Bytes mask = {0x00, 0x00, 0x03, 0x00, 0x00}; // attributes 8 and 9
    ok = co_await SubTaskAwaiter(ex, CommandExchange(ex, channel, sequenceCounter, 0x03, std::move(mask), 0, &reply));
    if (!ok)
        co_return false;
    ApplyTargetAttributes(reply.payload.data(), reply.payload.size(), out);
    co_return true;
}

Task ReadUpdateRegionTask(Executor& ex, int channel, uint8_t* sequenceCounter, uint32_t* offset, uint16_t* length)
{
    bool ok = false;
    RcspReplyInfo reply;
    ok = co_await SubTaskAwaiter(ex, CommandExchange(ex, channel, sequenceCounter, 0xE1, Bytes(), 6, &reply));
    if (!ok)
        co_return false;
    *offset = ReadBigEndian32(reply.payload.data());
    *length = ReadBigEndian16(reply.payload.data() + 4);
    co_return true;
}

Task InquireUpdateTask(Executor& ex, int channel, uint8_t* sequenceCounter, uint8_t* status, Bytes payload)
{
    bool ok = false;
    RcspReplyInfo reply;
    ok = co_await SubTaskAwaiter(ex,
                                 CommandExchange(ex, channel, sequenceCounter, 0xE2, std::move(payload), 1, &reply));
    if (!ok)
        co_return false;
    *status = reply.payload[0];
    co_return true;
}

Task EnterUpdateModeTask(Executor& ex, int channel, uint8_t* sequenceCounter)
{
    co_return co_await SubTaskAwaiter(ex, CommandExchange(ex, channel, sequenceCounter, 0xE3, Bytes(), 1, nullptr));
}

Task ReadUpdateResultTask(Executor& ex, int channel, uint8_t* sequenceCounter, uint8_t* status)
{
    bool ok = false;
    RcspReplyInfo reply;
    ok = co_await SubTaskAwaiter(ex, CommandExchange(ex, channel, sequenceCounter, 0xE6, Bytes(), 1, &reply));
    if (!ok)
        co_return false;
    *status = reply.payload[0];
    co_return true;
}

Task RebootDeviceTask(Executor& ex, int channel, uint8_t* sequenceCounter)
{
    const uint8_t arg = 0x00;
    co_await WriteAwaiter(ex, RcspFrame(channel, BuildRcspCommand(sequenceCounter, 0xE7, &arg, 1)));
    co_return true;
}

Task SwitchModeTask(Executor& ex, int channel, uint8_t* sequenceCounter)
{
    const uint8_t args[2] = {0x00, 0x00};
    const auto command = BuildRcspCommand(sequenceCounter, 0x0B, args, sizeof args);
    if (!command)
        co_return false;
    const int written = co_await WriteAwaiter(ex, RcspFrame(channel, command));
    if (written != WriteDone)
        co_return false;
    const auto package = co_await PackageAwaiter(ex, channel, ex.Timing().replyTimeoutMs);
    if (!package)
        co_return true;
    RcspFrameInfo info;
    co_return ParseRcspFrame(package->payload.data(), package->payload.size(), info)
        && info.isReply&& info.opcode == 0x0B && info.sequence == static_cast<uint8_t>(command->sequence)
        && info.payloadLength >= 1;
}

Task ServeFileTask(Executor& ex, int channel, const uint8_t* image, uint32_t imageLength, uint8_t* sequenceCounter,
                   OtaCallbacks callbacks, int progressStart, int progressEnd)
{
    int written = WritePending;
    (void)sequenceCounter; // the device numbers its own requests
    uint32_t total = 0;
    uint32_t served = 0;
    for (;;) {
        const auto package = co_await PackageAwaiter(ex, channel, ex.Timing().replyTimeoutMs);
        FileRequest request;
        if (!package || package->kind != 0
            || !ParseFileRequest(package->payload.data(), package->payload.size(), &request))
            co_return false;
        if (request.notice) {
            const Bytes empty;
            written = co_await WriteAwaiter(ex, BuildDeviceAnswer(channel, 0xE8, request.sequence, empty));
            if (written != WriteDone)
                co_return false;
            ReportProgress(callbacks, progressStart);
            total = request.a - request.b;
            continue;
        }
        // The device names the piece: never read outside the image.
        if (uint64_t(request.offset) + request.length > imageLength)
            co_return false;
        served = static_cast<uint32_t>(std::min<uint64_t>(total, uint64_t(served) + request.length));
        if (total != 0) {
            // 64-bit product: the span times a large served count does not fit 32 bits.
            const uint64_t span = static_cast<uint32_t>(progressEnd - progressStart);
            ReportProgress(callbacks, progressStart + static_cast<int>(span * served / total));
        }
        const uint8_t* from = image ? image + request.offset : nullptr;
        const Bytes piece = from ? Bytes(from, from + request.length) : Bytes{};
        written = co_await WriteAwaiter(ex, BuildDeviceAnswer(channel, 0xE5, request.sequence, piece));
        if (written != WriteDone)
            co_return false;
        if (request.offset == 0 && request.length == 0)
            co_return true;
    }
}

} // namespace radiolink
