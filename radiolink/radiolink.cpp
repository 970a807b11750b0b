#include "radiolink.h"

#include "Executor.h"
#include "HidEnumeration.h"
#include "Utf.h"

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

extern "C" RADIOLINK_API void DestroyExecutorHandle(void* handle)
{
    delete static_cast<radiolink::Executor*>(handle);
}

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
