#include "registry/ResourceDownloadMgr.h"
#include "device/PackageDigests.h"

#include "common/Log.h"
#include "common/ProcessPaths.h"
#include "common/ServerEndpoints.h"
#include "common/StoredFile.h"
#include "common/SystemHelpers.h"
#include "device/UserNotifier.h"
#include "platform/ArchiveListing.h"
#include "platform/AsciiText.h"
#include "platform/OwnFolders.h"
#include "platform/PackageFolder.h"
#include "platform/ResourcePackage.h"
#include "platform/SafeFile.h"
#include "platform/ThreadHandoff.h"
#include "registry/DeviceMgr.h"
#include "registry/PackageUnpacker.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QPointer>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUrl>

namespace {

constexpr int kTypeQuery = 0;
// The download state file holds a few bytes per device.
constexpr qint64 kMaxStateFileSize = 256 * 1024;
constexpr int kTypePackage = 1;

std::function<void(ResourceDownloadMgr::InstallStep, const QString&)>& InstallStepHook()
{
    static std::function<void(ResourceDownloadMgr::InstallStep, const QString&)> hook;
    return hook;
}

void RunInstallStepHook(ResourceDownloadMgr::InstallStep step, const QString& path)
{
    if (InstallStepHook())
        InstallStepHook()(step, path);
}

} // namespace

void ResourceDownloadMgr::SetInstallStepHookForTests(std::function<void(InstallStep, const QString&)> hook)
{
    InstallStepHook() = std::move(hook);
}

// In a run whose data folder is refused, the run's own folder (g_packageDataDir).
QString ResourceDownloadMgr::DownloadFolder() { return g_packageDataDir + QStringLiteral("/resources_download/"); }

QString ResourceDownloadMgr::VerifiedResourceDir()
{
    return g_packageDataDir.isEmpty() ? QString() : g_packageDataDir + QStringLiteral("/deviceresource/");
}

namespace {
// Puts the checked package into the shared data root as well, for the other members' programs.
// A package there that another member placed cannot be replaced (sticky folder); this user's
// program uses the own copy all the same, so that is no failure: it is only logged. What lies
// there is not read: nothing of it is used.
void PlaceSharedCopy(const QString& staged, const QString& parent, const QString& id, const std::atomic<bool>* cancel)
{
    const QString error = platform::ReplaceFolderWithCopy(staged, parent, id, cancel);
    if (!error.isEmpty())
        LOG(WARNING) << "Resource package of " << id << " not shared: " << error
                     << "; the package there is left as it is";
}

ResourceDownloadMgr::ServerAccess& Access()
{
    static ResourceDownloadMgr::ServerAccess access;
    return access;
}
} // namespace

void ResourceDownloadMgr::SetServerAccess(ServerAccess access) { Access() = std::move(access); }

QString ResourceDownloadMgr::ServerUrl() { return Access().serverUrl ? Access().serverUrl() : QString(); }

