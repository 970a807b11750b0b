#include "FirmwareUpgrade/UpgradeCenter.h"

#include "DeviceConnecter/DeviceConnecter.h"
#include "FirmwareUpgrade/DeviceFirmwareInfo.h"
#include "FirmwareUpgrade/PairItem.h"
#include "FirmwareUpgrade/UpgradeItem_JL_backup.h"
#include "FirmwareUpgrade/UpgradeItem_JL_disk.h"
#include "FirmwareUpgrade/UpgradeTables.h"
#include "common/Log.h"
#include "common/PrivateFiles.h"
#include "common/ProcessPaths.h"
#include "common/SystemHelpers.h"
#include "registry/DeviceMgr.h"
#include "registry/PackageUnpacker.h"
#include "shell/Updater.h"
#include "widgets/ACMessageBox.h"
#include "widgets/BoxQueue.h"

#include <QDir>
#include <QEvent>
#include <QFile>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QVBoxLayout>

#include <utility>

QMap<QString, ExpectedFirmwareVersion> g_expectedFirmwareVersions;

namespace {

const char* const kTableStyle
    = "QTableView { border:none;outline:none;background:#171717; color:#FFFFFF;font:14px;padding-left:20px;}"
      "QTableView::item { outline: none;border:none;}QTableView::item:hover { background-color: #171717; }"
      "QHeaderView { background-color: #171717;color: #FFFFFF; font-size: 18px; border:none;outline:none; "
      "padding-top:5px;}QHeaderView::section{outline:none;border:none;background-color:#171717;}";
const char* const kCaptionStyle = "QLabel{font-size:24px;font-weight:medium;color:white;}";

void StyleTable(QTableView* table)
{
    table->setStyleSheet(QLatin1String(kTableStyle));
    table->verticalHeader()->setVisible(false);
    table->setShowGrid(false);
    table->setSelectionMode(QAbstractItemView::NoSelection);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft);
    table->verticalHeader()->setDefaultSectionSize(60);
    table->setWordWrap(true);
}

int GetTableContentHeight(QTableView* table)
{
    const QHeaderView* rows = table->verticalHeader();
    int height = 0;
    for (int i = 0; i < rows->count(); ++i) {
        if (!rows->isSectionHidden(i))
            height += rows->sectionSize(i);
    }
    if (!table->horizontalScrollBar()->isHidden())
        height += table->horizontalScrollBar()->height();
    if (!table->horizontalHeader()->isHidden())
        height += table->horizontalHeader()->height();
    return height;
}

} // namespace

UpgradeCenter::UpgradeCenter(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("UpgradeCenter"));
    // The user's own folder (a refused run's own), not the shared data root: the images and the
    // digests they are checked with (files.json, the server's answer) must be what this user's
    // program fetched.
    firmwareFolder = g_packageDataDir + QStringLiteral("/firmwareupgrade");
    if (QString why; !MakeFolderPrivate(firmwareFolder, &why))
        LOG(WARNING) << "Cannot make the firmware folder private: " << firmwareFolder << ": " << why;
    BuildLayout();

    downloader = new DownloadHelper(this, Updater::Instance()->GetNetworkManager());
    unpacker = new PackageUnpacker("firmware", this);
    connect(downloader, &DownloadHelper::downloadProgress, this, &UpgradeCenter::OnDownloadProgress);
    connect(downloader, &DownloadHelper::downloadTaskEnded, this, &UpgradeCenter::OnDownloadTaskEnded);
    connect(downloader, &DownloadHelper::errorOccurred, this, &UpgradeCenter::OnDownloadError);

    // Missing or unusable: no upgrade may skip its drive check.
    QFile skipFile(QDir(DeviceMgr::ProgramFolder()).filePath(QStringLiteral("skip_verify_upgrade_items.json")));
    if (skipFile.open(QIODevice::ReadOnly)) {
        QJsonParseError error{};
        const QJsonDocument doc = QJsonDocument::fromJson(skipFile.readAll(), &error);
        if (error.error == QJsonParseError::NoError && doc.isObject()
            && doc.object().value(QStringLiteral("skip_verify_items")).isArray())
            skipList = doc.object().value(QStringLiteral("skip_verify_items")).toArray();
    }

    ReloadFirmwareInfo(-1);
    CreateRows();
    RetranslateUi();
    LoadExpectedVersions();
}

