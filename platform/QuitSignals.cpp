#include "platform/QuitSignals.h"

#include <QObject>
#include <QSocketNotifier>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <ctime>

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <unistd.h>

namespace platform {

namespace {
constexpr int kQuitSignals[] = {SIGTERM, SIGHUP, SIGINT};
// Read by the event loop.
int g_quitPipe[2] = {-1, -1};
// Read by the watchdog of the start.
int g_watchPipe[2] = {-1, -1};
std::atomic<int> g_firstSignal{0};
std::atomic<bool> g_loopReached{false};
std::atomic<int> g_boundMs{1500};
static_assert(std::atomic<int>::is_always_lock_free && std::atomic<bool>::is_always_lock_free,
              "used in a signal handler");

// Async-signal-safe: a lock-free atomic and one write to each non-blocking pipe; a full pipe
// already holds a signal.
void OnQuitSignal(int signal)
{
    const int saved = errno;
    int none = 0;
    g_firstSignal.compare_exchange_strong(none, signal);
    const unsigned char byte = static_cast<unsigned char>(signal);
    [[maybe_unused]] ssize_t written = ::write(g_quitPipe[1], &byte, 1);
    if (!g_loopReached.load())
        written = ::write(g_watchPipe[1], &byte, 1);
    errno = saved;
}

qint64 NowMs()
{
    struct timespec now {};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    return qint64(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

// Waits for a byte of the watch pipe for at most `ms` (-1: for ever); the signal's number or 0.
int NextSignal(int ms)
{
    struct pollfd watched {
        g_watchPipe[0], POLLIN, 0
    };
    const int ready = ::poll(&watched, 1, ms);
    if (ready <= 0)
        return 0;
    unsigned char bytes[16];
    const ssize_t n = ::read(g_watchPipe[0], bytes, sizeof bytes);
    return n > 0 ? bytes[0] : 0;
}

// The watchdog of the start: a thread, so that ending the process needs nothing from a signal
// handler, and a start blocked anywhere (a read that never returns) still ends.
void* WatchTheStart(void*)
{
    for (;;) {
        int signal = NextSignal(-1);
        if (signal == 0 || g_loopReached.load())
            continue;
        const qint64 deadline = NowMs() + g_boundMs.load();
        for (qint64 left = deadline - NowMs(); left > 0 && !g_loopReached.load(); left = deadline - NowMs())
            NextSignal(static_cast<int>(std::min<qint64>(left, 50)));
        if (g_loopReached.load())
            continue;
        char line[160];
        const int length = std::snprintf(line, sizeof line,
                                         "ARVELO: the start did not end within %d ms of signal %d; ending now\n",
                                         g_boundMs.load(), signal);
        if (length > 0) [[maybe_unused]]
            const ssize_t written = ::write(STDERR_FILENO, line, size_t(length));
        signal = g_firstSignal.load() != 0 ? g_firstSignal.load() : signal;
        struct sigaction byDefault {};
        byDefault.sa_handler = SIG_DFL;
        sigemptyset(&byDefault.sa_mask);
        ::sigaction(signal, &byDefault, nullptr);
        sigset_t only;
        sigemptyset(&only);
        sigaddset(&only, signal);
        ::pthread_sigmask(SIG_UNBLOCK, &only, nullptr);
        ::raise(signal);
        ::_exit(128 + signal);
    }
    return nullptr;
}
} // namespace

namespace {
bool Catch(bool boundTheStart)
{
    if (g_quitPipe[0] >= 0)
        return true;
    if (!boundTheStart)
        g_loopReached.store(true);
    if (::pipe2(g_quitPipe, O_CLOEXEC | O_NONBLOCK) != 0)
        return false;
    if (::pipe2(g_watchPipe, O_CLOEXEC | O_NONBLOCK) != 0) {
        ::close(g_quitPipe[0]);
        ::close(g_quitPipe[1]);
        g_quitPipe[0] = g_quitPipe[1] = -1;
        return false;
    }
    // Before the handler: a signal pending now arms the bound as soon as it is let through. The
    // thread lives as long as the process, waiting in poll once the start has reached its loop.
    pthread_t watchdog{};
    if (boundTheStart && ::pthread_create(&watchdog, nullptr, &WatchTheStart, nullptr) == 0)
        ::pthread_detach(watchdog);
    struct sigaction action {};
    action.sa_handler = &OnQuitSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigset_t caught;
    sigemptyset(&caught);
    for (const int signal : kQuitSignals) {
        // One ignored from the start (nohup, a background job) stays ignored.
        struct sigaction previous {};
        if (::sigaction(signal, nullptr, &previous) == 0 && previous.sa_handler == SIG_IGN)
            continue;
        ::sigaction(signal, &action, nullptr);
        sigaddset(&caught, signal);
    }
    // Blocked, a signal would wait for ever; caught, it ends the program through its shutdown. One
    // already pending reaches the pipe here.
    ::pthread_sigmask(SIG_UNBLOCK, &caught, nullptr);
    return true;
}
} // namespace

bool CatchQuitSignals() { return Catch(true); }

bool HandleQuitSignals(QObject* context, std::function<void(int signal)> onSignal)
{
    static bool handled = false;
    // Caught first here, the signals were never the start's: the caller's loop takes them.
    if (handled || !Catch(false))
        return false;
    handled = true;
    // What was caught before this waits in the pipe: the notifier fires at the loop's first turn.
    auto* notifier = new QSocketNotifier(g_quitPipe[0], QSocketNotifier::Read, context);
    QObject::connect(notifier, &QSocketNotifier::activated, context, [onSignal = std::move(onSignal)] {
        unsigned char bytes[16];
        const ssize_t n = ::read(g_quitPipe[0], bytes, sizeof bytes);
        for (ssize_t i = 0; i < n; ++i)
            onSignal(bytes[i]);
    });
    return true;
}

int QuitSignalCaught() { return g_firstSignal.load(); }

void StartReachedItsLoop() { g_loopReached.store(true); }

void SetStartQuitBoundMsForTests(int ms) { g_boundMs.store(ms); }

} // namespace platform