ResourceDownloadMgr::ResourceDownloadMgr(DeviceMgr* owner)
    : QObject(owner)
    , owner(owner)
    , unpacker(new PackageUnpacker("resource", this))
{
    // Without a data folder (paths not set up) there is nowhere to keep the state.
    if (!g_packageDataDir.isEmpty()) {
        EnsureDirExists(g_packageDataDir);
        stateFilePath = g_packageDataDir + QStringLiteral("/lastresourcedownload.json");
        // Folders of packages that were on their way when an earlier run ended. The folder is
        // this user's alone, and this run makes its own there only later.
        platform::RemoveLeftovers(DownloadFolder(), {QStringLiteral("*.unpack-*")});
    }
    // What an earlier run's placing left, removed on the one worker that places packages, before
    // it places any: the shared folder holds what others put there, and a left-behind tree can be
    // large, so neither the start nor the end of the program waits for it.
    folderPool.setMaxThreadCount(1);
    QStringList folders;
    for (const QString& folder : {g_deviceResourceDir, VerifiedResourceDir()}) {
        if (!folder.isEmpty() && !folders.contains(QDir::cleanPath(folder)))
            folders << QDir::cleanPath(folder);
    }
    folderPool.start(platform::Handed([cancel = cancelWork, folders] {
        for (const QString& folder : folders)
            platform::RemoveLeftovers(folder, {QStringLiteral(".*.new-*"), QStringLiteral(".*.old-*")}, cancel.get());
    }));

    QNetworkAccessManager* manager = Access().networkManager ? Access().networkManager() : nullptr;
    if (!manager)
        LOG(WARNING) << "Resource downloads have no network manager: no server access was set";
    downloader = new DownloadHelper(this, manager);
    connect(downloader, &DownloadHelper::downloadTaskEnded, this, &ResourceDownloadMgr::OnDownloadTaskEnded);
    connect(downloader, &DownloadHelper::downloadProgress, this, &ResourceDownloadMgr::OnDownloadProgress);
    connect(downloader, &DownloadHelper::errorOccurred, this, &ResourceDownloadMgr::OnDownloadError);

    LoadLastDownloadState();
}

ResourceDownloadMgr::~ResourceDownloadMgr()
{
    *cancelWork = true;
    hashPool.waitForDone(); // their queued results are dropped with this object
    folderPool.waitForDone();
    delete unpacker; // kills what still runs, unreported
}

bool ResourceDownloadMgr::IsValidIndex(int deviceIndex) const
{
    return deviceIndex >= 0 && deviceIndex < owner->GetDeviceCount();
}

void ResourceDownloadMgr::SetState(int deviceIndex, int state)
{
    const auto rec = owner->GetDevice(deviceIndex);
    rec->resourceState = state;
    if (state != kResourceFailed)
        rec->resourceNoRoom = false;
    emit deviceResourceStateChanged(deviceIndex);
}

QString ResourceDownloadMgr::PackageZipPath(const QString& deviceId)
{
    return DownloadFolder() + deviceId + QStringLiteral(".zip");
}

QString ResourceDownloadMgr::SevenZipProgram()
{
    const QFileInfo beside(DeviceMgr::ProgramFolder() + QStringLiteral("/7z"));
    if (beside.isFile() && beside.isExecutable())
        return beside.absoluteFilePath();
    return QStandardPaths::findExecutable(QStringLiteral("7z"));
}

void ResourceDownloadMgr::LoadLastDownloadState()
{
    if (stateFilePath.isEmpty())
        return;
    // One small entry per device: a file far beyond that is not read into memory at all.
    const platform::FileRead read = platform::ReadStoredFile(stateFilePath, kMaxStateFileSize);
    if (read.result == platform::FileRead::TooLarge || read.result == platform::FileRead::NotRegular) {
        MoveStoredFileAside(stateFilePath, QStringLiteral("resource download state"), read.error);
    } else if (read.result == platform::FileRead::Failed) {
        LOG(WARNING) << "Cannot read " << stateFilePath << ": " << read.error;
    } else if (read.ok()) {
        QJsonParseError error{};
        const QJsonDocument doc = QJsonDocument::fromJson(read.bytes, &error);
        if (error.error != QJsonParseError::NoError) {
            LOG(WARNING) << "Parse file " << stateFilePath << ", error: " << static_cast<int>(error.error);
            // The next save would write over it.
            MoveStoredFileAside(stateFilePath, QStringLiteral("resource download state"), error.errorString());
        } else {
            const QJsonObject states = doc.object();
            for (int i = 0; i < owner->GetDeviceCount(); ++i) {
                const auto rec = owner->GetDevice(i);
                if (!states.contains(rec->id))
                    continue;
                const QJsonObject entry = states.value(rec->id).toObject();
                if (entry.contains(QStringLiteral("download_state")))
                    rec->resourceState = entry.value(QStringLiteral("download_state")).toInt();
            }
        }
    }
    for (int i = 0; i < owner->GetDeviceCount(); ++i) {
        const auto rec = owner->GetDevice(i);
        if (rec->resourceComplete)
            rec->resourceState = kResourceDone;
    }
}

