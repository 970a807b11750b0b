#pragma once
#include "FirmwareUpgrade/UpgradeItem.h"

#include "radiolink.h"

#include <QByteArray>
#include <QString>

#include <atomic>
#include <stop_token>
#include <vector>

// Upgrade of the receiver and its paired device together (module 2), over the air through the
// receiver library.
class UpgradeItem_JL_backup : public UpgradeItem {
    Q_OBJECT
public:
    UpgradeItem_JL_backup(UpgradeCenter* center, int deviceIndex, int module);
    ~UpgradeItem_JL_backup() override;

    bool StartUpgrade() override;
    bool LoadUpgradeFile(const QString& devicePath, const QString& receiverPath);

    // The pause after each paired-device image (10000 ms as shipped); tests shorten it.
    static int DevicePauseMs();
    static void SetDevicePauseMs(int ms);

    // Library callbacks, on the worker inside runAllTask.
    void DoProgress(int value, int total);
    void DoComplete();
    void DoOnError(int code, const char* text);
    void OnOnlineDevices(int count, const OnlineDeviceEntry* entries);

private:
    // What the worker needs, fixed on the user-interface thread before it starts.
    struct Job {
        ushort vid = 0;
        ushort pid = 0;
        int pauseMs = 0;
    };
    void UpgradeThread(const Job& job, const std::stop_token& stop);
    void OnUpgradeResult(int rst, const QString& resultStr);
    void Report(int rst, const char* text);

    bool needDeviceUpgrade = false;
    bool needDongleUpgrade = false;
    QByteArray deviceImage;
    QByteArray receiverImage;
    std::atomic<bool> deviceOtaOk{true};
    std::vector<OnlineDeviceEntry> onlineDevices;
    OnlineDeviceCallbacks onlineCallbacks{};
    OtaCallbacks updateCallbacks{};
    int m_upgrade_count = 0;
    // Outcome of the running library task, from its callbacks.
    bool taskCompleted = false;
    bool taskFailed = false;
};
