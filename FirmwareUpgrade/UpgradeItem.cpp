#include "FirmwareUpgrade/UpgradeItem.h"

#include "DeviceConnecter/DeviceConnecter.h"
#include "FirmwareUpgrade/DeviceFirmwareInfo.h"
#include "FirmwareUpgrade/UpgradeCenter.h"
#include "common/Log.h"
#include "common/ProcessPaths.h"
#include "common/SystemHelpers.h"
#include "registry/DeviceMgr.h"
#include "widgets/ACMessageBox.h"
#include "widgets/ACProgressBar.h"
#include "widgets/TipButton.h"

#include <QApplication>
#include <QLabel>
#include <QSettings>
#include <QWidget>

#include <algorithm>
#include <chrono>
#include <utility>

std::atomic<UpgradeItem*> g_upgradingItem{nullptr};

namespace {

const char* const kButtonStyle
    = "QPushButton{border-width: 5px 5px 5px 5px;border-image:url(:/ARVELOConnect/border_eq_btn) 5 5 5 5 stretch "
      "stretch;font-size:14px;color:#FFFFFF;}"
      "QPushButton:hover{border-image:url(:/ARVELOConnect/border_eq_btn_hover) 5 5 5 5 stretch stretch;}"
      "QPushButton:pressed{border-image:url(:/ARVELOConnect/border_eq_btn_hover) 5 5 5 5 stretch stretch;}"
      "QPushButton:disabled{border-image:url(:/ARVELOConnect/border_eq_btn_disable) 5 5 5 5 stretch "
      "stretch;color:#888888;}";

std::shared_ptr<DeviceMgr::DeviceIdInfo> Record(int deviceIndex)
{
    return DeviceMgr::Instance()->GetDevice(deviceIndex);
}

DeviceConnecter* Connecter(int deviceIndex) { return Record(deviceIndex)->connecter.get(); }

TipButton* MakeButton(QWidget* parent, const char* name, int x)
{
    auto* button = new TipButton(parent);
    button->setObjectName(QLatin1String(name));
    button->setFixedSize(120, 40);
    button->move(x, 10);
    button->setStyleSheet(QLatin1String(kButtonStyle));
    return button;
}

} // namespace

UpgradeItem::UpgradeItem(UpgradeCenter* center, int deviceIndex, int module)
    : center(center)
    , module(module)
    , deviceIndex(deviceIndex)
{
    if (DeviceConnecter* connecter = Connecter(deviceIndex)) {
        vid = module == 1 ? connecter->GetWiredVid() : connecter->GetWirelessVid();
        pid = module == 1 ? connecter->GetWiredPid() : connecter->GetWirelessPid();
    }

    DeviceMgr* devices = DeviceMgr::Instance();
    connect(devices, &DeviceMgr::firmwareVersionUpdate, this, [this](int index) {
        if (index == this->deviceIndex)
            UpdateCurrentVersions();
    });
    connect(devices, &DeviceMgr::deviceOnlineChanged, this, [this](int index) {
        if (index != this->deviceIndex)
            return;
        UpdateCurrentVersions();
        emit dataChanged();
    });
    connect(devices, &DeviceMgr::deviceConnectedChanged, this, [this](int index, DeviceConnectState) {
        if (index == this->deviceIndex)
            UpdateCurrentVersions();
    });
    if (const std::shared_ptr<DeviceFirmwareInfo> info = FirmwareInfo()) {
        connect(info.get(), &DeviceFirmwareInfo::dataChanged, this, [this] {
            UpdateNewVersions();
            emit dataChanged();
        });
    }
    connect(
        this, &UpgradeItem::upgradeProgress_thread, this,
        [this](int value) {
            progress = value;
            emit dataChanged();
        },
        Qt::QueuedConnection);

    const bool dongleFailed = (module == 0 || module == 2) && ReadMarker(true);
    const bool deviceFailed = (module == 1 || module == 2) && ReadMarker(false);
    state = dongleFailed || deviceFailed ? 3 : 1;
    UpdateNewVersions();
    // The upgrade page is made when first shown: the device may have told its versions before.
    UpdateCurrentVersions();
}