bool ResourceDownloadMgr::SaveLastDownloadState()
{
    QJsonObject states;
    for (int i = 0; i < owner->GetDeviceCount(); ++i) {
        const auto rec = owner->GetDevice(i);
        if (!rec->resourceComplete && rec->resourceState != kResourceIdle)
            states.insert(rec->id, QJsonObject{{QStringLiteral("download_state"), kResourceFailed}});
    }
    if (stateFilePath.isEmpty())
        return false;
    // Written whole, so a crash or a full disk never leaves half a file. The user's alone.
    QString error;
    if (platform::WriteFileAtomically(stateFilePath, QJsonDocument(states).toJson(QJsonDocument::Indented), 0600,
                                      &error))
        return true;
    LOG(WARNING) << "Resource download state not saved: " << error;
    return false;
}

void ResourceDownloadMgr::Enqueue(int deviceIndex)
{
    if (!IsValidIndex(deviceIndex)) {
        LOG(ERROR) << "Invalid device index in Enqueue: " << deviceIndex;
        return;
    }
    downloadedAgain.remove(deviceIndex);
    Queue(deviceIndex);
}

void ResourceDownloadMgr::Queue(int deviceIndex)
{
    if (queue.contains(deviceIndex))
        return;
    queue.append(deviceIndex);
    SetState(deviceIndex, kResourceQueued);
    ProcessQueue();
}

void ResourceDownloadMgr::Cancel(int deviceIndex)
{
    if (!IsValidIndex(deviceIndex) || owner->GetDevice(deviceIndex)->resourceState != kResourceQueued)
        return;
    owner->GetDevice(deviceIndex)->resourceState = kResourceIdle;
    queue.removeAll(deviceIndex);
    emit deviceResourceStateChanged(deviceIndex);
}

void ResourceDownloadMgr::Stop()
{
    // Nothing new starts once the program is ending, and nothing under way is waited for long.
    stopped = true;
    *cancelWork = true;
    hashPool.waitForDone();
    folderPool.waitForDone();
    downloader->AbortDownload();
    unpacker->KillAll();
    SaveLastDownloadState();
}

void ResourceDownloadMgr::ProcessQueue()
{
    if (stopped || queue.isEmpty() || currentDevice != -1 || downloader->IsDownloading())
        return;
    currentDevice = queue.takeFirst();
    if (!CopyFromSharedRoot(currentDevice))
        QueryResource(currentDevice);
}

bool ResourceDownloadMgr::CopyFromSharedRoot(int deviceIndex)
{
    const auto rec = owner->GetDevice(deviceIndex);
    const QString id = rec->id;
    const QString own = QDir::cleanPath(VerifiedResourceDir());
    const QString shared = QDir::cleanPath(g_deviceResourceDir);
    if (own.isEmpty() || shared.isEmpty() || own == shared || !platform::IsValidModelKey(id))
        return false;
    // Only a list this user recorded himself vouches for the shared copy: never one that another
    // member can rewrite together with the files.
    const QString recorded = RecordedListMd5(id);
    if (recorded.isEmpty() || !platform::EntryExists(shared + QLatin1Char('/') + id))
        return false;
    if (!platform::ClaimPrivateFolder(DownloadFolder()).isEmpty())
        return false;
    auto staging = std::make_shared<QTemporaryDir>(DownloadFolder() + id + QStringLiteral(".unpack-XXXXXX"));
    if (!staging->isValid())
        return false;
    const qint64 ceiling = PackageUnpacker::AllowedBytes(PackageUnpacker::ConfiguredLimits().maxBytes,
                                                         platform::FreeBytes(DownloadFolder()), 2,
                                                         PackageUnpacker::KeptFree(
                                                             platform::FileSystemBytes(DownloadFolder())));
    SetState(deviceIndex, kResourceInstalling);
    const QString from = shared + QLatin1Char('/') + id;
    hashPool.start(platform::Handed([this, cancel = cancelWork, deviceIndex, staging, from, id, recorded, ceiling] {
        const QString error = platform::CopyListedFiles(from, staging->path(), recorded, ceiling, cancel.get());
        platform::PackageCheck check;
        if (error.isEmpty())
            check = platform::CheckPackageFiles(staging->path() + QLatin1Char('/'), id, cancel.get());
        QMetaObject::invokeMethod(this, platform::Handed([this, deviceIndex, staging, recorded, error, check] {
                                      OnSharedCopied(deviceIndex, staging, recorded, error, check);
                                  }),
                                  Qt::QueuedConnection);
    }));
    return true;
}

