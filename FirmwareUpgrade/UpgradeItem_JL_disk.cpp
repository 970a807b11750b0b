#include "FirmwareUpgrade/UpgradeItem_JL_disk.h"

#include "DeviceConnecter/DeviceConnecter.h"
#include "FirmwareUpgrade/DeviceFirmwareInfo.h"
#include "FirmwareUpgrade/JlSdkAbi.h"
#include "FirmwareUpgrade/UpgradeCenter.h"
#include "common/Log.h"
#include "common/ServerEndpoints.h"
#include "common/SystemHelpers.h"
#include "platform/SafeFile.h"
#include "registry/DeviceMgr.h"
#include "shell/Updater.h"
#include "widgets/ACMessageBox.h"
#include "widgets/OpenInBrowser.h"

#include <QCryptographicHash>
#include <QLibrary>
#include <QStringList>
#include <QTimer>
#include <QUrl>

#include <atomic>
#include <cstring>
#include <map>

namespace {

// The library's entry points, shared by every row; written only on the user-interface thread
// while no worker runs.
struct JlSdkFunctions {
    JlLoadUfwData loadUfwData = nullptr;
    JlGetUfwDataCrc getUfwDataCrc = nullptr;
    JlGetUfwCrc getUfwOrigCrc = nullptr;
    JlGetUfwPidVid getUfwPidVid = nullptr;
    JlUpgradeDevice upgradeDevice = nullptr;
    JlQueryDevicePidVid queryDevicePidVid = nullptr;
    JlUpgradeDeviceByPath upgradeDeviceByPath = nullptr;
    JlQueryDevicePidVidByPath queryDevicePidVidByPath = nullptr;
    JlClearPcModeName clearPcModeName = nullptr;
    JlSetPcModeWaitTime setPcModeWaitTime = nullptr;
    JlAddPcModeName addPcModeName = nullptr;
    JlQueryDeviceDesc queryDeviceDesc = nullptr;
    JlQueryDeviceDescByPath queryDeviceDescByPath = nullptr;
    JlGetChipDeviceName getChipDeviceName = nullptr;
    QLibrary* module = nullptr;

    bool Complete() const
    {
        return module && loadUfwData && getUfwDataCrc && getUfwOrigCrc && getUfwPidVid && upgradeDevice
               && queryDevicePidVid && upgradeDeviceByPath && queryDevicePidVidByPath && clearPcModeName
               && setPcModeWaitTime && addPcModeName && queryDeviceDesc && queryDeviceDescByPath && getChipDeviceName;
    }
};
JlSdkFunctions m_jlSdkFunc;

std::atomic<int> g_drivePauseMs{1000};
int g_confirmWaitMs = 60000;

// The code of a write the module did not confirm by coming back with the new version.
constexpr int kNotConfirmed = -102;

template <typename T>
void Resolve(T& slot, const char* name)
{
    slot = reinterpret_cast<T>(m_jlSdkFunc.module->resolve(name));
}

// The first four characters of a library text as a hexadecimal id; -1 when they are not one.
int HexId(const char* text, int capacity)
{
    const QString value
        = QString::fromLatin1(text, static_cast<int>(strnlen(text, static_cast<size_t>(capacity)))).left(4);
    bool ok = false;
    const int id = value.toInt(&ok, 16);
    return ok && value.size() == 4 ? id : -1;
}

QString Hex4(int id) { return QStringLiteral("%1").arg(id & 0xFFFF, 4, 16, QLatin1Char('0')); }

const char* ResultMessage(int code)
{
    switch (code) {
    case -27: return "The ufw firmware and the prototype firmware are incompatible.";
    case -26: return "The device lacks firmware.";
    case -25: return "The firmware and the chip are not configured properly.";
    case -24: return "Devices that are not supported";
    case -23: return "The wrong device.";
    case -22: return "The firmware requires a capacity exceeding the FLASH capacity.";
    case -21: return "Device communication failed.";
    case -20: return "Initialization of the device failed.";
    case -18: return "The firmware hasn't been loaded.";
    case -10: return "Failed to download the data";
    case -9: return "Unable to obtain device information.";
    case -6: return "Invalid parameters";
    case -5: return "Open device Failed";
    case -3: return "The firmware key does not match the chip";
    default: return "ERROR";
    }
}

} // namespace

