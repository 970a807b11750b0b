// Stand-in for the JL firmware-upgrade library: simulated removable drives (letter, description,
// product and vendor id) that come and go, the image format of FirmwareUpgrade/JlSdkAbi.h,
// per-call write results, progress with an optional delay, and the written bytes in a file of the
// test's choice and for an observer (the device behind the drive taking them). A drive that goes
// while it is written (pulled out by hand) ends the write as a real one does: "Device
// communication failed", nothing taken.
#include "standins/jlsdk/SimJlControl.h"

#include <chrono>
#include <cstdio>
#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

struct Drive {
    std::string description;
    std::string pid;
    std::string vid;
    unsigned serial = 0; // a drive added again is another drive
};

constexpr int kCommunicationFailed = -21;

struct State {
    std::mutex mutex;
    std::vector<std::uint8_t> image;
    std::map<char, Drive> drives;
    std::map<char, int> queries;
    std::string chipName = "AC707N";
    std::vector<int> results;
    size_t nextResult = 0;
    std::string flashFile;
    int progressDelayMs = 0;
    int upgrades = 0;
    unsigned drivesAdded = 0;
    JlSimWriteObserver writeObserver = nullptr;
    void* writeObserverUser = nullptr;
};

State& S()
{
    static State state;
    return state;
}

std::uint32_t Crc32(const std::uint8_t* data, size_t size)
{
    std::uint32_t crc = 0xFFFFFFFFu;
    for (size_t i = 0; i < size; ++i) {
        crc ^= data[i];
        for (int k = 0; k < 8; ++k)
            crc = (crc & 1) ? 0xEDB88320u ^ (crc >> 1) : crc >> 1;
    }
    return ~crc;
}

void CopyText(const std::string& text, char* out, int capacity)
{
    if (!out || capacity <= 0)
        return;
    const size_t n = std::min(text.size(), static_cast<size_t>(capacity - 1));
    std::memcpy(out, text.data(), n);
    out[n] = '\0';
}

// Whether the drive a write began on is still there.
bool StillThere(char letter, unsigned serial)
{
    std::lock_guard lock(S().mutex);
    const auto it = S().drives.find(letter);
    return it != S().drives.end() && it->second.serial == serial;
}

} // namespace

JL_EXPORT int JL_CALL JL_loadUfwData(const std::uint8_t* data, int size)
{
    std::lock_guard lock(S().mutex);
    S().image.clear();
    if (!data || size < kJlUfwHeaderSize || std::memcmp(data, "UFW1", 4) != 0)
        return -1;
    S().image.assign(data, data + size);
    return 0;
}

JL_EXPORT int JL_CALL JL_getUfwDataCrc(std::uint32_t* crc)
{
    std::lock_guard lock(S().mutex);
    if (S().image.size() < kJlUfwHeaderSize || !crc)
        return -18;
    *crc = Crc32(S().image.data() + kJlUfwHeaderSize, S().image.size() - kJlUfwHeaderSize);
    return 0;
}

JL_EXPORT int JL_CALL JL_getUfwCrc(std::uint32_t* stored, std::uint32_t* computed)
{
    std::lock_guard lock(S().mutex);
    const std::vector<std::uint8_t>& image = S().image;
    if (image.size() < kJlUfwHeaderSize)
        return -18;
    const std::uint32_t s = image[12] | image[13] << 8 | image[14] << 16 | static_cast<std::uint32_t>(image[15]) << 24;
    const std::uint32_t c = Crc32(image.data() + kJlUfwHeaderSize, image.size() - kJlUfwHeaderSize);
    if (stored)
        *stored = s;
    if (computed)
        *computed = c;
    return s == c ? 0 : -1;
}

JL_EXPORT int JL_CALL JL_getUfwPidVid(char* pid, int pidCapacity, char* vid, int vidCapacity)
{
    std::lock_guard lock(S().mutex);
    const std::vector<std::uint8_t>& image = S().image;
    if (image.size() < kJlUfwHeaderSize)
        return -18;
    CopyText(std::string(image.begin() + 4, image.begin() + 8), pid, pidCapacity);
    CopyText(std::string(image.begin() + 8, image.begin() + 12), vid, vidCapacity);
    return 0;
}

