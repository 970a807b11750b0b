#pragma once
// One executor per handle: the opened receiver interface, the I/O thread that moves 65-byte
// reports between it and two queues, and the scheduler that runs the procedures' tasks on the
// thread that calls RunAllTasks. Tasks, the package store and the channel locks belong to that
// thread; the two threads meet only in the queues, the write results and the stop flag.

#include "Frames.h"
#include "HidTransport.h"
#include "Task.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace radiolink {

// Steady clock in 100-nanosecond units: deadlines must not move when the wall clock is set.
int64_t NowTicks();
constexpr int64_t kTicksPerMs = 10000;

// Every time-out of a handle, from one place a test can shorten.
struct ExecutorTiming {
    int writeTimeoutMs = 2000;    // a step's wait for its write
    int replyTimeoutMs = 10000;   // a step's wait for the device's reply
    int receiverAnswerMs = 1000;  // a receiver request's wait for its answer
    int writeStallLimitMs = 5000; // the I/O thread gives up on one report the device never takes
    int reconnectPollMs = 500;    // between the online-list queries that wait for a device to come back
    int switchDelayMs = 200;      // before the mode switch that ends a loader pass
};
ExecutorTiming DefaultTiming();
void SetDefaultTiming(const ExecutorTiming& timing);

template <typename T>
class BlockingQueue {
public:
    void Push(T value)
    {
        {
            std::lock_guard lock(m_mutex);
            m_items.push_back(std::move(value));
        }
        m_cv.notify_one();
    }
    bool TryPop(T& out)
    {
        std::lock_guard lock(m_mutex);
        if (m_items.empty())
            return false;
        out = std::move(m_items.front());
        m_items.pop_front();
        return true;
    }
    // Wakes a waiter without an element (something else it watches has changed).
    void Notify()
    {
        {
            std::lock_guard lock(m_mutex);
            m_notified = true;
        }
        m_cv.notify_all();
    }
    // Waits until an element is queued, Notify is called, or the deadline (NowTicks units) passes.
    void WaitUntil(std::optional<int64_t> deadline)
    {
        std::unique_lock lock(m_mutex);
        auto ready = [this] { return !m_items.empty() || m_notified; };
        if (deadline) {
            const auto when = std::chrono::steady_clock::time_point(
                std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                    std::chrono::duration<int64_t, std::ratio<1, 10000000>>(*deadline)));
            m_cv.wait_until(lock, when, ready);
        } else {
            m_cv.wait(lock, ready);
        }
        m_notified = false;
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_cv;
    std::deque<T> m_items;
    bool m_notified = false;
};

using WriteQueue = BlockingQueue<std::shared_ptr<WriteDataRequest>>;
// A null element tells the scheduler that the interface has been unplugged.
using ReadQueue = BlockingQueue<std::shared_ptr<ReadDataPackage>>;

// The opened HID interface.
class UsbDevice {
public:
    UsbDevice() = default;
    explicit UsbDevice(std::unique_ptr<HidTransport> transport) : m_transport(std::move(transport)) {}
    bool Open(const std::string& path); // UTF-8 device path from the enumeration
    bool IsOpen() const { return m_transport != nullptr; }
    HidTransport* Transport() const { return m_transport.get(); }

private:
    std::unique_ptr<HidTransport> m_transport;
};

class IOLoop {
public:
    IOLoop(std::shared_ptr<UsbDevice> device, std::shared_ptr<WriteQueue> writes, std::shared_ptr<ReadQueue> reads,
           int writeStallLimitMs);
    void Run();
    void Stop();
    void Submit(std::shared_ptr<WriteDataRequest> request);
    // Cuts the frames off the reassembly buffer after one input report (report id first).
    void ParseTransportFrame(const uint8_t* report, size_t length);

private:
    void Write(WriteDataRequest& request);

    std::shared_ptr<UsbDevice> m_device;
    std::atomic<bool> m_stop{false};
    FrameReassembler m_reassembly;
    std::shared_ptr<WriteQueue> m_writes;
    std::shared_ptr<ReadQueue> m_reads;
    int m_writeStallLimitMs;
    bool m_gone = false;
};

class Executor {
public:
    // Starts the I/O thread on an opened device; Started() tells whether it runs.
    explicit Executor(std::shared_ptr<UsbDevice> device, const ExecutorTiming& timing = DefaultTiming());
    ~Executor();
    Executor(const Executor&) = delete;
    Executor& operator=(const Executor&) = delete;