UpgradeCenter::~UpgradeCenter()
{
    downloader->disconnect(this);
    downloader->AbortDownload();
    if (checkReply) {
        checkReply->disconnect(this);
        checkReply->abort();
        checkReply->deleteLater();
    }
    delete unpacker; // kills what still runs, unreported
    // The rows go first, each waiting for its worker, while everything a worker reads still exists.
    delete upgradeTable;
    delete pairTable;
    UpgradeItem_JL_disk::UnloadSdk();
}

void UpgradeCenter::BuildLayout()
{
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);

    auto* top = new QHBoxLayout;
    top->setContentsMargins(0, 0, 0, 0);
    top->setSpacing(0);
    top->addSpacing(20);
    auto* back = new QPushButton(this);
    back->setObjectName(QStringLiteral("returnButton"));
    back->setFixedSize(50, 50);
    back->setStyleSheet(QStringLiteral("QPushButton{border-image:url(:/ARVELOConnect/return);}"
                                       "QPushButton:hover{border-image:url(:/ARVELOConnect/return_hover);}"
                                       "QPushButton:pressed{border-image:url(:/ARVELOConnect/return_pressed);}"));
    connect(back, &QPushButton::clicked, this, &UpgradeCenter::hideSelf);
    top->addWidget(back, 0, Qt::AlignVCenter);
    top->addSpacing(50);
    titleLabel = new QLabel(this);
    titleLabel->setFixedHeight(90);
    titleLabel->setStyleSheet(QStringLiteral("color:#ffffff;font:36px;font-weight:bold;"));
    top->addWidget(titleLabel);
    top->addStretch();
    root->addLayout(top);

    auto* separator = new QWidget(this);
    separator->setFixedHeight(1);
    separator->setStyleSheet(QStringLiteral(
        ".QWidget{background-color:qlineargradient(x1:0,y1:0,x2:1,y2:0,stop:0 #444444,stop:1 #666666);}"));
    root->addWidget(separator);

    auto* content = new QVBoxLayout;
    content->setContentsMargins(100, 40, 100, 40);
    content->setSpacing(30);
    upgradeCaption = new QLabel(this);
    upgradeCaption->setStyleSheet(QLatin1String(kCaptionStyle));
    pairCaption = new QLabel(this);
    pairCaption->setStyleSheet(QLatin1String(kCaptionStyle));

    upgradeTable = new RatioTableView;
    upgradeTable->setObjectName(QStringLiteral("upgradeTable"));
    StyleTable(upgradeTable);
    upgradeTable->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    upgradeTable->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    upgradeTable->SetColumnRatios({1.2f, 1.2f, 1.0f, 1.0f, 2.0f});
    upgradeModel = new UpgradeTableModel(upgradeTable);
    upgradeTable->setModel(upgradeModel);
    connect(upgradeModel, &QAbstractItemModel::dataChanged, this, [this] { HideRows(upgradeTable); });

    pairTable = new QTableView;
    pairTable->setObjectName(QStringLiteral("pairTable"));
    StyleTable(pairTable);
    pairTable->horizontalHeader()->setMinimumSectionSize(150);
    pairTable->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    pairModel = new PairTableModel(pairTable);
    pairTable->setModel(pairModel);
    connect(pairModel, &QAbstractItemModel::dataChanged, this, [this] { HideRows(pairTable); });

    content->addWidget(upgradeCaption);
    content->addWidget(upgradeTable);
    content->addSpacing(50);
    content->addWidget(pairCaption);
    content->addWidget(pairTable);
    content->addStretch();
    root->addLayout(content);
}

