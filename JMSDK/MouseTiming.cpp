#include "JMSDK/MouseTiming.h"

#include <mutex>

namespace {
std::mutex g_lock;
MouseTiming g_timing;
} // namespace

MouseTiming MouseTiming::Get()
{
    std::lock_guard<std::mutex> l(g_lock);
    return g_timing;
}

void MouseTiming::Set(const MouseTiming& timing)
{
    std::lock_guard<std::mutex> l(g_lock);
    g_timing = timing;
}
