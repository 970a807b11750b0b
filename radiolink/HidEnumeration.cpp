#include "HidEnumeration.h"

#include "Setting.h"
#include "Utf.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace radiolink {

namespace {

Setting<HidSystemRoots>& RootsSlot()
{
    static Setting<HidSystemRoots> roots;
    return roots;
}

// The HID device interface class, as the path's last part names it.
constexpr const char* kHidClassSuffix = "#{4d1e55b2-f16f-11cf-88cb-001111000030}";
// The name buffers hold 63 UTF-16 characters and a terminator.
constexpr size_t kMaxNameUnits = 63;

std::optional<std::string> ReadSmallFile(const fs::path& p)
{
    std::ifstream in(p, std::ios::binary);
    if (!in)
        return std::nullopt;
    std::string text;
    char buffer[4096];
    in.read(buffer, sizeof buffer);
    text.assign(buffer, static_cast<size_t>(in.gcount()));
    return text;
}

std::string Trim(std::string s)
{
    while (!s.empty() && (s.back() == '\n' || s.back() == '\r' || s.back() == ' ' || s.back() == '\0'))
        s.pop_back();
    return s;
}

struct HidIds {
    unsigned bus = 0;
    unsigned vid = 0;
    unsigned pid = 0;
};

std::optional<HidIds> ParseHidId(const std::string& value)
{
    HidIds ids;
    char tail = 0;
    if (std::sscanf(value.c_str(), "%x:%x:%x%c", &ids.bus, &ids.vid, &ids.pid, &tail) != 3)
        return std::nullopt;
    if (ids.vid > 0xFFFF || ids.pid > 0xFFFF)
        return std::nullopt;
    return ids;
}

std::string UeventValue(const std::string& uevent, const std::string& key)
{
    std::istringstream lines(uevent);
    std::string line;
    const std::string prefix = key + "=";
    while (std::getline(lines, line)) {
        if (line.compare(0, prefix.size(), prefix) == 0)
            return Trim(line.substr(prefix.size()));
    }
    return {};
}

std::string Description(unsigned bus)
{
    switch (bus) {
    case 0x03: return "USB Input Device";
    case 0x05: return "Bluetooth HID Device";
    default: return "HID Device";
    }
}

std::string Format(const char* pattern, unsigned a, unsigned b, unsigned c = 0)
{
    char buffer[128];
    std::snprintf(buffer, sizeof buffer, pattern, a, b, c);
    return buffer;
}

std::string Lower(std::string s)
{
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

bool UsesNumberedReports(const std::vector<uint8_t>& descriptor)
{
    size_t i = 0;
    while (i < descriptor.size()) {
        const uint8_t prefix = descriptor[i];
        if (prefix == 0xFE) { // long item
            if (i + 1 >= descriptor.size())
                return false;
            i += 3 + descriptor[i + 1];
            continue;
        }
        static constexpr size_t kSizes[4] = {0, 1, 2, 4};
        if ((prefix & 0xFC) == 0x84) // global item Report ID
            return true;
        i += 1 + kSizes[prefix & 0x03];
    }
    return false;
}

// hidraw node, woken from poll() by one eventfd for new writes and one for closing.
class HidrawTransport : public HidTransport {
public:
    HidrawTransport(int fd, bool numbered) : m_fd(fd), m_numbered(numbered)
    {
        m_wake = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
        m_abort = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    }
    ~HidrawTransport() override
    {
        for (int fd : {m_fd, m_wake, m_abort})
            if (fd >= 0)
                ::close(fd);
    }
    bool Valid() const { return m_fd >= 0 && m_wake >= 0 && m_abort >= 0; }

    TransportRead Read(uint8_t* buffer, size_t capacity, size_t& received, int timeoutMs) override
    {
        received = 0;
        pollfd fds[3] = {{m_fd, POLLIN, 0}, {m_wake, POLLIN, 0}, {m_abort, POLLIN, 0}};
        const int n = ::poll(fds, 3, timeoutMs);
        if (n <= 0 || fds[2].revents)
            return TransportRead::Idle;
        if (fds[1].revents) {
            uint64_t count = 0;
            [[maybe_unused]] ssize_t r = ::read(m_wake, &count, sizeof count);
        }
        if (fds[0].revents & (POLLERR | POLLHUP | POLLNVAL))
            return TransportRead::Gone;
        if (!(fds[0].revents & POLLIN) || capacity < 2)
            return TransportRead::Idle;
        // hidraw leaves the report id out of unnumbered reports: put the 0 back in front.
        const size_t offset = m_numbered ? 0 : 1;
        const ssize_t got = ::read(m_fd, buffer + offset, capacity - offset);
        if (got < 0)
            return (errno == EAGAIN || errno == EINTR) ? TransportRead::Idle : TransportRead::Gone;
        if (got == 0)
            return TransportRead::Gone;
        if (!m_numbered)
            buffer[0] = 0;
        received = static_cast<size_t>(got) + offset;
        return TransportRead::Report;
    }

    TransportWrite Write(const uint8_t* report, size_t length, int timeoutMs) override
    {
        pollfd fds[2] = {{m_fd, POLLOUT, 0}, {m_abort, POLLIN, 0}};
        const int n = ::poll(fds, 2, timeoutMs);
        if (n == 0)
            return TransportWrite::TimedOut;
        if (n < 0)
            return TransportWrite::Failed;
        if (fds[1].revents)
            return TransportWrite::Aborted;
        if (fds[0].revents & (POLLERR | POLLHUP | POLLNVAL))
            return TransportWrite::Failed;
        const ssize_t put = ::write(m_fd, report, length);
        return put == static_cast<ssize_t>(length) ? TransportWrite::Written : TransportWrite::Failed;
    }

    void Wake() override { Signal(m_wake); }
    void Abort() override { Signal(m_abort); }

private:
    static void Signal(int fd)
    {
        const uint64_t one = 1;
        [[maybe_unused]] ssize_t r = ::write(fd, &one, sizeof one);
    }

    int m_fd;
    bool m_numbered;
    int m_wake = -1;
    int m_abort = -1;
};

} // namespace

HidSystemRoots CurrentHidRoots() { return RootsSlot().Get(); }
void SetHidRoots(const HidSystemRoots& roots) { RootsSlot().Set(roots); }

std::optional<HidInterfaceInfo> DescribeHidraw(const HidSystemRoots& roots, int node)
{
    std::error_code ec;
    const fs::path link = fs::path(roots.sys) / "class/hidraw" / ("hidraw" + std::to_string(node)) / "device";
    const fs::path device = fs::canonical(link, ec);
    if (ec)
        return std::nullopt;
    const auto uevent = ReadSmallFile(device / "uevent");
    if (!uevent)
        return std::nullopt;
    // Without its ids the interface has no address to be found by.
    const auto ids = ParseHidId(UeventValue(*uevent, "HID_ID"));
    if (!ids)
        return std::nullopt;

    int mi = -1;
    if (const auto number = ReadSmallFile(device.parent_path() / "bInterfaceNumber")) {
        unsigned value = 0;
        if (std::sscanf(number->c_str(), "%x", &value) == 1 && value <= 0xFF)
            mi = static_cast<int>(value);
    }

    HidInterfaceInfo info;
    info.hardwareId = Format("HID\\VID_%04X&PID_%04X", ids->vid, ids->pid);
    std::string fragment = Format("vid_%04x&pid_%04x", ids->vid, ids->pid);
    if (mi >= 0) {
        info.hardwareId += Format("&MI_%02X", static_cast<unsigned>(mi), 0);
        fragment += Format("&mi_%02x", static_cast<unsigned>(mi), 0);
    }
    info.devicePath = "\\\\?\\hid#" + fragment + "#hidraw" + std::to_string(node) + kHidClassSuffix;

    // The product string is the friendly name; a missing or over-long one gives way to the description.
    const std::string friendly = SanitiseUtf8(UeventValue(*uevent, "HID_NAME"));
    const bool fits = !friendly.empty() && Utf8ToUtf16(friendly).size() <= kMaxNameUnits;
    info.name = fits ? friendly : Description(ids->bus);
    return info;
}

std::vector<HidInterfaceInfo> EnumerateHidInterfaces(const HidSystemRoots& roots)
{
    std::vector<int> nodes;
    std::error_code ec;
    for (fs::directory_iterator it(fs::path(roots.sys) / "class/hidraw", ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name.size() > 6 && name.compare(0, 6, "hidraw") == 0
            && name.find_first_not_of("0123456789", 6) == std::string::npos && name.size() < 16)
            nodes.push_back(std::stoi(name.substr(6)));
    }
    std::sort(nodes.begin(), nodes.end());
    std::vector<HidInterfaceInfo> list;
    for (int node : nodes) {
        if (auto info = DescribeHidraw(roots, node))
            list.push_back(std::move(*info));
    }
    return list;
}

int HidrawNodeOfPath(const std::string& path)
{
    const std::string p = Lower(path);
    const std::string suffix = kHidClassSuffix;
    if (p.size() <= suffix.size() || p.compare(p.size() - suffix.size(), suffix.size(), suffix) != 0)
        return -1;
    const std::string body = p.substr(0, p.size() - suffix.size());
    const size_t at = body.rfind("#hidraw");
    if (at == std::string::npos)
        return -1;
    const std::string digits = body.substr(at + 7);
    if (digits.empty() || digits.size() > 6 || digits.find_first_not_of("0123456789") != std::string::npos)
        return -1;
    return std::stoi(digits);
}

std::unique_ptr<HidTransport> OpenHidrawTransport(const HidSystemRoots& roots, const std::string& path)
{
    const int node = HidrawNodeOfPath(path);
    if (node < 0)
        return nullptr;
    // Node numbers are reused after an unplug: only open it while it is still the same interface.
    const auto info = DescribeHidraw(roots, node);
    if (!info || Lower(info->devicePath) != Lower(path))
        return nullptr;
    const fs::path nodePath = fs::path(roots.dev) / ("hidraw" + std::to_string(node));
    const int fd = ::open(nodePath.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return nullptr;

    bool numbered = false;
    std::error_code ec;
    const fs::path device
        = fs::canonical(fs::path(roots.sys) / "class/hidraw" / ("hidraw" + std::to_string(node)) / "device", ec);
    if (!ec) {
        if (const auto descriptor = ReadSmallFile(device / "report_descriptor"))
            numbered = UsesNumberedReports(std::vector<uint8_t>(descriptor->begin(), descriptor->end()));
    }
    auto transport = std::make_unique<HidrawTransport>(fd, numbered);
    if (!transport->Valid())
        return nullptr;
    return transport;
}

} // namespace radiolink
