// The stand-in mouse library: simulated mice in memory behind the library's C interface.
#include "JMSDK/HIDUsbApi.h"
#include "hidusb/HIDUsbSimControl.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {
constexpr size_t kBlockSize = 10480;

struct SimMouse {
    unsigned vid = 0;
    unsigned pid = 0;
    bool online = true;
    int offlineQueries = 0;
    uint8_t customerId = 1;
    uint8_t modelId = 1;
    std::vector<uint8_t> block = std::vector<uint8_t>(kBlockSize, 0);
    std::vector<uint8_t> factory = std::vector<uint8_t>(kBlockSize, 0); // what clearing restores
    std::vector<uint8_t> spare = std::vector<uint8_t>(kBlockSize, 0);
    int failLoads = 0;
    bool blockLoads = false;
    // A mouse in pairing mode: still pairing for the first few polls (under a second at the
    // program's pace), then paired.
    std::vector<uint8_t> pairing = {1, 1, 1, 1, 3};
    size_t pairPos = 0;
    bool clearOk = true;
    uint8_t batteryLevel = 100;
    uint8_t charging = 0;
    int mouseVersion = 0x0102;
    uint16_t versionNumber = 0x0100;
    bool longRange = false;
    std::map<std::string, int> counters;
    int active = -1;
};

} // namespace

// The listener handle the library gives out: one thread delivering queued notices.
struct UsbListener {
    std::string path;
    UsbListenerCallback callback = nullptr;
    std::mutex lock;
    std::condition_variable wake;
    std::deque<std::vector<uint8_t>> queue;
    bool stop = false;
    std::thread thread;

    void Run()
    {
        std::unique_lock<std::mutex> l(lock);
        for (;;) {
            wake.wait(l, [this] { return stop || !queue.empty(); });
            if (stop)
                return;
            std::vector<uint8_t> report = std::move(queue.front());
            queue.pop_front();
            l.unlock();
            callback(report.data(), static_cast<int>(report.size()));
            l.lock();
        }
    }
};

namespace {
struct State {
    std::mutex lock;
    std::condition_variable loadReleased;
    std::vector<std::string> order; // paths in the order they were added
    std::map<std::string, SimMouse> mice;
    std::vector<UsbListener*> listeners;
    std::atomic<int> calls{0};
    int loadsInFlight = 0;
    unsigned epoch = 0; // a reset releases every blocked load
};

// Never destroyed: a listener thread may still be ending when the process exits.
State& S()
{
    static State* s = new State;
    return *s;
}

void Called() { S().calls.fetch_add(1); }

SimMouse* Find(const char* path)
{
    if (!path)
        return nullptr;
    auto it = S().mice.find(path);
    return it == S().mice.end() ? nullptr : &it->second;
}

std::string Hex(unsigned v)
{
    char buf[16];
    std::snprintf(buf, sizeof buf, "%x", v);
    return buf;
}

void StopAndDelete(UsbListener* listener)
{
    {
        std::lock_guard<std::mutex> l(listener->lock);
        listener->stop = true;
    }
    listener->wake.notify_all();
    if (listener->thread.joinable())
        listener->thread.join();
    delete listener;
}

int& Counter(SimMouse& m, const char* what) { return m.counters[what]; }
} // namespace

