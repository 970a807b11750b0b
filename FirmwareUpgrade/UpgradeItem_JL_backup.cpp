#include "FirmwareUpgrade/UpgradeItem_JL_backup.h"

#include "DeviceConnecter/DeviceConnecter.h"
#include "FirmwareUpgrade/DeviceFirmwareInfo.h"
#include "FirmwareUpgrade/UpgradeCenter.h"
#include "common/Log.h"
#include "common/ServerEndpoints.h"
#include "platform/SafeFile.h"
#include "registry/DeviceMgr.h"
#include "shell/Updater.h"
#include "widgets/ACMessageBox.h"
#include "widgets/OpenInBrowser.h"

#include <QCryptographicHash>
#include <QUrl>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <utility>

namespace {

std::atomic<int> g_devicePauseMs{10000};

const char* ResultText(int code)
{
    switch (code) {
    case 0: return "升级成功";
    case 1: return "未检测到客户端设备";
    case 2: return "升级失败";
    case 3: return "客户端错误";
    case 4: return "不允许的操作";
    default: return "ERROR";
    }
}

UpgradeItem_JL_backup* Self(void* user) { return static_cast<UpgradeItem_JL_backup*>(user); }

} // namespace

int UpgradeItem_JL_backup::DevicePauseMs() { return g_devicePauseMs.load(); }
void UpgradeItem_JL_backup::SetDevicePauseMs(int ms) { g_devicePauseMs.store(ms); }

UpgradeItem_JL_backup::UpgradeItem_JL_backup(UpgradeCenter* center, int deviceIndex, int module)
    : UpgradeItem(center, deviceIndex, module)
{
    connect(this, &UpgradeItem::upgradeResult_thread, this, &UpgradeItem_JL_backup::OnUpgradeResult,
            Qt::QueuedConnection);
}

UpgradeItem_JL_backup::~UpgradeItem_JL_backup()
{
    // The worker uses this row's fields: it must end before they go.
    StopAndJoin();
}

