#include "ReceiverStatus.h"

namespace radiolink {

void ReportError(const OtaCallbacks& callbacks, int code, const char* text)
{
    if (callbacks.onError)
        callbacks.onError(callbacks.user, code, text);
}

Task ReadReceiverStatusTask(Executor& ex, OtaCallbacks callbacks, uint8_t* status)
{
    constexpr int kStatusKind = 1;
    co_await ChannelLockAwaiter(ex, 0);
    std::shared_ptr<ReadDataPackage> answer;
    {
        ChannelRelease release(ex, 0);
        if (co_await WriteAwaiter(ex, BuildTransportFrame(0, kStatusKind, nullptr, 0)) != WriteDone)
            co_return false;
        answer = co_await PackageAwaiter(ex, 1, ex.Timing().receiverAnswerMs);
    }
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
