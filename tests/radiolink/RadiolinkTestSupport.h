#pragma once
// Shared by the update library's suites: test-only secrets, short time-outs and a receiver.

#include "Auth.h"
#include "Executor.h"
#include "SimReceiver.h"

#include <chrono>
#include <memory>

namespace rltest {

// Deliberately not the shipped values.
inline radiolink::AuthConfig TestAuth()
{
    radiolink::AuthConfig c;
    for (size_t i = 0; i < c.key.size(); ++i)
        c.key[i] = static_cast<uint8_t>(0x10 + 7 * i);
    c.address = {0xA1, 0xB2, 0xC3, 0xD4, 0xE5, 0xF6};
    c.confirmation = {'T', 'E', 'S', 'T'};
    return c;
}

inline radiolink::ExecutorTiming ShortTiming()
{
    radiolink::ExecutorTiming t;
    t.writeTimeoutMs = 500;
    t.replyTimeoutMs = 300;
    t.receiverAnswerMs = 200;
    t.writeStallLimitMs = 1000;
    return t;
}

struct Rig {
    explicit Rig(const radiolink::ExecutorTiming& timing = ShortTiming()) : sim(TestAuth())
    {
        ex = radiolink::Executor::Create(sim.OpenTransport(), timing);
    }
    simreceiver::SimReceiver sim;
    std::unique_ptr<radiolink::Executor> ex; // destroyed before the receiver
    ~Rig() { ex.reset(); }
};

inline long long MsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
}

} // namespace rltest
