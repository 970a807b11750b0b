#include "simhid/SimHidBackend.h"

#include <sys/eventfd.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>

#include <algorithm>
#include <chrono>

namespace simhid {

namespace {

bool ValidIndex(int iface, size_t count) { return iface >= 0 && static_cast<size_t>(iface) < count; }

} // namespace

// Its wait descriptor is an eventfd that holds a count while a report waits or the handle's
// device is gone, as a hidraw node polls readable then; it is set and cleared under the device's
// mutex.
class SimHidHandle : public HidDeviceHandle {
public:
    // Under the device's mutex.
    SimHidHandle(std::shared_ptr<SimHidDevice> device, int iface, unsigned generation)
        : m_device(std::move(device))
        , m_iface(iface)
        , m_generation(generation)
        , m_waitFd(eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC))
    {
        SimHidDevice::InterfaceState& st = m_device->m_interfaces[static_cast<size_t>(m_iface)];
        st.handles.push_back(this);
        m_device->UpdateWaiters(st);
    }
    ~SimHidHandle() override
    {
        {
            std::lock_guard<std::mutex> guard(m_device->m_mutex);
            SimHidDevice::InterfaceState& st = m_device->m_interfaces[static_cast<size_t>(m_iface)];
            --st.openHandles;
            st.handles.erase(std::remove(st.handles.begin(), st.handles.end(), this), st.handles.end());
        }
        if (m_waitFd >= 0)
            ::close(m_waitFd);
    }
    int WaitDescriptor() const override { return m_waitFd; }
    // Under the device's mutex.
    void SetReady(bool ready)
    {
        if (ready == m_ready || m_waitFd < 0)
            return;
        m_ready = ready;
        uint64_t value = 1;
        [[maybe_unused]] const ssize_t n = ready ? ::write(m_waitFd, &value, sizeof value)
                                                 : ::read(m_waitFd, &value, sizeof value);
    }
    unsigned Generation() const { return m_generation; }
    int Write(const uchar* data, size_t length) override
    {
        return Result(m_device->DoWrite(m_iface, m_generation, data, length), "write failed");
    }
    int ReadTimeout(uchar* data, size_t length, int timeoutMs) override
    {
        return Result(m_device->DoRead(m_iface, m_generation, data, length, timeoutMs), "read failed");
    }
    int SendFeatureReport(const uchar* data, size_t length) override
    {
        return Result(m_device->DoSendFeature(m_iface, m_generation, data, length), "send feature report failed");
    }
    int GetFeatureReport(uchar* data, size_t length) override
    {
        return Result(m_device->DoGetFeature(m_iface, m_generation, data, length), "get feature report failed");
    }
    QString LastError() override
    {
        std::lock_guard<std::mutex> guard(m_errorMutex);
        return m_lastError;
    }

private:
    int Result(int r, const char* what)
    {
        std::lock_guard<std::mutex> guard(m_errorMutex);
        if (r >= 0) {
            m_lastError = "Success";
        } else {
            bool plugged = m_device->IsPlugged();
            m_lastError = QString::fromLatin1(what) + (plugged ? QString() : QString(": device disconnected"));
        }
        return r;
    }

    std::shared_ptr<SimHidDevice> m_device;
    int m_iface;
    unsigned m_generation;
    int m_waitFd;
    bool m_ready = false; // under the device's mutex
    std::mutex m_errorMutex;
    QString m_lastError = "Success";
};

// ---- SimHidDevice

SimHidDevice::SimHidDevice(int vid, int pid) : m_vid(vid), m_pid(pid) {}
SimHidDevice::~SimHidDevice() = default;

QString SimHidDevice::WindowsPath(int vid, int pid, int mi, int col, int instance)
{
    QString s = QString::asprintf("\\\\?\\hid#vid_%04x&pid_%04x", vid & 0xFFFF, pid & 0xFFFF);
    if (mi >= 0)
        s += QString::asprintf("&mi_%02d", mi);
    if (col >= 0)
        s += QString::asprintf("&col%02d", col);
    s += QString::asprintf("#7&%x&0&%04d#{4d1e55b2-f16f-11cf-88cb-001111000030}", 0x1a2b3c + instance,
                           std::max(0, mi) * 16 + std::max(0, col));
    return s;
}

int SimHidDevice::AddInterface(const SimInterface& iface)
{
    std::lock_guard<std::mutex> guard(m_mutex);
    InterfaceState st;
    st.info = iface;
    m_interfaces.push_back(std::move(st));
    return static_cast<int>(m_interfaces.size()) - 1;
}

