#pragma once
#include "common/DownloadHelper.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <map>
#include <memory>

class DeviceFirmwareInfo;
class PairTableModel;
class QLabel;
class QNetworkReply;
class PackageUnpacker;
class QTableView;
class RatioTableView;
class UpgradeItem;
class UpgradeTableModel;
struct FirmwareFileInfo;

// The minimum firmware versions a device should run (firmwareversions_expected.json).
struct ExpectedFirmwareVersion {
    bool required = false;
    bool hasDevice = false;
    int deviceVersion = 0;
    bool hasDongle = false;
    int dongleVersion = 0;
};
// Keyed by device id; rebuilt by every UpgradeCenter::LoadExpectedVersions.
extern QMap<QString, ExpectedFirmwareVersion> g_expectedFirmwareVersions;

// The firmware upgrade page: one row per upgradable module, one pairing row per device that can
// pair its receiver, the devices' firmware packages, and one busy state that lets at most one
// firmware check, download or upgrade run at a time (0 idle, 1 upgrade, 2 check, 3 download).
class UpgradeCenter : public QWidget {
    Q_OBJECT
public:
    explicit UpgradeCenter(QWidget* parent);
    ~UpgradeCenter() override;

    int CheckBusy(bool showMessage);
    // The program ends: every firmware write under way runs to its end, and what would follow it
    // (later passes, the pauses between them) is skipped. True when one runs: `ended` is then
    // called, once, from the event loop when the last of them has ended.
    bool EndUpgradesForQuit(std::function<void()> ended);
    bool SetBusyState(int state);
    // An upgrade is writing a device: only this holds the program's end back. A check or a
    // download awaits a file and may be stopped.
    bool IsWritingDevice() const;
    // Asked at the program's end: while a firmware download runs, whether to stop it and quit.
    // True when nothing runs or the user chose to quit (the download is then cancelled).
    bool MayQuitDuringDownload();
    // Stops a running firmware download without telling it as a failure.
    void CancelDownload();
    bool HasFailedUpgrade() const;
    std::shared_ptr<DeviceFirmwareInfo> GetFirmwareInfo(int deviceIndex) const;
    // Whether the drive check of the row's upgrade may be skipped. Safe on a worker thread: the
    // skip list never changes after construction and the row's versions are read once each.
    bool IsSkipVerifyItem(UpgradeItem* item) const;
    // The same for versions fixed before a worker starts.
    bool IsSkipVerifyItem(int deviceIndex, int module, int lastDongleVersion, int lastDeviceVersion) const;

    static void LoadExpectedVersions();
    // Fills g_expectedFirmwareVersions from the file's contents; path names it in log lines.
    static void ReadExpectedVersions(const QByteArray& content, const QString& path);
    static bool ParseExpectedVersion(const QJsonObject& object, const QString& key, int& version, bool& present);
    static bool IsFirmwareOutdated(int deviceIndex);
    static bool IsUpgradeRequired(int deviceIndex);
    // What the user is told when a firmware check fails with this QNetworkReply::NetworkError:
    // a short reason, the network layer's own text stays in the log.
    static QString CheckFailureReason(int networkError);

    // Firmware packages.
    void CheckNewFirmwares(int deviceIndex);
    bool DownLoadFirmware(int deviceIndex);
    void UpzipFirmwareFile(int deviceIndex, const QString& zipPath);
    void ReloadFirmwareInfo(int deviceIndex);
    void LoadFirmwareInfo(int deviceIndex);
    static bool ReadFirmwareFileInfo(const QString& folder, const QJsonObject& entry, const QString& key,
                                     FirmwareFileInfo& file);
    QString GetFirmwareFolder() const { return firmwareFolder; }
    // The folder of one device's files.json, package and firmware files.
    QString DeviceFolder(int deviceIndex) const;

    void UpdateTableHeights();

    UpgradeTableModel* UpgradeModel() const { return upgradeModel; }
    PairTableModel* PairModel() const { return pairModel; }
    RatioTableView* UpgradeTable() const { return upgradeTable; }
    QTableView* PairTable() const { return pairTable; }
    DownloadHelper* Downloader() const { return downloader; }

signals:
    void hideSelf();
    void languageChanged();
    void newVersionChecked(bool hasNewVersion);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void BuildLayout();
    void CreateRows();
    void RetranslateUi();
    void HideRows(QTableView* table);
    void OnCheckReply(QNetworkReply* reply, int deviceIndex);
    void OnDownloadProgress(qint64 bytesReceived, qint64 bytesTotal);
    void OnDownloadTaskEnded();
    void OnDownloadError(DownloadError error, const QString& text);
    // Shows a box once the running handler has returned (network and process handlers run none).
    void TellLater(const QString& title, const QString& text, int type);
    // Runs `box` after the running handler has returned, once no box is open and every box asked
    // for before it has been answered: a box opened within another's wait would cover it.
    void ShowLater(std::function<void()> box);

    int busyState = 0;
    QLabel* titleLabel = nullptr;
    QLabel* upgradeCaption = nullptr;
    QLabel* pairCaption = nullptr;
    QString firmwareFolder;
    RatioTableView* upgradeTable = nullptr;
    UpgradeTableModel* upgradeModel = nullptr;
    QTableView* pairTable = nullptr;
    PairTableModel* pairModel = nullptr;
    QJsonArray skipList;
    std::map<int, std::shared_ptr<DeviceFirmwareInfo>> firmwareRecords;
    DownloadHelper* downloader = nullptr;
    QPointer<QNetworkReply> checkReply;
    PackageUnpacker* unpacker = nullptr;
    bool downloadCancelled = false; // the running download was stopped on purpose
};
