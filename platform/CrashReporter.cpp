#include "platform/CrashReporter.h"

#include "platform/OwnFolders.h"

#include <QByteArray>

#include <atomic>
#include <csignal>
#include <cstring>
#include <ctime>
#include <mutex>

#include <execinfo.h>
#include <fcntl.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace platform {

namespace {

std::atomic<CrashReporter*> g_testReporter{nullptr};

// Everything below is read by the signal handler: plain fixed buffers, filled before the
// handlers are set.
constexpr std::size_t kPathBytes = 4096;
constexpr std::size_t kFieldBytes = 256;
char g_reportDir[kPathBytes];
std::atomic<int> g_reportFolder{-1};
char g_appName[kFieldBytes];
char g_appVersion[kFieldBytes];

constexpr int kSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGTRAP, SIGSYS};
constexpr int kSignalCount = sizeof(kSignals) / sizeof(kSignals[0]);
struct sigaction g_previous[kSignalCount];
bool g_installed = false;
// Which thread writes the report (0: none yet); a second crashing thread waits for it.
std::atomic<long> g_reportingThread{0};
std::atomic<bool> g_reportDone{false};
constexpr int kWaitForReportMs = 3000;

// A stack overflow leaves no stack for the handler: it runs on its own.
constexpr std::size_t kAltStackBytes = 64 * 1024;
alignas(16) char g_altStack[kAltStackBytes];

struct Slot {
    std::atomic<quint32> seq{0}; // odd while the line is written
    std::size_t length = 0;
    char text[crashlog::kLineBytes];
};
Slot g_slots[crashlog::kLineCount];
std::atomic<quint32> g_nextSlot{0};
std::mutex g_appendLock; // writers only; the handler never takes it

void CopyField(char* target, std::size_t size, const QString& value)
{
    const QByteArray bytes = value.toLocal8Bit();
    const std::size_t n = qMin(static_cast<std::size_t>(bytes.size()), size - 1);
    std::memcpy(target, bytes.constData(), n);
    target[n] = '\0';
}

// ---- async-signal-safe helpers ----

std::size_t Length(const char* s)
{
    std::size_t n = 0;
    while (s[n])
        ++n;
    return n;
}

void Put(int fd, const char* s, std::size_t n)
{
    while (n > 0) {
        const ssize_t w = ::write(fd, s, n);
        if (w <= 0)
            return;
        s += w;
        n -= static_cast<std::size_t>(w);
    }
}

void Put(int fd, const char* s) { Put(fd, s, Length(s)); }

// Formats an unsigned number into buf (at least 24 bytes); returns the text's start.
const char* Number(unsigned long long v, unsigned base, char* buf, std::size_t size)
{
    char* p = buf + size - 1;
    *p = '\0';
    do {
        const unsigned d = static_cast<unsigned>(v % base);
        *--p = static_cast<char>(d < 10 ? '0' + d : 'a' + d - 10);
        v /= base;
    } while (v != 0 && p > buf);
    return p;
}

void PutNumber(int fd, unsigned long long v, unsigned base = 10)
{
    char buf[32];
    Put(fd, Number(v, base, buf, sizeof buf));
}

const char* SignalName(int sig)
{
    switch (sig) {
    case SIGSEGV: return "SIGSEGV";
    case SIGBUS: return "SIGBUS";
    case SIGFPE: return "SIGFPE";
    case SIGILL: return "SIGILL";
    case SIGABRT: return "SIGABRT";
    case SIGTRAP: return "SIGTRAP";
    case SIGSYS: return "SIGSYS";
    default: return "signal";
    }
}

void WriteLogLines(int fd)
{
    const quint32 next = g_nextSlot.load(std::memory_order_acquire);
    char line[crashlog::kLineBytes];
    for (int i = 0; i < crashlog::kLineCount; ++i) {
        const Slot& slot = g_slots[(next + static_cast<quint32>(i)) % crashlog::kLineCount];
        const quint32 before = slot.seq.load(std::memory_order_acquire);
        if (before == 0 || (before & 1u))
            continue;
        const std::size_t n = slot.length < sizeof line ? slot.length : sizeof line;
        for (std::size_t k = 0; k < n; ++k)
            line[k] = slot.text[k];
        if (slot.seq.load(std::memory_order_acquire) != before)
            continue; // rewritten meanwhile
        Put(fd, line, n);
        Put(fd, "\n");
    }
}

