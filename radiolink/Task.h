#pragma once
// The resumable task the library's procedures are written as. A task suspends at an awaitable
// step (write, package, channel lock, delay, sub-task; see Executor.h) and the executor's
// scheduler resumes it on the thread that runs the tasks. A task's outcome is a bool.
//
//   Task QueryStep(Executor& ex, uint8_t* seq) {
//       auto cmd = BuildRcspCommand(seq, 0xE3, nullptr, 0);
//       if (co_await WriteAwaiter(ex, BuildTransportFrame(2, 0, cmd->frame.data(), cmd->frame.size()))
//           != WriteDone) co_return false;
//       auto reply = co_await PackageAwaiter(ex, 2, ex.Timing().replyTimeoutMs);
//       co_return reply != nullptr;
//   }
//   ex.AddTask(QueryStep(ex, &seq));  ex.RunAllTasks();
//
// Await into a variable, never inside an if condition: GCC 12 can lay the frame out wrongly for
// a co_await in a condition (the task's handle then points 8 bytes into its frame):
//   ok = co_await SubTaskAwaiter(ex, Step(ex)); if (!ok) co_return false;
// Braced lists as arguments of an awaited call do not compile there either; name them first.
//
// Coroutine parameters are copied into the task's frame: pass what must outlive the call by
// value, and only references to things that outlive the task (the executor).

#include "Frames.h"

#include <coroutine>
#include <cstdint>
#include <memory>
#include <utility>

namespace radiolink {

enum class TaskWaitState : int {
    Ready = 0,
    WritePending = 1,
    PackageWait = 2,
    SubTaskWait = 3,
    Delay = 4,
    ChannelLockWait = 5,
};

class Task;

struct TaskPromise {
    TaskWaitState waitState = TaskWaitState::Ready;
    int packageChannel = -1;
    int lockChannel = -1;
    std::shared_ptr<WriteDataRequest> pendingWrite;
    std::shared_ptr<ReadDataPackage> deliveredPackage;
    bool deadlineArmed = false;
    int64_t deadline = 0; // steady clock, 100-nanosecond units
    std::coroutine_handle<TaskPromise> parent;
    bool result = false;
    bool held = false;

    void Disarm()
    {
        waitState = TaskWaitState::Ready;
        deadlineArmed = false;
    }

    struct FinalAwaiter {
        bool await_ready() const noexcept { return false; }
        void await_suspend(std::coroutine_handle<TaskPromise> self) const noexcept
        {
            TaskPromise& p = self.promise();
            if (p.parent) {
                p.parent.promise().result = p.result;
                p.parent.promise().Disarm();
            }
        }
        void await_resume() const noexcept {}
    };

    Task get_return_object() noexcept;
    std::suspend_always initial_suspend() const noexcept { return {}; }
    FinalAwaiter final_suspend() const noexcept { return {}; }
    void return_value(bool value) noexcept { result = value; }
    // Nothing may escape a task (no exception crosses the C interface): it ends as failed.
    void unhandled_exception() noexcept { result = false; }
};

using TaskHandle = std::coroutine_handle<TaskPromise>;

// Owns a task until it is handed to an executor (Executor::AddTask or SubTaskAwaiter).
class Task {
public:
    using promise_type = TaskPromise;

    explicit Task(TaskHandle handle) noexcept : m_handle(handle) {}
    Task(Task&& other) noexcept : m_handle(std::exchange(other.m_handle, {})) {}
    Task& operator=(Task&& other) noexcept
    {
        if (this != &other) {
            if (m_handle)
                m_handle.destroy();
            m_handle = std::exchange(other.m_handle, {});
        }
        return *this;
    }
    Task(const Task&) = delete;
    Task& operator=(const Task&) = delete;
    ~Task()
    {
        if (m_handle)
            m_handle.destroy();
    }

    TaskHandle Release() noexcept { return std::exchange(m_handle, {}); }

private:
    TaskHandle m_handle;
};

inline Task TaskPromise::get_return_object() noexcept { return Task(TaskHandle::from_promise(*this)); }

} // namespace radiolink