int SimHidDevice::AddInterface(int mi, int col, const QString& product)
{
    SimInterface iface;
    iface.path = WindowsPath(m_vid, m_pid, mi, col);
    iface.product = product;
    iface.interfaceNumber = mi;
    return AddInterface(iface);
}

int SimHidDevice::InterfaceCount() const
{
    std::lock_guard<std::mutex> guard(m_mutex);
    return static_cast<int>(m_interfaces.size());
}

SimInterface SimHidDevice::Interface(int iface) const
{
    std::lock_guard<std::mutex> guard(m_mutex);
    return ValidIndex(iface, m_interfaces.size()) ? m_interfaces[static_cast<size_t>(iface)].info : SimInterface{};
}

void SimHidDevice::SetOpenFails(int iface, bool fails)
{
    std::lock_guard<std::mutex> guard(m_mutex);
    if (ValidIndex(iface, m_interfaces.size()))
        m_interfaces[static_cast<size_t>(iface)].info.openFails = fails;
}

void SimHidDevice::SetEnumerationOrder(std::vector<int> order)
{
    std::lock_guard<std::mutex> guard(m_mutex);
    m_order = std::move(order);
}

std::vector<int> SimHidDevice::EnumerationOrder() const
{
    std::lock_guard<std::mutex> guard(m_mutex);
    std::vector<int> order;
    if (!m_order.empty()) {
        for (int i : m_order) {
            if (ValidIndex(i, m_interfaces.size()))
                order.push_back(i);
        }
        return order;
    }
    for (size_t i = 0; i < m_interfaces.size(); ++i)
        order.push_back(static_cast<int>(i));
    return order;
}

void SimHidDevice::QueueInputReport(int iface, std::vector<uchar> report)
{
    {
        std::lock_guard<std::mutex> guard(m_mutex);
        if (!ValidIndex(iface, m_interfaces.size()))
            return;
        InterfaceState& st = m_interfaces[static_cast<size_t>(iface)];
        st.input.push_back(std::move(report));
        UpdateWaiters(st);
    }
    m_inputCv.notify_all();
}

size_t SimHidDevice::PendingInputReports(int iface) const
{
    std::lock_guard<std::mutex> guard(m_mutex);
    return ValidIndex(iface, m_interfaces.size()) ? m_interfaces[static_cast<size_t>(iface)].input.size() : 0;
}

void SimHidDevice::SetFeatureAnswer(int iface, uchar reportId, std::vector<uchar> answer)
{
    std::lock_guard<std::mutex> guard(m_mutex);
    if (ValidIndex(iface, m_interfaces.size()))
        m_interfaces[static_cast<size_t>(iface)].featureAnswers[reportId] = std::move(answer);
}

void SimHidDevice::FailWrites(int count)
{
    std::lock_guard<std::mutex> guard(m_mutex);
    m_failWrites = count;
}

std::vector<std::vector<uchar>> SimHidDevice::WrittenReports(int iface) const
{
    std::lock_guard<std::mutex> guard(m_mutex);
    return ValidIndex(iface, m_interfaces.size()) ? m_interfaces[static_cast<size_t>(iface)].written
                                                  : std::vector<std::vector<uchar>>{};
}

std::vector<std::vector<uchar>> SimHidDevice::SentFeatureReports(int iface) const
{
    std::lock_guard<std::mutex> guard(m_mutex);
    return ValidIndex(iface, m_interfaces.size()) ? m_interfaces[static_cast<size_t>(iface)].featuresSent
                                                  : std::vector<std::vector<uchar>>{};
}

void SimHidDevice::ClearRecords()
{
    std::lock_guard<std::mutex> guard(m_mutex);
    for (InterfaceState& st : m_interfaces) {
        st.written.clear();
        st.featuresSent.clear();
    }
}

int SimHidDevice::OpenCount(int iface) const
{
    std::lock_guard<std::mutex> guard(m_mutex);
    return ValidIndex(iface, m_interfaces.size()) ? m_interfaces[static_cast<size_t>(iface)].openCount : 0;
}

int SimHidDevice::OpenHandles(int iface) const
{
    std::lock_guard<std::mutex> guard(m_mutex);
    return ValidIndex(iface, m_interfaces.size()) ? m_interfaces[static_cast<size_t>(iface)].openHandles : 0;
}

