#include "Exchange.h"

namespace radiolink {

namespace {

std::shared_ptr<WriteDataRequest> WrapRcsp(int channel, const std::shared_ptr<RcspCommand>& rcsp)
{
    if (!rcsp)
        return nullptr;
    return BuildTransportFrame(channel, 0, rcsp->frame.data(), rcsp->frame.size());
}

} // namespace

void ReportError(const OtaCallbacks& callbacks, int code, const char* text)
{
    if (callbacks.onError)
        callbacks.onError(callbacks.user, code, text);
}

Task CommandExchange(Executor& ex, int channel, uint8_t* sequenceCounter, uint8_t opcode, Bytes payload,
                     size_t minPayload, RcspReplyInfo* reply)
{
    int written = WritePending;
    const auto command = BuildRcspCommand(sequenceCounter, opcode, payload.data(), payload.size());
    if (!command)
        co_return false;
    written = co_await WriteAwaiter(ex, WrapRcsp(channel, command));
    if (written != WriteDone)
        co_return false;
    const auto package = co_await PackageAwaiter(ex, channel, ex.Timing().replyTimeoutMs);
    if (!package)
        co_return false;
    RcspFrameInfo info;
    if (!ParseRcspFrame(package->payload.data(), package->payload.size(), info) || !info.isReply
        || info.opcode != opcode || info.sequence != static_cast<uint8_t>(command->sequence)
        || info.payloadLength < minPayload)
        co_return false;
    if (reply) {
        reply->status = info.status;
        reply->payload.assign(info.payload, info.payload + info.payloadLength);
    }
    co_return true;
}

std::shared_ptr<WriteDataRequest> BuildDeviceAnswer(int channel, uint8_t opcode, uint8_t sequence, const Bytes& payload)
{
    return WrapRcsp(channel, BuildRcspReply(opcode, sequence, payload.data(), payload.size()));
}

Task ReceiverRequest(Executor& ex, int kind, Bytes payload, int answerWaitMs, std::shared_ptr<ReadDataPackage>* answer)
{
    int written = WritePending;
    answer->reset();
    co_await ChannelLockAwaiter(ex, 0);
    ChannelRelease release(ex, 0);
    written = co_await WriteAwaiter(ex, BuildTransportFrame(0, kind, payload.data(), payload.size()));
    if (written != WriteDone)
        co_return false;
    *answer = co_await PackageAwaiter(ex, 1, answerWaitMs);
    co_return true;
}

Task ReadReceiverStatusTask(Executor& ex, OtaCallbacks callbacks, uint8_t* status)
{
    bool ok = false;
    constexpr int kStatusKind = 1;
    std::shared_ptr<ReadDataPackage> answer;
    // A request that could not be written ends the query without a report.
    ok = co_await SubTaskAwaiter(ex, ReceiverRequest(ex, kStatusKind, {}, ex.Timing().receiverAnswerMs, &answer));
    if (!ok)
        co_return false;
    if (!answer) {
        ReportError(callbacks, 3, "command timeout");
        co_return false;
    }
    if (answer->kind != kStatusKind || (answer->payload.size() != 10 && answer->payload.size() != 11)) {
        ReportError(callbacks, 3, "invalid reply");
        co_return false;
    }
    *status = answer->payload.size() == 11 ? answer->payload[10] : 0;
    co_return true;
}

} // namespace radiolink
