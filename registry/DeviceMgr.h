#pragma once
#include "device/DeviceRecord.h"
#include "device/DeviceTypes.h"

#include <QJsonObject>
#include <QMap>
#include <QObject>
#include <QSet>
#include <QString>
#include <QThreadPool>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

class DeviceConnecter;
class ResourceDownloadMgr;

using HidDevID = int;

// The process-wide registry of described device models, one record per descriptor file.
class DeviceMgr : public QObject, public DeviceRecords {
    Q_OBJECT
public:
    // The record types, declared below the connecters.
    using DriverInfo = DeviceDriverInfo;
    using DeviceIdInfo = ::DeviceIdInfo;

    static DeviceMgr* Instance();
    // The registry's resource download manager (its child).
    ResourceDownloadMgr* GetResourceDownloadMgr() const { return m_resourceDownloadMgr; }

    // The program folder whose "data/devices/" the process-wide registry reads: the application's
    // folder unless set before the first Instance() call (tests).
    static QString ProgramFolder();
    static void SetProgramFolder(const QString& folder);
    // A model's resource package as this user's program uses it, ending in "/": the user's own
    // checked copy (what the driver installer installs from, and a folder no other user can
    // change), whether or not it is there yet; the shared folder only when there is no per-user
    // folder at all. Pictures, default configurations and presets are read from here alone.
    static QString PackageFolder(const QString& modelKey);

    // A registry over the given descriptor folder (ending with "/"). The process-wide one is
    // made by Instance(); tests make others over fixture folders.
    explicit DeviceMgr(const QString& descriptorFolder);
    ~DeviceMgr() override;
    // Replaces the records by the one descriptor given as bytes, as if it were the folder's only
    // file (fuzzing): the rejection text, empty when accepted.
    QString LoadDescriptorFromMemory(const QString& fileName, const QByteArray& content);

    void Shutdown();

    // Records. An index outside the list gives a shared placeholder record that never connects.
    std::shared_ptr<DeviceIdInfo> GetDevice(int deviceIndex) const override;
    int GetDeviceCount() const;
    QString GetDisplayName(int deviceIndex) const;
    QString GetDeviceId(int deviceIndex) const override;
    QString GetThumbnailPath(int deviceIndex) const;
    bool IsLightSupported(int deviceIndex) const;
    bool GetCapability(int deviceIndex, const QString& key) const override;
    void AdoptConnecterSignals(DeviceConnecter& connecter) override;

    static int GetCategoryFromName(const QString& text);
    static QString GetCategoryName(int category);
    static int GetLightModeFromName(const QString& key);
    static QString GetLightModeName(int mode);
    static QString GetDockLightModeName(int mode);

    // Connection state, asked of the record's connecter.
    bool IsDeviceOnline(int deviceIndex) const;
    bool IsDeviceConnected(int deviceIndex) const;
    int GetConnectFailReason(int deviceIndex) const;
    HidDevID GetHidDevID(int deviceIndex, const QString& hidName) const;
    bool ScanDevices();

    // Resources and drivers.
    void DownloadResource(int deviceIndex);
    bool CheckResorceCompleted(int deviceIndex);
    // The same check with the files read and hashed on a worker thread; the record is updated,
    // and `done` called with the result, on the user-interface thread afterwards.
    void CheckResorceCompletedAsync(int deviceIndex, std::function<void(bool)> done = {});
    // Waits for the verifications under way and applies their results (user-interface thread).
    void WaitForVerifications();
    // Tests: runs on the worker thread before each package check reads its files (empty: none).
    static void SetResourceCheckGateForTests(std::function<void()> gate);
    int GetDriverState(int deviceIndex);
    // The last driver installer run could not enter the user's home folder (its own exit code).
    bool DriverInstallerCannotEnterHome(int deviceIndex) const;
    bool CheckDriver(const DriverInfo& driver);
    // True when a thread was started; false for an index without a device, after Shutdown, or
    // while the device's earlier thread still runs.
    bool StartDriverInstall(int deviceIndex, bool manual);
    void CheckAndInstallDriverThread(int deviceIndex, bool manual);
    bool IsDriverInstalling();
    // Joins the install threads; with boundMs >= 0 waits at most that long in all and leaves a
    // thread still running detached (logged). False when one was left.
    bool JoinDriverThreads(int boundMs = -1);
    // Limits of one driver-store listing: to start, then to end (30000 ms each as shipped).
    static void SetDriverStoreTimeLimits(int startMs, int finishMs);
    // Limit of one elevated installer run (600000 ms as shipped) and of the wait for the install
    // threads at shutdown (10000 ms); tests shorten them.
    static void SetInstallerTimeLimits(int finishMs, int shutdownJoinMs);

    // withLighting false leaves the light as the LED cache and the device hold it.
    bool ApplyConfig(const QJsonObject& profile, int deviceIndex, bool withLighting = true);

