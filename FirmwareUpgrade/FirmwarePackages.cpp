// The firmware package side of the upgrade centre: the server check, files.json, the download,
// its MD5 and the unpacking.
#include "FirmwareUpgrade/DeviceFirmwareInfo.h"
#include "FirmwareUpgrade/FirmwareReply.h"
#include "FirmwareUpgrade/UpgradeCenter.h"
#include "common/Log.h"
#include "common/ServerEndpoints.h"
#include "common/SystemHelpers.h"
#include "platform/OwnFolders.h"
#include "platform/SafeFile.h"
#include "registry/DeviceMgr.h"
#include "registry/PackageUnpacker.h"
#include "registry/ResourceDownloadMgr.h"
#include "shell/Updater.h"
#include "widgets/ACMessageBox.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSslConfiguration>
#include <QUrl>
#include <QUrlQuery>

QString UpgradeCenter::DeviceFolder(int deviceIndex) const
{
    return firmwareFolder + QStringLiteral("/") + DeviceMgr::Instance()->GetDeviceId(deviceIndex);
}

void UpgradeCenter::CheckNewFirmwares(int deviceIndex)
{
    if (CheckBusy(true) != 0)
        return;
    const std::shared_ptr<DeviceFirmwareInfo> info = GetFirmwareInfo(deviceIndex);
    if (!info)
        return;

    const QString serverUrl = Updater::Instance()->GetServerUrl();
    QUrl url(serverUrl + QLatin1String(endpoints::kDeviceFirmware));
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("device_id"), DeviceMgr::Instance()->GetDeviceId(deviceIndex));
    url.setQuery(query);
    // The answer names the firmware and its MD5: asked over https with the peer verified (a
    // development server on this machine excepted).
    if (const QString why = CodeUrlRefusal(url, serverUrl); !why.isEmpty()) {
        LOG(ERROR) << "Firmware check refused: " << why;
        TellLater(tr("Upgrade"),
                  tr("Failed to check for firmware updates: %1").arg(tr("The server address is not secure.")), 0);
        return;
    }
    SetBusyState(2);
    info->SetDownloadState(1);

    QNetworkRequest request(url);
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    tls.setProtocol(QSsl::TlsV1_2OrLater);
    tls.setPeerVerifyMode(QSslSocket::VerifyPeer);
    request.setSslConfiguration(tls);
    // An answer of a few hundred bytes: one that grows past the limit for server answers is cut.
    QNetworkReply* reply = GetGuarded(Updater::Instance()->GetNetworkManager(), request,
                                      DownloadHelper::MemoryLimitBytes());
    checkReply = reply;
    connect(reply, &QNetworkReply::finished, this, [this, reply, deviceIndex] { OnCheckReply(reply, deviceIndex); });
}

QString UpgradeCenter::CheckFailureReason(int networkError)
{
    switch (static_cast<QNetworkReply::NetworkError>(networkError)) {
    case QNetworkReply::ContentNotFoundError:
    case QNetworkReply::ContentGoneError: return tr("No firmware information is available for this device.");
    case QNetworkReply::InternalServerError:
    case QNetworkReply::OperationNotImplementedError:
    case QNetworkReply::ServiceUnavailableError:
    case QNetworkReply::UnknownServerError:
        return tr("The update server cannot answer at the moment. Please try again later.");
    case QNetworkReply::SslHandshakeFailedError: return tr("The identity of the update server could not be verified.");
    case QNetworkReply::OperationCanceledError: return tr("The check was interrupted.");
    case QNetworkReply::ConnectionRefusedError:
    case QNetworkReply::RemoteHostClosedError:
    case QNetworkReply::HostNotFoundError:
    case QNetworkReply::TimeoutError:
    case QNetworkReply::TemporaryNetworkFailureError:
    case QNetworkReply::NetworkSessionFailedError:
    case QNetworkReply::UnknownNetworkError:
    case QNetworkReply::ProxyConnectionRefusedError:
    case QNetworkReply::ProxyConnectionClosedError:
    case QNetworkReply::ProxyNotFoundError:
    case QNetworkReply::ProxyTimeoutError:
    case QNetworkReply::UnknownProxyError:
        return tr("The update server cannot be reached. Please check the network connection.");
    default: return tr("The update server refused the request.");
    }
}