UpgradeItem::~UpgradeItem() { StopAndJoin(); }

void UpgradeItem::JoinUpgradeThread()
{
    if (worker.joinable())
        worker.join();
    UpgradeItem* self = this;
    g_upgradingItem.compare_exchange_strong(self, nullptr);
}

void UpgradeItem::StartWorker(std::function<void(std::stop_token)> body)
{
    if (worker.joinable())
        worker.join();
    auto running = std::make_shared<std::atomic<bool>>(true);
    workerRunning = running;
    worker = std::jthread([this, body = std::move(body), running](std::stop_token stop) {
        body(std::move(stop));
        running->store(false);
        // The row outlives its worker (its destructor joins it).
        emit workerEnded();
    });
}

void UpgradeItem::StopAfterTheWrite() { worker.request_stop(); }

bool UpgradeItem::MayStart(const QString& failedText)
{
    // A worker of an earlier run shares the row's images and records: never two at once.
    if (IsWorkerRunning()) {
        LOG(WARNING) << "Upgrade: the previous upgrade of device " << deviceIndex << " is still ending";
        return false;
    }
    if (state == 2 || center->CheckBusy(true) != 0)
        return false;
    if (state != 3 && center->HasFailedUpgrade()) {
        ACMessageBox::ShowModal(tr("Upgrade"), failedText, tr("OK"), QString(), 0, 1);
        return false;
    }
    return true;
}

void UpgradeItem::FinishResult(bool succeeded)
{
    SetFailureMarkers(!succeeded);
    progress = 0;
    // A worker that is still ending stays attached (and keeps the page from quitting) until it
    // has returned; one that has ended is joined now.
    if (!IsWorkerRunning())
        JoinUpgradeThread();
    center->SetBusyState(0);
    emit dataChanged();
}

void UpgradeItem::StopAndJoin()
{
    worker.request_stop();
    JoinUpgradeThread();
}

void UpgradeItem::PauseFor(int ms, const std::stop_token& stop)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (!stop.stop_requested() && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(std::min(ms, 20)));
}

std::shared_ptr<DeviceFirmwareInfo> UpgradeItem::FirmwareInfo() const
{
    return center ? center->GetFirmwareInfo(deviceIndex) : nullptr;
}

QString UpgradeItem::FailureMarkerKey(const QString& deviceId, bool dongle)
{
    return QStringLiteral("upgrade_failed_%1_%2")
        .arg(deviceId, dongle ? QStringLiteral("dongle") : QStringLiteral("device"));
}

bool UpgradeItem::ReadMarker(bool dongle) const
{
    return g_settings && g_settings->value(FailureMarkerKey(Record(deviceIndex)->id, dongle), false).toBool();
}

bool UpgradeItem::ClearMarker(bool dongle)
{
    if (!ReadMarker(dongle))
        return false;
    g_settings->setValue(FailureMarkerKey(Record(deviceIndex)->id, dongle), false);
    return true;
}

void UpgradeItem::SetFailureMarkers(bool failed)
{
    if (!g_settings)
        return;
    const QString id = Record(deviceIndex)->id;
    if (module == 0 || module == 2)
        g_settings->setValue(FailureMarkerKey(id, true), failed);
    if (module == 1 || module == 2)
        g_settings->setValue(FailureMarkerKey(id, false), failed);
}

UpgradeItem::GoneWatch::GoneWatch(UpgradeItem* row)
{
    connection = connect(DeviceMgr::Instance(), &DeviceMgr::deviceOnlineChanged, row, [this, row](int index) {
        if (index != row->deviceIndex || gone || row->ModuleOnline())
            return;
        gone = true;
        LOG(INFO) << "Upgrade: device " << index << " went away while its question was open";
        if (auto* box = qobject_cast<ACMessageBox*>(QApplication::activeModalWidget()))
            box->done(0);
    });
}

UpgradeItem::GoneWatch::~GoneWatch() { disconnect(connection); }

bool UpgradeItem::ModuleOnline() const
{
    DeviceConnecter* connecter = Connecter(deviceIndex);
    if (!connecter)
        return false;
    return module == 1 ? connecter->IsWiredOnline() : connecter->IsWirelessOnline();
}