    // Opens the path and starts the executor; null when either fails.
    static std::unique_ptr<Executor> Create(const std::string& path);
    static std::unique_ptr<Executor> Create(std::unique_ptr<HidTransport> transport,
                                            const ExecutorTiming& timing = DefaultTiming());

    bool Started() const { return m_thread.joinable(); }
    const ExecutorTiming& Timing() const { return m_timing; }

    void AddTask(Task task);
    void RunAllTasks();
    size_t TaskCount() const { return m_tasks.size(); }

    void ReleaseChannel(int channel) { m_locks.erase(channel); }
    void DiscardPackages(int channel);
    size_t StoredPackageCount() const { return m_store.size(); }
    // True once the I/O thread has seen the interface go away: waits for packages end at once.
    bool DeviceLost() const { return m_deviceLost; }

    // For the awaitable steps.
    void SubmitWrite(std::shared_ptr<WriteDataRequest> request);
    void AppendTask(TaskHandle handle) { m_tasks.push_back(handle); }

private:
    bool ResumePass();
    void CleanUp();
    bool Deliver();
    bool Intake();
    void WaitForEvent();
    bool HasStoredPackage(int channel) const;

    std::shared_ptr<UsbDevice> m_device;
    std::shared_ptr<IOLoop> m_loop;
    std::vector<TaskHandle> m_tasks;
    std::shared_ptr<WriteQueue> m_writes;
    std::shared_ptr<ReadQueue> m_reads;
    std::deque<std::shared_ptr<ReadDataPackage>> m_store;
    std::thread m_thread;
    std::set<int> m_locks;
    ExecutorTiming m_timing;
    bool m_deviceLost = false;
};

// ---- Awaitable steps (only inside tasks) ----

// Queues the frame and resumes with its result: WriteDone, WriteFailed, or still WritePending
// when the time-out passed first. A null request (a frame that could not be built) is WriteFailed.
class WriteAwaiter {
public:
    WriteAwaiter(Executor& ex, std::shared_ptr<WriteDataRequest> request, int timeoutMs);
    WriteAwaiter(Executor& ex, std::shared_ptr<WriteDataRequest> request)
        : WriteAwaiter(ex, std::move(request), ex.Timing().writeTimeoutMs)
    {
    }
    bool await_ready() const noexcept { return m_request == nullptr; }
    void await_suspend(TaskHandle task);
    int await_resume() const noexcept { return m_request ? m_request->result.load() : int(WriteFailed); }

private:
    Executor& m_ex;
    std::shared_ptr<WriteDataRequest> m_request;
    int m_timeoutMs;
};

// Resumes with the next package of the channel, or null when the time-out passed first (or the
// interface was unplugged).
class PackageAwaiter {
public:
    PackageAwaiter(Executor& ex, int channel, int timeoutMs) : m_channel(channel), m_timeoutMs(timeoutMs) { (void)ex; }
    bool await_ready() const noexcept { return false; }
    void await_suspend(TaskHandle task);
    std::shared_ptr<ReadDataPackage> await_resume();

private:
    TaskHandle m_task;
    int m_channel;
    int m_timeoutMs;
};

// Resumes once the channel is free and taken by this task; release it with ReleaseChannel on
// every path (ChannelRelease does so at scope end).
class ChannelLockAwaiter {
public:
    ChannelLockAwaiter(Executor& ex, int channel) : m_channel(channel) { (void)ex; }
    bool await_ready() const noexcept { return false; }
    void await_suspend(TaskHandle task);
    void await_resume() const noexcept {}

private:
    int m_channel;
};

class ChannelRelease {
public:
    ChannelRelease(Executor& ex, int channel) : m_ex(ex), m_channel(channel) {}
    ~ChannelRelease() { m_ex.ReleaseChannel(m_channel); }
    ChannelRelease(const ChannelRelease&) = delete;
    ChannelRelease& operator=(const ChannelRelease&) = delete;

private:
    Executor& m_ex;
    int m_channel;
};

class DelayAwaiter {
public:
    explicit DelayAwaiter(int milliseconds) : m_ms(milliseconds) {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(TaskHandle task);
    void await_resume() const noexcept {}

private:
    int m_ms;
};

// Queues the child on the executor, runs it at once and resumes with its result once it ends.
class SubTaskAwaiter {
public:
    SubTaskAwaiter(Executor& ex, Task child) : m_ex(ex), m_child(std::move(child)) {}
    bool await_ready() const noexcept { return false; }
    std::coroutine_handle<> await_suspend(TaskHandle parent);
    bool await_resume();

private:
    Executor& m_ex;
    Task m_child;
    TaskHandle m_childHandle;
    TaskHandle m_parent;
};

} // namespace radiolink