void ResourceDownloadMgr::OnSharedCopied(int deviceIndex, const std::shared_ptr<QTemporaryDir>& staging,
                                         const QString& listMd5, const QString& error,
                                         const platform::PackageCheck& check)
{
    if (stopped)
        return SetState(deviceIndex, kResourceFailed);
    const auto rec = owner->GetDevice(deviceIndex);
    QString why = error;
    if (why.isEmpty())
        why = check.error;
    if (why.isEmpty() && check.modified)
        why = QStringLiteral("File modified: ") + check.firstModified;
    if (why.isEmpty() && check.listMd5 != listMd5)
        why = QStringLiteral("the file list is not the one this user recorded");
    if (why.isEmpty() && check.version != rec->resource_version)
        why = QStringLiteral("version %1, expected %2").arg(check.version).arg(rec->resource_version);
    if (!why.isEmpty()) {
        LOG(WARNING) << "Shared resource package of " << rec->id << " not taken: " << why << "; asking the server";
        return QueryResource(deviceIndex);
    }
    LOG(INFO) << "Resource package of " << rec->id << " copied from the shared folder and checked";
    const QString id = rec->id;
    const QString own = QDir::cleanPath(VerifiedResourceDir());
    folderPool.start(platform::Handed([this, cancel = cancelWork, deviceIndex, staging, id, own, listMd5] {
        // The modes come from the checked package, never from the other member's files.
        QString placed = platform::SetPackageFileModes(staging->path() + QLatin1Char('/'));
        if (placed.isEmpty())
            placed = platform::ClaimPrivateFolder(own);
        if (placed.isEmpty())
            placed = platform::ReplaceFolderWithCopy(staging->path(), own, id, cancel.get());
        QMetaObject::invokeMethod(this, platform::Handed([this, deviceIndex, listMd5, placed] {
                                      OnPlaced(deviceIndex, QString(), listMd5, placed);
                                  }),
                                  Qt::QueuedConnection);
    }));
    currentDevice = -1;
    ProcessQueue();
}

void ResourceDownloadMgr::QueryResource(int deviceIndex)
{
    const auto rec = owner->GetDevice(deviceIndex);
    const QString url = DeviceResourceQueryUrl(ServerUrl(), rec->id, rec->resource_version);
    downloader->setProperty("device_index", deviceIndex);
    downloader->setProperty("type", kTypeQuery);
    // A refused start has already ended the task, and the end handler has failed the device.
    if (downloader->DownloadFile(url, QString(), QString()))
        SetState(deviceIndex, kResourceQuerying);
}