void UpgradeCenter::CreateRows()
{
    DeviceMgr* devices = DeviceMgr::Instance();
    const auto place = [this](UpgradeItem* item) {
        upgradeModel->AddItem(item);
        upgradeTable->setIndexWidget(upgradeModel->index(upgradeModel->rowCount() - 1, 4), item->CreateWidget());
    };
    for (int i = 0; i < devices->GetDeviceCount(); ++i) {
        const auto rec = devices->GetDevice(i);
        if (!rec->connecter || !GetFirmwareInfo(i))
            continue;
        if (rec->support_device_firmware_upgrade_by_jl_disk)
            place(new UpgradeItem_JL_disk(this, i, 1));
        if (rec->support_dongle_firmware_upgrade_by_jl_disk)
            place(new UpgradeItem_JL_disk(this, i, 0));
        if (rec->support_double_firmware_upgrade_by_jl_backup)
            place(new UpgradeItem_JL_backup(this, i, 2));
    }
    for (int i = 0; i < devices->GetDeviceCount(); ++i) {
        if (!devices->GetDevice(i)->support_repair_dongle)
            continue;
        auto* item = new PairItem(this, i);
        pairModel->AddItem(item);
        pairTable->setIndexWidget(pairModel->index(pairModel->rowCount() - 1, 3), item->CreateWidget());
    }
    HideRows(upgradeTable);
    HideRows(pairTable);
}

void UpgradeCenter::HideRows(QTableView* table)
{
    const int rows = table->model()->rowCount();
    for (int i = 0; i < rows; ++i) {
        const bool hidden = table == upgradeTable ? upgradeModel->IsRowHidden(i) : pairModel->IsRowHidden(i);
        table->setRowHidden(i, hidden);
    }
    UpdateTableHeights();
}

void UpgradeCenter::UpdateTableHeights()
{
    const int available = height() - 400;
    const int upgradeContent = GetTableContentHeight(upgradeTable);
    const int pairContent = GetTableContentHeight(pairTable);
    const int sum = upgradeContent + pairContent;
    if (sum <= 0)
        return;
    const int upgradeHeight = std::min(available * upgradeContent / sum, upgradeContent);
    const int pairHeight = std::min(available * pairContent / sum, pairContent);
    upgradeTable->setFixedHeight(std::max(upgradeHeight, 0));
    pairTable->setFixedHeight(std::max(pairHeight, 0));
}

void UpgradeCenter::RetranslateUi()
{
    titleLabel->setText(tr("Upgrade"));
    upgradeCaption->setText(tr("Firmware Upgrades"));
    pairCaption->setText(tr("Dongle Pairing"));
    RefreshWholeModel(upgradeModel);
    RefreshWholeModel(pairModel);
    emit languageChanged();
}

void UpgradeCenter::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    UpdateTableHeights();
}

void UpgradeCenter::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange)
        RetranslateUi();
    QWidget::changeEvent(event);
}

int UpgradeCenter::CheckBusy(bool showMessage)
{
    int state = busyState;
    // A result handler clears the busy state as the worker ends; until the thread has really
    // finished the row must not be freed, so an upgrade still counts as running.
    if (state == 0 && IsWritingDevice())
        state = 1;
    if (state != 0 && showMessage) {
        const QString text = state == 2   ? tr("Please wait for the update check to finish.")
                             : state == 1 ? tr("Please wait for the other upgrades to complete.")
                                          : tr("Please wait for the firmware download to finish");
        ACMessageBox::ShowModal(tr("Upgrade"), text, tr("OK"), QString(), 0, 1);
    }
    return state;
}

bool UpgradeCenter::IsWritingDevice() const
{
    if (busyState == 1)
        return true;
    for (const auto& item : upgradeModel->Items()) {
        if (item->IsWorkerRunning())
            return true;
    }
    return false;
}

bool UpgradeCenter::MayQuitDuringDownload()
{
    if (!downloader->IsDownloading())
        return true;
    const int deviceIndex = downloader->property("device_index").toInt();
    // A download that ends while the question is open leaves nothing to stop: the user's exit goes on.
    const int answer = ACMessageBox::ShowModal(
        tr("Upgrade"),
        tr("The firmware for %1 is still being downloaded. Stop the download and exit ARVELO?")
            .arg(DeviceMgr::Instance()->GetDisplayName(deviceIndex)),
        tr("Exit"), tr("Cancel"), 1, 2, [this](ACMessageBox* box) {
            connect(downloader, &DownloadHelper::downloadTaskEnded, box, &ACMessageBox::Withdraw);
        });
    if (answer == ACMessageBox::kWithdrawn && !downloader->IsDownloading()) {
        LOG(INFO) << "The firmware download ended while the exit was asked about";
        return true;
    }
    if (answer != 2)
        return false;
    CancelDownload();
    return true;
}

