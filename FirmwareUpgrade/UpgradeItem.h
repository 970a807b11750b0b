#pragma once
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QString>

#include <atomic>
#include <functional>
#include <memory>
#include <stop_token>
#include <thread>

class ACProgressBar;
class DeviceFirmwareInfo;
class QLabel;
class QWidget;
class TipButton;
class UpgradeCenter;

// One row of the upgrade table: one upgradable module of a device. Modules: 0 the receiver
// ("dongle"), 1 the device, 2 both together. States: 1 ready, 2 upgrading, 3 failed, 4 upgraded.
class UpgradeItem : public QObject {
    Q_OBJECT
public:
    UpgradeItem(UpgradeCenter* center, int deviceIndex, int module);
    ~UpgradeItem() override;

    virtual bool StartUpgrade() = 0;
    virtual void JoinUpgradeThread();
    virtual QString GetModuleName();
    virtual QString GetCurrentVersionText();
    virtual QString GetNewVersionText();

    int GetDeviceIndex() const { return deviceIndex; }
    int GetModule() const { return module; }
    int GetState() const { return state; }
    int GetProgress() const { return progress; }
    QPoint GetCurrentVersions() const { return currentVersions; }
    QPoint GetNewVersions() const { return newVersions; }
    // The last non-zero receiver and device versions; readable from a worker thread.
    int GetLastDongleVersion() const { return lastDongleVersion.load(); }
    int GetLastDeviceVersion() const { return lastDeviceVersion.load(); }
    ushort GetVid() const { return vid; }
    ushort GetPid() const { return pid; }
    // A worker is attached and its body has not returned yet.
    bool IsWorkerRunning() const { return workerRunning && workerRunning->load(); }
    // The program ends: the write under way runs to its end, the rest of the upgrade is skipped
    // (each skipped pass logged). The worker then ends by itself (workerEnded).
    void StopAfterTheWrite();

    QWidget* CreateWidget();
    bool IsShown();

    void UpdateCurrentVersions();
    void UpdateNewVersions();
    void CheckUpgradeCompleted();

    // Settings key of a module's failure marker: "upgrade_failed_<device id>_<dongle|device>".
    static QString FailureMarkerKey(const QString& deviceId, bool dongle);

signals:
    void upgradeProgress_thread(int progress);
    void upgradeResult_thread(int rst, QString resultStr);
    void dataChanged();
    // Emitted from the worker's thread as its body returns.
    void workerEnded();

protected:
    // While one lives (the start's questions), a box open when the row's module goes away closes
    // unanswered, and Gone() says so: nothing is to be started for it.
    class GoneWatch {
    public:
        explicit GoneWatch(UpgradeItem* row);
        ~GoneWatch();
        GoneWatch(const GoneWatch&) = delete;
        GoneWatch& operator=(const GoneWatch&) = delete;
        bool Gone() const { return gone; }

    private:
        QMetaObject::Connection connection;
        bool gone = false;
    };
    // The module's own interface is there: the receiver for modules 0 and 2, the cable for 1.
    bool ModuleOnline() const;

    void SetState(int value);
    // Writes the failure markers of the row's module(s).
    void SetFailureMarkers(bool failed);
    // Attaches a worker running body; IsWorkerRunning holds until body returns.
    void StartWorker(std::function<void(std::stop_token)> body);
    // The start checks both upgrade paths share: no worker still ending, not upgrading, the page
    // idle (its box shown otherwise), and no other row failed (failedText shown then).
    bool MayStart(const QString& failedText);
    // The end both result handlers share: markers from the result (the state may have moved on
    // while its box was open: a device that comes back with the new version clears them), progress
    // back to 0, the worker joined once it has returned, the page idle again.
    void FinishResult(bool succeeded);
    // For the destructors: asks a running worker to skip its remaining pauses and phases, then
    // waits for it (a library call under way still runs to its end).
    void StopAndJoin();
    // Sleeps in small steps so that a stop request (the row going away) ends the wait early.
    static void PauseFor(int ms, const std::stop_token& stop);
    // Module 2, or the receiver row of a device whose device is also upgraded in disk mode.
    bool IsCombined() const;
    std::shared_ptr<DeviceFirmwareInfo> FirmwareInfo() const;

    UpgradeCenter* center = nullptr;

private:
    void RefreshWidget();
    void RetranslateWidget();
    void ShowStatus();
    bool ReadMarker(bool dongle) const;
    bool ClearMarker(bool dongle);

    int module = 0;
    QPoint currentVersions;
    QPoint newVersions;
    std::atomic<int> lastDongleVersion{0};
    std::atomic<int> lastDeviceVersion{0};
    std::jthread worker;
    std::shared_ptr<std::atomic<bool>> workerRunning;
    ushort vid = 0;
    ushort pid = 0;
    int state = 0;
    int deviceIndex = -1;
    int progress = 0;

    QPointer<QWidget> cell;
    TipButton* checkButton = nullptr;
    TipButton* downloadButton = nullptr;
    TipButton* upgradeButton = nullptr;
    ACProgressBar* progressBar = nullptr;
    QLabel* statusLabel = nullptr;
};

// The row whose upgrade was started last; read by the disk-mode library's progress callback.
extern std::atomic<UpgradeItem*> g_upgradingItem;
