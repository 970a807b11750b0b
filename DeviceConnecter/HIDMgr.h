#pragma once
#include <QObject>
#include <QString>
#include <QStringList>

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "DeviceConnecter/HidBackend.h"

class QTimer;

// Handle of one interface registered with HIDMgr; -1 means none.
using HidDevID = int;

// The program's single gateway to raw HID devices: watch list of vendor/product pairs,
// registered interfaces by HidDevID, a read thread and writes/feature reports under one lock.
// Signals are emitted after the lock is left; dataReceived comes from the read thread, always
// before the offline notice of the device it was read from.
class HIDMgr : public QObject {
    Q_OBJECT
public:
    static HIDMgr& Instance();

    // Tests: the backend the manager is built with; only before the first Instance() call
    // (false afterwards). Without it the hidapi backend is used.
    static bool SetBackendForTesting(std::shared_ptr<HidBackend> backend);
    // Tests: a separate manager on its own backend (not the process-wide one).
    static std::unique_ptr<HIDMgr> CreateForTesting(std::shared_ptr<HidBackend> backend);
    // Poll-timer interval, 500 ms as shipped; tests shorten it before ScheduleDeviceCheck.
    static void SetPollIntervalMs(int ms);
    static int PollIntervalMs();

    ~HIDMgr() override;

    void RegisterVidPid(int vid, int pid);
    HidDevID RegisterHidInterface(int vid, int pid, bool readEnabled, const QString& pathFeature, QString name);
    bool IsOpen(HidDevID id);
    QString GetHidName(HidDevID id);
    int Write(HidDevID id, const uchar* data, size_t length);
    int SendFeatureReport(HidDevID id, const uchar* data, size_t length);
    int GetFeatureReport(HidDevID id, uchar* data, size_t length);
    QString GetLastError(HidDevID id);
    QString ListHidDevicePaths();
    void ScheduleDeviceCheck();
    bool CheckDeviceChanges();
    bool TryReadNextDevice();
    void Shutdown();

    // Releases the HID library; after Shutdown (DeviceMgr::Shutdown calls it).
    void ExitHidLibrary();

    // Inspection for tests.
    int PollCountdown() const { return m_countdown; }
    bool IsPolling() const;
    int ReadIndex();

signals:
    void dataReceived(HidDevID id, std::vector<uchar> data);
    void deviceOnlineChanged(int vid, int pid, bool bOnline);

private:
    explicit HIDMgr(std::shared_ptr<HidBackend> backend);

    struct HidInterfaceRecord {
        std::unique_ptr<HidDeviceHandle> device;
        HidDevID id = -1;
        int vid = 0;
        int pid = 0;
        QString pathFeature;
        QString name;
        bool readEnabled = false;
        int failures = 0; // failed reads or writes in a row; past a few it stays closed until a replug
    };
    struct WatchEntry {
        int vid = 0;
        int pid = 0;
        bool online = false;
        QStringList paths;  // interface paths seen when it came online, sorted
        bool stale = false; // a record of the pair failed I/O and was closed
    };
    struct OnlineEvent {
        int vid;
        int pid;
        bool online;
    };

    void OnPollTimeout();
    void ReadThreadMain();
    // Under the lock: one read of an open record, its failure handling and log line; the report
    // read, if any, is left in `report`.
    void ReadRecord(HidInterfaceRecord& r, int timeoutMs, std::vector<uchar>& report);
    // The read thread found the record's wait descriptor `fd` ready: reads it without waiting.
    // False when nothing was there to read.
    bool ReadReady(HidDevID id, int fd);
    HidInterfaceRecord* Record(HidDevID id); // under the lock; null for an invalid id
    // Under the lock: opens the pair's closed records from the interfaces found; records that kept
    // failing are left closed unless `fresh` (the device came (back) on).
    void OpenRecords(int vid, int pid, const std::vector<HidInterfaceInfo>& found, bool fresh);
    // Under the lock: a record whose I/O failed is closed, and its pair checked again soon.
    void CloseAfterError(HidInterfaceRecord& r, const char* operation);
    // Under the lock: the open readable records changed; the read thread looks at them again.
    void UpdateReadable();
    void WakeReader();

    std::recursive_mutex m_lock;
    // Held by the read thread from a report's read (taken before m_lock is left) until the report
    // is handed over; a check that closed records waits for it before announcing, so a report
    // read before an unplug always reaches the receivers before the unplug notice.
    std::recursive_mutex m_handoverLock;
    std::shared_ptr<HidBackend> m_backend;
    std::thread m_readThread;
    std::atomic<bool> m_stopRequested{false};
    std::mutex m_sleepMutex;
    std::condition_variable m_sleepCv; // the read thread's pause after a wake-up with nothing to read
    int m_wakeFd = -1;                 // eventfd the read thread polls besides the devices: set on changes and stop
    bool m_shutDown = false;
    std::vector<HidInterfaceRecord> m_interfaces;
    int m_readIndex = 0;
    int m_readTimeoutMs = 20;
    uchar m_readBuffer[64] = {};
    std::vector<WatchEntry> m_watchList;
    QTimer* m_pollTimer = nullptr;
    int m_countdown = 0;
};