void ResourceDownloadMgr::DownloadPackage(int deviceIndex)
{
    const auto rec = owner->GetDevice(deviceIndex);
    if (!platform::IsValidModelKey(rec->id)) {
        LOG(ERROR) << "Resource package refused for device " << deviceIndex << ": unusable model key \"" << rec->id
                   << "\"";
        SetState(deviceIndex, kResourceFailed);
        currentDevice = -1;
        ProcessQueue();
        return;
    }
    // Downloaded, listed and unpacked where no other user can swap the zip or its files.
    const QString privateError = platform::ClaimPrivateFolder(DownloadFolder());
    if (!privateError.isEmpty()) {
        LOG(ERROR) << "Resource package of " << rec->id << " not downloaded: " << privateError;
        SetState(deviceIndex, kResourceFailed);
        currentDevice = -1;
        ProcessQueue();
        return;
    }
    const QString zipPath = PackageZipPath(rec->id);
    if (!platform::EntryExists(zipPath))
        return StartPackageDownload(deviceIndex);
    // A zip from an earlier run is reused when it has the announced digest.
    HashThen(zipPath, [this, deviceIndex, zipPath](const platform::HashedFile& hashed) {
        if (stopped)
            return;
        if (!hashed.md5.isEmpty() && hashed.md5 == owner->GetDevice(deviceIndex)->resourcePkgMd5) {
            InstallChecked(deviceIndex, zipPath, hashed.identity);
            currentDevice = -1;
            ProcessQueue();
            return;
        }
        StartPackageDownload(deviceIndex);
    });
}

void ResourceDownloadMgr::HashThen(const QString& path, std::function<void(const platform::HashedFile&)> then)
{
    // Packages run to hundreds of megabytes: hashed on a worker, the result handled here. What
    // was hashed is remembered, so that a zip replaced afterwards is not unpacked.
    hashPool.start(platform::Handed([this, path, then = std::move(then)] {
        const platform::HashedFile hashed = platform::HashFile(path);
        QMetaObject::invokeMethod(this, platform::Handed([hashed, then] { then(hashed); }), Qt::QueuedConnection);
    }));
}

void ResourceDownloadMgr::StartPackageDownload(int deviceIndex)
{
    const auto rec = owner->GetDevice(deviceIndex);
    downloader->setProperty("device_index", deviceIndex);
    downloader->setProperty("type", kTypePackage);
    if (downloader->DownloadFile(rec->resourcePkgUrl, rec->id + QStringLiteral(".zip"), DownloadFolder())) {
        rec->resourceProgress = 0;
        SetState(deviceIndex, kResourceDownloading);
    }
}

QString ResourceDownloadMgr::ReadResourceAnswer(const QByteArray& data, int expectedVersion, const QString& serverUrl,
                                                QString* pkgUrl, QString* pkgMd5)
{
    const QJsonObject answer = QJsonDocument::fromJson(data).object();
    const QString url = answer.value(QStringLiteral("PkgUrl")).toString();
    if (!answer.contains(QStringLiteral("Version")) || !answer.contains(QStringLiteral("PkgMd5"))
        || !answer.contains(QStringLiteral("PkgUrl")))
        return QStringLiteral("lacks Version, PkgMd5 or PkgUrl");
    const int version = answer.value(QStringLiteral("Version")).toInt();
    if (version != expectedVersion)
        return QStringLiteral("offers version %1, expected %2").arg(version).arg(expectedVersion);
    // Its drivers are installed with full rights: https, plain http only from a development
    // server on this machine.
    if (const QString why = CodeUrlRefusal(QUrl(url), serverUrl); !why.isEmpty())
        return QStringLiteral("refused, package address ") + url + QStringLiteral(": ") + why;
    *pkgUrl = url;
    *pkgMd5 = answer.value(QStringLiteral("PkgMd5")).toString();
    return {};
}

