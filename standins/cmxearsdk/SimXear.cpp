// The Xear audio library's stand-in: endpoints and their typed property blocks in memory, every
// block handed out counted until it comes back, forced result codes and events fired from a thread
// of the library's own, all set through the control interface of SimXearControl.h.
// SIMXEAR_NO_EVENT_SETTINGS builds a variant without "CmSetEventSettings".
#include "SimXearControl.h"

#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <deque>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace {

constexpr std::int32_t kResultNoEndpoint = 0x1001;
constexpr std::int32_t kResultNoProperty = 0x1002;
constexpr std::int32_t kResultBadArgument = 0x1003;
constexpr std::int32_t kResultNotReady = 0x1004;

using Key = std::pair<std::string, std::u16string>; // endpoint text, property name

struct Value {
    std::int32_t type = 0;
    std::int32_t size = 0;
    std::string payload;
};

struct LastSet {
    std::int32_t type = 0;
    std::int32_t size = 0;
    std::string raw;
};

// A block handed out: what it was handed out as, and its memory.
struct Block {
    std::int32_t type;
    std::int32_t size;
    char* memory;
};

struct State {
    std::mutex lock;
    bool initialized = false;
    std::vector<XearGuid> endpoints;
    std::map<Key, Value> props;
    std::map<Key, LastSet> lastSet;
    std::map<std::pair<std::u16string, std::u16string>, std::int32_t> forced;
    std::int32_t listType = kXearTypeEndpoints;
    std::map<const void*, Block> blocks;
    SimXearBlockCounts counts{};
    std::vector<std::u16string> calls;
    XearEventCallback callback = nullptr;
    void* context = nullptr;
};

State& S()
{
    static State s;
    return s;
}

std::u16string U16(const char* text)
{
    std::u16string out;
    for (; text && *text; ++text)
        out.push_back(static_cast<char16_t>(static_cast<unsigned char>(*text)));
    return out;
}

std::u16string U16(const char16_t* text) { return text ? std::u16string(text) : std::u16string(); }

std::u16string Num(long long v) { return U16(std::to_string(v).c_str()); }

std::string Text(const XearGuid& g)
{
    char text[40];
    std::snprintf(text, sizeof text, "%08x-%04x-%04x-%02x%02x-%02x%02x%02x%02x%02x%02x", g.data1, g.data2, g.data3,
                  g.data4[0], g.data4[1], g.data4[2], g.data4[3], g.data4[4], g.data4[5], g.data4[6], g.data4[7]);
    return text;
}

std::u16string Text16(const XearGuid& g) { return U16(Text(g).c_str()); }

// Under the lock.
void Log(std::u16string line) { S().calls.push_back(std::move(line)); }

std::int32_t Forced(const std::u16string& entry, const std::u16string& property)
{
    State& s = S();
    auto it = s.forced.find({entry, property});
    if (it == s.forced.end() && !property.empty())
        it = s.forced.find({entry, std::u16string()});
    return it == s.forced.end() ? 0 : it->second;
}

bool Listed(const XearGuid& g)
{
    for (const XearGuid& e : S().endpoints) {
        if (std::memcmp(&e, &g, sizeof g) == 0)
            return true;
    }
    return false;
}

// A fresh block of `bytes`, recorded as handed out with `type` and `size`.
char* HandOut(std::int32_t type, std::int32_t size, size_t bytes)
{
    char* memory = new char[bytes > 0 ? bytes : 1]();
    S().blocks[memory] = {type, size, memory};
    ++S().counts.handedOut;
    ++S().counts.outstanding;
    return memory;
}

// ---- The event thread

class EventThread {
public:
    ~EventThread()
    {
        {
            std::lock_guard<std::mutex> l(m_lock);
            m_stop = true;
        }
        m_cv.notify_all();
        if (m_thread.joinable())
            m_thread.join();
    }

    void Fire(std::int32_t event, const XearGuid& endpoint)
    {
        std::lock_guard<std::mutex> l(m_lock);
        if (!m_thread.joinable())
            m_thread = std::thread([this] { Run(); });
        m_queue.emplace_back(event, endpoint);
        ++m_fired;
        m_cv.notify_all();
    }

    void Wait()
    {
        std::unique_lock<std::mutex> l(m_lock);
        m_cv.wait(l, [this] { return m_delivered == m_fired; });
    }