void UpgradeItem::SetState(int value)
{
    if (state == value)
        return;
    state = value;
    emit dataChanged();
}

void UpgradeItem::UpdateCurrentVersions()
{
    DeviceConnecter* connecter = Connecter(deviceIndex);
    if (!connecter)
        return;
    const QPoint now(connecter->GetDongleFirmwareVersion(), connecter->GetDeviceFirmwareVersion());
    if (now.x() != 0)
        lastDongleVersion.store(now.x());
    if (now.y() != 0)
        lastDeviceVersion.store(now.y());
    if (now == currentVersions)
        return;
    currentVersions = now;
    CheckUpgradeCompleted();
    emit dataChanged();
}

void UpgradeItem::UpdateNewVersions()
{
    const std::shared_ptr<DeviceFirmwareInfo> info = FirmwareInfo();
    if (!info)
        return;
    int deviceVersion = VersionStringToInt(info->device.version);
    if (deviceVersion == 0)
        deviceVersion = VersionStringToInt(info->device_delta.version);
    const QPoint offered(VersionStringToInt(info->dongle.version), deviceVersion);
    if (offered == newVersions)
        return;
    newVersions = offered;
    CheckUpgradeCompleted();
}

void UpgradeItem::CheckUpgradeCompleted()
{
    // A version the device or the package does not give (0) never confirms anything.
    const bool dongleDone = currentVersions.x() != 0 && currentVersions.x() == newVersions.x();
    const bool deviceDone = currentVersions.y() != 0 && currentVersions.y() == newVersions.y();
    const bool confirmed = (module == 0 && dongleDone) || (module == 1 && deviceDone)
                           || (module == 2 && dongleDone && deviceDone);
    if (!confirmed)
        return;
    bool cleared = false;
    if (module == 0 || module == 2)
        cleared |= ClearMarker(true);
    if (module == 1 || module == 2)
        cleared |= ClearMarker(false);
    if (cleared)
        SetState(1);
}

bool UpgradeItem::IsCombined() const
{
    return module == 2 || (module == 0 && Record(deviceIndex)->support_device_firmware_upgrade_by_jl_disk);
}

QString UpgradeItem::GetModuleName()
{
    if (IsCombined())
        return tr("Dongle & Strelvo Device");
    if (module == 0)
        return tr("Dongle");
    if (module == 1)
        return tr("Strelvo Device");
    return tr("Unknown");
}

QString UpgradeItem::GetCurrentVersionText()
{
    if (IsCombined())
        return QStringLiteral("%1 / %2").arg(VersionIntToString(currentVersions.x()),
                                             VersionIntToString(currentVersions.y()));
    if (module == 0)
        return VersionIntToString(currentVersions.x());
    if (module == 1)
        return VersionIntToString(currentVersions.y());
    return tr("Unknown");
}

QString UpgradeItem::GetNewVersionText()
{
    if (IsCombined())
        return QStringLiteral("%1 / %2").arg(VersionIntToString(newVersions.x()), VersionIntToString(newVersions.y()));
    if (module == 0)
        return VersionIntToString(newVersions.x());
    if (module == 1)
        return VersionIntToString(newVersions.y());
    return tr("Unknown");
}

bool UpgradeItem::IsShown()
{
    if (state == 2 || state == 3)
        return true;
    const auto rec = Record(deviceIndex);
    DeviceConnecter* connecter = rec->connecter.get();
    if (!connecter)
        return false;
    if (rec->support_double_firmware_upgrade_by_jl_backup
        || (rec->support_device_firmware_upgrade_by_jl_disk && rec->support_dongle_firmware_upgrade_by_jl_disk)) {
        if (connecter->IsWirelessOnline())
            return module == 0 || module == 2;
        if (connecter->IsWiredOnline())
            return module == 1;
        return false;
    }
    if (rec->support_device_firmware_upgrade_by_jl_disk)
        return connecter->IsWiredOnline();
    if (rec->support_dongle_firmware_upgrade_by_jl_disk)
        return connecter->IsWirelessOnline();
    return false;
}