bool UpgradeItem_JL_backup::StartUpgrade()
{
    if (!MayStart(tr("Please complete the upgrade that failed last time first.")))
        return false;
    const auto ok = [](const QString& text) {
        ACMessageBox::ShowModal(tr("Upgrade"), text, tr("OK"), QString(), 0, 1);
    };
    const auto rec = DeviceMgr::Instance()->GetDevice(GetDeviceIndex());
    DeviceConnecter* connecter = rec->connecter.get();
    if (!connecter || !connecter->IsConnected() || !connecter->IsWireless() || connecter->IsWiredOnline()) {
        ok(tr("Synchronous upgrade verification failed. Please connect your earbuds and try again."));
        return false;
    }
    // A question about a device that goes away while it is open closes unanswered.
    const GoneWatch watch(this);
    // An unknown level (-1) counts as low.
    const bool low = rec->hid_tws ? connecter->GetEarbudBatteryLevel1() < 20 || connecter->GetEarbudBatteryLevel2() < 20
                                  : !connecter->IsWiredOnline() && connecter->GetBatteryLevel() < 20;
    if (low) {
        ok(tr("Battery level is below 20%, upgrade cannot be performed. Please charge the device and try again."));
        return false;
    }
    needDeviceUpgrade = GetNewVersions().y() != GetCurrentVersions().y();
    needDongleUpgrade = GetNewVersions().x() != GetCurrentVersions().x();
    if (!needDeviceUpgrade && !needDongleUpgrade) {
        if (ACMessageBox::ShowModal(tr("Upgrade"),
                                    tr("The current version is already the latest, so upgrading is not recommended. "
                                       "Are you sure you want to force a firmware overwrite?"),
                                    tr("OK"), tr("Cancel"), 0, 2)
            != 2)
            return false;
        needDeviceUpgrade = needDongleUpgrade = true;
    }
    if (ACMessageBox::ShowModal(
            tr("Upgrade"),
            tr("Please plug the dongle into the USB port on the main panel of the computer to ensure stable "
               "communication.")
                + QStringLiteral("\n")
                + tr("Please update ARVELO to the latest version to ensure the safety of the firmware upgrade."),
            tr("Start Upgrade"), tr("Not ready yet"), 0, 1)
            != 2
        || watch.Gone() || !ModuleOnline())
        return false;

    const std::shared_ptr<DeviceFirmwareInfo> info = FirmwareInfo();
    const QString folder = center->DeviceFolder(GetDeviceIndex()) + QStringLiteral("/");
    if (!info || !LoadUpgradeFile(folder + info->device_delta.filename, folder + info->dongle.filename)) {
        LOG(WARNING) << "Upgrade: "
                     << "Load upgrade file error";
        ok(tr("Cannot load upgrade file."));
        return false;
    }
    // The images lie in a folder others may write: they must still be the verified ones.
    const auto matches = [](const QByteArray& image, const QString& md5) {
        return QString::fromLatin1(QCryptographicHash::hash(image, QCryptographicHash::Md5).toHex())
                   .compare(md5, Qt::CaseInsensitive)
               == 0;
    };
    if ((needDeviceUpgrade && !matches(deviceImage, info->device_delta.md5))
        || (needDongleUpgrade && !matches(receiverImage, info->dongle.md5))) {
        LOG(WARNING) << "Upgrade: "
                     << "firmware image of device " << rec->id << " no longer matches its MD5";
        ok(tr("Cannot load upgrade file."));
        return false;
    }

    onlineCallbacks = OnlineDeviceCallbacks{};
    onlineCallbacks.user = this;
    onlineCallbacks.unused1 = [](void*) {};
    onlineCallbacks.onResult = [](void* user, int count, const OnlineDeviceEntry* entries) {
        Self(user)->OnOnlineDevices(count, entries);
    };
    updateCallbacks = OtaCallbacks{};
    updateCallbacks.user = this;
    updateCallbacks.onStart = [](void*) {};
    updateCallbacks.onComplete = [](void* user) { Self(user)->DoComplete(); };
    updateCallbacks.unused3 = [](void*) {};
    updateCallbacks.onProgress = [](void* user, int value, int total) { Self(user)->DoProgress(value, total); };
    updateCallbacks.unused5 = [](void*) {};
    updateCallbacks.unused6 = [](void*) {};
    updateCallbacks.onError = [](void* user, int code, const char* text) { Self(user)->DoOnError(code, text); };
    m_upgrade_count = 0;
    deviceOtaOk = true;

    // The connecter belongs to the user-interface thread: its ids are taken here.
    Job job;
    job.vid = connecter->GetCurrentVid();
    job.pid = connecter->GetCurrentPid();
    job.pauseMs = DevicePauseMs();
    StartWorker([this, job](const std::stop_token& stop) { UpgradeThread(job, stop); });
    SetFailureMarkers(true);
    SetState(2);
    g_upgradingItem = this;
    emit dataChanged();
    return true;
}

bool UpgradeItem_JL_backup::LoadUpgradeFile(const QString& devicePath, const QString& receiverPath)
{
    // From the kept data folder: regular files within the bound, never waited on.
    platform::FileRead device = platform::ReadRegularFile(devicePath, kMaxFirmwareFileBytes);
    if (!device.ok()) {
        LOG(WARNING) << "File open failed(dev): " << devicePath << ": " << device.error;
        return false;
    }
    deviceImage = std::move(device.bytes);
    platform::FileRead receiver = platform::ReadRegularFile(receiverPath, kMaxFirmwareFileBytes);
    if (!receiver.ok()) {
        LOG(WARNING) << "File open failed(Dongle): " << receiverPath << ": " << receiver.error;
        return false;
    }
    receiverImage = std::move(receiver.bytes);
    return true;
}

void UpgradeItem_JL_backup::Report(int rst, const char* text)
{
    emit upgradeResult_thread(rst, QString::fromUtf8(text));
}