    // Taken while no event is being delivered: once this returns, the old callback is not running.
    std::mutex callLock;

private:
    void Run()
    {
        std::unique_lock<std::mutex> l(m_lock);
        for (;;) {
            m_cv.wait(l, [this] { return m_stop || !m_queue.empty(); });
            if (m_queue.empty())
                return;
            const auto [event, endpoint] = m_queue.front();
            m_queue.pop_front();
            l.unlock();
            {
                std::lock_guard<std::mutex> c(callLock);
                XearEventCallback cb = nullptr;
                void* context = nullptr;
                {
                    std::lock_guard<std::mutex> s(S().lock);
                    cb = S().callback;
                    context = S().context;
                }
                if (cb)
                    cb(event, endpoint, context);
            }
            l.lock();
            ++m_delivered;
            m_cv.notify_all();
        }
    }

    std::mutex m_lock;
    std::condition_variable m_cv;
    std::deque<std::pair<std::int32_t, XearGuid>> m_queue;
    unsigned long m_fired = 0;
    unsigned long m_delivered = 0;
    bool m_stop = false;
    std::thread m_thread;
};

EventThread& Events()
{
    static EventThread t;
    return t;
}

} // namespace

// ---- Entry points of the library

XEAR_EXPORT void XEAR_CALL CmFreeData(std::int32_t type, std::int32_t size, void* data)
{
    std::lock_guard<std::mutex> l(S().lock);
    Log(u"CmFreeData " + Num(type) + u" " + Num(size));
    const auto it = S().blocks.find(data);
    if (it == S().blocks.end()) {
        ++S().counts.badFrees;
        return;
    }
    if (it->second.type != type || it->second.size != size)
        ++S().counts.badFrees;
    delete[] it->second.memory;
    S().blocks.erase(it);
    ++S().counts.freed;
    --S().counts.outstanding;
}

XEAR_EXPORT std::int32_t XEAR_CALL CmSetLogSettings(std::int32_t level, const char16_t* path)
{
    std::lock_guard<std::mutex> l(S().lock);
    Log(u"CmSetLogSettings " + Num(level) + u" " + U16(path));
    return Forced(u"CmSetLogSettings", {});
}

XEAR_EXPORT std::int32_t XEAR_CALL CmXearInit()
{
    std::lock_guard<std::mutex> l(S().lock);
    Log(u"CmXearInit");
    const std::int32_t forced = Forced(u"CmXearInit", {});
    if (forced == 0)
        S().initialized = true;
    return forced;
}

XEAR_EXPORT std::int32_t XEAR_CALL CmXearDeinit()
{
    std::lock_guard<std::mutex> l(S().lock);
    Log(u"CmXearDeinit");
    S().initialized = false;
    return Forced(u"CmXearDeinit", {});
}

XEAR_EXPORT std::int32_t XEAR_CALL CmGetEventSettings(XearEventCallback* callback, void** context)
{
    std::lock_guard<std::mutex> l(S().lock);
    Log(u"CmGetEventSettings");
    if (!callback || !context)
        return kResultBadArgument;
    *callback = S().callback;
    *context = S().context;
    return 0;
}

#ifndef SIMXEAR_NO_EVENT_SETTINGS
XEAR_EXPORT std::int32_t XEAR_CALL CmSetEventSettings(XearEventCallback callback, void* context)
{
    std::lock_guard<std::mutex> c(Events().callLock);
    std::lock_guard<std::mutex> l(S().lock);
    Log(U16(callback ? "CmSetEventSettings set" : "CmSetEventSettings null"));
    S().callback = callback;
    S().context = context;
    return 0;
}
#endif

XEAR_EXPORT std::int32_t XEAR_CALL CmGetAudioEndpoint(std::int32_t* type, std::int32_t* count, void** data)
{
    std::lock_guard<std::mutex> l(S().lock);
    State& s = S();
    Log(u"CmGetAudioEndpoint");
    if (const std::int32_t forced = Forced(u"CmGetAudioEndpoint", {}))
        return forced;
    if (!type || !count || !data)
        return kResultBadArgument;
    if (!s.initialized)
        return kResultNotReady;
    const std::int32_t n = static_cast<std::int32_t>(s.endpoints.size());
    char* block = HandOut(s.listType, n, s.endpoints.size() * sizeof(XearGuid));
    if (n > 0)
        std::memcpy(block, s.endpoints.data(), s.endpoints.size() * sizeof(XearGuid));
    *type = s.listType;
    *count = n;
    *data = block;
    return 0;
}