int SimHidDevice::ReadCalls(int iface) const
{
    std::lock_guard<std::mutex> guard(m_mutex);
    return ValidIndex(iface, m_interfaces.size()) ? m_interfaces[static_cast<size_t>(iface)].readCalls : 0;
}

bool SimHidDevice::IsPlugged() const
{
    std::lock_guard<std::mutex> guard(m_mutex);
    return m_plugged;
}

void SimHidDevice::SetPlugged(bool plugged)
{
    {
        std::lock_guard<std::mutex> guard(m_mutex);
        if (m_plugged == plugged)
            return;
        m_plugged = plugged;
        ++m_generation;
        for (InterfaceState& st : m_interfaces) {
            if (!plugged)
                st.input.clear();
            UpdateWaiters(st);
        }
    }
    m_inputCv.notify_all();
}

bool SimHidDevice::Alive(unsigned generation) const { return m_plugged && generation == m_generation; }

void SimHidDevice::UpdateWaiters(InterfaceState& st)
{
    for (SimHidHandle* h : st.handles)
        h->SetReady(!Alive(h->Generation()) || !st.input.empty());
}

int SimHidDevice::OnOutputReport(int, const std::vector<uchar>& report) { return static_cast<int>(report.size()); }
int SimHidDevice::OnSendFeatureReport(int, const std::vector<uchar>& report) { return static_cast<int>(report.size()); }

bool SimHidDevice::OnGetFeatureReport(int iface, uchar reportId, std::vector<uchar>& answer)
{
    std::lock_guard<std::mutex> guard(m_mutex);
    const auto& answers = m_interfaces[static_cast<size_t>(iface)].featureAnswers;
    const auto it = answers.find(reportId);
    if (it == answers.end())
        return false;
    answer = it->second;
    return true;
}

int SimHidDevice::DoWrite(int iface, unsigned generation, const uchar* data, size_t length)
{
    std::vector<uchar> report(data, data + length);
    {
        std::lock_guard<std::mutex> guard(m_mutex);
        if (!Alive(generation) || length == 0)
            return -1;
        if (m_failWrites != 0) {
            if (m_failWrites > 0)
                --m_failWrites;
            return -1;
        }
        InterfaceState& st = m_interfaces[static_cast<size_t>(iface)];
        if (st.info.reportLength > 0 && report.size() < static_cast<size_t>(st.info.reportLength))
            report.resize(static_cast<size_t>(st.info.reportLength), 0);
        st.written.push_back(report);
    }
    std::lock_guard<std::recursive_mutex> hook(m_hookMutex);
    return OnOutputReport(iface, report);
}

namespace {
std::atomic<long long> g_deliveredInputReports{0};
} // namespace

long long DeliveredInputReports() { return g_deliveredInputReports; }

int SimHidDevice::DoRead(int iface, unsigned generation, uchar* data, size_t length, int timeoutMs)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    InterfaceState& st = m_interfaces[static_cast<size_t>(iface)];
    ++st.readCalls;
    const auto ready = [&] { return !Alive(generation) || !st.input.empty(); };
    if (timeoutMs < 0)
        m_inputCv.wait(lock, ready);
    else
        m_inputCv.wait_for(lock, std::chrono::milliseconds(timeoutMs), ready);
    if (!Alive(generation))
        return -1;
    if (st.input.empty())
        return 0;
    std::vector<uchar> report = std::move(st.input.front());
    st.input.pop_front();
    UpdateWaiters(st);
    const size_t n = std::min(length, report.size());
    std::copy(report.begin(), report.begin() + static_cast<std::ptrdiff_t>(n), data);
    if (n > 0)
        ++g_deliveredInputReports;
    return static_cast<int>(n);
}

int SimHidDevice::DoSendFeature(int iface, unsigned generation, const uchar* data, size_t length)
{
    std::vector<uchar> report(data, data + length);
    {
        std::lock_guard<std::mutex> guard(m_mutex);
        if (!Alive(generation) || length == 0)
            return -1;
        m_interfaces[static_cast<size_t>(iface)].featuresSent.push_back(report);
    }
    std::lock_guard<std::recursive_mutex> hook(m_hookMutex);
    return OnSendFeatureReport(iface, report);
}

