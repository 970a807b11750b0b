// The chip configuration library's stand-in: chip endpoints and their property values in memory,
// events fired from a thread of the library's own, forced statuses and delays, all set through the
// control interface of SimConfLibControl.h. SIMCONFLIB_MINIMAL builds a variant without the two
// optional entry points ("RegisterCallbackFunction", "ConfLibUnInit").
#include "SimConfLibControl.h"

#include <charconv>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <deque>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

namespace {

constexpr std::int32_t kStatusNoProperty = -2;
constexpr std::int32_t kStatusNoDevice = -3;
constexpr std::int32_t kStatusBadArgument = -4;
constexpr int kValueUnits = 512; // the callers' 1024-byte value buffers

struct Endpoint {
    ConfLibDevice device;
    std::u16string id;
};

using PropKey = std::tuple<std::uint32_t, std::u16string, std::string>;

struct Prop {
    std::u16string text;
    std::string raw;
    bool written = false;
};

struct State {
    std::mutex lock;
    std::vector<Endpoint> devices[2];
    std::vector<Endpoint> listed[2]; // the list CreateDeviceList built
    std::map<PropKey, Prop> props;
    std::map<std::pair<std::u16string, std::u16string>, std::int32_t> forced;
    std::vector<std::u16string> calls;
    bool keepCalls = false; // only a test that reads the calls asks for them: a run would grow without end
    int delayMs = 0;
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

// The parameter block the library expects with a property.
int ParamLength(const std::u16string& name)
{
    if (name == u"VolumeScalarControl" || name == u"AAVolumeScalarControl")
        return 4;
    if (name == u"IsSupportFormat")
        return 8;
    return 0;
}

enum class Kind { Int32, UInt16, Float };

Kind ValueKind(const std::u16string& name)
{
    if (name == u"VolumeScalarControl" || name == u"AAVolumeScalarControl")
        return Kind::Float;
    if (name == u"DevBitDepthControl")
        return Kind::UInt16;
    return Kind::Int32;
}

std::string Block(const void* data, int len)
{
    return data && len > 0 ? std::string(static_cast<const char*>(data), len) : std::string();
}

// Under the lock.
std::int32_t Forced(const std::u16string& entry, const std::u16string& property)
{
    State& s = S();
    auto it = s.forced.find({entry, property});
    if (it == s.forced.end() && !property.empty())
        it = s.forced.find({entry, std::u16string()});
    return it == s.forced.end() ? 0 : it->second;
}

void Log(std::u16string line)
{
    if (S().keepCalls)
        S().calls.push_back(std::move(line));
}

const Endpoint* FindDevice(std::uint32_t number)
{
    for (const auto& list : S().devices) {
        for (const Endpoint& e : list) {
            if (e.device.number == number)
                return &e;
        }
    }
    return nullptr;
}

std::u16string TextOf(Kind kind, const unsigned char* raw)
{
    char buf[64];
    switch (kind) {
    case Kind::Float: {
        float f;
        std::memcpy(&f, raw, 4);
        const auto r = std::to_chars(buf, buf + sizeof buf, f);
        return U16(std::string(buf, r.ptr).c_str());
    }
    case Kind::UInt16: {
        std::uint16_t v;
        std::memcpy(&v, raw, 2);
        return Num(v);
    }
    case Kind::Int32: break;
    }
    std::int32_t v;
    std::memcpy(&v, raw, 4);
    return Num(v);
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

    void Fire(const std::int32_t (&event)[4])
    {
        std::lock_guard<std::mutex> l(m_lock);
        if (!m_thread.joinable())
            m_thread = std::thread([this] { Run(); });
        m_queue.push_back({event[0], event[1], event[2], event[3]});
        ++m_fired;
        m_cv.notify_all();
    }

    void Wait()
    {
        std::unique_lock<std::mutex> l(m_lock);
        m_cv.wait(l, [this] { return m_delivered == m_fired; });
    }

    void SetCallback(ConfLibEventCallback cb)
    {
        // Taken while no event is being delivered: once this returns, the old callback is not running.
        std::lock_guard<std::mutex> l(m_callLock);
        m_callback = cb;
    }

    bool HasCallback()
    {
        std::lock_guard<std::mutex> l(m_callLock);
        return m_callback != nullptr;
    }

private:
    void Run()
    {
        std::unique_lock<std::mutex> l(m_lock);
        for (;;) {
            m_cv.wait(l, [this] { return m_stop || !m_queue.empty(); });
            if (m_queue.empty())
                return;
            const std::vector<std::int32_t> e = m_queue.front();
            m_queue.pop_front();
            l.unlock();
            {
                std::lock_guard<std::mutex> c(m_callLock);
                if (m_callback)
                    m_callback(e[0], e[1], e[2], e[3]);
            }
            l.lock();
            ++m_delivered;
            m_cv.notify_all();
        }
    }

    std::mutex m_lock;
    std::condition_variable m_cv;
    std::deque<std::vector<std::int32_t>> m_queue;
    unsigned long m_fired = 0;
    unsigned long m_delivered = 0;
    bool m_stop = false;
    std::thread m_thread;
    std::mutex m_callLock;
    ConfLibEventCallback m_callback = nullptr;
};

EventThread& Events()
{
    static EventThread t;
    return t;
}

std::int32_t Entry(const char16_t* entry, std::u16string line)
{
    std::lock_guard<std::mutex> l(S().lock);
    Log(std::move(line));
    return Forced(entry, std::u16string());
}

} // namespace

// ---- Entry points of the library

CONFLIB_EXPORT std::int32_t CONFLIB_CALL ConfLibInitWithGUID(ConfLibGuid guid)
{
    char text[40];
    std::snprintf(text, sizeof text, "%08x-%04x-%04x-%02x%02x-%02x%02x%02x%02x%02x%02x", guid.data1, guid.data2,
                  guid.data3, guid.data4[0], guid.data4[1], guid.data4[2], guid.data4[3], guid.data4[4], guid.data4[5],
                  guid.data4[6], guid.data4[7]);
    return Entry(u"ConfLibInitWithGUID", u"ConfLibInitWithGUID " + U16(text));
}

#ifndef SIMCONFLIB_MINIMAL
CONFLIB_EXPORT void CONFLIB_CALL ConfLibUnInit() { Entry(u"ConfLibUnInit", u"ConfLibUnInit"); }

CONFLIB_EXPORT std::int32_t CONFLIB_CALL RegisterCallbackFunction(ConfLibEventCallback callback, std::int32_t reserved)
{
    Entry(u"RegisterCallbackFunction", u"RegisterCallbackFunction " + U16(callback ? "set " : "null ") + Num(reserved));
    Events().SetCallback(callback);
    return 0;
}
#endif

CONFLIB_EXPORT std::int32_t CONFLIB_CALL CreateDeviceList()
{
    std::lock_guard<std::mutex> l(S().lock);
    Log(u"CreateDeviceList");
    const std::int32_t forced = Forced(u"CreateDeviceList", {});
    if (forced != 0)
        return forced;
    for (int flow = 0; flow < 2; ++flow)
        S().listed[flow] = S().devices[flow];
    return 0;
}

CONFLIB_EXPORT std::int32_t CONFLIB_CALL GetDeviceCount(std::int32_t flow, std::uint32_t* count)
{
    std::lock_guard<std::mutex> l(S().lock);
    Log(u"GetDeviceCount " + Num(flow));
    const std::int32_t forced = Forced(u"GetDeviceCount", Num(flow));
    if (forced != 0)
        return forced;
    if ((flow != kConfLibFlowRender && flow != kConfLibFlowCapture) || !count)
        return kStatusBadArgument;
    *count = static_cast<std::uint32_t>(S().listed[flow].size());
    return 0;
}

CONFLIB_EXPORT std::int32_t CONFLIB_CALL GetDeviceById(std::int32_t flow, std::uint32_t index, ConfLibDevice* device)
{
    std::lock_guard<std::mutex> l(S().lock);
    Log(u"GetDeviceById " + Num(flow) + u" " + Num(index));
    if ((flow != kConfLibFlowRender && flow != kConfLibFlowCapture) || !device || index >= S().listed[flow].size())
        return kStatusBadArgument;
    *device = S().listed[flow][index].device;
    return 0;
}

CONFLIB_EXPORT std::int32_t CONFLIB_CALL PropertyControl(ConfLibDevice device, const char16_t* name, void** value,
                                                         void** param, ConfLibBool write)
{
    const int delay = [] {
        std::lock_guard<std::mutex> l(S().lock);
        return S().delayMs;
    }();
    if (delay > 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(delay));

    std::lock_guard<std::mutex> l(S().lock);
    const std::u16string prop = U16(name);
    Log(u"PropertyControl " + Num(device.number) + (write ? u" write " : u" read ") + prop);
    const std::int32_t forced = Forced(u"PropertyControl", prop);
    if (forced != 0)
        return forced;
    if (!value || !*value)
        return kStatusBadArgument;
    const Endpoint* endpoint = FindDevice(device.number);
    if (!endpoint)
        return kStatusNoDevice;

    const int paramLen = ParamLength(prop);
    std::string block;
    if (paramLen > 0) {
        if (!param || !*param)
            return kStatusBadArgument;
        block = Block(*param, paramLen);
    }
    const PropKey key{device.number, prop, block};

    if (write) {
        const Kind kind = ValueKind(prop);
        const int len = kind == Kind::UInt16 ? 2 : 4;
        Prop& p = S().props[key];
        p.raw = Block(*value, len);
        p.text = TextOf(kind, static_cast<const unsigned char*>(*value));
        p.written = true;
        return 0;
    }

    std::u16string text;
    const auto it = S().props.find(key);
    if (it != S().props.end())
        text = it->second.text;
    else if (prop == u"GetDeviceID")
        text = endpoint->id;
    else if (prop == u"IsSupportFormat")
        text = u"0"; // a chip answers every format query: one it was not told it plays, it does not
    else
        return kStatusNoProperty;
    // Like the real library: as much as fits, the terminator only when there is room for it.
    const size_t units = text.size() < static_cast<size_t>(kValueUnits) ? text.size() : kValueUnits;
    std::memcpy(*value, text.data(), units * sizeof(char16_t));
    if (units < static_cast<size_t>(kValueUnits))
        static_cast<char16_t*>(*value)[units] = 0;
    return 0;
}

CONFLIB_EXPORT std::int32_t CONFLIB_CALL PlayTestSound(const char16_t* wavPath, std::uint32_t channelMask,
                                                       ConfLibDevice device)
{
    return Entry(u"PlayTestSound",
                 u"PlayTestSound " + Num(device.number) + u" " + Num(channelMask) + u" " + U16(wavPath));
}

CONFLIB_EXPORT void CONFLIB_CALL StopTestSound() { Entry(u"StopTestSound", u"StopTestSound"); }

CONFLIB_EXPORT void CONFLIB_CALL CloseTestSound() { Entry(u"CloseTestSound", u"CloseTestSound"); }

// ---- Control interface

CONFLIB_EXPORT void SimConfLib_Reset()
{
    Events().Wait();
    std::lock_guard<std::mutex> l(S().lock);
    State& s = S();
    for (int flow = 0; flow < 2; ++flow) {
        s.devices[flow].clear();
        s.listed[flow].clear();
    }
    s.props.clear();
    s.forced.clear();
    s.calls.clear();
    s.delayMs = 0;
}

CONFLIB_EXPORT void SimConfLib_AddDevice(std::int32_t flow, ConfLibDevice device, const char16_t* deviceId)
{
    if (flow != kConfLibFlowRender && flow != kConfLibFlowCapture)
        return;
    std::lock_guard<std::mutex> l(S().lock);
    S().devices[flow].push_back({device, U16(deviceId)});
}

CONFLIB_EXPORT void SimConfLib_SetProperty(std::uint32_t number, const char16_t* name, const void* param,
                                           std::int32_t paramLen, const char16_t* value)
{
    std::lock_guard<std::mutex> l(S().lock);
    S().props[{number, U16(name), Block(param, paramLen)}].text = U16(value);
}

CONFLIB_EXPORT bool SimConfLib_GetProperty(std::uint32_t number, const char16_t* name, const void* param,
                                           std::int32_t paramLen, char16_t* out, std::int32_t units)
{
    std::lock_guard<std::mutex> l(S().lock);
    const auto it = S().props.find({number, U16(name), Block(param, paramLen)});
    if (it == S().props.end() || !out || units <= 0)
        return false;
    const size_t n = std::min(it->second.text.size(), static_cast<size_t>(units - 1));
    std::memcpy(out, it->second.text.data(), n * sizeof(char16_t));
    out[n] = 0;
    return true;
}

CONFLIB_EXPORT void SimConfLib_RemoveProperty(std::uint32_t number, const char16_t* name, const void* param,
                                              std::int32_t paramLen)
{
    std::lock_guard<std::mutex> l(S().lock);
    S().props.erase({number, U16(name), Block(param, paramLen)});
}

CONFLIB_EXPORT std::int32_t SimConfLib_LastWrite(std::uint32_t number, const char16_t* name, const void* param,
                                                 std::int32_t paramLen, void* out, std::int32_t cap)
{
    std::lock_guard<std::mutex> l(S().lock);
    const auto it = S().props.find({number, U16(name), Block(param, paramLen)});
    if (it == S().props.end() || !it->second.written)
        return -1;
    const std::string& raw = it->second.raw;
    if (out && cap > 0)
        std::memcpy(out, raw.data(), std::min(raw.size(), static_cast<size_t>(cap)));
    return static_cast<std::int32_t>(raw.size());
}

CONFLIB_EXPORT void SimConfLib_ForceStatus(const char16_t* entry, const char16_t* property, std::int32_t status)
{
    std::lock_guard<std::mutex> l(S().lock);
    const std::pair<std::u16string, std::u16string> key{U16(entry), U16(property)};
    if (status == 0)
        S().forced.erase(key);
    else
        S().forced[key] = status;
}

CONFLIB_EXPORT void SimConfLib_FireEvent(std::int32_t type, std::int32_t id, std::int32_t componentType,
                                         std::int32_t eventId)
{
    const std::int32_t event[4] = {type, id, componentType, eventId};
    Events().Fire(event);
}

CONFLIB_EXPORT void SimConfLib_WaitEvents() { Events().Wait(); }

CONFLIB_EXPORT bool SimConfLib_HasCallback() { return Events().HasCallback(); }

CONFLIB_EXPORT void SimConfLib_SetDelay(std::int32_t milliseconds)
{
    std::lock_guard<std::mutex> l(S().lock);
    S().delayMs = milliseconds < 0 ? 0 : milliseconds;
}

CONFLIB_EXPORT std::int32_t SimConfLib_CallLog(char16_t* out, std::int32_t units)
{
    std::lock_guard<std::mutex> l(S().lock);
    std::u16string all;
    for (const std::u16string& line : S().calls) {
        if (!all.empty())
            all.push_back(u'\n');
        all += line;
    }
    if (out && units > 0) {
        const size_t n = std::min(all.size(), static_cast<size_t>(units - 1));
        std::memcpy(out, all.data(), n * sizeof(char16_t));
        out[n] = 0;
    }
    return static_cast<std::int32_t>(all.size());
}

CONFLIB_EXPORT void SimConfLib_ClearCallLog()
{
    std::lock_guard<std::mutex> l(S().lock);
    S().calls.clear();
}

CONFLIB_EXPORT void SimConfLib_KeepCallLog(bool keep)
{
    std::lock_guard<std::mutex> l(S().lock);
    S().keepCalls = keep;
    if (!keep)
        S().calls.clear();
}