void UpgradeCenter::OnCheckReply(QNetworkReply* reply, int deviceIndex)
{
    // A reply cut off for its size is closed already.
    const QByteArray body = reply->isOpen() ? reply->readAll() : QByteArray();
    const QNetworkReply::NetworkError error = reply->error();
    const QString errorText = reply->errorString();
    reply->deleteLater();
    checkReply.clear();

    const std::shared_ptr<DeviceFirmwareInfo> info = GetFirmwareInfo(deviceIndex);
    if (info)
        info->SetDownloadState(0);
    const QString deviceId = DeviceMgr::Instance()->GetDeviceId(deviceIndex);
    bool offerDownload = false;
    bool tell = true;
    QString text;
    if (const QString refusal = GuardedReplyRefusal(reply); !refusal.isEmpty()) {
        LOG(ERROR) << "Firmware check for " << deviceId << " refused: " << refusal;
        // A server that holds the connection and says nothing is one that cannot be reached.
        text = tr("Failed to check for firmware updates: %1")
                   .arg(CheckFailureReason(ReplyStalled(reply) ? QNetworkReply::TimeoutError
                                                               : QNetworkReply::OperationCanceledError));
    } else if (error != QNetworkReply::NoError) {
        LOG(ERROR) << "Firmware check for " << deviceId << " failed: " << errorText;
        text = tr("Failed to check for firmware updates: %1").arg(CheckFailureReason(error));
    } else if (const QString rejection = FirmwareReplyRejection(body, deviceId, Updater::Instance()->GetServerUrl());
               !rejection.isEmpty()) {
        LOG(ERROR) << "Firmware information for " << deviceId << " refused: " << rejection;
        text = tr("Failed to parse firmware information: %1").arg(deviceId);
    } else {
        const QString folder = DeviceFolder(deviceIndex);
        EnsureDirExists(folder);
        const QString path = folder + QStringLiteral("/files.json");
        // Written whole: a crash or a full disk never leaves a torn description behind.
        if (QString writeError; !platform::WriteFileAtomically(path, body, 0600, &writeError)) {
            LOG(ERROR) << "Failed to write firmware description file: " << writeError;
            tell = false;
        } else {
            ReloadFirmwareInfo(deviceIndex);
            text = tr("Check finished");
            offerDownload = info && info->GetPackageState() == 1;
        }
    }
    SetBusyState(0);
    if (!tell)
        return;
    // The box waits until this network handler has returned.
    ShowLater([this, text, offerDownload, deviceIndex] {
        if (!offerDownload) {
            ACMessageBox::ShowModal(tr("Upgrade"), text, tr("OK"), QString(), 0, 1);
            return;
        }
        if (ACMessageBox::ShowModal(tr("Upgrade"), text, tr("Download now"), tr("Later"), 0, 1) == 2)
            DownLoadFirmware(deviceIndex);
    });
}

void UpgradeCenter::ReloadFirmwareInfo(int deviceIndex)
{
    if (deviceIndex >= 0) {
        LoadFirmwareInfo(deviceIndex);
        return;
    }
    for (int i = 0; i < DeviceMgr::Instance()->GetDeviceCount(); ++i)
        LoadFirmwareInfo(i);
}

