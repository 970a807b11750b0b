#pragma once
#include "common/DownloadHelper.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QThreadPool>

#include <functional>

class DeviceMgr;
class PackageUnpacker;
class QNetworkAccessManager;

// Fetches and installs device resource packages, one device at a time: asks the server which
// package fits the expected version, downloads it (or reuses a zip with the right MD5), unpacks it
// with 7-Zip into the device's resource folder and has the registry verify it. Unfinished work is
// remembered across runs in lastresourcedownload.json. User-interface thread only.
class ResourceDownloadMgr : public QObject {
    Q_OBJECT
public:
    explicit ResourceDownloadMgr(DeviceMgr* owner);
    ~ResourceDownloadMgr() override;

    // The maker's server as the program's updater knows it: the network manager downloads run on
    // and the server's base URL, asked for when needed. Set by the program before the first
    // manager is made; without it nothing is fetched.
    struct ServerAccess {
        std::function<QNetworkAccessManager*()> networkManager;
        std::function<QString()> serverUrl;
    };
    static void SetServerAccess(ServerAccess access);

    void Enqueue(int deviceIndex);
    // Withdraws a device that is still waiting; a running query or download goes on.
    void Cancel(int deviceIndex);
    // Aborts the running download and the unpackers, then saves the state file (shutdown).
    void Stop();
    void InstallResource(int deviceIndex, const QString& zipPath);
    void LoadLastDownloadState();
    void SaveLastDownloadState();

    QString StateFilePath() const { return stateFilePath; }
    // The package zip of a model key, in the data root's download folder.
    static QString PackageZipPath(const QString& deviceId);
    // 7-Zip beside the program first, then on the path; empty when there is none.
    static QString SevenZipProgram();
    // Archive entry paths that would land outside the target folder (absolute, "..", links).
    static QStringList UnsafeEntries(const QString& listing);
    // The server's answer to a resource query: empty when it offers the expected version at an
    // address acceptable for a package of the server at serverUrl (then pkgUrl and pkgMd5 are
    // set), else why it is refused.
    static QString ReadResourceAnswer(const QByteArray& data, int expectedVersion, const QString& serverUrl,
                                      QString* pkgUrl, QString* pkgMd5);

signals:
    void deviceResourceStateChanged(int device_index);

private:
    void ProcessQueue();
    void QueryResource(int deviceIndex);
    void DownloadPackage(int deviceIndex);
    void StartPackageDownload(int deviceIndex);
    // MD5 of a file computed on a worker; `then` gets it on this object's thread.
    void HashThen(const QString& path, std::function<void(const QString&)> then);
    void OnDownloadTaskEnded();
    void OnDownloadProgress(qint64 bytesReceived, qint64 bytesTotal);
    void OnDownloadError(DownloadError error, const QString& message);

    bool IsValidIndex(int deviceIndex) const;
    void SetState(int deviceIndex, int state);
    void OnExtractFinished(int deviceIndex, const QString& zipPath, bool unpacked);
    bool ResetDeviceFolder(const QString& deviceId, QString* folder);
    static QString ServerUrl();

    DeviceMgr* owner;
    DownloadHelper* downloader;
    QList<int> queue;
    int currentDevice = -1;
    QString stateFilePath;
    PackageUnpacker* unpacker;
    bool stopped = false;
    QThreadPool hashPool;
};