XEAR_EXPORT std::int32_t XEAR_CALL CmGetProperty(XearGuid endpoint, const char16_t* name, std::int32_t reserved1,
                                                 std::int32_t reserved2, std::int32_t reserved3, std::int32_t* type,
                                                 std::int32_t* size, void** data)
{
    std::lock_guard<std::mutex> l(S().lock);
    State& s = S();
    const std::u16string prop = U16(name);
    Log(u"CmGetProperty " + Text16(endpoint) + u" " + prop);
    if (const std::int32_t forced = Forced(u"CmGetProperty", prop))
        return forced;
    if (!name || !type || !size || !data || reserved1 != 0 || reserved2 != 0 || reserved3 != 0)
        return kResultBadArgument;
    if (!s.initialized)
        return kResultNotReady;
    if (!Listed(endpoint))
        return kResultNoEndpoint;
    const auto it = s.props.find({Text(endpoint), prop});
    if (it == s.props.end())
        return kResultNoProperty;
    const Value& v = it->second;
    char* block = nullptr;
    if (v.type == kXearTypeText) {
        // The block holds the text's address; the text lives in the same allocation behind it.
        block = HandOut(v.type, v.size, sizeof(char16_t*) + v.payload.size() + sizeof(char16_t));
        char* text = block + sizeof(char16_t*);
        std::memcpy(text, v.payload.data(), v.payload.size());
        std::memcpy(block, &text, sizeof text);
    } else {
        block = HandOut(v.type, v.size, v.payload.size());
        std::memcpy(block, v.payload.data(), v.payload.size());
    }
    *type = v.type;
    *size = v.size;
    *data = block;
    return 0;
}

XEAR_EXPORT std::int32_t XEAR_CALL CmSetProperty(XearGuid endpoint, const char16_t* name, std::int32_t type,
                                                 std::int32_t size, const void* value)
{
    std::lock_guard<std::mutex> l(S().lock);
    State& s = S();
    const std::u16string prop = U16(name);
    Log(u"CmSetProperty " + Text16(endpoint) + u" " + prop + u" " + Num(type) + u" " + Num(size));
    if (const std::int32_t forced = Forced(u"CmSetProperty", prop))
        return forced;
    if (!name || !value || size <= 0)
        return kResultBadArgument;
    if (!s.initialized)
        return kResultNotReady;
    if (!Listed(endpoint))
        return kResultNoEndpoint;
    const Key key{Text(endpoint), prop};
    LastSet& last = s.lastSet[key];
    last.type = type;
    last.size = size;
    Value stored{type, size, {}};
    if (type == kXearTypeText) {
        // The caller's size counts the NUL; the stored text stops at the first one, as it is read back.
        std::u16string text(static_cast<const char16_t*>(value));
        last.raw.assign(static_cast<const char*>(value), (text.size() + 1) * sizeof(char16_t));
        stored.payload.assign(reinterpret_cast<const char*>(text.data()), text.size() * sizeof(char16_t));
        stored.size = static_cast<std::int32_t>(stored.payload.size());
    } else {
        last.raw.assign(static_cast<const char*>(value), static_cast<size_t>(size));
        stored.payload = last.raw;
    }
    s.props[key] = stored;
    return 0;
}

XEAR_EXPORT std::int32_t XEAR_CALL CmStopAudio(XearGuid endpoint)
{
    std::lock_guard<std::mutex> l(S().lock);
    Log(u"CmStopAudio " + Text16(endpoint));
    if (const std::int32_t forced = Forced(u"CmStopAudio", {}))
        return forced;
    return Listed(endpoint) ? 0 : kResultNoEndpoint;
}