int UpgradeItem_JL_disk::DriveSearchPauseMs() { return g_drivePauseMs.load(); }
void UpgradeItem_JL_disk::SetDriveSearchPauseMs(int ms) { g_drivePauseMs.store(ms); }
int UpgradeItem_JL_disk::ConfirmWaitMs() { return g_confirmWaitMs; }
void UpgradeItem_JL_disk::SetConfirmWaitMs(int ms) { g_confirmWaitMs = ms; }

UpgradeItem_JL_disk::UpgradeItem_JL_disk(UpgradeCenter* center, int deviceIndex, int module)
    : UpgradeItem(center, deviceIndex, module)
{
    connect(this, &UpgradeItem::upgradeResult_thread, this, &UpgradeItem_JL_disk::OnUpgradeResult,
            Qt::QueuedConnection);
    confirmTimer = new QTimer(this);
    confirmTimer->setSingleShot(true);
    connect(confirmTimer, &QTimer::timeout, this, [this] {
        awaitingVersion = false;
        LOG(WARNING) << "Upgrade: the module did not come back with version "
                     << VersionIntToString(ModuleVersion(GetNewVersions())) << " within " << ConfirmWaitMs()
                     << " ms; it reports " << VersionIntToString(ModuleVersion(GetCurrentVersions()));
        ReportFailure(kNotConfirmed, tr("The device did not come back with the new firmware version."));
    });
    // After the base's own handlers, so the row's versions are the device's when these look.
    DeviceMgr* devices = DeviceMgr::Instance();
    connect(devices, &DeviceMgr::deviceOnlineChanged, this, [this](int index) {
        if (index == GetDeviceIndex())
            OnDeviceOnlineChanged();
    });
    connect(devices, &DeviceMgr::firmwareVersionUpdate, this, [this](int index) {
        if (index == GetDeviceIndex())
            OnVersionReport();
    });
    LoadSdk();
}

UpgradeItem_JL_disk::~UpgradeItem_JL_disk()
{
    // The worker uses this row: it must end before the row goes.
    StopAndJoin();
}

bool UpgradeItem_JL_disk::LoadSdk()
{
    if (m_jlSdkFunc.module)
        return m_jlSdkFunc.Complete();
    auto* library = new QLibrary(DeviceMgr::ProgramFolder() + QStringLiteral("/JLSDK/jl_firmware_upgrade_x64.dll"));
    if (!library->load()) {
        LOG(WARNING) << "JL library not loaded: " << library->errorString();
        delete library;
        return false;
    }
    m_jlSdkFunc.module = library;
    Resolve(m_jlSdkFunc.loadUfwData, "JL_loadUfwData");
    Resolve(m_jlSdkFunc.getUfwDataCrc, "JL_getUfwDataCrc");
    Resolve(m_jlSdkFunc.getUfwOrigCrc, "JL_getUfwCrc");
    Resolve(m_jlSdkFunc.getUfwPidVid, "JL_getUfwPidVid");
    Resolve(m_jlSdkFunc.upgradeDevice, "JL_upgradeDevice");
    Resolve(m_jlSdkFunc.queryDevicePidVid, "JL_queryDevicePidVid");
    Resolve(m_jlSdkFunc.upgradeDeviceByPath, "JL_upgradeDeviceByPath");
    Resolve(m_jlSdkFunc.queryDevicePidVidByPath, "JL_queryDevicePidVidByPath");
    Resolve(m_jlSdkFunc.clearPcModeName, "JL_clearPcModeName");
    Resolve(m_jlSdkFunc.setPcModeWaitTime, "JL_setPcModeWaitTime");
    Resolve(m_jlSdkFunc.addPcModeName, "JL_addPcModeName");
    Resolve(m_jlSdkFunc.queryDeviceDesc, "JL_queryDeviceDesc");
    Resolve(m_jlSdkFunc.queryDeviceDescByPath, "JL_queryDeviceDescByPath");
    Resolve(m_jlSdkFunc.getChipDeviceName, "JL_getChipDeviceName");
    return m_jlSdkFunc.Complete();
}

