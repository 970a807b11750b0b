#pragma once
// A whole update through the C interface against the simulated receiver: the receiver and its
// model behind the library's simulation hook, and a recorder of every callback.

#include "RadiolinkTestSupport.h"
#include "SimUpdateModel.h"
#include "radiolink.h"
#include "radiolink_sim.h"

#include <functional>
#include <string>
#include <vector>

namespace rltest {

using radiolink::Bytes;

struct Recorder {
    std::vector<std::string> events; // "start", "complete", "error <code> <text>"
    std::vector<int> progress;
    int completes = 0;
    // Called from inside runAllTask at each progress report (e.g. to unplug half-way).
    std::function<void(int)> onProgress;

    OtaCallbacks Callbacks()
    {
        OtaCallbacks cb{};
        cb.user = this;
        cb.onStart = [](void* u) { static_cast<Recorder*>(u)->events.push_back("start"); };
        cb.onComplete = [](void* u) {
            auto* r = static_cast<Recorder*>(u);
            r->events.push_back("complete");
            ++r->completes;
        };
        cb.onProgress = [](void* u, int value, int total) {
            auto* r = static_cast<Recorder*>(u);
            r->progress.push_back(total == 100 ? value : -1);
            if (r->onProgress)
                r->onProgress(value);
        };
        cb.onError = [](void* u, int code, const char* text) {
            static_cast<Recorder*>(u)->events.push_back("error " + std::to_string(code) + " " + text);
        };
        return cb;
    }
    std::vector<std::string> Errors() const
    {
        std::vector<std::string> out;
        for (const auto& e : events)
            if (e.rfind("error", 0) == 0)
                out.push_back(e);
        return out;
    }
};

// Update waits short enough for whole procedures in a suite.
inline radiolink::ExecutorTiming UpdateTiming()
{
    auto t = ShortTiming();
    t.reconnectPollMs = 1;
    t.switchDelayMs = 1;
    return t;
}

inline Bytes TestImage(size_t size)
{
    Bytes image(size);
    for (size_t i = 0; i < size; ++i)
        image[i] = static_cast<uint8_t>((i * 131 + (i >> 8)) & 0xFF);
    return image;
}

struct UpdateRun {
    explicit UpdateRun(size_t imageSize = 3000) : sim(TestAuth()), model(sim), image(TestImage(imageSize))
    {
        simreceiver::SimDevice receiver;
        receiver.channel = 2;
        receiver.name = "receiver";
        model.AddDevice(receiver);
        simreceiver::SimDevice mouse;
        mouse.channel = 3;
        mouse.name = "mouse";
        model.AddDevice(mouse);
        simreceiver::SimUpdateTarget t;
        t.imageLength = image.size();
        target = t;
        model.SetTarget(2, t);
        model.SetTarget(3, t);
        radiolink_set_transport_hooks(sim.Hooks());
    }
    ~UpdateRun()
    {
        DestroyExecutorHandle(handle);
        radiolink_set_transport_hooks(nullptr);
    }
    void SetTarget(int channel, const std::function<void(simreceiver::SimUpdateTarget&)>& change)
    {
        simreceiver::SimUpdateTarget t = target;
        change(t);
        model.SetTarget(channel, t);
    }
    void* Open()
    {
        DestroyExecutorHandle(handle);
        handle = CreateExecutorHandle(simreceiver::SimReceiver::kPath);
        return handle;
    }
    // Opcodes of the RCSP commands the library sent on the channel, in order.
    std::vector<int> Commands(int channel) const
    {
        std::vector<int> out;
        for (const auto& f : sim.ReceivedFrames()) {
            radiolink::RcspFrameInfo info;
            if (f.channel == channel && f.kind == 0
                && radiolink::ParseRcspFrame(f.payload.data(), f.payload.size(), info))
                out.push_back(info.opcode);
        }
        return out;
    }

    // The arguments of the first such command the library sent on the channel.
    Bytes CommandArgs(int channel, int opcode) const
    {
        for (const auto& f : sim.ReceivedFrames()) {
            radiolink::RcspFrameInfo info;
            if (f.channel == channel && f.kind == 0
                && radiolink::ParseRcspFrame(f.payload.data(), f.payload.size(), info) && !info.isReply
                && info.opcode == opcode)
                return Bytes(info.payload, info.payload + info.payloadLength);
        }
        return {};
    }

    simreceiver::SimReceiver sim;
    simreceiver::SimUpdateModel model;
    simreceiver::SimUpdateTarget target;
    Bytes image;
    Recorder rec;
    void* handle = nullptr;
};

} // namespace rltest
