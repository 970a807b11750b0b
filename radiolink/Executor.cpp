#include "Executor.h"

#include "Setting.h"

#include <algorithm>
#include <system_error>

namespace radiolink {

namespace {

Setting<ExecutorTiming>& TimingSlot()
{
    static Setting<ExecutorTiming> timing;
    return timing;
}

// The I/O thread's longest sleep without anything to do; Wake and Abort end it earlier.
constexpr int kIdleReadMs = 1000;

} // namespace

int64_t NowTicks()
{
    using Ticks = std::chrono::duration<int64_t, std::ratio<1, 10000000>>;
    return std::chrono::duration_cast<Ticks>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

ExecutorTiming DefaultTiming() { return TimingSlot().Get(); }
void SetDefaultTiming(const ExecutorTiming& timing) { TimingSlot().Set(timing); }

bool UsbDevice::Open(const std::string& path)
{
    m_transport.reset();
    m_transport = OpenTransport(path);
    return m_transport != nullptr;
}

// ---- I/O thread ----

IOLoop::IOLoop(std::shared_ptr<UsbDevice> device, std::shared_ptr<WriteQueue> writes, std::shared_ptr<ReadQueue> reads,
               int writeStallLimitMs)
    : m_device(std::move(device))
    , m_writes(std::move(writes))
    , m_reads(std::move(reads))
    , m_writeStallLimitMs(writeStallLimitMs)
{
}

void IOLoop::Submit(std::shared_ptr<WriteDataRequest> request)
{
    m_writes->Push(std::move(request));
    if (HidTransport* t = m_device ? m_device->Transport() : nullptr)
        t->Wake();
}

void IOLoop::Stop()
{
    m_stop.exchange(true);
    if (HidTransport* t = m_device ? m_device->Transport() : nullptr)
        t->Abort();
    m_writes->Notify();
}

void IOLoop::ParseTransportFrame(const uint8_t* report, size_t length)
{
    if (length == 0)
        return;
    for (auto& package : m_reassembly.Append(report + 1, length - 1))
        m_reads->Push(std::move(package));
}

void IOLoop::Write(WriteDataRequest& request)
{
    HidTransport* t = m_device ? m_device->Transport() : nullptr;
    if (!t || m_gone) {
        request.result = WriteFailed;
        return;
    }
    for (const Bytes& report : SplitIntoReports(request.frame)) {
        // Anything but a report the device took means the frame did not go out whole.
        if (t->Write(report.data(), report.size(), m_writeStallLimitMs) != TransportWrite::Written) {
            request.result = WriteFailed;
            return;
        }
    }
    request.result = WriteDone;
}

void IOLoop::Run()
{
    HidTransport* t = m_device ? m_device->Transport() : nullptr;
    uint8_t report[kReportSize];
    while (!m_stop.load()) {
        bool wrote = false;
        std::shared_ptr<WriteDataRequest> request;
        while (!m_stop.load() && m_writes->TryPop(request)) {
            Write(*request);
            wrote = true;
        }
        if (wrote)
            m_reads->Notify(); // the scheduler watches the results
        if (m_stop.load())
            break;
        if (!t || m_gone) {
            // Nothing to read any more; writes still get their (failed) result at once.
            m_writes->WaitUntil(std::nullopt);
            continue;
        }
        size_t received = 0;
        switch (t->Read(report, sizeof report, received, kIdleReadMs)) {
        case TransportRead::Report: ParseTransportFrame(report, received); break;
        case TransportRead::Gone:
            m_gone = true;
            m_reads->Push(nullptr);
            break;
        case TransportRead::Idle: break;
        }
    }
}

// ---- Scheduler ----

Executor::Executor(std::shared_ptr<UsbDevice> device, const ExecutorTiming& timing)
    : m_device(std::move(device))
    , m_writes(std::make_shared<WriteQueue>())
    , m_reads(std::make_shared<ReadQueue>())
    , m_timing(timing)
{
    m_loop = std::make_shared<IOLoop>(m_device, m_writes, m_reads, m_timing.writeStallLimitMs);
    if (!m_device || !m_device->IsOpen())
        return;
    try {
        m_thread = std::thread([loop = m_loop] { loop->Run(); });
    } catch (const std::system_error&) {
        // Reported as a null handle by Create.
    }
}

Executor::~Executor()
{
    m_loop->Stop();
    if (m_thread.joinable())
        m_thread.join();
    m_locks.clear();
    m_store.clear();
    m_reads.reset();
    m_writes.reset();
    // Queued tasks end here without being resumed, so no callback runs.
    for (TaskHandle h : m_tasks)
        h.destroy();
    m_tasks.clear();
    m_loop.reset();
    m_device.reset();
}

std::unique_ptr<Executor> Executor::Create(std::unique_ptr<HidTransport> transport, const ExecutorTiming& timing)
{
    if (!transport)
        return nullptr;
    auto ex = std::make_unique<Executor>(std::make_shared<UsbDevice>(std::move(transport)), timing);
    if (!ex->Started())
        return nullptr;
    return ex;
}

std::unique_ptr<Executor> Executor::Create(const std::string& path)
{
    auto device = std::make_shared<UsbDevice>();
    if (!device->Open(path))
        return nullptr;
    auto ex = std::make_unique<Executor>(std::move(device), DefaultTiming());
    if (!ex->Started())
        return nullptr;
    return ex;
}

void Executor::AddTask(Task task)
{
    if (TaskHandle h = task.Release())
        m_tasks.push_back(h);
}

void Executor::SubmitWrite(std::shared_ptr<WriteDataRequest> request) { m_loop->Submit(std::move(request)); }

void Executor::DiscardPackages(int channel)
{
    m_store.erase(std::remove_if(m_store.begin(), m_store.end(),
                                 [channel](const auto& p) { return p->channel == channel; }),
                  m_store.end());
}

bool Executor::HasStoredPackage(int channel) const
{
    return std::any_of(m_store.begin(), m_store.end(), [channel](const auto& p) { return p->channel == channel; });
}

namespace {

void ResumeTask(TaskHandle h)
{
    h.promise().Disarm();
    h.resume();
}

} // namespace

bool Executor::ResumePass()
{
    bool resumed = false;
    // By index: sub-tasks appended while the pass runs are visited in the same pass.
    for (size_t i = 0; i < m_tasks.size(); ++i) {
        TaskHandle h = m_tasks[i];
        if (h.done())
            continue;
        TaskPromise& p = h.promise();
        bool resume = false;
        switch (p.waitState) {
        case TaskWaitState::ChannelLockWait:
            if (m_locks.count(p.lockChannel) == 0) {
                m_locks.insert(p.lockChannel);
                resume = true;
            }
            break;
        case TaskWaitState::Ready: resume = true; break;
        case TaskWaitState::WritePending:
            resume = p.pendingWrite && p.pendingWrite->result.load() != WritePending;
            break;
        case TaskWaitState::PackageWait:
            // An unplugged interface will send nothing more: end the wait now, not at its deadline.
            if (m_deviceLost && !HasStoredPackage(p.packageChannel)) {
                p.deliveredPackage.reset();
                resume = true;
            }
            break;
        default: break;
        }
        if (!resume && p.deadlineArmed && NowTicks() > p.deadline) {
            if (p.waitState == TaskWaitState::PackageWait)
                p.deliveredPackage.reset();
            resume = true;
        }
        if (resume) {
            ResumeTask(h);
            resumed = true;
        }
    }
    return resumed;
}

void Executor::CleanUp()
{
    std::vector<TaskHandle> keep;
    keep.reserve(m_tasks.size());
    for (TaskHandle h : m_tasks) {
        if (h.done() && !h.promise().held)
            h.destroy();
        else
            keep.push_back(h);
    }
    m_tasks.swap(keep);
}

bool Executor::Deliver()
{
    bool delivered = false;
    size_t i = 0;
    while (i < m_store.size()) {
        const int channel = m_store[i]->channel;
        auto waiter = std::find_if(m_tasks.begin(), m_tasks.end(), [channel](TaskHandle h) {
            return !h.done() && h.promise().waitState == TaskWaitState::PackageWait
                   && h.promise().packageChannel == channel;
        });
        if (waiter == m_tasks.end()) {
            ++i;
            continue;
        }
        TaskHandle h = *waiter;
        h.promise().deliveredPackage = m_store[i];
        m_store.erase(m_store.begin() + static_cast<std::ptrdiff_t>(i));
        ResumeTask(h);
        delivered = true;
        // The task may have discarded stored packages: walk again from the oldest.
        i = 0;
    }
    return delivered;
}

bool Executor::Intake()
{
    bool took = false;
    std::shared_ptr<ReadDataPackage> package;
    while (m_reads->TryPop(package)) {
        took = true;
        if (package)
            m_store.push_back(std::move(package));
        else
            m_deviceLost = true;
    }
    return took;
}

void Executor::WaitForEvent()
{
    std::optional<int64_t> earliest;
    for (TaskHandle h : m_tasks) {
        const TaskPromise& p = h.promise();
        if (!h.done() && p.deadlineArmed && (!earliest || p.deadline < *earliest))
            earliest = p.deadline;
    }
    // A deadline counts as passed only strictly after it.
    if (earliest)
        *earliest += 1;
    m_reads->WaitUntil(earliest);
}

void Executor::RunAllTasks()
{
    while (!m_tasks.empty()) {
        bool progress = ResumePass();
        CleanUp();
        progress = Deliver() || progress;
        progress = Intake() || progress;
        // Blocking instead of spinning: only a package, a write result, a deadline or an unplug
        // can change anything once a pass has resumed nobody.
        if (!progress && !m_tasks.empty())
            WaitForEvent();
    }
}

// ---- Awaitable steps ----

WriteAwaiter::WriteAwaiter(Executor& ex, std::shared_ptr<WriteDataRequest> request, int timeoutMs)
    : m_ex(ex)
    , m_request(std::move(request))
    , m_timeoutMs(timeoutMs)
{
}

void WriteAwaiter::await_suspend(TaskHandle task)
{
    m_ex.SubmitWrite(m_request);
    TaskPromise& p = task.promise();
    p.waitState = TaskWaitState::WritePending;
    p.pendingWrite = m_request;
    p.deadline = NowTicks() + int64_t(m_timeoutMs) * kTicksPerMs;
    p.deadlineArmed = true;
}

void PackageAwaiter::await_suspend(TaskHandle task)
{
    m_task = task;
    TaskPromise& p = task.promise();
    p.deliveredPackage.reset();
    p.waitState = TaskWaitState::PackageWait;
    p.packageChannel = m_channel;
    p.deadline = NowTicks() + int64_t(m_timeoutMs) * kTicksPerMs;
    p.deadlineArmed = true;
}

std::shared_ptr<ReadDataPackage> PackageAwaiter::await_resume() { return std::move(m_task.promise().deliveredPackage); }

void ChannelLockAwaiter::await_suspend(TaskHandle task)
{
    TaskPromise& p = task.promise();
    p.waitState = TaskWaitState::ChannelLockWait;
    p.lockChannel = m_channel;
    p.deadlineArmed = false;
}

void DelayAwaiter::await_suspend(TaskHandle task)
{
    TaskPromise& p = task.promise();
    p.waitState = TaskWaitState::Delay;
    p.deadline = NowTicks() + int64_t(m_ms) * kTicksPerMs;
    p.deadlineArmed = true;
}

std::coroutine_handle<> SubTaskAwaiter::await_suspend(TaskHandle parent)
{
    m_parent = parent;
    m_childHandle = m_child.Release();
    if (!m_childHandle) {
        parent.promise().result = false;
        return parent;
    }
    m_ex.AppendTask(m_childHandle);
    m_childHandle.promise().held = true;
    m_childHandle.promise().parent = parent;
    parent.promise().waitState = TaskWaitState::SubTaskWait;
    parent.promise().deadlineArmed = false;
    return m_childHandle;
}

bool SubTaskAwaiter::await_resume()
{
    if (m_childHandle)
        m_childHandle.promise().held = false;
    return m_parent.promise().result;
}

} // namespace radiolink