void UpgradeItem_JL_disk::UnloadSdk()
{
    if (!m_jlSdkFunc.module)
        return;
    m_jlSdkFunc.module->unload();
    delete m_jlSdkFunc.module;
    m_jlSdkFunc = JlSdkFunctions{};
}

bool UpgradeItem_JL_disk::IsSdkComplete() { return m_jlSdkFunc.Complete(); }

void UpgradeItem_JL_disk::OnSdkProgress(int progress)
{
    if (UpgradeItem* item = g_upgradingItem.load())
        emit item->upgradeProgress_thread(progress);
}

bool UpgradeItem_JL_disk::StartUpgrade()
{
    if (!MayStart(tr("Please complete the upgrade that failed last time first.")))
        return false;
    const auto ok = [](const QString& text) {
        ACMessageBox::ShowModal(tr("Upgrade"), text, tr("OK"), QString(), 0, 1);
    };
    if (!m_jlSdkFunc.Complete()) {
        ok(tr("Can not load the DLL file."));
        return false;
    }
    const auto rec = DeviceMgr::Instance()->GetDevice(GetDeviceIndex());
    DeviceConnecter* connecter = rec->connecter.get();
    // A question about a module that goes away while it is open closes unanswered, and nothing
    // is started for it.
    const GoneWatch watch(this);
    const QPoint current = GetCurrentVersions();
    const QPoint offered = GetNewVersions();
    const bool both = GetModule() == 0 && rec->support_device_firmware_upgrade_by_jl_disk;
    const bool same = both               ? current.x() == offered.x() && current.y() == offered.y()
                      : GetModule() == 0 ? current.x() == offered.x()
                                         : current.y() == offered.y();
    if (same
        && ACMessageBox::ShowModal(tr("Upgrade"),
                                   tr("The current version is already the latest, so upgrading is not "
                                      "recommended. Are you sure you want to force a firmware overwrite?"),
                                   tr("OK"), tr("Cancel"), 0, 2)
               != 2)
        return false;
    if (watch.Gone())
        return false;
    if (both && current.x() == offered.x() && current.y() != offered.y()) {
        ok(tr("Your receiver's firmware is already up to date. Please unplug the receiver, connect your headphones "
              "to the computer, switch to sound card mode, and then continue the headphones upgrade."));
        return false;
    }
    if (GetModule() == 0 && connecter && connecter->IsWiredOnline()) {
        ok(tr("Please disconnect the device's USB connection when upgrading the dongle."));
        return false;
    }
    if (GetModule() == 1 && connecter && connecter->IsWirelessOnline()) {
        ok(tr("The current receiver is detected to be online. Please disconnect the receiver from the computer's "
              "USB, then power on the headphones and connect them to the computer."));
        return false;
    }
    const QString plug = GetModule() == 0 ? tr(
                             "Please plug the dongle into the USB port on the main panel of the computer to ensure "
                             "stable communication.")
                         : rec->category == 1
                             ? tr("Please plug the speaker into the USB port on the main panel of the computer to "
                                  "ensure stable communication.")
                             : tr("Please plug the headphones into the USB port on the main panel of the computer to "
                                  "ensure stable communication.");
    if (ACMessageBox::ShowModal(tr("Upgrade"),
                                plug + QStringLiteral("\n")
                                    + tr("Please update ARVELO to the latest version to ensure the safety of the "
                                         "firmware upgrade."),
                                tr("Start Upgrade"), tr("Not ready yet"), 0, 1)
            != 2
        || watch.Gone() || !ModuleOnline())
        return false;

    const std::shared_ptr<DeviceFirmwareInfo> info = FirmwareInfo();
    const QString path = info ? center->DeviceFolder(GetDeviceIndex()) + QStringLiteral("/")
                                    + (GetModule() == 0 ? info->dongle.filename : info->device.filename)
                              : QString();
    if (!info || !LoadUpgradeFile(path)) {
        LOG(WARNING) << "Upgrade: "
                     << "Load upgrade file error";
        ok(tr("Cannot load upgrade file."));
        return false;
    }
    SetFailureMarkers(true);
    LOG(INFO) << "Upgrade: "
              << "Load upgrade file ok";
    if (connecter)
        connecter->EnterUpgradeMode(GetModule() == 0, static_cast<uint>(GetModule() == 0 ? current.x() : current.y()));

    // The row's versions change on the user-interface thread: the worker gets them fixed.
    Job job;
    job.lastDongleVersion = GetLastDongleVersion();
    job.lastDeviceVersion = GetLastDeviceVersion();
    job.pauseMs = DriveSearchPauseMs();
    awaitingVersion = false;
    differedAtStart = ModuleVersion(current) != ModuleVersion(offered);
    running = true;
    wentAway = false;
    reportedSinceGone = false;
    // Set first: the library's progress callback finds the row through it from the first report.
    g_upgradingItem = this;
    StartWorker([this, job](const std::stop_token& stop) { UpgradeThread(job, stop); });
    SetState(2);
    emit dataChanged();
    return true;
}