    // What the audio and lighting code adds to every registry; each installs its part as the
    // device library loads, since the registry sits below them and calls neither.
    // Runs once for each connecter made from a descriptor (placeholders excepted).
    using ConnecterLink = std::function<void(DeviceMgr* owner, DeviceConnecter* connecter, int deviceIndex)>;
    static void SetConnecterLink(ConnecterLink link);
    // ApplyConfig's audio step for a headset or speaker; false: its driver cannot take the profile now.
    using ProfileAudioStep = std::function<bool(const QJsonObject& profile, int deviceIndex, const DeviceIdInfo& rec)>;
    static void SetProfileAudioStep(ProfileAudioStep step);
    // ApplyConfig's lighting step for a device with light modes.
    using ProfileLightingStep = std::function<void(const QJsonObject& profile, int deviceIndex)>;
    static void SetProfileLightingStep(ProfileLightingStep step);

signals:
    void deviceOnlineChanged(int device_index);
    void deviceConnectedChanged(int device_index, DeviceConnectState connectState);
    void firmwareVersionUpdate(int device_index);
    void driverStateChanged(int device_index);
    void driverInstallStateChanged(int device_index);
    void driverInstallSucess();
    void driverInstallThreadFinished(int device_index);
    // The package failed the check right before an installation (install thread).
    void driverPackageDamaged(int device_index, bool manual);
    void ShowMask(bool isShow);
    void CloseDialog();
    void deviceResourceStateChanged(int device_index);

private:
    void LoadDevicesFromFile();
    // Reads one descriptor into the record at index; returns the rejection text, empty when accepted.
    QString LoadDescriptor(const QString& fileName, int index);
    QString ReadDescriptor(const QString& fileName, const QByteArray& content, int index);
    static QString WrongDescriptorType(const QJsonObject& descriptor);
    static constexpr qint64 kMaxDescriptorFileSize = 1024 * 1024;
    static constexpr int kMaxDisplayNameLength = 256;
    std::shared_ptr<DeviceIdInfo> MakePlaceholderRecord(int index);
    bool IsValidIndex(int deviceIndex) const;

    void OnDeviceConnectedChanged(int deviceIndex, DeviceConnectState state);
    void OnResourceStateChanged(int deviceIndex);

    // Driver installation (DeviceMgr_Driver.cpp).
    void OnDriverInstallStateChanged(int deviceIndex);
    void OnDriverInstallSucess();
    void OnDriverInstallThreadFinished(int deviceIndex);
    // A damaged package is downloaded again once per run, then the installation runs again.
    void OnDriverPackageDamaged(int deviceIndex, bool manual);
    void OnRedownloadedPackageState(int deviceIndex);
    // What one install thread works on, taken on the user-interface thread when it starts.
    struct DriverInstallJob;
    DriverInstallJob MakeDriverInstallJob(int deviceIndex, bool manual) const;
    void RunDriverInstall(const DriverInstallJob& job);
    struct ResourceCheck;
    static ResourceCheck ReadResourceFiles(const QString& modelKey, const std::atomic<bool>* cancel = nullptr);
    bool ApplyResourceCheck(int deviceIndex, const ResourceCheck& check);
    // Shutdown: ends running installers and listings, joins their threads within a bound.
    void EndDriverInstalls();

    // Resource download manager (DeviceMgr_Resource.cpp).
    void CreateResourceDownloader();
    void EnqueueResourceDownload(int deviceIndex);
    void CancelResourceDownload(int deviceIndex);
    void StopResourceDownloader();

    // The mouse step of ApplyConfig (DeviceMgr_Mouse.cpp).
    void ApplyMouseConfig(const QJsonObject& profile, int deviceIndex);

    QString m_descriptorFolder;
    std::vector<std::shared_ptr<DeviceIdInfo>> m_devices;
    std::shared_ptr<DeviceIdInfo> m_unknownDevice;
    std::mutex m_installerMutex;               // one driver installer run at a time, across devices
    std::atomic<bool> m_cancelInstalls{false}; // set by Shutdown: running installers and listings end
    std::mutex m_threadsMutex;
    std::condition_variable m_threadsCv;     // an install thread's body returned
    QThreadPool m_verifyPool;                // one package verification at a time, in the order asked
    std::atomic<bool> m_cancelChecks{false}; // set by Shutdown: the running check ends at its next read
    // Devices whose start-up package check is still running, with the last connection state
    // they reported meanwhile: their reaction waits for the check.
    std::map<int, std::optional<DeviceConnectState>> m_checkingAtStart;
    ResourceDownloadMgr* m_resourceDownloadMgr = nullptr;
    bool m_shutDown = false;
    QSet<int> m_packagesDownloadedAgain;    // one new download per device and run
    QMap<int, bool> m_installAfterDownload; // device -> whether the user asked for the install
};