int SimHidDevice::DoGetFeature(int iface, unsigned generation, uchar* data, size_t length)
{
    {
        std::lock_guard<std::mutex> guard(m_mutex);
        if (!Alive(generation) || length == 0)
            return -1;
    }
    std::vector<uchar> answer;
    bool ok;
    {
        std::lock_guard<std::recursive_mutex> hook(m_hookMutex);
        ok = OnGetFeatureReport(iface, data[0], answer);
    }
    if (!ok)
        return -1;
    const size_t n = std::min(length, answer.size());
    std::copy(answer.begin(), answer.begin() + static_cast<std::ptrdiff_t>(n), data);
    return static_cast<int>(n);
}

// ---- SimHidBackend

SimHidBackend::SimHidBackend() = default;

SimHidBackend::~SimHidBackend() { UnplugAll(); }

void SimHidBackend::Plug(const std::shared_ptr<SimHidDevice>& device)
{
    if (!device)
        return;
    std::lock_guard<std::mutex> guard(m_mutex);
    if (std::find(m_devices.begin(), m_devices.end(), device) != m_devices.end())
        return;
    m_devices.push_back(device);
    device->SetPlugged(true);
}

void SimHidBackend::Unplug(const std::shared_ptr<SimHidDevice>& device)
{
    std::lock_guard<std::mutex> guard(m_mutex);
    const auto it = std::find(m_devices.begin(), m_devices.end(), device);
    if (it == m_devices.end())
        return;
    m_devices.erase(it);
    device->SetPlugged(false);
}

void SimHidBackend::UnplugAll()
{
    std::lock_guard<std::mutex> guard(m_mutex);
    for (const auto& d : m_devices)
        d->SetPlugged(false);
    m_devices.clear();
}

int SimHidBackend::EnumerateCalls(int vid, int pid) const
{
    std::lock_guard<std::mutex> guard(m_mutex);
    const auto it = m_enumerateCalls.find({vid, pid});
    return it == m_enumerateCalls.end() ? 0 : it->second;
}

int SimHidBackend::TotalEnumerateCalls() const
{
    std::lock_guard<std::mutex> guard(m_mutex);
    return m_totalEnumerateCalls;
}

int SimHidBackend::InitCalls() const
{
    std::lock_guard<std::mutex> guard(m_mutex);
    return m_initCalls;
}

int SimHidBackend::ExitCalls() const
{
    std::lock_guard<std::mutex> guard(m_mutex);
    return m_exitCalls;
}

int SimHidBackend::Init()
{
    std::lock_guard<std::mutex> guard(m_mutex);
    ++m_initCalls;
    return 0;
}

int SimHidBackend::Exit()
{
    std::lock_guard<std::mutex> guard(m_mutex);
    ++m_exitCalls;
    return 0;
}

std::vector<HidInterfaceInfo> SimHidBackend::Enumerate(int vid, int pid)
{
    std::vector<std::shared_ptr<SimHidDevice>> devices;
    {
        std::lock_guard<std::mutex> guard(m_mutex);
        ++m_enumerateCalls[{vid, pid}];
        ++m_totalEnumerateCalls;
        devices = m_devices;
    }
    std::vector<HidInterfaceInfo> out;
    for (const auto& d : devices) {
        if ((vid != 0 && d->Vid() != vid) || (pid != 0 && d->Pid() != pid))
            continue;
        for (int i : d->EnumerationOrder()) {
            const SimInterface iface = d->Interface(i);
            HidInterfaceInfo info;
            info.path = iface.path;
            info.vid = d->Vid();
            info.pid = d->Pid();
            info.productString = iface.product;
            info.interfaceNumber = iface.interfaceNumber;
            out.push_back(info);
        }
    }
    return out;
}

std::unique_ptr<HidDeviceHandle> SimHidBackend::Open(const QString& path)
{
    std::vector<std::shared_ptr<SimHidDevice>> devices;
    {
        std::lock_guard<std::mutex> guard(m_mutex);
        devices = m_devices;
    }
    for (const auto& d : devices) {
        std::lock_guard<std::mutex> guard(d->m_mutex);
        for (size_t i = 0; i < d->m_interfaces.size(); ++i) {
            SimHidDevice::InterfaceState& st = d->m_interfaces[i];
            if (st.info.path != path)
                continue;
            if (st.info.openFails || !d->m_plugged)
                return nullptr;
            ++st.openCount;
            ++st.openHandles;
            return std::make_unique<SimHidHandle>(d, static_cast<int>(i), d->m_generation);
        }
    }
    return nullptr;
}

} // namespace simhid
