#pragma once
#include "FirmwareUpgrade/UpgradeItem.h"

#include <QByteArray>
#include <QString>

#include <stop_token>

class QTimer;

// Upgrade of the device (module 1) or the receiver (module 0) in disk mode through the JL library.
class UpgradeItem_JL_disk : public UpgradeItem {
    Q_OBJECT
public:
    UpgradeItem_JL_disk(UpgradeCenter* center, int deviceIndex, int module);
    ~UpgradeItem_JL_disk() override;

    // Loads the library from the program folder's "JLSDK" once for all rows; true when it and
    // all fourteen entry points are there.
    static bool LoadSdk();
    static void UnloadSdk();
    static bool IsSdkComplete();

    bool StartUpgrade() override;
    bool LoadUpgradeFile(const QString& path);

    // The pause before each try of the drive search (1000 ms as shipped); tests shorten it.
    static int DriveSearchPauseMs();
    static void SetDriveSearchPauseMs(int ms);

    // How long a written module has to come back with the new version (60 s as shipped); tests
    // shorten it.
    static int ConfirmWaitMs();
    static void SetConfirmWaitMs(int ms);

    static void OnSdkProgress(int progress);

    // The library wrote the image and the row waits for the module to report the new version.
    bool IsAwaitingVersion() const { return awaitingVersion; }

private:
    // What the worker needs, fixed on the user-interface thread before it starts.
    struct Job {
        int lastDongleVersion = 0;
        int lastDeviceVersion = 0;
        int pauseMs = 0;
    };
    // What the drive search last logged, so that a poll that sees the same logs nothing.
    struct ScanLog {
        QByteArray chip;
        QString drives;
        bool chipLogged = false;
        bool drivesLogged = false;
    };
    bool GetDriveLetter(const Job& job, char& letter, QString& error, ScanLog& log);
    void UpgradeThread(const Job& job, const std::stop_token& stop);
    void OnUpgradeResult(int rst, const QString& resultStr);
    // The module's version in a pair of receiver and device versions.
    int ModuleVersion(const QPoint& versions) const;
    void OnDeviceOnlineChanged();
    void OnVersionReport();
    void CheckVersionConfirmed();
    void ReportSuccess();
    void ReportFailure(int rst, const QString& resultStr);

    // A write reports success only once the module is back with the version it brings. With that
    // version already there before the start (a forced overwrite), only a report from after the
    // module went away counts.
    QTimer* confirmTimer = nullptr;
    bool running = false; // from the start until its result is told (the row's state may move meanwhile)
    bool awaitingVersion = false;
    bool differedAtStart = false;
    bool wentAway = false;
    bool reportedSinceGone = false;
};
