#pragma once
#include "common/DownloadHelper.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QThreadPool>

#include <atomic>
#include <functional>
#include <memory>

class DeviceMgr;
class PackageUnpacker;
class QNetworkAccessManager;
class QTemporaryDir;
namespace platform {
struct FileIdentity;
struct HashedFile;
struct PackageCheck;
} // namespace platform

// Fetches and installs device resource packages, one device at a time: asks the server which
// package fits the expected version, downloads it (or reuses a zip with the right MD5) into a
// folder only this user can enter, lists, unpacks and checks it there with 7-Zip, and only then
// puts it in the place of the device's resource folder and has the registry verify it. Unfinished
// work is remembered across runs in lastresourcedownload.json. User-interface thread only.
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
    // Aborts the running download and the unpackers, ends the copies, checks, placing and removals
    // under way at their next entry, then saves the state file (shutdown).
    void Stop();
    // Unpacks and installs a zip as it is now (the download path checks its MD5 first).
    void InstallResource(int deviceIndex, const QString& zipPath);
    void LoadLastDownloadState();
    // False when it could not be written (logged; the old file stays).
    bool SaveLastDownloadState();

    QString StateFilePath() const { return stateFilePath; }
    // This user's own download folder (0700), where packages are downloaded, listed, unpacked and
    // checked before they go into the shared data root.
    static QString DownloadFolder();
    // This user's own checked copies of the packages (g_appDataDir + "/deviceresource/", private),
    // which the driver installer installs from whatever the shared data root holds; the same
    // folder as g_deviceResourceDir when the per-user folder is the data root. Empty without a
    // per-user folder.
    static QString VerifiedResourceDir();
    // The package zip of a model key, in the download folder.
    static QString PackageZipPath(const QString& deviceId);

    // Test seam: called on this object's thread right after a zip's MD5 was found right (with
    // the zip's path) and right after it was unpacked, before the unpacked files are hashed (with
    // the folder they are in).
    enum class InstallStep { kZipChecked, kUnpacked };
    static void SetInstallStepHookForTests(std::function<void(InstallStep, const QString&)> hook);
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
    void HashThen(const QString& path, std::function<void(const platform::HashedFile&)> then);
    void OnDownloadTaskEnded();
    void Queue(int deviceIndex);
    void InstallChecked(int deviceIndex, const QString& zipPath, const platform::FileIdentity& zipIdentity);
    void OnUnpacked(int deviceIndex, const QString& zipPath, const std::shared_ptr<QTemporaryDir>& staging, int result);
    void OnStagedChecked(int deviceIndex, const QString& zipPath, const std::shared_ptr<QTemporaryDir>& staging,
                         const platform::PackageCheck& check);
    void OnPlaced(int deviceIndex, const QString& zipPath, const QString& listMd5, const QString& error);
    // Where this user recorded the digest of a package's list, the shared copy with that very list
    // is copied into the private folder and checked there instead of being downloaded. False when
    // the shared copy cannot serve; then the server is asked.
    bool CopyFromSharedRoot(int deviceIndex);
    void OnSharedCopied(int deviceIndex, const std::shared_ptr<QTemporaryDir>& staging, const QString& listMd5,
                        const QString& error, const platform::PackageCheck& check);
    // A package that did not hold together after its MD5 matched: its zip goes, and it is
    // downloaded once more before the device fails.
    void DownloadAgainOrFail(int deviceIndex, const QString& zipPath);
    void OnDownloadProgress(qint64 bytesReceived, qint64 bytesTotal);
    void OnDownloadError(DownloadError error, const QString& message);

    bool IsValidIndex(int deviceIndex) const;
    void SetState(int deviceIndex, int state);
    static QString ServerUrl();

    DeviceMgr* owner;
    DownloadHelper* downloader;
    QList<int> queue;
    int currentDevice = -1;
    QString stateFilePath;
    PackageUnpacker* unpacker;
    bool stopped = false;
    QSet<int> downloadedAgain; // devices whose package was fetched a second time for this request
    QThreadPool hashPool;
    // One worker puts packages in place and removes what earlier runs left, in that order.
    QThreadPool folderPool;
    // Set by Stop: copies and checks under way end at their next read. Shared with the workers,
    // which may still read it as this object goes.
    std::shared_ptr<std::atomic<bool>> cancelWork = std::make_shared<std::atomic<bool>>(false);
};