void UpgradeCenter::CancelDownload()
{
    if (!downloader->IsDownloading())
        return;
    LOG(WARNING) << "Firmware download stopped: " << downloader->GetFilePath();
    downloadCancelled = true;
    downloader->AbortDownload(); // ends the task at once, without an error
    downloadCancelled = false;
}

bool UpgradeCenter::EndUpgradesForQuit(std::function<void()> ended)
{
    auto waiting = std::make_shared<std::function<void()>>(std::move(ended));
    const auto check = [this, waiting] {
        if (!*waiting)
            return;
        for (const auto& item : upgradeModel->Items())
            if (item->IsWorkerRunning())
                return;
        LOG(WARNING) << "Upgrade: every firmware write has ended";
        std::exchange(*waiting, nullptr)();
    };
    bool any = false;
    for (const auto& item : upgradeModel->Items()) {
        if (!item->IsWorkerRunning())
            continue;
        any = true;
        // Connected before the look below: a worker that ends in between is still heard.
        connect(item.get(), &UpgradeItem::workerEnded, this, check, Qt::QueuedConnection);
        LOG(WARNING) << "Upgrade: device " << item->GetDeviceIndex() << " module " << item->GetModule()
                     << " is being written; the program waits for the write and skips what would follow it";
        item->StopAfterTheWrite();
    }
    if (any)
        QMetaObject::invokeMethod(this, check, Qt::QueuedConnection);
    return any;
}

bool UpgradeCenter::SetBusyState(int state)
{
    if (busyState != 0 && state != 0)
        return false;
    busyState = state;
    return true;
}

bool UpgradeCenter::HasFailedUpgrade() const
{
    for (const auto& item : upgradeModel->Items()) {
        if (item->GetState() == 3)
            return true;
    }
    return false;
}

std::shared_ptr<DeviceFirmwareInfo> UpgradeCenter::GetFirmwareInfo(int deviceIndex) const
{
    const auto it = firmwareRecords.find(deviceIndex);
    return it == firmwareRecords.end() ? nullptr : it->second;
}

bool UpgradeCenter::IsSkipVerifyItem(UpgradeItem* item) const
{
    return IsSkipVerifyItem(item->GetDeviceIndex(), item->GetModule(), item->GetLastDongleVersion(),
                            item->GetLastDeviceVersion());
}

bool UpgradeCenter::IsSkipVerifyItem(int deviceIndex, int module, int lastDongleVersion, int lastDeviceVersion) const
{
    const QString deviceId = DeviceMgr::Instance()->GetDevice(deviceIndex)->id;
    for (const QJsonValue& value : skipList) {
        const QJsonObject entry = value.toObject();
        if (!entry.contains(QStringLiteral("device_id"))
            || entry.value(QStringLiteral("device_id")).toString() != deviceId
            || !entry.contains(QStringLiteral("module")) || !entry.contains(QStringLiteral("version")))
            continue;
        const QString entryModule = entry.value(QStringLiteral("module")).toString();
        const int version = VersionStringToInt(entry.value(QStringLiteral("version")).toString());
        // An unknown version (0) would pass every entry: a skip needs a version the device reported.
        if ((module == 2 || module == 0) && entryModule == QLatin1String("dongle") && lastDongleVersion != 0
            && version >= lastDongleVersion)
            return true;
        if ((module == 2 || module == 1) && entryModule == QLatin1String("device") && lastDeviceVersion != 0
            && version >= lastDeviceVersion)
            return true;
    }
    return false;
}

