#include "platform/QuitSignals.h"

#include <QObject>
#include <QSocketNotifier>

#include <cerrno>
#include <csignal>

#include <fcntl.h>
#include <pthread.h>
#include <unistd.h>

namespace platform {

namespace {
constexpr int kQuitSignals[] = {SIGTERM, SIGHUP, SIGINT};
int g_quitPipe[2] = {-1, -1};

// Async-signal-safe: one write to a non-blocking pipe; a full pipe already holds a signal.
void OnQuitSignal(int signal)
{
    const int saved = errno;
    const unsigned char byte = static_cast<unsigned char>(signal);
    [[maybe_unused]] const ssize_t written = ::write(g_quitPipe[1], &byte, 1);
    errno = saved;
}
} // namespace

bool CatchQuitSignals()
{
    if (g_quitPipe[0] >= 0)
        return true;
    if (::pipe2(g_quitPipe, O_CLOEXEC | O_NONBLOCK) != 0)
        return false;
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

bool HandleQuitSignals(QObject* context, std::function<void(int signal)> onSignal)
{
    static bool handled = false;
    if (handled || !CatchQuitSignals())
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

} // namespace platform