void ResourceDownloadMgr::OnDownloadTaskEnded()
{
    const int deviceIndex = downloader->property("device_index").toInt();
    const int type = downloader->property("type").toInt();
    if (!IsValidIndex(deviceIndex)) {
        LOG(ERROR) << "Invalid device index in downloadTaskEnded";
        return;
    }
    const auto rec = owner->GetDevice(deviceIndex);

    if (type == kTypeQuery) {
        bool accepted = false;
        if (downloader->IsSucceeded()) {
            QString pkgUrl, pkgMd5;
            const QString rejection = ReadResourceAnswer(downloader->GetData(), rec->resource_version, ServerUrl(),
                                                         &pkgUrl, &pkgMd5);
            if (!rejection.isEmpty()) {
                LOG(WARNING) << "Resource answer for " << rec->id << " " << rejection;
            } else {
                accepted = true;
                rec->resourcePkgMd5 = pkgMd5;
                rec->resourcePkgUrl = pkgUrl;
            }
        }
        if (accepted) {
            DownloadPackage(deviceIndex);
        } else {
            SetState(deviceIndex, kResourceFailed);
            currentDevice = -1;
            ProcessQueue();
        }
        return;
    }

    const QString path = downloader->GetFilePath();
    if (!downloader->IsSucceeded() || !platform::EntryExists(path)) {
        SetState(deviceIndex, kResourceFailed);
        currentDevice = -1;
        ProcessQueue();
        return;
    }
    HashThen(path, [this, deviceIndex, path](const platform::HashedFile& hashed) {
        if (stopped)
            return;
        const auto rec = owner->GetDevice(deviceIndex);
        if (!hashed.md5.isEmpty() && hashed.md5 == rec->resourcePkgMd5) {
            InstallChecked(deviceIndex, path, hashed.identity);
        } else {
            LOG(WARNING) << "Resource package of " << rec->id << " does not match its MD5 " << rec->resourcePkgMd5;
            SetState(deviceIndex, kResourceFailed);
        }
        currentDevice = -1;
        ProcessQueue();
    });
}

void ResourceDownloadMgr::OnDownloadProgress(qint64 bytesReceived, qint64 bytesTotal)
{
    const int deviceIndex = downloader->property("device_index").toInt();
    if (!IsValidIndex(deviceIndex)) {
        LOG(ERROR) << "Invalid device index in downloadProgress";
        return;
    }
    if (downloader->property("type").toInt() != kTypePackage || bytesTotal <= 0)
        return;
    owner->GetDevice(deviceIndex)->resourceProgress = static_cast<float>(bytesReceived * 100 / bytesTotal);
    emit deviceResourceStateChanged(deviceIndex);
}

void ResourceDownloadMgr::OnDownloadError(DownloadError, const QString& message)
{
    const int deviceIndex = downloader->property("device_index").toInt();
    if (!IsValidIndex(deviceIndex)) {
        LOG(ERROR) << "Invalid device index in errorOccurred";
        return;
    }
    TellUser({tr("Download Error"),
              tr("An error occurred while downloading resource for device %1: %2")
                  .arg(owner->GetDisplayName(deviceIndex), message),
              tr("OK"), QString(), 1, 1});
    emit deviceResourceStateChanged(deviceIndex);
}

QStringList ResourceDownloadMgr::UnsafeEntries(const QString& listing)
{
    platform::ArchiveListing reader;
    reader.Feed(listing.toUtf8());
    reader.Finish();
    return reader.UnsafeNames();
}

void ResourceDownloadMgr::InstallResource(int deviceIndex, const QString& zipPath)
{
    InstallChecked(deviceIndex, zipPath, platform::IdentityOf(zipPath));
}