void UpgradeCenter::LoadExpectedVersions()
{
    g_expectedFirmwareVersions.clear();
    const QString path = QDir(DeviceMgr::ProgramFolder()).filePath(QStringLiteral("firmwareversions_expected.json"));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        LOG(ERROR) << "Failed to open expected firmware versions file: " << path;
        return;
    }
    const QByteArray content = file.readAll();
    file.close();
    ReadExpectedVersions(content, path);
}

void UpgradeCenter::ReadExpectedVersions(const QByteArray& content, const QString& path)
{
    g_expectedFirmwareVersions.clear();
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(content, &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject()) {
        LOG(ERROR) << "Failed to parse expected firmware versions file: " << path << ", error: " << error.errorString();
        return;
    }
    const QJsonObject root = doc.object();
    for (auto it = root.begin(); it != root.end(); ++it) {
        const QString key = it.key();
        if (!it.value().isObject()) {
            LOG(ERROR) << "Invalid expected firmware versions entry for device: " << key;
            continue;
        }
        const QJsonObject entry = it.value().toObject();
        if (!entry.value(QStringLiteral("required")).isBool()) {
            LOG(ERROR) << "Missing or invalid required flag for expected firmware versions of device: " << key;
            continue;
        }
        ExpectedFirmwareVersion expected;
        expected.required = entry.value(QStringLiteral("required")).toBool();
        const bool read
            = ParseExpectedVersion(entry, QStringLiteral("device"), expected.deviceVersion, expected.hasDevice)
              && ParseExpectedVersion(entry, QStringLiteral("dongle"), expected.dongleVersion, expected.hasDongle);
        if (!read || (!expected.hasDevice && !expected.hasDongle)) {
            LOG(ERROR) << "Invalid or missing expected firmware version for device: " << key;
            continue;
        }
        g_expectedFirmwareVersions.insert(key, expected);
    }
}

bool UpgradeCenter::ParseExpectedVersion(const QJsonObject& object, const QString& key, int& version, bool& present)
{
    if (!object.contains(key))
        return true;
    const QJsonValue value = object.value(key);
    if (!value.isString())
        return false;
    const QStringList parts = value.toString().split(QLatin1Char('.'));
    if (parts.size() != 3)
        return false;
    int packed = 0;
    for (const QString& part : parts) {
        bool ok = false;
        const int n = part.toInt(&ok, 10);
        if (!ok || n < 0 || n > 255)
            return false;
        packed = packed << 8 | n;
    }
    version = packed;
    present = true;
    return true;
}

bool UpgradeCenter::IsFirmwareOutdated(int deviceIndex)
{
    DeviceMgr* devices = DeviceMgr::Instance();
    if (deviceIndex < 0 || deviceIndex >= devices->GetDeviceCount())
        return false;
    const auto rec = devices->GetDevice(deviceIndex);
    if (!rec || !rec->connecter)
        return false;
    const auto it = g_expectedFirmwareVersions.constFind(rec->id);
    if (it == g_expectedFirmwareVersions.constEnd())
        return false;
    const int device = rec->connecter->GetDeviceFirmwareVersion();
    if (it->hasDevice && device > 0 && device < it->deviceVersion)
        return true;
    const int dongle = rec->connecter->GetDongleFirmwareVersion();
    return it->hasDongle && dongle > 0 && dongle < it->dongleVersion;
}

bool UpgradeCenter::IsUpgradeRequired(int deviceIndex)
{
    DeviceMgr* devices = DeviceMgr::Instance();
    if (deviceIndex < 0 || deviceIndex >= devices->GetDeviceCount())
        return false;
    const auto rec = devices->GetDevice(deviceIndex);
    if (!rec)
        return false;
    const auto it = g_expectedFirmwareVersions.constFind(rec->id);
    if (it == g_expectedFirmwareVersions.constEnd() || !it->required)
        return false;
    return IsFirmwareOutdated(deviceIndex);
}

void UpgradeCenter::TellLater(const QString& title, const QString& text, int type)
{
    ACMessageBox::Ask(title, text, tr("OK"), QString(), type, 1, this);
}

void UpgradeCenter::ShowLater(std::function<void()> box) { boxqueue::Queue(this, std::move(box)); }
