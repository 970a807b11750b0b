#pragma once
// The command exchange every procedure step follows, and the receiver status query with which
// a receiver update begins.

#include "Executor.h"
#include "radiolink.h"

namespace radiolink {

struct RcspReplyInfo {
    uint8_t status = 0;
    Bytes payload;
};

// One RCSP command to the channel in a kind-0 frame and its reply on the same channel: true only
// for a reply with the command's opcode and sequence and at least minPayload payload bytes. The
// reply is stored only then; its status byte is the caller's to judge.
Task CommandExchange(Executor& ex, int channel, uint8_t* sequenceCounter, uint8_t opcode, Bytes payload,
                     size_t minPayload, RcspReplyInfo* reply);

// The answer to a command the device sent: a reply with its opcode and sequence, status 0.
std::shared_ptr<WriteDataRequest> BuildDeviceAnswer(int channel, uint8_t opcode, uint8_t sequence,
                                                    const Bytes& payload);

// A request to the receiver itself: under the channel-0 lock, one frame of this kind to channel
// 0 and the answer from channel 1. False when the request could not be written; otherwise true,
// with *answer null when nothing came within answerWaitMs. The answer's kind is the caller's to check.
Task ReceiverRequest(Executor& ex, int kind, Bytes payload, int answerWaitMs, std::shared_ptr<ReadDataPackage>* answer);

// Reports its failures through onError (code 3) and stores the receiver's status byte on success.
Task ReadReceiverStatusTask(Executor& ex, OtaCallbacks callbacks, uint8_t* status);

// onError when the slot is set (a null slot is skipped).
void ReportError(const OtaCallbacks& callbacks, int code, const char* text);

} // namespace radiolink