bool UpgradeItem_JL_disk::LoadUpgradeFile(const QString& path)
{
    // From the kept data folder: a regular file within the bound, never waited on.
    const platform::FileRead read = platform::ReadRegularFile(path, kMaxFirmwareFileBytes);
    if (!read.ok()) {
        LOG(WARNING) << "File open failed: " << path << ": " << read.error;
        return false;
    }
    const QByteArray& bytes = read.bytes;
    // The file lies in a folder others may write: what the library gets must be the verified file.
    const std::shared_ptr<DeviceFirmwareInfo> info = FirmwareInfo();
    const QString md5 = info ? (GetModule() == 0 ? info->dongle.md5 : info->device.md5) : QString();
    if (QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Md5).toHex())
            .compare(md5, Qt::CaseInsensitive)
        != 0) {
        LOG(WARNING) << "Firmware file changed since it was verified: " << path;
        return false;
    }
    if (m_jlSdkFunc.loadUfwData(reinterpret_cast<const std::uint8_t*>(bytes.constData()),
                                static_cast<int>(bytes.size()))
        != 0) {
        LOG(WARNING) << "m_jlSdkFunc.loadUfwData invalid file: " << path;
        return false;
    }
    std::uint32_t stored = 0, computed = 0;
    if (m_jlSdkFunc.getUfwOrigCrc(&stored, &computed) != 0) {
        LOG(WARNING) << "m_jlSdkFunc.getUfwOrigCrc invalid file: " << path;
        return false;
    }
    char pid[28] = {};
    char vid[28] = {};
    if (m_jlSdkFunc.getUfwPidVid(pid, 28, vid, 28) != 0) {
        LOG(WARNING) << "m_jlSdkFunc.getUfwPidVid failed";
        return false;
    }
    if (HexId(pid, 28) != GetPid() || HexId(vid, 28) != GetVid()) {
        LOG(WARNING) << "m_jlSdkFunc.getUfwOrigCrc vid pid not match";
        return false;
    }
    return true;
}

