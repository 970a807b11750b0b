#include "device/registry/ResourceDownloadMgr.h"
#include "device/PackageDigests.h"

#include "common/Log.h"
#include "common/ProcessPaths.h"
#include "common/ServerEndpoints.h"
#include "common/SystemHelpers.h"
#include "device/UserNotifier.h"
#include "device/registry/DeviceMgr.h"
#include "device/registry/PackageUnpacker.h"
#include "platform/AsciiText.h"
#include "platform/ResourcePackage.h"
#include "platform/ThreadHandoff.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QPointer>
#include <QRegularExpression>
#include <QSaveFile>
#include <QStandardPaths>
#include <QUrl>

namespace {

constexpr int kTypeQuery = 0;
constexpr int kTypePackage = 1;

QString DownloadFolder() { return g_dataRootDir + QStringLiteral("/resources_download/"); }

} // namespace

namespace {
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
    if (!g_appDataDir.isEmpty()) {
        EnsureDirExists(g_appDataDir);
        stateFilePath = g_appDataDir + QStringLiteral("/lastresourcedownload.json");
    }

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
    hashPool.waitForDone(); // their queued results are dropped with this object
    delete unpacker;        // kills what still runs, unreported
}

bool ResourceDownloadMgr::IsValidIndex(int deviceIndex) const
{
    return deviceIndex >= 0 && deviceIndex < owner->GetDeviceCount();
}

