#pragma once
// gRPC's event engine for the THX client: its default one starts a thread per core of the machine
// for the one local socket the client talks to, and gRPC 1.51 offers no setting that sizes it;
// this one runs gRPC's tasks and timers on a fixed small pool. The client's I/O stays with gRPC's
// own poller; this engine makes no connections and listens on nothing.
#include <grpc/event_engine/event_engine.h>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace thxmodule {

class ThxEventEngine final : public grpc_event_engine::experimental::EventEngine {
public:
    explicit ThxEventEngine(int workers);
    ~ThxEventEngine() override;
    ThxEventEngine(const ThxEventEngine&) = delete;
    ThxEventEngine& operator=(const ThxEventEngine&) = delete;

    // The threads it runs, for the process: the pool size it is made with.
    static constexpr int kWorkers = 2;
    // Makes it gRPC's engine for whatever engine gRPC creates from now on.
    static void Install();

    bool IsWorkerThread() override;
    std::unique_ptr<DNSResolver> GetDNSResolver(const DNSResolver::ResolverOptions& options) override;
    void Run(Closure* closure) override;
    void Run(absl::AnyInvocable<void()> closure) override;
    TaskHandle RunAfter(Duration when, Closure* closure) override;
    TaskHandle RunAfter(Duration when, absl::AnyInvocable<void()> closure) override;
    bool Cancel(TaskHandle handle) override;
    absl::StatusOr<std::unique_ptr<Listener>> CreateListener(
        Listener::AcceptCallback on_accept, absl::AnyInvocable<void(absl::Status)> on_shutdown,
        const grpc_event_engine::experimental::EndpointConfig& config,
        std::unique_ptr<grpc_event_engine::experimental::MemoryAllocatorFactory> memory_allocator_factory) override;
    ConnectionHandle Connect(OnConnectCallback on_connect, const ResolvedAddress& addr,
                             const grpc_event_engine::experimental::EndpointConfig& args,
                             grpc_event_engine::experimental::MemoryAllocator memory_allocator,
                             Duration timeout) override;
    bool CancelConnect(ConnectionHandle handle) override;

private:
    using Clock = std::chrono::steady_clock;
    struct Task {
        std::intptr_t id;
        absl::AnyInvocable<void()> run;
    };
    // What the workers use: shared with them, so that a worker whose task let the engine go
    // (which gRPC may do) finishes that task and ends without touching the engine.
    struct State {
        std::mutex mutex;
        std::condition_variable changed;
        bool stopping = false;
        std::intptr_t nextId = 0;
        std::multimap<Clock::time_point, Task> tasks;
    };
    TaskHandle Add(Clock::time_point at, absl::AnyInvocable<void()> run);
    static void Work(const std::shared_ptr<State>& state);

    std::shared_ptr<State> m_state = std::make_shared<State>();
    // Written only by the constructor, before any worker can ask IsWorkerThread.
    std::vector<std::thread> m_threads;
};

} // namespace thxmodule
