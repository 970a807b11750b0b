#include "DeviceConnecter/HIDMgr.h"

#include "DeviceConnecter/HidBackendHidapi.h"
#include "common/Log.h"
#include "common/ProcessPaths.h"

#include <QCoreApplication>
#include <QDebug>
#include <QMetaType>
#include <QTimer>

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <utility>

namespace {

constexpr int kReadPauseMs = 30;
constexpr int kPollPasses = 5;
// Reopens after failed I/O before a record waits for the device to be plugged again: a device
// whose every read fails at once must not keep the read thread enumerating.
constexpr int kMaxFailures = 3;

std::atomic<int> g_pollIntervalMs{500};

std::mutex g_backendMutex;
std::shared_ptr<HidBackend> g_backendOverride;
bool g_instanceCreated = false;

std::shared_ptr<HidBackend> TakeInstanceBackend()
{
    std::lock_guard<std::mutex> guard(g_backendMutex);
    g_instanceCreated = true;
    if (g_backendOverride)
        return std::move(g_backendOverride);
    return std::make_shared<HidBackendHidapi>();
}

QString HexDump(const uchar* data, size_t length)
{
    QString out;
    out.reserve(static_cast<qsizetype>(length) * 3);
    for (size_t i = 0; i < length; ++i) {
        if (i)
            out += QLatin1Char(' ');
        out += QString::asprintf("%02X", data[i]);
    }
    return out;
}

QString Count(long long n) { return QString("%1").arg(n, 2, 10, QLatin1Char('0')); }

} // namespace

HIDMgr& HIDMgr::Instance()
{
    static HIDMgr instance(TakeInstanceBackend());
    return instance;
}

bool HIDMgr::SetBackendForTesting(std::shared_ptr<HidBackend> backend)
{
    std::lock_guard<std::mutex> guard(g_backendMutex);
    if (g_instanceCreated)
        return false;
    g_backendOverride = std::move(backend);
    return true;
}

std::unique_ptr<HIDMgr> HIDMgr::CreateForTesting(std::shared_ptr<HidBackend> backend)
{
    return std::unique_ptr<HIDMgr>(new HIDMgr(std::move(backend)));
}

void HIDMgr::SetPollIntervalMs(int ms) { g_pollIntervalMs = std::max(1, ms); }
int HIDMgr::PollIntervalMs() { return g_pollIntervalMs; }

HIDMgr::HIDMgr(std::shared_ptr<HidBackend> backend) : m_backend(std::move(backend))
{
    qRegisterMetaType<HidDevID>("HidDevID");
    qRegisterMetaType<std::vector<uchar>>("std::vector<uchar>");

    if (m_backend->Init() != 0)
        LOG(ERROR) << "HID library initialisation failed";
    m_wakeFd = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    if (m_wakeFd < 0)
        LOG(ERROR) << "HID read thread: no wake-up descriptor, it looks at the devices every " << kReadPauseMs << " ms";
    m_readThread = std::thread([this] { ReadThreadMain(); });

    m_pollTimer = new QTimer(this);
    connect(m_pollTimer, &QTimer::timeout, this, &HIDMgr::OnPollTimeout);
    // The poll timer belongs to the user-interface thread, whichever thread asked first.
    if (QCoreApplication* app = QCoreApplication::instance())
        moveToThread(app->thread());
}

HIDMgr::~HIDMgr()
{
    Shutdown();
    ExitHidLibrary();
    if (m_wakeFd >= 0)
        ::close(m_wakeFd);
}

HIDMgr::HidInterfaceRecord* HIDMgr::Record(HidDevID id)
{
    if (id < 0 || static_cast<size_t>(id) >= m_interfaces.size())
        return nullptr;
    return &m_interfaces[static_cast<size_t>(id)];
}

void HIDMgr::RegisterVidPid(int vid, int pid)
{
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    for (const WatchEntry& e : m_watchList) {
        if (e.vid == vid && e.pid == pid)
            return;
    }
    WatchEntry entry;
    entry.vid = vid;
    entry.pid = pid;
    m_watchList.push_back(std::move(entry));
}

HidDevID HIDMgr::RegisterHidInterface(int vid, int pid, bool readEnabled, const QString& pathFeature, QString name)
{
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    for (const HidInterfaceRecord& r : m_interfaces) {
        if (r.vid == vid && r.pid == pid && r.pathFeature == pathFeature)
            return r.id;
    }
    RegisterVidPid(vid, pid);
    HidInterfaceRecord record;
    record.id = static_cast<HidDevID>(m_interfaces.size());
    record.vid = vid;
    record.pid = pid;
    record.pathFeature = pathFeature;
    record.name = std::move(name);
    record.readEnabled = readEnabled;
    m_interfaces.push_back(std::move(record));
    return m_interfaces.back().id;
}