void UpgradeItem_JL_backup::UpgradeThread(const Job& job, const std::stop_token& stop)
{
    const int count = iterAllHidDevice(nullptr);
    std::vector<HidDeviceEntry> entries(static_cast<size_t>(std::max(count, 0)));
    const int filled = entries.empty() ? 0 : iterAllHidDevice(entries.data());
    // Four hexadecimal digits, as the interface paths write them.
    const std::string pattern = QStringLiteral("vid_%1&pid_%2")
                                    .arg(job.vid, 4, 16, QLatin1Char('0'))
                                    .arg(job.pid, 4, 16, QLatin1Char('0'))
                                    .toStdString();
    void* handle = nullptr;
    std::string path;
    for (int i = 0; i < filled; ++i) {
        const char* devicePath = entries[static_cast<size_t>(i)].devicePath;
        if (!devicePath || !std::strstr(devicePath, pattern.c_str()) || !std::strstr(devicePath, "mi_03"))
            continue;
        DestroyExecutorHandle(handle);
        handle = CreateExecutorHandle(devicePath);
        path = devicePath;
        if (handle) {
            read_online_device(handle, &onlineCallbacks);
            runAllTask(handle);
        }
    }
    DestroyDeviceInfo(entries.data(), filled);
    if (!handle) {
        LOG(WARNING) << "Upgrade: "
                     << "Load ota handle device fail";
        Report(1, "升级失败");
        return;
    }
    LOG(INFO) << "Upgrade: "
              << "Start upgrade process";

    // Success is told once, after every pass ended without an error; a failure the library
    // reported has had its box already and gets no second one.
    if (needDeviceUpgrade) {
        bool ran = false;
        bool completed = true;
        bool errorTold = false;
        int passesLeft = static_cast<int>(std::count_if(onlineDevices.begin(), onlineDevices.end(),
                                                        [](const OnlineDeviceEntry& e) { return e.kind == 3; }));
        int pass = 0;
        for (const OnlineDeviceEntry& entry : onlineDevices) {
            LOG(INFO) << "support_ota: " << static_cast<int>(entry.flag);
            if (entry.kind != 3)
                continue;
            ++pass;
            if (stop.stop_requested()) {
                LOG(WARNING) << "Upgrade: device pass " << pass << " skipped: the upgrade was stopped";
                continue;
            }
            LOG(INFO) << "start_ota_dev ";
            taskCompleted = taskFailed = false;
            ota_update_client(handle, entry.kind, reinterpret_cast<const uint8_t*>(deviceImage.constData()),
                              static_cast<int>(deviceImage.size()), 1, 1, &updateCallbacks);
            runAllTask(handle);
            completed = completed && taskCompleted && !taskFailed;
            errorTold = errorTold || taskFailed;
            if (stop.stop_requested())
                LOG(WARNING) << "Upgrade: device pass " << pass << ", under way when the upgrade was stopped, "
                             << (taskCompleted && !taskFailed ? "completed" : "failed");
            // Without a receiver image the last good pass is the whole upgrade: told before the
            // pause after it.
            if (--passesLeft == 0 && completed && deviceOtaOk && !needDongleUpgrade)
                Report(0, "升级成功");
            PauseFor(job.pauseMs, stop);
            ran = true;
        }
        if (!ran || !deviceOtaOk || !completed) {
            if (!ran)
                LOG(WARNING) << "Upgrade: "
                             << "Load dev ota channel fail";
            else
                LOG(WARNING) << "Upgrade: "
                             << "Load dev ota update fail";
            deviceOtaOk = true;
            if (!errorTold)
                Report(1, "固件升级失败");
            DestroyExecutorHandle(handle);
            return;
        }
    }

    if (needDongleUpgrade && stop.stop_requested())
        LOG(WARNING) << "Upgrade: receiver pass skipped: the upgrade was stopped";
    if (needDongleUpgrade && !stop.stop_requested()) {
        uint8_t fallback = 0;
        LOG(INFO) << "start_ota_dongle ";
        const auto started = std::chrono::steady_clock::now();
        taskCompleted = taskFailed = false;
        const auto* image = reinterpret_cast<const uint8_t*>(receiverImage.constData());
        const int size = static_cast<int>(receiverImage.size());
        ota_update_dongle(handle, 2, image, size, 1, 1, &updateCallbacks, &fallback);
        runAllTask(handle);
        LOG(INFO)
            << "ota_update_dongle elapsed time: "
            << std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started).count()
            << " ms";
        if (fallback == 1 && !taskFailed) {
            // The receiver restarted into its loader: the rest goes to a new handle on the same path.
            DestroyExecutorHandle(handle);
            handle = CreateExecutorHandle(path.c_str());
            if (handle) {
                taskCompleted = false; // the short procedure finishes the update, or does not
                ota_update_dongle_single_post(handle, 2, image, size, 0, &updateCallbacks);
                runAllTask(handle);
            } else {
                LOG(WARNING) << "Upgrade: "
                             << "cannot open the receiver again after its loader pass";
            }
        }
        // Judged by the library's own outcome, never by how long it took. A completion followed
        // by an error (a loader pass ending in status 0 or 9) is a failure.
        if (!taskCompleted && !taskFailed) {
            LOG(WARNING) << "Upgrade: "
                         << "ota_dongle update fail";
            Report(1, "Dongle升级失败");
        } else if (taskCompleted && !taskFailed) {
            Report(0, "升级成功");
        }
        if (stop.stop_requested())
            LOG(WARNING) << "Upgrade: receiver pass, under way when the upgrade was stopped, "
                         << (taskCompleted && !taskFailed ? "completed" : "failed");
    }
    LOG(INFO) << "Upgrade: "
              << "Finish upgrade process: ";
    DestroyExecutorHandle(handle);
}