extern "C" {

char** UsbFinderC_FindHidDevicesByDefaultDeviceId(const char* vid, const char* pid, int* count)
{
    Called();
    std::lock_guard<std::mutex> l(S().lock);
    std::vector<std::string> found;
    for (const std::string& path : S().order) {
        const SimMouse& m = S().mice.at(path);
        // The real finder takes the ids as lower-case hexadecimal without leading zeros.
        if (vid && pid && Hex(m.vid) == vid && Hex(m.pid) == pid)
            found.push_back(path);
    }
    if (count)
        *count = static_cast<int>(found.size());
    if (found.empty())
        return nullptr;
    auto** paths = static_cast<char**>(std::calloc(found.size(), sizeof(char*)));
    for (size_t i = 0; i < found.size(); ++i)
        paths[i] = strdup(found[i].c_str());
    return paths;
}

void UsbFinderC_Free(char** paths, int count)
{
    Called();
    if (!paths)
        return;
    for (int i = 0; i < count; ++i)
        std::free(paths[i]);
    std::free(paths);
}

bool UsbFinderC_GetUsbDeviceAttribute(const char* path, HIDD_ATTRIBUTES* attributes)
{
    Called();
    std::lock_guard<std::mutex> l(S().lock);
    SimMouse* m = Find(path);
    if (!m || !attributes)
        return false;
    attributes->Size = sizeof(HIDD_ATTRIBUTES);
    attributes->VendorID = static_cast<uint16_t>(m->vid);
    attributes->ProductID = static_cast<uint16_t>(m->pid);
    attributes->VersionNumber = m->versionNumber;
    return true;
}

bool UsbMouseC_GetOnLine(const char* path)
{
    Called();
    std::lock_guard<std::mutex> l(S().lock);
    SimMouse* m = Find(path);
    if (!m)
        return false;
    ++Counter(*m, "onlineQueries");
    if (m->offlineQueries > 0) {
        --m->offlineQueries;
        return false;
    }
    return m->online;
}

UsbMouseDeviceInfo UsbMouseC_GetDeviceInfo(const char* path)
{
    Called();
    std::lock_guard<std::mutex> l(S().lock);
    UsbMouseDeviceInfo info = {{0, 0, 0}};
    if (SimMouse* m = Find(path)) {
        info.bytes[0] = m->customerId;
        info.bytes[1] = m->modelId;
    }
    return info;
}

bool UsbMouseC_SetActivedStatus(const char* path, bool active)
{
    Called();
    std::lock_guard<std::mutex> l(S().lock);
    SimMouse* m = Find(path);
    if (!m)
        return false;
    m->active = active ? 1 : 0;
    return true;
}

bool UsbMouseC_LoadFlashData(const char* path, int, UsbFlashBlock* flashData, UsbFlashBlock* spareFlashData, int)
{
    Called();
    std::unique_lock<std::mutex> l(S().lock);
    SimMouse* m = Find(path);
    if (!m || !flashData || !spareFlashData)
        return false;
    if (m->blockLoads) {
        const unsigned epoch = S().epoch;
        const std::string key = path;
        ++S().loadsInFlight;
        S().loadReleased.wait(l, [&] {
            SimMouse* now = Find(key.c_str());
            return S().epoch != epoch || !now || !now->blockLoads;
        });
        --S().loadsInFlight;
        m = Find(key.c_str());
        if (!m || S().epoch != epoch)
            return false;
    }
    ++Counter(*m, "load");
    if (m->failLoads > 0) {
        --m->failLoads;
        return false;
    }
    std::memcpy(flashData, m->block.data(), kBlockSize);
    std::memcpy(spareFlashData, m->spare.data(), kBlockSize);
    return true;
}

bool UsbMouseC_SaveFlashData(const char* path, UsbFlashBlock* flashData, UsbFlashBlock* spareFlashData)
{
    Called();
    std::lock_guard<std::mutex> l(S().lock);
    SimMouse* m = Find(path);
    if (!m || !flashData || !spareFlashData)
        return false;
    ++Counter(*m, "save");
    std::memcpy(m->block.data(), flashData, kBlockSize);
    std::memcpy(m->spare.data(), spareFlashData, kBlockSize);
    return true;
}

bool UsbMouseC_GetBatteryLevel(const char* path, UsbBatteryRecord* battery)
{
    Called();
    std::lock_guard<std::mutex> l(S().lock);
    SimMouse* m = Find(path);
    if (!m || !battery)
        return false;
    const uint8_t record[4] = {m->batteryLevel, m->charging, 0x5A, 0};
    std::memcpy(battery, record, sizeof record);
    return true;
}

bool UsbMouseC_SetLongRangeMode(const char* path, bool on)
{
    Called();
    std::lock_guard<std::mutex> l(S().lock);
    SimMouse* m = Find(path);
    if (!m)
        return false;
    m->longRange = on;
    return true;
}

bool UsbMouseC_GetLongRangeMode(const char* path, unsigned char* mode)
{
    Called();
    std::lock_guard<std::mutex> l(S().lock);
    SimMouse* m = Find(path);
    if (!m || !mode)
        return false;
    *mode = m->longRange ? 1 : 0;
    return true;
}

bool UsbMouseC_ClearSetting(const char* path, int)
{
    Called();
    std::lock_guard<std::mutex> l(S().lock);
    SimMouse* m = Find(path);
    if (!m || !m->clearOk)
        return false;
    m->block = m->factory;
    return true;
}

int UsbMouseC_GetMouseVersion(const char* path)
{
    Called();
    std::lock_guard<std::mutex> l(S().lock);
    SimMouse* m = Find(path);
    return m ? m->mouseVersion : 0;
}

UsbListener* UsbListenerC_Start(const char* path, UsbListenerCallback callback, int)
{
    Called();
    std::lock_guard<std::mutex> l(S().lock);
    SimMouse* m = Find(path);
    if (!m || !callback)
        return nullptr;
    ++Counter(*m, "listenerStarts");
    auto* listener = new UsbListener;
    listener->path = path;
    listener->callback = callback;
    listener->thread = std::thread([listener] { listener->Run(); });
    S().listeners.push_back(listener);
    return listener;
}

void UsbListenerC_Stop(UsbListener* listener)
{
    Called();
    if (!listener)
        return;
    {
        std::lock_guard<std::mutex> l(S().lock);
        auto& all = S().listeners;
        auto it = std::find(all.begin(), all.end(), listener);
        if (it == all.end())
            return; // not ours, or stopped already
        all.erase(it);
    }
    StopAndDelete(listener);
}

void BatteryOptimization_Enable(UsbListener* listener, int enable)
{
    Called();
    std::lock_guard<std::mutex> l(S().lock);
    for (UsbListener* running : S().listeners)
        if (running == listener && enable)
            if (SimMouse* m = Find(running->path.c_str()))
                ++Counter(*m, "batteryOptimization");
}

bool UsbMouseDongleC_StartPair(const char* path)
{
    Called();
    std::lock_guard<std::mutex> l(S().lock);
    SimMouse* m = Find(path);
    if (!m)
        return false;
    ++Counter(*m, "startPair");
    m->pairPos = 0;
    return true;
}

unsigned char UsbMouseDongleC_GetPairingStatus(const char* path)
{
    Called();
    std::lock_guard<std::mutex> l(S().lock);
    SimMouse* m = Find(path);
    if (!m)
        return 0;
    ++Counter(*m, "pairStatusReads");
    const size_t at = std::min(m->pairPos, m->pairing.size() - 1);
    ++m->pairPos;
    return m->pairing[at];
}

// Control interface.

void HIDUsbSim_Reset(void)
{
    std::vector<UsbListener*> listeners;
    {
        std::lock_guard<std::mutex> l(S().lock);
        listeners.swap(S().listeners);
        S().mice.clear();
        S().order.clear();
        ++S().epoch;
        S().calls = 0;
    }
    S().loadReleased.notify_all();
    for (UsbListener* listener : listeners)
        StopAndDelete(listener);
}

void HIDUsbSim_AddMouse(const char* path, unsigned vid, unsigned pid)
{
    std::lock_guard<std::mutex> l(S().lock);
    if (!path || S().mice.count(path))
        return;
    SimMouse m;
    m.vid = vid;
    m.pid = pid;
    S().mice.emplace(path, m);
    S().order.push_back(path);
}

#define WITH_MOUSE(path)                                                                                               \
    std::lock_guard<std::mutex> l(S().lock);                                                                           \
    SimMouse* m = Find(path);                                                                                          \
    if (!m)                                                                                                            \
    return

void HIDUsbSim_SetOnline(const char* path, int online)
{
    WITH_MOUSE(path);
    m->online = online != 0;
}

void HIDUsbSim_SetOnlineAfter(const char* path, int queries)
{
    WITH_MOUSE(path);
    m->online = true;
    m->offlineQueries = queries;
}

void HIDUsbSim_SetIdentity(const char* path, uint8_t customerId, uint8_t modelId)
{
    WITH_MOUSE(path);
    m->customerId = customerId;
    m->modelId = modelId;
}

void HIDUsbSim_SetBlock(const char* path, const uint8_t* data, int length)
{
    WITH_MOUSE(path);
    const size_t n = std::min(kBlockSize, static_cast<size_t>(std::max(length, 0)));
    std::memcpy(m->block.data(), data, n);
}

void HIDUsbSim_SetFactoryBlock(const char* path, const uint8_t* data, int length)
{
    WITH_MOUSE(path);
    const size_t n = std::min(kBlockSize, static_cast<size_t>(std::max(length, 0)));
    std::fill(m->factory.begin(), m->factory.end(), 0);
    if (data)
        std::memcpy(m->factory.data(), data, n);
    m->block = m->factory;
}

int HIDUsbSim_GetBlock(const char* path, uint8_t* data, int length)
{
    std::lock_guard<std::mutex> l(S().lock);
    SimMouse* m = Find(path);
    if (!m || !data)
        return 0;
    const size_t n = std::min(kBlockSize, static_cast<size_t>(std::max(length, 0)));
    std::memcpy(data, m->block.data(), n);
    return static_cast<int>(n);
}

void HIDUsbSim_FailLoads(const char* path, int count)
{
    WITH_MOUSE(path);
    m->failLoads = count;
}

void HIDUsbSim_BlockLoads(const char* path, int blocked)
{
    {
        WITH_MOUSE(path);
        m->blockLoads = blocked != 0;
    }
    S().loadReleased.notify_all();
}

int HIDUsbSim_InjectReport(const char* path, const uint8_t* data, int length)
{
    std::lock_guard<std::mutex> l(S().lock);
    int reached = 0;
    for (UsbListener* listener : S().listeners) {
        if (!path || listener->path != path)
            continue;
        {
            std::lock_guard<std::mutex> ll(listener->lock);
            listener->queue.emplace_back(data, data + std::max(length, 0));
        }
        listener->wake.notify_all();
        ++reached;
    }
    return reached;
}

void HIDUsbSim_SetPairingScript(const char* path, const uint8_t* statuses, int count)
{
    WITH_MOUSE(path);
    if (!statuses || count <= 0)
        return;
    m->pairing.assign(statuses, statuses + count);
    m->pairPos = 0;
}

void HIDUsbSim_SetClearResult(const char* path, int ok)
{
    WITH_MOUSE(path);
    m->clearOk = ok != 0;
}

void HIDUsbSim_SetBattery(const char* path, uint8_t level, uint8_t charging)
{
    WITH_MOUSE(path);
    m->batteryLevel = level;
    m->charging = charging;
}

void HIDUsbSim_SetVersions(const char* path, int mouseVersion, uint16_t versionNumber)
{
    WITH_MOUSE(path);
    m->mouseVersion = mouseVersion;
    m->versionNumber = versionNumber;
}

int HIDUsbSim_Count(const char* path, const char* what)
{
    std::lock_guard<std::mutex> l(S().lock);
    SimMouse* m = Find(path);
    if (!m || !what)
        return 0;
    const std::string key = what;
    if (key == "active")
        return m->active;
    if (key == "listeners")
        return static_cast<int>(std::count_if(S().listeners.begin(), S().listeners.end(),
                                              [&](const UsbListener* x) { return x->path == path; }));
    auto it = m->counters.find(key);
    return it == m->counters.end() ? 0 : it->second;
}

int HIDUsbSim_CallCount(void) { return S().calls.load(); }

int HIDUsbSim_LoadsInFlight(void)
{
    std::lock_guard<std::mutex> l(S().lock);
    return S().loadsInFlight;
}

} // extern "C"