bool HIDMgr::IsOpen(HidDevID id)
{
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    HidInterfaceRecord* r = Record(id);
    return r && r->device;
}

QString HIDMgr::GetHidName(HidDevID id)
{
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    HidInterfaceRecord* r = Record(id);
    return r ? r->name : QString();
}

int HIDMgr::Write(HidDevID id, const uchar* data, size_t length)
{
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    HidInterfaceRecord* r = Record(id);
    if (!r || !r->device || !data)
        return 0;
    const int result = r->device->Write(data, length);
    const long long shown = std::min<long long>(result, static_cast<long long>(length));
    LOG(INFO) << QString("HID write[%1]: %2").arg(Count(shown), HexDump(data, length));
    if (result < 0)
        CloseAfterError(*r, "write");
    else
        r->failures = 0;
    return result;
}

int HIDMgr::SendFeatureReport(HidDevID id, const uchar* data, size_t length)
{
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    HidInterfaceRecord* r = Record(id);
    if (!r || !r->device || !data)
        return 0;
    const int result = r->device->SendFeatureReport(data, length);
    if (IsDebugMode()) {
        qDebug().noquote() << "HID send feature report: " + HexDump(data, length);
        qDebug().noquote() << "HID return:              " + QString::number(result);
        qDebug().noquote() << "";
    }
    return result;
}

int HIDMgr::GetFeatureReport(HidDevID id, uchar* data, size_t length)
{
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    HidInterfaceRecord* r = Record(id);
    if (!r || !r->device || !data)
        return 0;
    const int result = r->device->GetFeatureReport(data, length);
    if (IsDebugMode() && result > 0) {
        const size_t shown = std::min(static_cast<size_t>(result), length);
        qDebug().noquote() << "HID get feature report:  " + HexDump(data, shown);
        qDebug().noquote() << "";
    }
    return result;
}

QString HIDMgr::GetLastError(HidDevID id)
{
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    HidInterfaceRecord* r = Record(id);
    if (!r)
        return "Invalid HidDevID";
    if (!r->device)
        return "Hid device is null";
    return r->device->LastError();
}

QString HIDMgr::ListHidDevicePaths()
{
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    QString out;
    for (const HidInterfaceInfo& info : m_backend->Enumerate(0, 0))
        out += info.path + "\n";
    return out;
}

void HIDMgr::ScheduleDeviceCheck()
{
    if (!m_pollTimer)
        return;
    m_countdown = kPollPasses;
    m_pollTimer->start(PollIntervalMs());
}

bool HIDMgr::IsPolling() const { return m_pollTimer && m_pollTimer->isActive(); }

void HIDMgr::OnPollTimeout()
{
    if (m_countdown > 0 && CheckDeviceChanges()) {
        m_pollTimer->stop();
        m_countdown = 0;
        return;
    }
    if (m_countdown > 0)
        --m_countdown;
    if (m_countdown <= 0) {
        m_countdown = 0;
        m_pollTimer->stop();
    }
}

void HIDMgr::OpenRecords(int vid, int pid, const std::vector<HidInterfaceInfo>& found, bool fresh)
{
    std::vector<HidInterfaceRecord*> records;
    for (HidInterfaceRecord& r : m_interfaces) {
        if (r.vid != vid || r.pid != pid || r.device)
            continue;
        if (fresh)
            r.failures = 0;
        if (r.failures < kMaxFailures)
            records.push_back(&r);
    }
    for (const HidInterfaceInfo& info : found) {
        if (std::all_of(records.begin(), records.end(), [](HidInterfaceRecord* r) { return r->device != nullptr; }))
            break;
        if (!info.productString.toLower().contains("arvelo"))
            continue;
        std::unique_ptr<HidDeviceHandle> handle = m_backend->Open(info.path);
        if (!handle) {
            LOG(WARNING) << "HID open failed: " << info.path;
            continue;
        }
        const QString lowerPath = info.path.toLower();
        for (HidInterfaceRecord* r : records) {
            if (!r->device && (r->pathFeature.isEmpty() || lowerPath.contains(r->pathFeature))) {
                r->device = std::move(handle);
                break;
            }
        }
        // An interface no record takes is closed again as the handle goes out of scope.
    }
}