void UpgradeCenter::LoadFirmwareInfo(int deviceIndex)
{
    const auto rec = DeviceMgr::Instance()->GetDevice(deviceIndex);
    if (!rec || !rec->connecter)
        return;
    if (!rec->support_dongle_firmware_upgrade_by_jl_disk && !rec->support_device_firmware_upgrade_by_jl_disk
        && !rec->support_dongle_firmware_upgrade_by_jl_backup && !rec->support_device_firmware_upgrade_by_jl_backup
        && !rec->support_double_firmware_upgrade_by_jl_backup)
        return;
    std::shared_ptr<DeviceFirmwareInfo>& info = firmwareRecords[deviceIndex];
    if (!info) {
        info = std::make_shared<DeviceFirmwareInfo>();
        info->deviceIndex = deviceIndex;
    }
    info->SetPackageState(0);
    info->device.SetState(0);
    info->dongle.SetState(0);
    info->device_delta.SetState(0);

    const QString folder = DeviceFolder(deviceIndex);
    // Stored from a server answer, so within that bound; from the kept data folder, never waited on.
    const QString path = folder + QStringLiteral("/files.json");
    const platform::FileRead description = platform::ReadRegularFile(path, DownloadHelper::MemoryLimitBytes());
    if (!description.ok()) {
        if (description.result != platform::FileRead::Missing)
            LOG(ERROR) << "Firmware description not read: " << path << ": " << description.error;
        return;
    }
    const QJsonDocument doc = QJsonDocument::fromJson(description.bytes);
    const QJsonValue value = doc.object().value(rec->id);
    if (!doc.isObject() || !value.isObject())
        return;
    const QJsonObject entry = value.toObject();
    const QJsonValue url = entry.value(QStringLiteral("url"));
    const QJsonValue md5 = entry.value(QStringLiteral("md5"));
    if (!url.isString() || url.toString().isEmpty() || !md5.isString() || md5.toString().isEmpty())
        return;
    info->packageMd5 = md5.toString();
    info->packageUrl = url.toString();
    info->SetPackageState(1);
    const bool read = ReadFirmwareFileInfo(folder, entry, QStringLiteral("device"), info->device)
                      && ReadFirmwareFileInfo(folder, entry, QStringLiteral("dongle"), info->dongle)
                      && ReadFirmwareFileInfo(folder, entry, QStringLiteral("device_delta"), info->device_delta);
    if (read && (info->device.GetState() == 2 || !rec->support_device_firmware_upgrade_by_jl_disk)
        && (info->dongle.GetState() == 2 || !rec->support_dongle_firmware_upgrade_by_jl_disk)
        && (info->device_delta.GetState() == 2 || !rec->support_double_firmware_upgrade_by_jl_backup))
        info->SetPackageState(2);
}

bool UpgradeCenter::ReadFirmwareFileInfo(const QString& folder, const QJsonObject& entry, const QString& key,
                                         FirmwareFileInfo& file)
{
    const QJsonValue value = entry.value(key);
    if (!value.isObject())
        return true;
    const QJsonObject object = value.toObject();
    const QJsonValue version = object.value(QStringLiteral("version"));
    const QJsonValue md5 = object.value(QStringLiteral("md5"));
    const QJsonValue filename = object.value(QStringLiteral("filename"));
    if (!version.isString() || version.toString().isEmpty() || !md5.isString() || md5.toString().isEmpty()
        || !filename.isString() || filename.toString().isEmpty())
        return false;
    // The file is flashed from here: it must be a name inside the device's folder.
    if (!IsPlainFileName(filename.toString())) {
        LOG(ERROR) << "Firmware file name refused: " << filename.toString();
        return false;
    }
    file.version = version.toString();
    file.md5 = md5.toString();
    file.filename = filename.toString();
    file.SetState(1);
    const QString path = folder + QStringLiteral("/") + file.filename;
    if (platform::EntryExists(path)
        && GetFileMd5(path, kMaxFirmwareFileBytes).compare(file.md5, Qt::CaseInsensitive) == 0)
        file.SetState(2);
    return true;
}