JL_EXPORT int JL_CALL JL_upgradeDevice(char letter, int, int, JlProgressCallback progress)
{
    std::vector<std::uint8_t> image;
    std::string flashFile;
    int delay = 0;
    int result = 0;
    JlSimWriteObserver observer = nullptr;
    void* observerUser = nullptr;
    unsigned serial = 0;
    {
        std::lock_guard lock(S().mutex);
        ++S().upgrades;
        if (S().image.empty())
            return -18;
        if (!S().drives.count(letter))
            return -5;
        serial = S().drives[letter].serial;
        if (S().nextResult < S().results.size())
            result = S().results[S().nextResult++];
        image = S().image;
        flashFile = S().flashFile;
        delay = S().progressDelayMs;
        observer = S().writeObserver;
        observerUser = S().writeObserverUser;
    }
    const int last = result == 0 ? 100 : 50;
    for (int p = 0; p <= last; p += 10) {
        if (progress)
            progress(p);
        if (delay > 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(delay));
        if (!StillThere(letter, serial))
            return kCommunicationFailed;
    }
    if (result != 0)
        return result;
    if (!flashFile.empty()) {
        if (std::FILE* f = std::fopen(flashFile.c_str(), "wb")) {
            std::fwrite(image.data(), 1, image.size(), f);
            std::fclose(f);
        }
    }
    // Outside the lock: the observer may change the drives.
    if (observer)
        observer(observerUser, letter, image.data(), static_cast<int>(image.size()));
    return 0;
}

JL_EXPORT int JL_CALL JL_queryDevicePidVid(char letter, char* pid, int pidCapacity, char* vid, int vidCapacity)
{
    std::lock_guard lock(S().mutex);
    const auto it = S().drives.find(letter);
    if (it == S().drives.end())
        return -9;
    CopyText(it->second.pid, pid, pidCapacity);
    CopyText(it->second.vid, vid, vidCapacity);
    return 0;
}

JL_EXPORT int JL_CALL JL_upgradeDeviceByPath(const char16_t*, int, int, JlProgressCallback) { return -24; }

JL_EXPORT int JL_CALL JL_queryDevicePidVidByPath(const char16_t*, char*, int, char*, int) { return -24; }

JL_EXPORT int JL_CALL JL_clearPcModeName() { return 0; }

JL_EXPORT int JL_CALL JL_setPcModeWaitTime(int) { return 0; }

JL_EXPORT int JL_CALL JL_addPcModeName(const char16_t*) { return 0; }

JL_EXPORT int JL_CALL JL_queryDeviceDesc(char letter, char* description, int capacity)
{
    std::lock_guard lock(S().mutex);
    ++S().queries[letter];
    const auto it = S().drives.find(letter);
    if (it == S().drives.end())
        return -9;
    CopyText(it->second.description, description, capacity);
    return 0;
}

JL_EXPORT int JL_CALL JL_queryDeviceDescByPath(const char16_t*, char*, int) { return -24; }

JL_EXPORT int JL_CALL JL_getChipDeviceName(char* name, int capacity)
{
    std::lock_guard lock(S().mutex);
    CopyText(S().chipName, name, capacity);
    return 0;
}

JL_EXPORT void jlsim_reset()
{
    std::lock_guard lock(S().mutex);
    S().image.clear();
    S().drives.clear();
    S().queries.clear();
    S().chipName = "AC707N";
    S().results.clear();
    S().nextResult = 0;
    S().flashFile.clear();
    S().progressDelayMs = 0;
    S().upgrades = 0;
    S().writeObserver = nullptr;
    S().writeObserverUser = nullptr;
}

JL_EXPORT void jlsim_add_drive(char letter, const char* description, const char* pid, const char* vid)
{
    std::lock_guard lock(S().mutex);
    S().drives[letter] = Drive{description ? description : "", pid ? pid : "", vid ? vid : "", ++S().drivesAdded};
}

JL_EXPORT void jlsim_remove_drive(char letter)
{
    std::lock_guard lock(S().mutex);
    S().drives.erase(letter);
}

JL_EXPORT void jlsim_set_write_observer(JlSimWriteObserver observer, void* user)
{
    std::lock_guard lock(S().mutex);
    S().writeObserver = observer;
    S().writeObserverUser = user;
}

JL_EXPORT void jlsim_set_chip_name(const char* name)
{
    std::lock_guard lock(S().mutex);
    S().chipName = name ? name : "";
}

JL_EXPORT void jlsim_set_results(const int* codes, int count)
{
    std::lock_guard lock(S().mutex);
    S().results.assign(codes, codes + (count > 0 ? count : 0));
    S().nextResult = 0;
}

JL_EXPORT void jlsim_set_flash_file(const char* path)
{
    std::lock_guard lock(S().mutex);
    S().flashFile = path ? path : "";
}

JL_EXPORT void jlsim_set_progress_delay_ms(int milliseconds)
{
    std::lock_guard lock(S().mutex);
    S().progressDelayMs = milliseconds;
}

JL_EXPORT int jlsim_query_count(char letter)
{
    std::lock_guard lock(S().mutex);
    return S().queries[letter];
}

JL_EXPORT int jlsim_upgrade_count()
{
    std::lock_guard lock(S().mutex);
    return S().upgrades;
}