void ResourceDownloadMgr::SetState(int deviceIndex, int state)
{
    owner->GetDevice(deviceIndex)->resourceState = state;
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
    QFile file(stateFilePath);
    if (file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        QJsonParseError error{};
        const QJsonDocument doc = QJsonDocument::fromJson(file.readAll(), &error);
        if (error.error != QJsonParseError::NoError) {
            LOG(WARNING) << "Parse file " << stateFilePath << ", error: " << static_cast<int>(error.error);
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

void ResourceDownloadMgr::SaveLastDownloadState()
{
    QJsonObject states;
    for (int i = 0; i < owner->GetDeviceCount(); ++i) {
        const auto rec = owner->GetDevice(i);
        if (!rec->resourceComplete && rec->resourceState != kResourceIdle)
            states.insert(rec->id, QJsonObject{{QStringLiteral("download_state"), kResourceFailed}});
    }
    if (stateFilePath.isEmpty())
        return;
    // Written aside and renamed, so a crash never leaves half a file.
    QSaveFile file(stateFilePath);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        LOG(WARNING) << "Cannot write " << stateFilePath << ": " << file.errorString();
        return;
    }
    file.write(QJsonDocument(states).toJson(QJsonDocument::Indented));
    if (!file.commit())
        LOG(WARNING) << "Cannot write " << stateFilePath << ": " << file.errorString();
}

void ResourceDownloadMgr::Enqueue(int deviceIndex)
{
    if (!IsValidIndex(deviceIndex)) {
        LOG(ERROR) << "Invalid device index in Enqueue: " << deviceIndex;
        return;
    }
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
    // Nothing new starts once the program is ending.
    stopped = true;
    hashPool.waitForDone();
    downloader->AbortDownload();
    unpacker->KillAll();
    SaveLastDownloadState();
}

void ResourceDownloadMgr::ProcessQueue()
{
    if (stopped || queue.isEmpty() || currentDevice != -1 || downloader->IsDownloading())
        return;
    currentDevice = queue.takeFirst();
    QueryResource(currentDevice);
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
    const QString zipPath = PackageZipPath(rec->id);
    if (!QFileInfo::exists(zipPath))
        return StartPackageDownload(deviceIndex);
    // A zip from an earlier run is reused when it has the announced digest.
    HashThen(zipPath, [this, deviceIndex, zipPath](const QString& md5) {
        if (stopped)
            return;
        if (!md5.isEmpty() && md5 == owner->GetDevice(deviceIndex)->resourcePkgMd5) {
            InstallResource(deviceIndex, zipPath);
            currentDevice = -1;
            ProcessQueue();
            return;
        }
        StartPackageDownload(deviceIndex);
    });
}

void ResourceDownloadMgr::HashThen(const QString& path, std::function<void(const QString&)> then)
{
    // Packages run to hundreds of megabytes: hashed on a worker, the result handled here.
    hashPool.start(platform::Handed([this, path, then = std::move(then)] {
        const QString md5 = platform::FileMd5(path);
        QMetaObject::invokeMethod(this, platform::Handed([md5, then] { then(md5); }), Qt::QueuedConnection);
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
    if (!IsAcceptablePackageUrl(QUrl(url), serverUrl))
        return QStringLiteral("refused, package address is not https: ") + url;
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
    if (!downloader->IsSucceeded() || !QFileInfo::exists(path)) {
        SetState(deviceIndex, kResourceFailed);
        currentDevice = -1;
        ProcessQueue();
        return;
    }
    HashThen(path, [this, deviceIndex, path](const QString& md5) {
        if (stopped)
            return;
        const auto rec = owner->GetDevice(deviceIndex);
        if (!md5.isEmpty() && md5 == rec->resourcePkgMd5) {
            InstallResource(deviceIndex, path);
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
    // `7z l -slt` prints the archive's own block first, then a dashed line, then one block per entry.
    // Links show differently per format: a Unix mode starting with "l" in "Attributes" (zip, 7z) or
    // "Mode" (tar, cpio), a reparse-point flag "L" among the Windows attributes, or a target in
    // "Symbolic Link", "Hard Link" or "Link" (tar, wim). Any of them refuses the entry.
    static const QRegularExpression linkMode(QStringLiteral("(^|\\s)l[rwxsStT-]{9}(\\s|$)"));
    static const QRegularExpression reparsePoint(QStringLiteral("^[RHS8DAdNTsCOIEV_]*L[RHS8DAdNTsLCOIEV_]*(\\s|$)"));
    static const QStringList targetKeys = {QStringLiteral("Symbolic Link = "), QStringLiteral("Hard Link = "),
                                           QStringLiteral("Link = ")};
    QStringList unsafe;
    bool inEntries = false;
    bool link = false;
    QString path;
    const auto check = [&]() {
        if (path.isNull())
            return;
        const QStringList parts = QString(path).replace('\\', '/').split('/');
        const bool drive = path.size() >= 2 && platform::IsAsciiLetter(path[0]) && path[1] == ':';
        const bool escapes = path.isEmpty() || path.startsWith('/') || path.startsWith('\\') || drive
                             || parts.contains(QStringLiteral(".."));
        if (escapes || link)
            unsafe << path;
    };
    for (const QString& raw : listing.split('\n')) {
        const QString line = raw.endsWith('\r') ? raw.chopped(1) : raw;
        if (!inEntries) {
            inEntries = line.startsWith(QStringLiteral("----------"));
            continue;
        }
        if (line.startsWith(QStringLiteral("Path = "))) {
            check();
            path = line.mid(7);
            link = false;
        } else if (line.startsWith(QStringLiteral("Attributes = "))) {
            const QString value = line.mid(13).trimmed();
            link = link || linkMode.match(value).hasMatch() || reparsePoint.match(value).hasMatch();
        } else if (line.startsWith(QStringLiteral("Mode = "))) {
            link = link || linkMode.match(line.mid(7).trimmed()).hasMatch();
        } else {
            for (const QString& key : targetKeys) {
                if (line.startsWith(key) && !line.mid(key.size()).trimmed().isEmpty())
                    link = true;
            }
        }
    }
    check();
    return unsafe;
}

void ResourceDownloadMgr::InstallResource(int deviceIndex, const QString& zipPath)
{
    SetState(deviceIndex, kResourceInstalling);
    const QString id = owner->GetDevice(deviceIndex)->id;
    // The folder removed below must be this device's own folder inside the resource folder.
    if (!platform::IsValidModelKey(id) || g_deviceResourceDir.isEmpty() || !QDir::isAbsolutePath(g_deviceResourceDir)) {
        LOG(ERROR) << "Resource package not installed for device " << deviceIndex << ": unusable model key \"" << id
                   << "\" or resource folder \"" << g_deviceResourceDir << "\"";
        SetState(deviceIndex, kResourceFailed);
        return;
    }
    // The device's folder is emptied only once the listing has shown the package safe.
    const auto prepareFolder = [this, deviceIndex]() {
        QString folder;
        if (stopped)
            return folder;
        if (!ResetDeviceFolder(owner->GetDevice(deviceIndex)->id, &folder)) {
            LOG(ERROR) << "Cannot prepare the resource folder of device " << deviceIndex;
            folder.clear();
        }
        return folder;
    };
    unpacker->Unpack(zipPath, prepareFolder, [this, deviceIndex, zipPath](PackageUnpacker::Result result) {
        if (result == PackageUnpacker::kNotUnpacked)
            return SetState(deviceIndex, kResourceFailed);
        OnExtractFinished(deviceIndex, zipPath, result == PackageUnpacker::kUnpacked);
    });
}

bool ResourceDownloadMgr::ResetDeviceFolder(const QString& deviceId, QString* folder)
{
    const QString path = g_deviceResourceDir + deviceId;
    const QFileInfo info(path);
    if (info.isSymLink()) {
        // Remove the link itself, never what it points to.
        if (!QFile::remove(path))
            return false;
    } else if (info.exists()) {
        const QString root = QFileInfo(g_deviceResourceDir).canonicalFilePath();
        if (root.isEmpty() || QFileInfo(info.canonicalFilePath()).absolutePath() != root)
            return false;
        if (!info.isDir()) {
            if (!QFile::remove(path))
                return false;
        } else if (!QDir(path).removeRecursively()) {
            LOG(WARNING) << "Could not remove all of " << path;
        }
    }
    *folder = path + QStringLiteral("/");
    return EnsureDirExists(*folder);
}

void ResourceDownloadMgr::OnExtractFinished(int deviceIndex, const QString& zipPath, bool unpacked)
{
    if (!unpacked || stopped) {
        owner->GetDevice(deviceIndex)->resourceState = kResourceFailed;
        emit deviceResourceStateChanged(deviceIndex);
        return;
    }
    // The unpacked files are hashed on a worker; the state follows when the result is back.
    owner->CheckResorceCompletedAsync(deviceIndex, [this, self = QPointer<ResourceDownloadMgr>(this), deviceIndex,
                                                    zipPath](bool complete) {
        if (!self)
            return;
        if (complete && !stopped) {
            const auto rec = owner->GetDevice(deviceIndex);
            rec->resourceState = kResourceDone;
            // The list just checked came from a zip that matched the server's digest.
            RecordListMd5(rec->id, rec->checkedListMd5);
            QFile::remove(zipPath);
        } else {
            owner->GetDevice(deviceIndex)->resourceState = kResourceFailed;
        }
        emit deviceResourceStateChanged(deviceIndex);
    });
}
