#pragma once
// A closure handed to a QThreadPool, or queued to another thread's event loop, is ordered by
// locks inside QtCore. Debian's Qt is not instrumented, so ThreadSanitizer does not see those
// locks and takes every capture the other thread reads for a race. Handed() marks the hand-off
// itself: the closure is published where it is built (on the sending thread, at its final
// place) and received before it runs or is destroyed, whichever thread that is. A capture
// shared with anything else stays checked. Outside a ThreadSanitizer build it is the closure.

#include <utility>

#if defined(__SANITIZE_THREAD__)
#define ARVELO_THREAD_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define ARVELO_THREAD_SANITIZER 1
#endif
#endif

#ifdef ARVELO_THREAD_SANITIZER
#include <sanitizer/tsan_interface.h>
#endif

namespace platform {

#ifdef ARVELO_THREAD_SANITIZER
template <typename F>
class HandedClosure {
public:
    explicit HandedClosure(F&& f) : m_f(std::move(f)) { __tsan_release(this); }
    HandedClosure(HandedClosure&& other) : m_f(std::move(other.m_f)) { __tsan_release(this); }
    HandedClosure(const HandedClosure& other) : m_f(other.m_f) { __tsan_release(this); }
    HandedClosure& operator=(const HandedClosure&) = delete;
    HandedClosure& operator=(HandedClosure&&) = delete;
    ~HandedClosure() { __tsan_acquire(this); }

    void operator()()
    {
        __tsan_acquire(this);
        m_f();
    }

private:
    F m_f;
};

template <typename F>
HandedClosure<F> Handed(F f)
{
    return HandedClosure<F>(std::move(f));
}
#else
template <typename F>
F Handed(F f)
{
    return f;
}
#endif

} // namespace platform