bool UpgradeCenter::DownLoadFirmware(int deviceIndex)
{
    const std::shared_ptr<DeviceFirmwareInfo> info = GetFirmwareInfo(deviceIndex);
    if (!info)
        return false;
    if (info->GetPackageState() == 2)
        return true;
    if (CheckBusy(true) != 0)
        return false;
    if (downloader->IsDownloading()) {
        LOG(ERROR) << "Firmware download is already in progress.";
        return false;
    }
    const QString deviceId = DeviceMgr::Instance()->GetDeviceId(deviceIndex);
    downloader->setProperty("device_index", deviceIndex);
    // Flashed into the device: only from an https address (a local development server excepted).
    if (const QString why = CodeUrlRefusal(QUrl(info->packageUrl), Updater::Instance()->GetServerUrl());
        !why.isEmpty()) {
        LOG(ERROR) << "Failed to start downloading firmware for device: " << deviceId << ": " << why;
        info->SetDownloadState(3);
        TellLater(tr("Download Error"),
                  tr("Firmware file broken for device %1").arg(DeviceMgr::Instance()->GetDisplayName(deviceIndex)), 1);
        return false;
    }
    if (!downloader->DownloadFile(info->packageUrl, deviceId + QStringLiteral(".zip"),
                                  DeviceFolder(deviceIndex) + QStringLiteral("/"))) {
        LOG(ERROR) << "Failed to start downloading firmware for device: " << deviceId;
        return false;
    }
    info->SetDownloadState(2);
    SetBusyState(3);
    return true;
}

void UpgradeCenter::OnDownloadProgress(qint64 bytesReceived, qint64 bytesTotal)
{
    if (bytesTotal <= 0)
        return;
    if (const std::shared_ptr<DeviceFirmwareInfo> info = GetFirmwareInfo(downloader->property("device_index").toInt()))
        info->SetProgress(static_cast<int>(bytesReceived * 100 / bytesTotal));
}

void UpgradeCenter::OnDownloadTaskEnded()
{
    const int deviceIndex = downloader->property("device_index").toInt();
    const std::shared_ptr<DeviceFirmwareInfo> info = GetFirmwareInfo(deviceIndex);
    if (!info)
        return;
    if (downloadCancelled) {
        // Stopped on purpose (the program ends): nothing to tell, the package can be fetched again.
        info->SetDownloadState(0);
        SetBusyState(0);
        return;
    }
    const QString path = downloader->GetFilePath();
    // GetFileMd5 gives lower case; the server's digest may be upper case.
    const bool good
        = downloader->IsSucceeded() && platform::EntryExists(path)
          && GetFileMd5(path, DownloadHelper::FileLimitBytes()).compare(info->packageMd5, Qt::CaseInsensitive) == 0;
    if (good) {
        UpzipFirmwareFile(deviceIndex, path);
    } else {
        LOG(ERROR) << "Firmware package of " << DeviceMgr::Instance()->GetDeviceId(deviceIndex)
                   << " is missing or does not match its MD5 " << info->packageMd5;
        info->SetDownloadState(3);
        TellLater(tr("Download Error"),
                  tr("Firmware file broken for device %1").arg(DeviceMgr::Instance()->GetDisplayName(deviceIndex)), 1);
    }
    SetBusyState(0);
}

void UpgradeCenter::OnDownloadError(DownloadError, const QString& text)
{
    const int deviceIndex = downloader->property("device_index").toInt();
    TellLater(tr("Download Error"),
              tr("An error occurred while downloading firmware for device %1: %2")
                  .arg(DeviceMgr::Instance()->GetDisplayName(deviceIndex), text),
              1);
}

void UpgradeCenter::UpzipFirmwareFile(int deviceIndex, const QString& zipPath)
{
    const QString dir = DeviceFolder(deviceIndex) + QStringLiteral("/");
    EnsureDirExists(dir);
    // The folder callback may be asked more than once: it hands out copies.
    unpacker->Unpack(
        zipPath, [dir] { return QString(dir); },
        [this, deviceIndex](PackageUnpacker::Result result) {
            const std::shared_ptr<DeviceFirmwareInfo> info = GetFirmwareInfo(deviceIndex);
            if (!info)
                return;
            if (result != PackageUnpacker::kUnpacked) {
                info->SetDownloadState(3);
                return;
            }
            ReloadFirmwareInfo(deviceIndex);
            info->SetDownloadState(info->GetPackageState() == 2 ? 0 : 3);
        });
}
