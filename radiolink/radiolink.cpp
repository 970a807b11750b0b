#include "radiolink.h"
#include "radiolink_sim.h"

#include "Executor.h"
#include "HidEnumeration.h"
#include "Procedures.h"
#include "Setting.h"
#include "Utf.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <new>

static_assert(sizeof(OnlineDeviceEntry) == 256);
static_assert(sizeof(FirmwareCrcEntry) == 264);
static_assert(sizeof(OnlineDeviceCallbacks) == 40 && sizeof(FirmwareCrcCallbacks) == 40);
static_assert(sizeof(OtaCallbacks) == 64);

namespace {

// The count of the last counting call: the filling call has no capacity argument, so it never
// writes more entries than the caller was told to allocate.
std::atomic<int> g_lastCount{-1};

using InterfaceList = std::shared_ptr<const std::vector<radiolink::HidInterfaceInfo>>;

// Set while simulation hooks are installed: these interfaces stand in for the real ones.
radiolink::Setting<InterfaceList>& SimulatedInterfaces()
{
    static radiolink::Setting<InterfaceList> list;
    return list;
}

class HookTransport : public radiolink::HidTransport {
public:
    HookTransport(const RadiolinkTransportHooks& hooks, void* connection) : m_hooks(hooks), m_connection(connection) {}
    ~HookTransport() override
    {
        if (m_hooks.close)
            m_hooks.close(m_connection);
    }
    radiolink::TransportRead Read(uint8_t* buffer, size_t capacity, size_t& received, int timeoutMs) override
    {
        received = 0;
        if (!m_hooks.read)
            return radiolink::TransportRead::Gone;
        int got = 0;
        const int r = m_hooks.read(m_connection, buffer, static_cast<int>(capacity), &got, timeoutMs);
        if (r == RadiolinkReadGone)
            return radiolink::TransportRead::Gone;
        if (r != RadiolinkReadReport || got <= 0)
            return radiolink::TransportRead::Idle;
        received = std::min(capacity, static_cast<size_t>(got));
        return radiolink::TransportRead::Report;
    }
    radiolink::TransportWrite Write(const uint8_t* report, size_t length, int timeoutMs) override
    {
        if (!m_hooks.write)
            return radiolink::TransportWrite::Failed;
        switch (m_hooks.write(m_connection, report, static_cast<int>(length), timeoutMs)) {
        case RadiolinkWriteWritten: return radiolink::TransportWrite::Written;
        case RadiolinkWriteTimedOut: return radiolink::TransportWrite::TimedOut;
        case RadiolinkWriteAborted: return radiolink::TransportWrite::Aborted;
        default: return radiolink::TransportWrite::Failed;
        }
    }
    void Wake() override
    {
        if (m_hooks.wake)
            m_hooks.wake(m_connection);
    }
    void Abort() override
    {
        if (m_hooks.abort)
            m_hooks.abort(m_connection);
    }

private:
    RadiolinkTransportHooks m_hooks;
    void* m_connection;
};

std::string CopyOrEmpty(const char* s) { return s ? std::string(s) : std::string(); }

radiolink::Executor* HandleOf(void* handle) { return static_cast<radiolink::Executor*>(handle); }

// No exception crosses the interface: a task that cannot be allocated is not queued.
template <typename Make>
void Queue(void* handle, Make make)
{
    if (!handle)
        return;
    try {
        HandleOf(handle)->AddTask(make(*HandleOf(handle)));
    } catch (const std::exception&) {
    }
}

char* CopyString(const std::string& s)
{
    auto* out = static_cast<char*>(std::malloc(s.size() + 1));
    if (out)
        std::memcpy(out, s.c_str(), s.size() + 1);
    return out;
}

} // namespace

extern "C" RADIOLINK_API int radiolink_library_version(void) { return (1 << 16) | (0 << 8) | 0; }

extern "C" RADIOLINK_API void* CreateExecutorHandle(const char* devicePath)
{
    if (!devicePath)
        return nullptr;
    try {
        return radiolink::Executor::Create(devicePath).release();
    } catch (const std::exception&) {
        return nullptr;
    }
}

extern "C" RADIOLINK_API void DestroyExecutorHandle(void* handle) { delete static_cast<radiolink::Executor*>(handle); }

extern "C" RADIOLINK_API void runAllTask(void* handle)
{
    if (!handle)
        return;
    try {
        static_cast<radiolink::Executor*>(handle)->RunAllTasks();
    } catch (const std::exception&) {
        // Out of memory in the scheduler: the remaining tasks stay queued for the next call.
    }
}