QWidget* UpgradeItem::CreateWidget()
{
    auto* widget = new QWidget;
    widget->setFixedSize(350, 60);
    cell = widget;
    checkButton = MakeButton(widget, "checkButton", 0);
    downloadButton = MakeButton(widget, "downloadButton", 125);
    upgradeButton = MakeButton(widget, "upgradeButton", 125);
    progressBar = new ACProgressBar(widget, QColor(0x1C3F3F));
    progressBar->setObjectName(QStringLiteral("progressBar"));
    progressBar->setFixedSize(120, 10);
    progressBar->move(125, 25);
    progressBar->setTextVisible(false);
    progressBar->setRange(0, 100);
    progressBar->setValue(progress);
    statusLabel = new QLabel(widget);
    statusLabel->setObjectName(QStringLiteral("statusLabel"));
    statusLabel->setStyleSheet(QStringLiteral("QLabel{font-size:14px;color:#FF0000;}"));
    statusLabel->setFixedSize(120, 40);
    statusLabel->move(250, 10);

    connect(checkButton, &QPushButton::clicked, this, [this] { center->CheckNewFirmwares(deviceIndex); });
    connect(downloadButton, &QPushButton::clicked, this, [this] { center->DownLoadFirmware(deviceIndex); });
    connect(upgradeButton, &QPushButton::clicked, this, [this] {
        if (center->CheckBusy(true) != 0)
            return;
        if (StartUpgrade())
            center->SetBusyState(1);
    });
    connect(this, &UpgradeItem::dataChanged, widget, [this] { RefreshWidget(); });
    connect(center, &UpgradeCenter::languageChanged, widget, [this] { RetranslateWidget(); });
    RetranslateWidget();
    RefreshWidget();
    return widget;
}

void UpgradeItem::RefreshWidget()
{
    const std::shared_ptr<DeviceFirmwareInfo> info = FirmwareInfo();
    if (!cell || !info)
        return;
    const bool showProgress = state == 2 || info->GetDownloadState() == 2;
    progressBar->setVisible(showProgress);
    progressBar->setValue(state == 2 ? progress : info->GetProgress());

    const int packageState = info->GetPackageState();
    downloadButton->setVisible(packageState == 1 && !showProgress);
    downloadButton->setEnabled(packageState == 1);

    upgradeButton->setVisible(packageState == 2 && !showProgress);
    bool newer = false;
    if (IsCombined())
        newer = currentVersions.x() < newVersions.x() || currentVersions.y() < newVersions.y();
    else if (module == 0)
        newer = currentVersions.x() < newVersions.x();
    else if (module == 1)
        newer = currentVersions.y() < newVersions.y();
    upgradeButton->setEnabled(newer);

    ShowStatus();
}

void UpgradeItem::ShowStatus()
{
    // A check waits on the server for up to the transfer bound: the row says so meanwhile.
    const std::shared_ptr<DeviceFirmwareInfo> info = FirmwareInfo();
    const bool checking = state != 3 && info && info->GetDownloadState() == 1;
    const QString style = checking ? QStringLiteral("QLabel{font-size:14px;color:#ACACAC;}")
                                   : QStringLiteral("QLabel{font-size:14px;color:#FF0000;}");
    if (statusLabel->styleSheet() != style) // refreshed at every progress step: restyled only on a change
        statusLabel->setStyleSheet(style);
    statusLabel->setText(state == 3 ? tr("Failed") : checking ? tr("Checking…") : QString());
    // Why a row still says so: its upgrade ended badly or was cut short, and the module has not
    // reported the version it brings since.
    statusLabel->setToolTip(state == 3 ? tr("The last upgrade was not confirmed: the module reports %1, the upgrade "
                                            "brings %2. Start the upgrade again.")
                                             .arg(GetCurrentVersionText(), GetNewVersionText())
                                       : QString());
}

void UpgradeItem::RetranslateWidget()
{
    if (!cell)
        return;
    checkButton->SetText(tr("Check Update"));
    downloadButton->SetText(tr("Download"));
    upgradeButton->SetText(tr("Start Upgrade"));
    ShowStatus();
}