void HIDMgr::CloseAfterError(HidInterfaceRecord& r, const char* operation)
{
    LOG(WARNING) << "HID " << operation << " failed on " << r.name << " (" << QString::number(r.vid, 16) << ":"
                 << QString::number(r.pid, 16) << "), closing it to check the device again";
    r.device.reset();
    if (++r.failures == kMaxFailures)
        LOG(WARNING) << "HID " << r.name << " failed " << kMaxFailures
                     << " times in a row, left closed until the device is plugged again";
    const int vid = r.vid;
    const int pid = r.pid;
    auto entry = std::find_if(m_watchList.begin(), m_watchList.end(),
                              [vid, pid](const WatchEntry& e) { return e.vid == vid && e.pid == pid; });
    // Still there on the same interfaces: reopened at once, so the caller's next I/O finds it.
    const std::vector<HidInterfaceInfo> found = m_backend->Enumerate(vid, pid);
    QStringList paths;
    for (const HidInterfaceInfo& info : found)
        paths << info.path;
    paths.sort();
    if (entry != m_watchList.end() && !found.empty() && paths == entry->paths) {
        OpenRecords(vid, pid, found, false);
        UpdateReadable();
        if (r.device)
            return;
    }
    // Gone or elsewhere: the next check announces it, from the event loop.
    if (entry != m_watchList.end())
        entry->stale = true;
    UpdateReadable();
    QMetaObject::invokeMethod(
        this, [this] { CheckDeviceChanges(); }, Qt::QueuedConnection);
}

void HIDMgr::UpdateReadable() { WakeReader(); }

void HIDMgr::WakeReader()
{
    if (m_wakeFd < 0)
        return;
    const uint64_t one = 1;
    [[maybe_unused]] const ssize_t n = ::write(m_wakeFd, &one, sizeof one);
}

bool HIDMgr::CheckDeviceChanges()
{
    // Receivers may call back into the manager (register, write): they hear of changes only
    // after the lock is left and the watch list is no longer iterated.
    std::vector<OnlineEvent> events;
    {
        std::lock_guard<std::recursive_mutex> guard(m_lock);
        if (m_shutDown)
            return false;
        for (WatchEntry& entry : m_watchList) {
            if (entry.vid == 0 || entry.pid == 0)
                continue;
            const std::vector<HidInterfaceInfo> found = m_backend->Enumerate(entry.vid, entry.pid);
            const bool present = !found.empty();
            QStringList paths;
            for (const HidInterfaceInfo& info : found)
                paths << info.path;
            paths.sort();
            // Changed paths while present: replugged faster than the poll, the old handles are dead.
            const bool replugged = present && entry.online && paths != entry.paths;
            const bool stale = entry.stale;
            entry.stale = false;
            if (present == entry.online && !replugged && !stale)
                continue;

            if (present && entry.online && !replugged) {
                // Same interfaces after an I/O error: reopen what was closed, nothing to announce.
                OpenRecords(entry.vid, entry.pid, found, false);
                continue;
            }
            for (HidInterfaceRecord& r : m_interfaces) {
                if (r.vid == entry.vid && r.pid == entry.pid)
                    r.device.reset();
            }
            if (replugged) {
                LOG(WARNING) << "HID " << QString::number(entry.vid, 16) << ":" << QString::number(entry.pid, 16)
                             << " came back on other interfaces, reopening";
                events.push_back({entry.vid, entry.pid, false});
            }
            entry.online = present;
            entry.paths = present ? paths : QStringList();
            if (present)
                OpenRecords(entry.vid, entry.pid, found, true);
            events.push_back({entry.vid, entry.pid, entry.online});
        }
        UpdateReadable();
    }
    if (!events.empty()) {
        // A report the read thread took from a record closed above is still being handed over:
        // the notice waits for it, or a receiver would take that report for a device still there.
        std::lock_guard<std::recursive_mutex> handedOver(m_handoverLock);
    }
    for (const OnlineEvent& e : events)
        emit deviceOnlineChanged(e.vid, e.pid, e.online);
    return !events.empty();
}

int HIDMgr::ReadIndex()
{
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    return m_readIndex;
}

void HIDMgr::ReadRecord(HidInterfaceRecord& r, int timeoutMs, std::vector<uchar>& report)
{
    const int n = r.device->ReadTimeout(m_readBuffer, sizeof(m_readBuffer), timeoutMs);
    if (n < 0)
        CloseAfterError(r, "read");
    else
        r.failures = 0;
    if (n > 0) {
        const size_t count = std::min(static_cast<size_t>(n), sizeof(m_readBuffer));
        report.assign(m_readBuffer, m_readBuffer + count);
        LOG(INFO)
            << QString("HID  read[%1]: %2\n").arg(Count(static_cast<long long>(count)), HexDump(m_readBuffer, count));
    }
}

