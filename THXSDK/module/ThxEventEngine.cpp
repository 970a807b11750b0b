#include "THXSDK/module/ThxEventEngine.h"

#include <memory>
#include <utility>

namespace thxmodule {

using grpc_event_engine::experimental::EndpointConfig;
using grpc_event_engine::experimental::MemoryAllocator;
using grpc_event_engine::experimental::MemoryAllocatorFactory;

ThxEventEngine::ThxEventEngine(int workers)
{
    // Held while the pool grows: a worker that asks IsWorkerThread waits for the whole list.
    std::lock_guard<std::mutex> lock(m_state->mutex);
    for (int i = 0; i < workers; ++i)
        m_threads.emplace_back([state = m_state] { Work(state); });
}

ThxEventEngine::~ThxEventEngine()
{
    std::multimap<Clock::time_point, Task> left;
    {
        std::lock_guard<std::mutex> lock(m_state->mutex);
        m_state->stopping = true;
        left.swap(m_state->tasks);
    }
    m_state->changed.notify_all();
    for (std::thread& thread : m_threads) {
        // gRPC may let its engine go from a task of that engine: that worker ends on its own.
        if (thread.get_id() == std::this_thread::get_id())
            thread.detach();
        else if (thread.joinable())
            thread.join();
    }
    // Tasks never run are released here, outside the lock: releasing one may call back in.
}

void ThxEventEngine::Install()
{
    grpc_event_engine::experimental::SetEventEngineFactory([] { return std::make_unique<ThxEventEngine>(kWorkers); });
}

bool ThxEventEngine::IsWorkerThread()
{
    std::lock_guard<std::mutex> lock(m_state->mutex);
    for (const std::thread& thread : m_threads) {
        if (thread.get_id() == std::this_thread::get_id())
            return true;
    }
    return false;
}

namespace {
// Names are resolved by gRPC's own resolver and the client's target is a socket path: should
// gRPC ask this engine all the same, each lookup fails, asynchronously as the interface asks.
class NoResolver final : public grpc_event_engine::experimental::EventEngine::DNSResolver {
public:
    explicit NoResolver(grpc_event_engine::experimental::EventEngine& engine) : m_engine(engine) {}
    LookupTaskHandle LookupHostname(LookupHostnameCallback on_resolve, absl::string_view, absl::string_view,
                                    grpc_event_engine::experimental::EventEngine::Duration) override
    {
        return Fail(std::move(on_resolve));
    }
    LookupTaskHandle LookupSRV(LookupSRVCallback on_resolve, absl::string_view,
                               grpc_event_engine::experimental::EventEngine::Duration) override
    {
        return Fail(std::move(on_resolve));
    }
    LookupTaskHandle LookupTXT(LookupTXTCallback on_resolve, absl::string_view,
                               grpc_event_engine::experimental::EventEngine::Duration) override
    {
        return Fail(std::move(on_resolve));
    }
    bool CancelLookup(LookupTaskHandle) override { return false; }

private:
    template <typename Callback>
    LookupTaskHandle Fail(Callback callback)
    {
        auto shared = std::make_shared<Callback>(std::move(callback));
        m_engine.Run([shared] { (*shared)(absl::UnimplementedError("the THX client resolves no names")); });
        return {{0, 0}};
    }
    grpc_event_engine::experimental::EventEngine& m_engine;
};
} // namespace

std::unique_ptr<ThxEventEngine::DNSResolver> ThxEventEngine::GetDNSResolver(const DNSResolver::ResolverOptions&)
{
    return std::make_unique<NoResolver>(*this);
}

void ThxEventEngine::Run(Closure* closure)
{
    Add(Clock::now(), [closure] { closure->Run(); });
}

void ThxEventEngine::Run(absl::AnyInvocable<void()> closure) { Add(Clock::now(), std::move(closure)); }

ThxEventEngine::TaskHandle ThxEventEngine::RunAfter(Duration when, Closure* closure)
{
    return Add(Clock::now() + when, [closure] { closure->Run(); });
}

ThxEventEngine::TaskHandle ThxEventEngine::RunAfter(Duration when, absl::AnyInvocable<void()> closure)
{
    return Add(Clock::now() + when, std::move(closure));
}

bool ThxEventEngine::Cancel(TaskHandle handle)
{
    absl::AnyInvocable<void()> cancelled;
    {
        std::lock_guard<std::mutex> lock(m_state->mutex);
        for (auto it = m_state->tasks.begin(); it != m_state->tasks.end(); ++it) {
            if (it->second.id == handle.keys[0]) {
                cancelled = std::move(it->second.run);
                m_state->tasks.erase(it);
                break;
            }
        }
    }
    // Released outside the lock: its captures may call back in.
    return static_cast<bool>(cancelled);
}

absl::StatusOr<std::unique_ptr<ThxEventEngine::Listener>> ThxEventEngine::CreateListener(
    Listener::AcceptCallback, absl::AnyInvocable<void(absl::Status)>, const EndpointConfig&,
    std::unique_ptr<MemoryAllocatorFactory>)
{
    return absl::UnimplementedError("the THX client listens on nothing");
}

ThxEventEngine::ConnectionHandle ThxEventEngine::Connect(OnConnectCallback on_connect, const ResolvedAddress&,
                                                         const EndpointConfig&, MemoryAllocator, Duration)
{
    // Called once, asynchronously, as the interface asks, even for a refusal.
    auto callback = std::make_shared<OnConnectCallback>(std::move(on_connect));
    Run([callback] { (*callback)(absl::UnimplementedError("the THX client connects through gRPC's own poller")); });
    return {{0, 0}};
}

bool ThxEventEngine::CancelConnect(ConnectionHandle) { return false; }

ThxEventEngine::TaskHandle ThxEventEngine::Add(Clock::time_point at, absl::AnyInvocable<void()> run)
{
    std::intptr_t id = 0;
    {
        std::lock_guard<std::mutex> lock(m_state->mutex);
        if (m_state->stopping)
            return {{0, 0}}; // released on return, outside the lock
        id = ++m_state->nextId;
        m_state->tasks.emplace(at, Task{id, std::move(run)});
    }
    m_state->changed.notify_all();
    return {{id, 1}};
}

void ThxEventEngine::Work(const std::shared_ptr<State>& state)
{
    std::unique_lock<std::mutex> lock(state->mutex);
    while (!state->stopping) {
        if (state->tasks.empty()) {
            state->changed.wait(lock);
            continue;
        }
        const auto first = state->tasks.begin();
        // A copy: another worker may take that task while this one waits.
        const Clock::time_point due = first->first;
        if (due > Clock::now()) {
            state->changed.wait_until(lock, due);
            continue;
        }
        absl::AnyInvocable<void()> run = std::move(first->second.run);
        state->tasks.erase(first);
        lock.unlock();
        run();
        run = nullptr; // its captures go before the lock is taken again
        lock.lock();
    }
}

} // namespace thxmodule