void UpgradeItem_JL_backup::OnOnlineDevices(int count, const OnlineDeviceEntry* entries)
{
    onlineDevices.clear();
    for (int i = 0; i < count && entries; ++i) {
        OnlineDeviceEntry copy = entries[i];
        copy.name[sizeof copy.name - 1] = '\0';
        onlineDevices.push_back(copy);
    }
}

void UpgradeItem_JL_backup::DoProgress(int value, int) { emit upgradeProgress_thread(value); }

void UpgradeItem_JL_backup::DoComplete()
{
    // Only noted: the library may still report an error after it (the worker tells the result).
    taskCompleted = true;
    if (needDeviceUpgrade && needDongleUpgrade) {
        ++m_upgrade_count;
        LOG(INFO) << "m_upgrade_count" << m_upgrade_count;
        if (m_upgrade_count >= 2)
            m_upgrade_count = 0;
    }
}

void UpgradeItem_JL_backup::DoOnError(int code, const char* text)
{
    LOG(INFO) << "ERROR: " << code << "  " << (text ? text : "");
    taskFailed = true;
    if (code != 0)
        deviceOtaOk = false;
    m_upgrade_count = 0;
    Report(code, ResultText(code));
}

void UpgradeItem_JL_backup::OnUpgradeResult(int rst, const QString& resultStr)
{
    const auto rec = DeviceMgr::Instance()->GetDevice(GetDeviceIndex());
    if (rst != 0) {
        SetState(3);
        const QString text = tr("Upgrade failed") + QStringLiteral("[%1]").arg(rst) + QStringLiteral(": ") + resultStr;
        // The result comes from the worker, maybe while another box is open: the question waits its turn.
        ACMessageBox::Ask(tr("Upgrade"), text, tr("OK"), tr("Help"), 4, 1, nullptr, [](int answer) {
            if (answer == 1)
                OpenInBrowser(QUrl(Updater::Instance()->GetServerUrl() + QLatin1String(endpoints::kUpgradeHelp)));
        });
    } else {
        SetState(4);
        // The two sentences with the space the language puts between them (none in Chinese).
        ACMessageBox::ShowModal(tr("Upgrade"),
                                tr("%1 %2", "result, then the advice after it")
                                    .arg(tr("Update complete,"),
                                         rec->category != 0 ? tr("Manually restart speaker for optimal experience.")
                                                            : tr("Manually restart earbuds for optimal experience.")),
                                tr("OK"), QString(), 0, 1);
    }
    FinishResult(rst == 0);
}