extern "C" RADIOLINK_API int iterAllHidDevice(HidDeviceEntry* entries)
{
    std::vector<radiolink::HidInterfaceInfo> list;
    try {
        if (const InterfaceList simulated = SimulatedInterfaces().Get())
            list = *simulated;
        else
            list = radiolink::EnumerateHidInterfaces(radiolink::CurrentHidRoots());
    } catch (const std::exception&) {
        return 0;
    }
    int count = static_cast<int>(list.size());
    if (!entries) {
        g_lastCount = count;
        return count;
    }
    const int allowed = g_lastCount.load();
    if (allowed >= 0 && count > allowed)
        count = allowed;
    for (int k = 0; k < count; ++k) {
        const auto& info = list[static_cast<size_t>(k)];
        entries[k].hardwareId = CopyString(info.hardwareId);
        entries[k].devicePath = CopyString(info.devicePath);
        entries[k].name = CopyString(info.name);
    }
    return count;
}

extern "C" RADIOLINK_API void DestroyDeviceInfo(HidDeviceEntry* entries, int count)
{
    if (!entries)
        return;
    for (int k = 0; k < count; ++k) {
        std::free(entries[k].hardwareId);
        std::free(entries[k].name);
        std::free(entries[k].devicePath);
    }
}

extern "C" RADIOLINK_API char16_t* getUtf16(const char* utf8)
{
    if (!utf8)
        return nullptr;
    try {
        const std::u16string wide = radiolink::Utf8ToUtf16(std::string(utf8, std::strlen(utf8)));
        auto* out = new char16_t[wide.size() + 1];
        std::memcpy(out, wide.c_str(), (wide.size() + 1) * sizeof(char16_t));
        return out;
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

extern "C" RADIOLINK_API void FreeString(char16_t* text) { delete[] text; }

extern "C" RADIOLINK_API void read_online_device(void* handle, const OnlineDeviceCallbacks* callbacks)
{
    const OnlineDeviceCallbacks copy = callbacks ? *callbacks : OnlineDeviceCallbacks{};
    Queue(handle, [&](radiolink::Executor& ex) { return radiolink::ReadOnlineDeviceProcedure(ex, copy); });
}

extern "C" RADIOLINK_API void read_firmware_crc(void* handle, const FirmwareCrcCallbacks* callbacks)
{
    const FirmwareCrcCallbacks copy = callbacks ? *callbacks : FirmwareCrcCallbacks{};
    Queue(handle, [&](radiolink::Executor& ex) { return radiolink::ReadFirmwareCrcProcedure(ex, copy); });
}

extern "C" RADIOLINK_API void ota_update_client(void* handle, int channel, const uint8_t* image, int imageLength,
                                                uint8_t authenticate, uint8_t authenticateAgain,
                                                const OtaCallbacks* callbacks)
{
    const OtaCallbacks copy = callbacks ? *callbacks : OtaCallbacks{};
    Queue(handle, [&](radiolink::Executor& ex) {
        return radiolink::UpdateClientProcedure(ex, channel, radiolink::MakeUpdateImage(image, imageLength),
                                                authenticate != 0, authenticateAgain != 0, copy);
    });
}

extern "C" RADIOLINK_API void ota_update_dongle(void* handle, int channel, const uint8_t* image, int imageLength,
                                                uint8_t authenticate, uint8_t authenticateAgain,
                                                const OtaCallbacks* callbacks, uint8_t* fallback)
{
    const OtaCallbacks copy = callbacks ? *callbacks : OtaCallbacks{};
    Queue(handle, [&](radiolink::Executor& ex) {
        return radiolink::UpdateDongleProcedure(ex, channel, radiolink::MakeUpdateImage(image, imageLength),
                                                authenticate != 0, authenticateAgain != 0, copy, fallback);
    });
}

extern "C" RADIOLINK_API void ota_update_dongle_single_post(void* handle, int channel, const uint8_t* image,
                                                            int imageLength, uint8_t authenticate,
                                                            const OtaCallbacks* callbacks)
{
    const OtaCallbacks copy = callbacks ? *callbacks : OtaCallbacks{};
    Queue(handle, [&](radiolink::Executor& ex) {
        return radiolink::UpdateDongleSinglePostProcedure(ex, channel, radiolink::MakeUpdateImage(image, imageLength),
                                                          authenticate != 0, copy);
    });
}

extern "C" RADIOLINK_API void radiolink_set_transport_hooks(const RadiolinkTransportHooks* hooks)
{
    if (!hooks) {
        radiolink::SetTransportOpener({});
        SimulatedInterfaces().Set(nullptr);
        return;
    }
    try {
        auto list = std::make_shared<std::vector<radiolink::HidInterfaceInfo>>();
        for (int k = 0; hooks->interfaces && k < hooks->interfaceCount; ++k) {
            const RadiolinkSimInterface& i = hooks->interfaces[k];
            list->push_back({CopyOrEmpty(i.hardwareId), CopyOrEmpty(i.devicePath), CopyOrEmpty(i.name)});
        }
        const RadiolinkTransportHooks copy = *hooks;
        radiolink::SetTransportOpener([copy](const std::string& path) -> std::unique_ptr<radiolink::HidTransport> {
            void* connection = copy.open ? copy.open(copy.user, path.c_str()) : nullptr;
            if (!connection)
                return nullptr;
            return std::make_unique<HookTransport>(copy, connection);
        });
        SimulatedInterfaces().Set(std::move(list));
    } catch (const std::exception&) {
    }
}