void ResourceDownloadMgr::InstallChecked(int deviceIndex, const QString& zipPath,
                                         const platform::FileIdentity& zipIdentity)
{
    SetState(deviceIndex, kResourceInstalling);
    const QString id = owner->GetDevice(deviceIndex)->id;
    // The folder replaced at the end must be this device's own folder inside the resource folder.
    if (!platform::IsValidModelKey(id) || g_deviceResourceDir.isEmpty() || !QDir::isAbsolutePath(g_deviceResourceDir)) {
        LOG(ERROR) << "Resource package not installed for device " << deviceIndex << ": unusable model key \"" << id
                   << "\" or resource folder \"" << g_deviceResourceDir << "\"";
        SetState(deviceIndex, kResourceFailed);
        return;
    }
    const QString privateError = platform::ClaimPrivateFolder(DownloadFolder());
    if (!privateError.isEmpty()) {
        LOG(ERROR) << "Resource package of " << id << " not installed: " << privateError;
        SetState(deviceIndex, kResourceFailed);
        return;
    }
    RunInstallStepHook(InstallStep::kZipChecked, zipPath);

    PackageUnpacker::Checks checks;
    checks.zipChanged = [zipPath, zipIdentity] {
        return zipIdentity.IsValid() && platform::IdentityOf(zipPath) == zipIdentity
                   ? QString()
                   : QStringLiteral("the zip was replaced or changed after it was checked");
    };
    checks.alsoWrittenTo = {g_deviceResourceDir};
    if (QDir::cleanPath(VerifiedResourceDir()) != QDir::cleanPath(g_deviceResourceDir))
        checks.alsoWrittenTo << VerifiedResourceDir();
    // Unpacked into a fresh folder of the private one, made only once the listing is accepted.
    auto staging = std::make_shared<std::shared_ptr<QTemporaryDir>>();
    const auto prepareFolder = [this, staging, id]() {
        if (stopped)
            return QString();
        *staging = std::make_shared<QTemporaryDir>(DownloadFolder() + id + QStringLiteral(".unpack-XXXXXX"));
        if (!(*staging)->isValid()) {
            LOG(ERROR) << "Cannot make a folder to unpack the resource package of " << id
                       << " in: " << (*staging)->errorString();
            return QString();
        }
        return (*staging)->path() + QStringLiteral("/");
    };
    unpacker->Unpack(
        zipPath, prepareFolder,
        [this, deviceIndex, zipPath, staging](PackageUnpacker::Result result) {
            // The unpacked files go with the last holder of the folder.
            std::shared_ptr<QTemporaryDir> folder = std::move(*staging);
            OnUnpacked(deviceIndex, zipPath, folder, result);
        },
        checks);
}

void ResourceDownloadMgr::OnUnpacked(int deviceIndex, const QString& zipPath,
                                     const std::shared_ptr<QTemporaryDir>& staging, int result)
{
    if (stopped)
        return SetState(deviceIndex, kResourceFailed);
    switch (result) {
    case PackageUnpacker::kNotUnpacked: // 7-Zip did not run: the zip stays for the next attempt
        return SetState(deviceIndex, kResourceFailed);
    case PackageUnpacker::kZipChanged: return DownloadAgainOrFail(deviceIndex, zipPath);
    case PackageUnpacker::kNoRoom: // said on the card: the user can make room and try again
        owner->GetDevice(deviceIndex)->resourceNoRoom = true;
        platform::RemoveFile(zipPath);
        return SetState(deviceIndex, kResourceFailed);
    case PackageUnpacker::kRefused:
    case PackageUnpacker::kExtractFailed: platform::RemoveFile(zipPath); return SetState(deviceIndex, kResourceFailed);
    default: break;
    }
    const QString folder = staging->path() + QStringLiteral("/");
    RunInstallStepHook(InstallStep::kUnpacked, staging->path());
    const QString id = owner->GetDevice(deviceIndex)->id;
    // The list digest and every listed file are checked here, where nobody else can change them.
    hashPool.start(platform::Handed([this, cancel = cancelWork, deviceIndex, zipPath, staging, folder, id] {
        const platform::PackageCheck check = platform::CheckPackageFiles(folder, id, cancel.get());
        QMetaObject::invokeMethod(this, platform::Handed([this, deviceIndex, zipPath, staging, check] {
                                      OnStagedChecked(deviceIndex, zipPath, staging, check);
                                  }),
                                  Qt::QueuedConnection);
    }));
}