bool UpgradeItem_JL_disk::GetDriveLetter(const Job& job, char& letter, QString& error, ScanLog& log)
{
    char chip[16] = {};
    m_jlSdkFunc.getChipDeviceName(chip, 16);
    const QByteArray chipName(chip, static_cast<int>(strnlen(chip, sizeof chip)));
    // The search polls every second: what it sees is logged when it changes, not on every poll.
    if (!log.chipLogged || chipName != log.chip) {
        LOG(WARNING) << "strChipName" << chipName.toStdString();
        log.chip = chipName;
        log.chipLogged = true;
    }
    // Without a chip name every drive's description would match: none is chosen.
    if (chipName.isEmpty()) {
        error = QStringLiteral("GetDriveLetter: Can not get chip name");
        return false;
    }
    bool matched = false;
    QString mismatch;
    QStringList answered;
    std::map<int, int> silent; // code -> drives that gave it
    const auto logScan = [&] {
        QStringList parts = answered;
        for (const auto& [code, drives] : silent)
            parts.append(QStringLiteral("%1 drive(s) i32Ret %2").arg(drives).arg(code));
        const QString scan = parts.join(QStringLiteral("; "));
        if (!log.drivesLogged || scan != log.drives) {
            LOG(WARNING) << "Drive scan: " << scan;
            log.drives = scan;
            log.drivesLogged = true;
        }
    };
    for (char drive = 'C'; drive <= 'Y'; ++drive) {
        // Zeroed for each drive: the library may leave it untouched, and what it writes need
        // not end in a 0 byte (one extra byte keeps the text ended).
        char description[29] = {};
        const int code = m_jlSdkFunc.queryDeviceDesc(drive, description, 28);
        if (code != 0) {
            ++silent[code];
            continue;
        }
        const QByteArray text(description, static_cast<int>(strnlen(description, 28)));
        answered.append(
            QStringLiteral("%1: i32Ret 0 szDesc \"%2\"").arg(QChar::fromLatin1(drive), QString::fromLatin1(text)));
        if (!text.contains(chipName))
            continue;
        matched = true;
        char pid[28] = {};
        char vid[28] = {};
        if (m_jlSdkFunc.queryDevicePidVid(drive, pid, 28, vid, 28) != 0)
            continue;
        const int drivePid = HexId(pid, 28);
        const int driveVid = HexId(vid, 28);
        if ((drivePid == GetPid() && driveVid == GetVid())
            || center->IsSkipVerifyItem(GetDeviceIndex(), GetModule(), job.lastDongleVersion, job.lastDeviceVersion)) {
            letter = drive;
            logScan();
            return true;
        }
        mismatch = QStringLiteral("GetDriveLetter: Drive PID[%1]&VID[%2] not match Device PID[%3]&VID[%4]")
                       .arg(Hex4(drivePid), Hex4(driveVid), Hex4(GetPid()), Hex4(GetVid()));
    }
    logScan();
    error = matched ? mismatch : QStringLiteral("GetDriveLetter: Can not find drive letter");
    return false;
}

void UpgradeItem_JL_disk::UpgradeThread(const Job& job, const std::stop_token& stop)
{
    int result = -1;
    QString text;
    ScanLog log;
    for (int attempt = 0; attempt < 3 && result != 0; ++attempt) {
        if (stop.stop_requested()) {
            LOG(WARNING) << "Upgrade: attempt " << attempt + 1 << " of 3 skipped: the upgrade was stopped";
            continue;
        }
        LOG(INFO) << "Upgrade start";
        m_jlSdkFunc.clearPcModeName();
        char letter = '0';
        QString error;
        for (int i = 0; i < 10 && letter == '0' && !stop.stop_requested(); ++i) {
            PauseFor(job.pauseMs, stop);
            GetDriveLetter(job, letter, error, log);
        }
        if (letter == '0') {
            if (stop.stop_requested())
                LOG(WARNING) << "Upgrade: stopped before the drive was found; nothing was written";
            LOG(WARNING) << error;
            // A retry that finds no drive (it went with the failed write) is not the cause: the
            // write's own failure is what the user is told.
            if (attempt > 0) {
                LOG(WARNING) << "Upgrade: no drive for attempt " << attempt + 1 << "; the result is the write's "
                             << result;
                break;
            }
            emit upgradeResult_thread(-101, error);
            return;
        }
        LOG(INFO) << "Upgrade: "
                  << "Get driveLetter ok";
        LOG(INFO) << "Upgrade: "
                  << "Start upgrade process";
        result = m_jlSdkFunc.upgradeDevice(letter, 0, 1, &UpgradeItem_JL_disk::OnSdkProgress);
        LOG(INFO) << "Upgrade: "
                  << "Finish upgrade process: " << result;
        if (result != 0)
            text = QString::fromLatin1(ResultMessage(result));
        if (stop.stop_requested())
            LOG(WARNING) << "Upgrade: the write under way when the upgrade was stopped ended with " << result
                         << (result == 0 ? " (written whole)" : "");
    }
    emit upgradeResult_thread(result, text);
}

