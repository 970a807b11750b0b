#pragma once
// Simulated HID devices behind the HidBackend interface, for tests and benchmarks.
//
// A device model is a SimHidDevice: a vendor/product pair with one or more interfaces
// (Windows-style path, product string, output report length). Plug it into a SimHidBackend and
// hand the backend to HIDMgr (HIDMgr::SetBackendForTesting or HIDMgr::CreateForTesting).
//
// Scripted use needs no subclass: QueueInputReport delivers input reports, SetFeatureAnswer
// answers get-feature-report requests, FailWrites makes writes return -1, Unplug removes the
// device (its open handles then fail). WrittenReports/SentFeatureReports show what arrived.
//
// A protocol-speaking model derives from SimHidDevice and overrides the three hooks:
//   int  OnOutputReport(int iface, const std::vector<uchar>& report)
//        an output report as the device receives it (padded with zeros to the interface's
//        report length, report id first); returns the byte count the write reports (-1 fails).
//        Default: the report length.
//   int  OnSendFeatureReport(int iface, const std::vector<uchar>& report)
//        a feature report sent to the device; returns the write's result. Default: its size.
//   bool OnGetFeatureReport(int iface, uchar reportId, std::vector<uchar>& answer)
//        fill `answer` (report id first) for a get-feature-report; false fails the request.
//        Default: the answer set with SetFeatureAnswer, false without one.
// Hooks of one device run one at a time, on the thread that does the I/O (for HIDMgr: the
// user-interface thread, under HIDMgr's lock). A hook answers by calling QueueInputReport
// (safe from any thread and from inside a hook); the read thread then picks the report up. A
// handle's wait descriptor polls readable while a report waits on its interface or the device
// it was opened on is gone, as a hidraw node does.
// Hooks must not call back into HIDMgr.
#include "DeviceConnecter/HidBackend.h"

#include <QString>

#include <condition_variable>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

namespace simhid {

struct SimInterface {
    QString path;    // Windows-style device path
    QString product; // product string ("arvelo" in it lets HIDMgr open the interface)
    int interfaceNumber = -1;
    int reportLength = 64;  // output report length; shorter writes are padded to it
    bool openFails = false; // Open returns null
};

class SimHidBackend;
class SimHidHandle;

// Input reports handed to readers so far, over every simulated device of the process.
long long DeliveredInputReports();

class SimHidDevice {
public:
    SimHidDevice(int vid, int pid);
    virtual ~SimHidDevice();
    SimHidDevice(const SimHidDevice&) = delete;
    SimHidDevice& operator=(const SimHidDevice&) = delete;

    // A Windows-style path, e.g. "\\?\hid#vid_35de&pid_0101&mi_03&col01#7&1a2b3c&0&0000#{4d1e55b2-...}".
    // mi < 0 or col < 0 leaves that part out.
    static QString WindowsPath(int vid, int pid, int mi, int col = -1, int instance = 0);

    int Vid() const { return m_vid; }
    int Pid() const { return m_pid; }

    // Set up before plugging. Returns the interface index.
    int AddInterface(const SimInterface& iface);
    // Convenience: Windows path from the interface and collection number, product "ARVELO <name>".
    int AddInterface(int mi, int col = -1, const QString& product = "ARVELO Device");
    int InterfaceCount() const;
    SimInterface Interface(int iface) const;
    void SetOpenFails(int iface, bool fails);
    // Order in which Enumerate lists the interfaces (indexes); default: as added.
    void SetEnumerationOrder(std::vector<int> order);

    // Input reports: delivered to the next read of that interface (thread-safe).
    void QueueInputReport(int iface, std::vector<uchar> report);
    size_t PendingInputReports(int iface) const;
    // Answer for a get-feature-report of that report id (answer starts with the report id).
    void SetFeatureAnswer(int iface, uchar reportId, std::vector<uchar> answer);
    // The next `count` writes fail with -1; count < 0: every write until FailWrites(0).
    void FailWrites(int count);

    // What arrived (output reports as padded).
    std::vector<std::vector<uchar>> WrittenReports(int iface) const;
    std::vector<std::vector<uchar>> SentFeatureReports(int iface) const;
    void ClearRecords();
    int OpenCount(int iface) const;   // successful opens so far
    int OpenHandles(int iface) const; // handles open now
    int ReadCalls(int iface) const;   // reads through its handles so far, empty ones included

    bool IsPlugged() const;

protected:
    virtual int OnOutputReport(int iface, const std::vector<uchar>& report);
    virtual int OnSendFeatureReport(int iface, const std::vector<uchar>& report);
    virtual bool OnGetFeatureReport(int iface, uchar reportId, std::vector<uchar>& answer);

private:
    friend class SimHidBackend;
    friend class SimHidHandle;

    struct InterfaceState {
        SimInterface info;
        std::deque<std::vector<uchar>> input;
        std::map<uchar, std::vector<uchar>> featureAnswers;
        std::vector<std::vector<uchar>> written;
        std::vector<std::vector<uchar>> featuresSent;
        int openCount = 0;
        int openHandles = 0;
        int readCalls = 0;
        std::vector<SimHidHandle*> handles; // open now; each one's wait descriptor follows `input`
    };

    // Called by handles; `generation` is the plug the handle was opened in.
    int DoWrite(int iface, unsigned generation, const uchar* data, size_t length);
    int DoRead(int iface, unsigned generation, uchar* data, size_t length, int timeoutMs);
    int DoSendFeature(int iface, unsigned generation, const uchar* data, size_t length);
    int DoGetFeature(int iface, unsigned generation, uchar* data, size_t length);
    bool Alive(unsigned generation) const; // under m_mutex
    // Under m_mutex: sets or clears the wait descriptor of each open handle of the interface.
    void UpdateWaiters(InterfaceState& st);
    void SetPlugged(bool plugged);
    std::vector<int> EnumerationOrder() const;

    const int m_vid;
    const int m_pid;
    mutable std::mutex m_mutex; // state below
    std::condition_variable m_inputCv;
    std::recursive_mutex m_hookMutex; // one hook at a time
    std::vector<InterfaceState> m_interfaces;
    std::vector<int> m_order;
    int m_failWrites = 0;
    bool m_plugged = false;
    unsigned m_generation = 0;
};

class SimHidBackend : public HidBackend {
public:
    SimHidBackend();
    ~SimHidBackend() override;

    // Plugging keeps the device; unplugging makes its open handles fail (read, write: -1).
    void Plug(const std::shared_ptr<SimHidDevice>& device);
    void Unplug(const std::shared_ptr<SimHidDevice>& device);
    void UnplugAll();

    // Counters for tests.
    int EnumerateCalls(int vid, int pid) const; // calls for exactly that pair
    int TotalEnumerateCalls() const;
    int InitCalls() const;
    int ExitCalls() const;

    int Init() override;
    int Exit() override;
    std::vector<HidInterfaceInfo> Enumerate(int vid, int pid) override;
    std::unique_ptr<HidDeviceHandle> Open(const QString& path) override;

private:
    mutable std::mutex m_mutex;
    std::vector<std::shared_ptr<SimHidDevice>> m_devices; // plugged, in plug order
    std::map<std::pair<int, int>, int> m_enumerateCalls;
    int m_totalEnumerateCalls = 0;
    int m_initCalls = 0;
    int m_exitCalls = 0;
};

} // namespace simhid
