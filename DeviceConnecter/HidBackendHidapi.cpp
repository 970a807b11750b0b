#include "DeviceConnecter/HidBackendHidapi.h"

#include "common/Log.h"
#include "platform/AsciiText.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <hidapi.h>

#include <fcntl.h>
#include <linux/hidraw.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <map>

namespace {

constexpr int kDefaultReportLength = 64;

QString FromWide(const wchar_t* s) { return s ? QString::fromWCharArray(s) : QString(); }

QString SysfsDir(const QString& devNode) { return "/sys/class/hidraw/" + QFileInfo(devNode).fileName() + "/device"; }

QByteArray ReadReportDescriptor(const QString& devNode)
{
    QFile f(SysfsDir(devNode) + "/report_descriptor");
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

// Number of interfaces of the USB device behind a hidraw node; -1 when unknown (not USB).
int UsbInterfaceCount(const QString& devNode)
{
    const QString hidDir = QFileInfo(SysfsDir(devNode)).canonicalFilePath();
    if (hidDir.isEmpty())
        return -1;
    QDir dir(hidDir);
    if (!dir.cdUp() || !dir.cdUp())
        return -1;
    QFile f(dir.filePath("bNumInterfaces"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    bool ok = false;
    const int n = f.readAll().trimmed().toInt(&ok);
    return ok ? n : -1;
}

// The hidraw node, opened and driven directly (hidapi gives no access to its descriptor), so the
// read thread can sleep in poll() until a report arrives. Reads, writes and feature reports are
// the same calls hidapi's hidraw backend makes.
class HidrawDevice : public HidDeviceHandle {
public:
    HidrawDevice(int fd, int outputReportLength) : m_fd(fd), m_outputLength(outputReportLength) {}
    ~HidrawDevice() override { ::close(m_fd); }

    int Write(const uchar* data, size_t length) override
    {
        const std::vector<uchar> report = HidBackendHidapi::PadOutputReport(data, length, m_outputLength);
        ssize_t n;
        do {
            n = ::write(m_fd, report.data(), report.size());
        } while (n < 0 && errno == EINTR);
        return n < 0 ? Failed() : Succeeded(static_cast<int>(n));
    }
    int ReadTimeout(uchar* data, size_t length, int timeoutMs) override
    {
        pollfd p{m_fd, POLLIN, 0};
        const int ready = ::poll(&p, 1, timeoutMs);
        if (ready < 0)
            return errno == EINTR ? 0 : Failed();
        if (ready == 0)
            return 0;
        if ((p.revents & (POLLERR | POLLHUP | POLLNVAL)) && !(p.revents & POLLIN)) {
            m_lastError = "device disconnected";
            return -1;
        }
        const ssize_t n = ::read(m_fd, data, length);
        if (n < 0)
            return (errno == EAGAIN || errno == EINTR) ? 0 : Failed();
        return Succeeded(static_cast<int>(n));
    }
    int WaitDescriptor() const override { return m_fd; }
    int SendFeatureReport(const uchar* data, size_t length) override
    {
        if (length == 0 || length > kMaxFeatureLength)
            return Refused();
        const int n = ::ioctl(m_fd, HIDIOCSFEATURE(length), data);
        return n < 0 ? Failed() : Succeeded(n);
    }
    int GetFeatureReport(uchar* data, size_t length) override
    {
        if (length == 0 || length > kMaxFeatureLength)
            return Refused();
        const int n = ::ioctl(m_fd, HIDIOCGFEATURE(length), data);
        return n < 0 ? Failed() : Succeeded(n);
    }
    QString LastError() override { return m_lastError; }

private:
    // The kernel takes at most this many bytes in one feature report.
    static constexpr size_t kMaxFeatureLength = 4096;

    int Failed()
    {
        m_lastError = QString::fromLocal8Bit(std::strerror(errno));
        return -1;
    }
    int Refused()
    {
        m_lastError = "feature report length out of range";
        return -1;
    }
    int Succeeded(int n)
    {
        m_lastError = "Success";
        return n;
    }

    const int m_fd;
    const int m_outputLength;
    QString m_lastError = "Success";
};

} // namespace

std::vector<uchar> HidBackendHidapi::PadOutputReport(const uchar* data, size_t length, int reportLength)
{
    std::vector<uchar> report(data, data + length);
    if (reportLength > 0 && reportLength <= 65535 && length < static_cast<size_t>(reportLength))
        report.resize(static_cast<size_t>(reportLength), 0);
    return report;
}

int HidBackendHidapi::Init() { return hid_init(); }
int HidBackendHidapi::Exit() { return hid_exit(); }

QString HidBackendHidapi::PathFragment(int vid, int pid, int interfaceNumber, int collection)
{
    QString s = QString::asprintf("vid_%04x&pid_%04x", vid & 0xFFFF, pid & 0xFFFF);
    if (interfaceNumber >= 0)
        s += QString::asprintf("&mi_%02d", interfaceNumber);
    if (collection >= 0)
        s += QString::asprintf("&col%02d", collection);
    return s;
}

QString HidBackendHidapi::DeviceNode(const QString& path, int* collection)
{
    const qsizetype hash = path.indexOf('#');
    *collection = -1;
    if (hash < 0)
        return path;
    // The first "&col" followed by ASCII digits; the number as toInt() reads it (0 past int).
    const QStringView fragment = QStringView(path).sliced(hash + 1);
    for (qsizetype at = fragment.indexOf(u"&col"); at >= 0; at = fragment.indexOf(u"&col", at + 1)) {
        const qsizetype digits = platform::AsciiDigitRun(fragment, at + 4);
        if (digits > 0) {
            *collection = fragment.sliced(at + 4, digits).toInt();
            break;
        }
    }
    return path.left(hash);
}

namespace {

// Windows expresses a report length in 16 bits.
constexpr unsigned long long kMaxReportLength = 65535;
// Bits beyond which a report is refused anyway; sums saturate here so hostile sizes cannot overflow.
constexpr unsigned long long kBitCap = (kMaxReportLength + 1) * 8;
// Push nesting a real descriptor never needs; deeper is refused as hostile.
constexpr size_t kMaxPushDepth = 64;

struct GlobalState {
    unsigned int usagePage = 0;
    unsigned int reportSize = 0;
    unsigned int reportId = 0;
    unsigned int reportCount = 0;
};

} // namespace

std::vector<HidBackendHidapi::Collection> HidBackendHidapi::ParseReportDescriptor(const QByteArray& descriptor)
{
    std::vector<Collection> out;
    const auto* d = reinterpret_cast<const uchar*>(descriptor.constData());
    const qsizetype n = descriptor.size();
    int depth = 0;
    GlobalState global;
    std::vector<GlobalState> pushed;
    bool haveUsage = false;
    unsigned int usage = 0;     // the first usage of the pending main item
    unsigned int usagePage = 0; // its page when the usage item carried one (4-byte form)
    bool usageHasPage = false;
    std::map<unsigned int, unsigned long long> outputBits; // per report id, in the open top-level collection
    auto finishCollection = [&] {
        unsigned long long bits = 0;
        for (const auto& [id, b] : outputBits)
            bits = std::max(bits, b);
        outputBits.clear();
        if (out.empty())
            return;
        const unsigned long long length = bits > 0 ? (bits + 7) / 8 + 1 : 0;
        if (length > kMaxReportLength) {
            LOG(WARNING) << "HID report descriptor: output report of collection " << out.size() << " longer than "
                         << kMaxReportLength << " bytes refused";
            out.back().outputReportLength = 0;
            return;
        }
        out.back().outputReportLength = static_cast<int>(length);
    };

    qsizetype i = 0;
    while (i < n) {
        const uchar prefix = d[i];
        if (prefix == 0xFE) { // long item: size byte, tag byte, data
            if (i + 2 >= n || i + 3 + d[i + 1] > n)
                return {};
            i += 3 + d[i + 1];
            continue;
        }
        static const int kSizes[4] = {0, 1, 2, 4};
        const int size = kSizes[prefix & 0x03];
        if (i + 1 + size > n)
            return {};
        unsigned int value = 0;
        for (int k = 0; k < size; ++k)
            value |= static_cast<unsigned int>(d[i + 1 + k]) << (8 * k);
        const int type = (prefix >> 2) & 0x03;
        const int tag = (prefix >> 4) & 0x0F;
        i += 1 + size;

        if (type == 1) { // global
            switch (tag) {
            case 0x0: global.usagePage = value & 0xFFFF; break;
            case 0x7: global.reportSize = value; break;
            case 0x8: global.reportId = value; break;
            case 0x9: global.reportCount = value; break;
            case 0xA: // push
                if (pushed.size() >= kMaxPushDepth) {
                    LOG(WARNING) << "HID report descriptor: push nesting deeper than " << kMaxPushDepth;
                    return {};
                }
                pushed.push_back(global);
                break;
            case 0xB: // pop; one without a push leaves the state as it is
                if (!pushed.empty()) {
                    global = pushed.back();
                    pushed.pop_back();
                }
                break;
            default: break;
            }
        } else if (type == 2) { // local
            if (tag == 0x0 && !haveUsage) {
                haveUsage = true;
                usageHasPage = size == 4;
                usage = size == 4 ? (value & 0xFFFF) : value;
                usagePage = value >> 16;
            }
        } else if (type == 0) { // main
            if (tag == 0xA) {   // collection: every unnested one is a top-level collection
                if (depth == 0) {
                    finishCollection();
                    const unsigned int page = usageHasPage ? usagePage : global.usagePage;
                    out.push_back(Collection{static_cast<int>(page), static_cast<int>(usage), 0});
                }
                ++depth;
            } else if (tag == 0xC) { // end collection
                if (depth > 0)
                    --depth;
            } else if (tag == 0x9 && depth > 0) { // output inside a top-level collection
                unsigned long long& bits = outputBits[global.reportId];
                const unsigned long long add = std::min<unsigned long long>(
                    static_cast<unsigned long long>(global.reportSize) * global.reportCount, kBitCap);
                bits = std::min(bits + add, kBitCap);
            }
            haveUsage = false;
            usageHasPage = false;
            usage = 0;
        }
    }
    finishCollection();
    return out;
}

std::vector<HidInterfaceInfo> HidBackendHidapi::Enumerate(int vid, int pid)
{
    std::vector<HidInterfaceInfo> out;
    hid_device_info* list = hid_enumerate(static_cast<unsigned short>(vid), static_cast<unsigned short>(pid));
    QStringList seen; // newer hidapi lists a node once per usage; the collections are ours to list
    for (hid_device_info* cur = list; cur; cur = cur->next) {
        HidInterfaceInfo info;
        const QString node = QString::fromUtf8(cur->path);
        if (seen.contains(node))
            continue;
        seen << node;
        info.vid = cur->vendor_id;
        info.pid = cur->product_id;
        info.productString = FromWide(cur->product_string);
        info.manufacturerString = FromWide(cur->manufacturer_string);
        info.serialNumber = FromWide(cur->serial_number);
        info.interfaceNumber = cur->interface_number;
        info.usagePage = cur->usage_page;
        info.usage = cur->usage;
        int mi = cur->interface_number;
        if (mi >= 0 && UsbInterfaceCount(node) == 1)
            mi = -1; // Windows names no interface on a single-interface device
        const std::vector<Collection> cols = ParseReportDescriptor(ReadReportDescriptor(node));
        if (cols.size() <= 1) {
            info.path = node + "#" + PathFragment(info.vid, info.pid, mi, -1);
            out.push_back(info);
            continue;
        }
        for (size_t c = 0; c < cols.size(); ++c) {
            HidInterfaceInfo one = info;
            one.usagePage = cols[c].usagePage;
            one.usage = cols[c].usage;
            one.path = node + "#" + PathFragment(info.vid, info.pid, mi, static_cast<int>(c) + 1);
            out.push_back(one);
        }
    }
    hid_free_enumeration(list);
    return out;
}

std::unique_ptr<HidDeviceHandle> HidBackendHidapi::Open(const QString& path)
{
    int collection = -1;
    const QString node = DeviceNode(path, &collection);
    const int fd = ::open(QFile::encodeName(node).constData(), O_RDWR | O_CLOEXEC);
    if (fd < 0)
        return nullptr;
    int length = kDefaultReportLength;
    const std::vector<Collection> cols = ParseReportDescriptor(ReadReportDescriptor(node));
    if (!cols.empty()) {
        const size_t index = collection >= 1 && static_cast<size_t>(collection) <= cols.size()
                                 ? static_cast<size_t>(collection) - 1
                                 : 0;
        length = cols[index].outputReportLength;
        if (cols.size() > 1 && collection < 0) {
            length = 0;
            for (const Collection& c : cols)
                length = std::max(length, c.outputReportLength);
        }
    }
    return std::make_unique<HidrawDevice>(fd, length);
}