void WriteReport(int sig, const siginfo_t* info)
{
    const unsigned long long now = static_cast<unsigned long long>(::time(nullptr));
    const unsigned long long pid = static_cast<unsigned long long>(::getpid());

    char path[kPathBytes + 64];
    std::size_t at = 0;
    const auto append = [&](const char* s) {
        for (std::size_t k = 0; s[k] && at + 1 < sizeof path; ++k)
            path[at++] = s[k];
    };
    char nb[32];
    append("crash_");
    append(Number(now, 10, nb, sizeof nb));
    append("_");
    append(Number(pid, 10, nb, sizeof nb));
    append(".txt");
    path[at] = '\0';

    // In the report folder held open since the reporter was installed: never by its path, which
    // a handler cannot judge, and never through a link at the name.
    const int folder = g_reportFolder.load();
    if (folder < 0)
        return;
    const int fd = ::openat(folder, path, O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        return;
    Put(fd, "Crash report\n");
    Put(fd, "Program: ");
    Put(fd, g_appName);
    Put(fd, "\nVersion: ");
    Put(fd, g_appVersion);
    Put(fd, "\nSignal: ");
    PutNumber(fd, static_cast<unsigned long long>(sig));
    Put(fd, " ");
    Put(fd, SignalName(sig));
    if (info && (sig == SIGSEGV || sig == SIGBUS || sig == SIGFPE || sig == SIGILL)) {
        Put(fd, "\nAddress: 0x");
        PutNumber(fd, reinterpret_cast<unsigned long long>(info->si_addr), 16);
    }
    Put(fd, "\nProcess: ");
    PutNumber(fd, pid);
    Put(fd, "\nTime: ");
    PutNumber(fd, now);
    Put(fd, "\n\nBacktrace:\n");
    void* frames[64];
    const int count = ::backtrace(frames, 64);
    ::backtrace_symbols_fd(frames, count, fd);
    Put(fd, "\nLast log lines:\n");
    WriteLogLines(fd);
    ::fsync(fd);
    ::close(fd);
}

void OnFatalSignal(int sig, siginfo_t* info, void*)
{
    const long self = static_cast<long>(::syscall(SYS_gettid));
    long expected = 0;
    if (g_reportingThread.compare_exchange_strong(expected, self)) {
        WriteReport(sig, info);
        g_reportDone.store(true);
    } else if (expected != self) {
        // Another thread is writing its report: dying now would cut it short.
        const timespec pause{0, 10 * 1000 * 1000};
        for (int waited = 0; !g_reportDone.load() && waited < kWaitForReportMs; waited += 10)
            ::nanosleep(&pause, nullptr);
    }
    // Die of the same signal, so that the parent and the system see the real cause.
    struct sigaction dfl {};
    dfl.sa_handler = SIG_DFL;
    sigemptyset(&dfl.sa_mask);
    ::sigaction(sig, &dfl, nullptr);
    ::raise(sig);
}

} // namespace

CrashReporter& CrashReporter::Instance()
{
    static SignalCrashReporter real;
    if (CrashReporter* r = g_testReporter.load())
        return *r;
    return real;
}

void CrashReporter::SetInstanceForTests(CrashReporter* reporter) { g_testReporter.store(reporter); }

int SignalCrashReporter::Install(const CrashInstallInfo& info)
{
    if (info.cb != sizeof(CrashInstallInfo) || info.errorReportSaveDir.isEmpty())
        return 1;
    CopyField(g_reportDir, sizeof g_reportDir, info.errorReportSaveDir);
    if (const int folder = OpenFolderNoFollow(info.errorReportSaveDir); folder >= 0) {
        const int previous = g_reportFolder.exchange(folder);
        if (previous >= 0)
            ::close(previous);
    }
    CopyField(g_appName, sizeof g_appName, info.appName);
    CopyField(g_appVersion, sizeof g_appVersion, info.appVersion);

    // The first backtrace() loads its unwinder, which allocates: do it now, not in the handler.
    void* warm[1];
    ::backtrace(warm, 1);

    stack_t alt{};
    alt.ss_sp = g_altStack;
    alt.ss_size = sizeof g_altStack;
    ::sigaltstack(&alt, nullptr);

    struct sigaction sa {};
    sa.sa_sigaction = OnFatalSignal;
    sa.sa_flags = SA_SIGINFO | SA_ONSTACK;
    sigemptyset(&sa.sa_mask);
    for (int i = 0; i < kSignalCount; ++i) {
        struct sigaction* keep = g_installed ? nullptr : &g_previous[i];
        if (::sigaction(kSignals[i], &sa, keep) != 0)
            return 1;
    }
    g_installed = true;
    record = info;
    installed = true;
    return 0;
}

int SignalCrashReporter::Uninstall()
{
    if (!g_installed)
        return 1;
    for (int i = 0; i < kSignalCount; ++i)
        ::sigaction(kSignals[i], &g_previous[i], nullptr);
    g_installed = false;
    installed = false;
    return 0;
}

int RecordingCrashReporter::Install(const CrashInstallInfo& info)
{
    last = info;
    ++installs;
    return 0;
}

int RecordingCrashReporter::Uninstall()
{
    ++uninstalls;
    return 0;
}

namespace crashlog {

void Append(const char* text, std::size_t length)
{
    while (length > 0 && (text[length - 1] == '\n' || text[length - 1] == '\r'))
        --length;
    const std::size_t n = length < kLineBytes ? length : kLineBytes;
    std::lock_guard<std::mutex> lock(g_appendLock);
    Slot& slot = g_slots[g_nextSlot.load(std::memory_order_relaxed) % kLineCount];
    slot.seq.fetch_add(1, std::memory_order_acq_rel);
    std::memcpy(slot.text, text, n);
    slot.length = n;
    slot.seq.fetch_add(1, std::memory_order_acq_rel);
    g_nextSlot.fetch_add(1, std::memory_order_release);
}

void Clear()
{
    std::lock_guard<std::mutex> lock(g_appendLock);
    for (Slot& slot : g_slots) {
        slot.seq.store(0, std::memory_order_release);
        slot.length = 0;
    }
}

} // namespace crashlog

} // namespace platform