void ResourceDownloadMgr::OnStagedChecked(int deviceIndex, const QString& zipPath,
                                          const std::shared_ptr<QTemporaryDir>& staging,
                                          const platform::PackageCheck& check)
{
    if (stopped)
        return SetState(deviceIndex, kResourceFailed);
    const auto rec = owner->GetDevice(deviceIndex);
    QString why = check.error;
    if (why.isEmpty() && check.modified)
        why = QStringLiteral("File modified: ") + check.firstModified;
    if (why.isEmpty() && check.version != rec->resource_version)
        why = QStringLiteral("version %1, expected %2").arg(check.version).arg(rec->resource_version);
    if (!why.isEmpty()) {
        LOG(WARNING) << "Resource package of " << rec->id << " not installed: " << why;
        return DownloadAgainOrFail(deviceIndex, zipPath);
    }
    // Copied into this user's own folder of checked packages, which the driver installer uses,
    // and into the shared data root, each beside the old folder and put in its place in one step.
    const QString id = rec->id;
    const QString own = QDir::cleanPath(VerifiedResourceDir());
    const QString shared = QDir::cleanPath(g_deviceResourceDir);
    const QString listMd5 = check.listMd5;
    folderPool.start(
        platform::Handed([this, cancel = cancelWork, deviceIndex, zipPath, staging, id, own, shared, listMd5] {
            // The modes come from the checked package, never from what the archive says of its files.
            QString error = own.isEmpty() ? QStringLiteral("no per-user data folder")
                                          : platform::SetPackageFileModes(staging->path() + QLatin1Char('/'));
            if (error.isEmpty())
                error = platform::ClaimPrivateFolder(own);
            if (error.isEmpty())
                error = platform::ReplaceFolderWithCopy(staging->path(), own, id, cancel.get());
            if (error.isEmpty() && shared != own && !*cancel)
                PlaceSharedCopy(staging->path(), shared, id, cancel.get());
            QMetaObject::invokeMethod(this, platform::Handed([this, deviceIndex, zipPath, listMd5, error] {
                                          OnPlaced(deviceIndex, zipPath, listMd5, error);
                                      }),
                                      Qt::QueuedConnection);
        }));
}

void ResourceDownloadMgr::OnPlaced(int deviceIndex, const QString& zipPath, const QString& listMd5,
                                   const QString& error)
{
    if (stopped)
        return SetState(deviceIndex, kResourceFailed);
    if (!error.isEmpty()) {
        LOG(ERROR) << "Resource package of " << owner->GetDevice(deviceIndex)->id << " not installed: " << error;
        return SetState(deviceIndex, kResourceFailed);
    }
    // The installed files are hashed on a worker; the state follows when the result is back.
    owner->CheckResorceCompletedAsync(deviceIndex, [this, self = QPointer<ResourceDownloadMgr>(this), deviceIndex,
                                                    zipPath, listMd5](bool complete) {
        if (!self)
            return;
        const auto rec = owner->GetDevice(deviceIndex);
        if (complete && rec->checkedListMd5 != listMd5) {
            LOG(WARNING) << "Resource package of " << rec->id << " was changed after it was put in place";
            complete = false;
        }
        if (complete && !stopped) {
            rec->resourceState = kResourceDone;
            // The digest of the list checked in the private folder, from a zip that matched the
            // server's digest: never one read back from the shared folder.
            RecordListMd5(rec->id, listMd5);
            downloadedAgain.remove(deviceIndex);
            if (!zipPath.isEmpty())
                platform::RemoveFile(zipPath);
        } else {
            rec->resourceState = kResourceFailed;
        }
        emit deviceResourceStateChanged(deviceIndex);
    });
}

void ResourceDownloadMgr::DownloadAgainOrFail(int deviceIndex, const QString& zipPath)
{
    platform::RemoveFile(zipPath);
    if (!stopped && !downloadedAgain.contains(deviceIndex)) {
        downloadedAgain.insert(deviceIndex);
        LOG(WARNING) << "Resource package of " << owner->GetDevice(deviceIndex)->id << " is downloaded again";
        return Queue(deviceIndex);
    }
    SetState(deviceIndex, kResourceFailed);
}