void UpgradeItem_JL_disk::OnUpgradeResult(int rst, const QString& resultStr)
{
    if (rst != 0) {
        ReportFailure(rst, resultStr);
        return;
    }
    // The library only says the image went out: the module tells whether it took it.
    LOG(INFO) << "Upgrade: written; waiting for the module to come back with version "
              << VersionIntToString(ModuleVersion(GetNewVersions()));
    awaitingVersion = true;
    confirmTimer->start(ConfirmWaitMs());
    CheckVersionConfirmed();
}

int UpgradeItem_JL_disk::ModuleVersion(const QPoint& versions) const
{
    return GetModule() == 0 ? versions.x() : versions.y();
}

void UpgradeItem_JL_disk::OnDeviceOnlineChanged()
{
    if (running && !ModuleOnline())
        wentAway = true;
    CheckVersionConfirmed();
}

void UpgradeItem_JL_disk::OnVersionReport()
{
    if (running && wentAway)
        reportedSinceGone = true;
    CheckVersionConfirmed();
}

void UpgradeItem_JL_disk::CheckVersionConfirmed()
{
    if (!awaitingVersion)
        return;
    const int now = ModuleVersion(GetCurrentVersions());
    if (now == 0 || now != ModuleVersion(GetNewVersions()) || (!differedAtStart && !reportedSinceGone))
        return;
    awaitingVersion = false;
    confirmTimer->stop();
    LOG(INFO) << "Upgrade: the module came back with version " << VersionIntToString(now);
    // Often called from a device's report: the box runs after it.
    QMetaObject::invokeMethod(this, &UpgradeItem_JL_disk::ReportSuccess, Qt::QueuedConnection);
}

void UpgradeItem_JL_disk::ReportSuccess()
{
    running = false;
    const auto rec = DeviceMgr::Instance()->GetDevice(GetDeviceIndex());
    SetState(4);
    const QString next = GetModule() == 0     ? tr("Please disconnect the dongle from the computer's USB, turn on the "
                                                       "headset, and connect it to the computer to continue the upgrade.")
                         : rec->category != 0 ? tr("Please turn on the speaker.")
                                              : tr("Please turn on the headphones.");
    ACMessageBox::ShowModal(tr("Upgrade"), tr("Upgrade successful,") + next, tr("OK"), QString(), 0, 1);
    FinishResult(true);
}

void UpgradeItem_JL_disk::ReportFailure(int rst, const QString& resultStr)
{
    running = false;
    awaitingVersion = false;
    confirmTimer->stop();
    SetState(3);
    const QString head = tr("Upgrade failed") + QStringLiteral("[%1]").arg(rst) + QStringLiteral(": ");
    if (rst == -100 || rst == -101) {
        ACMessageBox::ShowModal(tr("Upgrade"),
                                head
                                    + tr("Please plug the receiver into the computer's motherboard USB port, or "
                                         "try using a different data cable and attempt the upgrade again."),
                                tr("OK"), QString(), 0, 1);
    } else {
        // The result comes from the worker, maybe while another box is open: the question waits its turn.
        ACMessageBox::Ask(tr("Upgrade"), head + resultStr, tr("OK"), tr("Help"), 4, 1, nullptr, [](int answer) {
            if (answer == 1)
                OpenInBrowser(QUrl(Updater::Instance()->GetServerUrl() + QLatin1String(endpoints::kUpgradeHelp)));
        });
    }
    FinishResult(false);
}