bool HIDMgr::TryReadNextDevice()
{
    HidDevID id = -1;
    std::vector<uchar> report;
    std::unique_lock<std::recursive_mutex> handover(m_handoverLock, std::defer_lock);
    {
        std::lock_guard<std::recursive_mutex> guard(m_lock);
        if (m_interfaces.empty())
            return true;
        ++m_readIndex;
        if (m_readIndex < 0 || static_cast<size_t>(m_readIndex) >= m_interfaces.size())
            m_readIndex = 0;
        HidInterfaceRecord& r = m_interfaces[static_cast<size_t>(m_readIndex)];
        if (!r.device || !r.readEnabled)
            return false;
        ReadRecord(r, m_readTimeoutMs, report);
        id = m_readIndex;
        if (!report.empty())
            handover.lock(); // before the lock is left: see m_handoverLock
    }
    if (!report.empty())
        emit dataReceived(id, std::move(report));
    return true;
}

bool HIDMgr::ReadReady(HidDevID id, int fd)
{
    std::vector<uchar> report;
    std::unique_lock<std::recursive_mutex> handover(m_handoverLock, std::defer_lock);
    {
        std::lock_guard<std::recursive_mutex> guard(m_lock);
        HidInterfaceRecord* r = Record(id);
        // Closed or reopened since the thread looked: the wake-up descriptor is set already.
        if (m_shutDown || !r || !r->device || !r->readEnabled || r->device->WaitDescriptor() != fd)
            return true;
        m_readIndex = id;
        ReadRecord(*r, 0, report);
        if (report.empty())
            return !r->device; // a failed read closed it
        handover.lock();       // before the lock is left: see m_handoverLock
    }
    emit dataReceived(id, std::move(report));
    return true;
}

void HIDMgr::ReadThreadMain()
{
    // The thread sleeps in poll() on the open readable interfaces and the wake-up descriptor, set
    // whenever interfaces open or close and at shutdown; a ready interface is read without
    // waiting, so the lock is held only for that read and writers never wait on a time-out.
    // A wake-up with nothing to read (a device that polls ready but gives nothing) is followed by
    // a short pause, so such a device cannot keep the thread spinning.
    std::vector<pollfd> fds;
    std::vector<HidDevID> ids;
    while (!m_stopRequested) {
        if (m_wakeFd >= 0) {
            uint64_t count = 0;
            [[maybe_unused]] const ssize_t n = ::read(m_wakeFd, &count, sizeof count);
        }
        fds.assign(1, pollfd{m_wakeFd, POLLIN, 0});
        ids.clear();
        {
            std::lock_guard<std::recursive_mutex> guard(m_lock);
            for (const HidInterfaceRecord& r : m_interfaces) {
                if (r.device && r.readEnabled) {
                    fds.push_back(pollfd{r.device->WaitDescriptor(), POLLIN, 0});
                    ids.push_back(r.id);
                }
            }
        }
        if (m_stopRequested)
            break;
        const int ready = ::poll(fds.data(), fds.size(), m_wakeFd >= 0 ? -1 : kReadPauseMs);
        if (m_stopRequested)
            break;
        bool progress = ready < 0 ? errno == EINTR : fds[0].revents != 0;
        for (size_t i = 1; ready > 0 && i < fds.size(); ++i) {
            if (fds[i].revents && ReadReady(ids[i - 1], fds[i].fd))
                progress = true;
        }
        if (!progress && ready != 0) {
            std::unique_lock<std::mutex> sleepLock(m_sleepMutex);
            m_sleepCv.wait_for(sleepLock, std::chrono::milliseconds(kReadPauseMs),
                               [this] { return m_stopRequested.load(); });
        }
    }
}

void HIDMgr::Shutdown()
{
    if (m_shutDown)
        return;
    {
        std::lock_guard<std::mutex> sleepLock(m_sleepMutex);
        m_stopRequested = true;
    }
    m_sleepCv.notify_all();
    WakeReader();
    if (m_readThread.joinable())
        m_readThread.join();
    {
        std::lock_guard<std::recursive_mutex> guard(m_lock);
        m_shutDown = true;
        for (HidInterfaceRecord& r : m_interfaces)
            r.device.reset();
    }
    if (m_pollTimer) {
        m_pollTimer->stop();
        delete m_pollTimer;
        m_pollTimer = nullptr;
    }
    m_countdown = 0;
}

void HIDMgr::ExitHidLibrary()
{
    Shutdown();
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    m_backend->Exit();
}