XEAR_EXPORT std::int32_t XEAR_CALL CmPlayAudio(XearGuid endpoint, const char16_t* wavPath, std::uint32_t channel,
                                               std::int32_t reserved)
{
    std::lock_guard<std::mutex> l(S().lock);
    Log(u"CmPlayAudio " + Text16(endpoint) + u" " + Num(channel) + u" " + U16(wavPath));
    if (const std::int32_t forced = Forced(u"CmPlayAudio", {}))
        return forced;
    if (!wavPath || reserved != 0)
        return kResultBadArgument;
    return Listed(endpoint) ? 0 : kResultNoEndpoint;
}

// ---- Control interface

XEAR_EXPORT void SimXear_Reset()
{
    Events().Wait();
    std::lock_guard<std::mutex> l(S().lock);
    State& s = S();
    s.endpoints.clear();
    s.props.clear();
    s.lastSet.clear();
    s.forced.clear();
    s.listType = kXearTypeEndpoints;
    s.calls.clear();
    // Blocks still out stay counted: a test that leaks one must see it.
    s.counts.handedOut = s.counts.outstanding;
    s.counts.freed = 0;
    s.counts.badFrees = 0;
}

XEAR_EXPORT void SimXear_AddEndpoint(XearGuid endpoint)
{
    std::lock_guard<std::mutex> l(S().lock);
    S().endpoints.push_back(endpoint);
}

XEAR_EXPORT void SimXear_SetProperty(XearGuid endpoint, const char16_t* name, std::int32_t type, std::int32_t size,
                                     const void* payload, std::int32_t len)
{
    std::lock_guard<std::mutex> l(S().lock);
    Value v{type, size, {}};
    if (payload && len > 0)
        v.payload.assign(static_cast<const char*>(payload), static_cast<size_t>(len));
    S().props[{Text(endpoint), U16(name)}] = v;
}

XEAR_EXPORT void SimXear_RemoveProperty(XearGuid endpoint, const char16_t* name)
{
    std::lock_guard<std::mutex> l(S().lock);
    S().props.erase({Text(endpoint), U16(name)});
}

XEAR_EXPORT std::int32_t SimXear_LastSet(XearGuid endpoint, const char16_t* name, std::int32_t* type,
                                         std::int32_t* size, void* out, std::int32_t cap)
{
    std::lock_guard<std::mutex> l(S().lock);
    const auto it = S().lastSet.find({Text(endpoint), U16(name)});
    if (it == S().lastSet.end())
        return -1;
    if (type)
        *type = it->second.type;
    if (size)
        *size = it->second.size;
    const std::string& raw = it->second.raw;
    if (out && cap > 0)
        std::memcpy(out, raw.data(), raw.size() < static_cast<size_t>(cap) ? raw.size() : static_cast<size_t>(cap));
    return static_cast<std::int32_t>(raw.size());
}

XEAR_EXPORT void SimXear_SetEndpointListType(std::int32_t type)
{
    std::lock_guard<std::mutex> l(S().lock);
    S().listType = type;
}

XEAR_EXPORT void SimXear_ForceResult(const char16_t* entry, const char16_t* property, std::int32_t code)
{
    std::lock_guard<std::mutex> l(S().lock);
    const std::pair<std::u16string, std::u16string> key{U16(entry), U16(property)};
    if (code == 0)
        S().forced.erase(key);
    else
        S().forced[key] = code;
}

XEAR_EXPORT SimXearBlockCounts SimXear_BlockCounts()
{
    std::lock_guard<std::mutex> l(S().lock);
    return S().counts;
}

XEAR_EXPORT void SimXear_FireEvent(std::int32_t event, XearGuid endpoint) { Events().Fire(event, endpoint); }

XEAR_EXPORT void SimXear_WaitEvents() { Events().Wait(); }

XEAR_EXPORT std::int32_t SimXear_CallLog(char16_t* out, std::int32_t units)
{
    std::lock_guard<std::mutex> l(S().lock);
    std::u16string all;
    for (const std::u16string& line : S().calls) {
        if (!all.empty())
            all.push_back(u'\n');
        all += line;
    }
    if (out && units > 0) {
        const size_t n = all.size() < static_cast<size_t>(units - 1) ? all.size() : static_cast<size_t>(units - 1);
        std::memcpy(out, all.data(), n * sizeof(char16_t));
        out[n] = 0;
    }
    return static_cast<std::int32_t>(all.size());
}

XEAR_EXPORT void SimXear_ClearCallLog()
{
    std::lock_guard<std::mutex> l(S().lock);
    S().calls.clear();
}
