#include "DeviceConnecter/Connecter_Ravosk.h"

#include "DeviceConnecter/HIDMgr.h"
#include "common/Log.h"
#include "device/EqConfig.h"
#include "device/HeadsetModels.h"
#include "device/ParamSynCenter.h"

#include <QJsonArray>
#include <QJsonValue>
#include <QMetaType>
#include <QTimer>

namespace {

int g_repairTimeoutMs = 10000;
constexpr int kHubSlots = 36;
constexpr int kStatusQueryDelayMs = 200;
constexpr int kFollowUpDelayMs = 500;
constexpr int kEqBandsPauseMs = 100;
constexpr int kFullReportLength = 64;

const QString kHidForDevice = QStringLiteral("hid_for_device");
const QString kHidForLed = QStringLiteral("hid_for_led");
const QString kHidForDockLed = QStringLiteral("hid_for_dockled");

const char* FlagText(bool b) { return b ? "true" : "false"; }

} // namespace

int Connecter_Ravosk::RepairTimeoutMs() { return g_repairTimeoutMs; }
void Connecter_Ravosk::SetRepairTimeoutMs(int ms) { g_repairTimeoutMs = ms; }

Connecter_Ravosk::Connecter_Ravosk(QObject* owner, int deviceIndex, const QJsonObject& descriptor)
    : DeviceConnecter(owner, deviceIndex, descriptor)
{
    qRegisterMetaType<ACHidDevParamTypes>("ACHidDevParamTypes");
    HIDMgr& hid = HIDMgr::Instance();
    for (const auto& info : m_connectInfos) {
        hidInfos.push_back(std::make_shared<DeviceHidInfo>());
        // Names are fixed at registration; looking them up per report would wait on the HID lock.
        QStringList names;
        for (int id : info->hidIds)
            names.append(hid.GetHidName(id));
        m_hidNames.push_back(names);
    }
    m_hub = new ParamSynCenter(this, kHubSlots);
    RegisterHubParams();
    connect(this, &Connecter_Ravosk::UpdateParam_Thread, this, &Connecter_Ravosk::OnParamUpdated, Qt::QueuedConnection);
    m_eqPause = new QTimer(this);
    m_eqPause->setSingleShot(true);
    m_eqPause->setInterval(kEqBandsPauseMs);
    connect(m_eqPause, &QTimer::timeout, this, &Connecter_Ravosk::OnEqPause);
}

bool Connecter_Ravosk::RunEqStep(const std::function<bool()>& step)
{
    if (m_eqPause->isActive() || !m_eqSteps.empty()) {
        m_eqSteps.push_back(step);
        return true;
    }
    const bool ok = step();
    m_eqPause->start();
    return ok;
}

bool Connecter_Ravosk::EqWritesPending() const { return m_eqPause->isActive() || !m_eqSteps.empty(); }

void Connecter_Ravosk::OnEqPause()
{
    if (m_eqSteps.empty())
        return;
    const std::function<bool()> step = std::move(m_eqSteps.front());
    m_eqSteps.pop_front();
    step();
    m_eqPause->start();
}

Connecter_Ravosk::~Connecter_Ravosk() { hidInfos.clear(); }

std::shared_ptr<DeviceIdInfo> Connecter_Ravosk::DeviceRecord() const
{
    const DeviceRecords* records = Records();
    return records ? records->GetDevice(m_deviceIndex) : nullptr;
}

QString Connecter_Ravosk::DeviceId() const
{
    const DeviceRecords* records = Records();
    return records ? records->GetDeviceId(m_deviceIndex) : QString();
}

bool Connecter_Ravosk::IsTwoByteVersionModel()
{
    if (!Records())
        return false;
    return headset::Has(DeviceId(), headset::kTwoByteVersion);
}

bool Connecter_Ravosk::ValidIndex(int connectInfoIndex) const
{
    return connectInfoIndex >= 0 && connectInfoIndex < static_cast<int>(m_connectInfos.size());
}

std::shared_ptr<DeviceHidInfo> Connecter_Ravosk::GetHidInfo(int connectInfoIndex) const
{
    return ValidIndex(connectInfoIndex) ? hidInfos[connectInfoIndex] : nullptr;
}

int Connecter_Ravosk::ConnectInfoState(int connectInfoIndex) const
{
    return ValidIndex(connectInfoIndex) ? m_connectInfos[connectInfoIndex]->connectState : 0;
}

int Connecter_Ravosk::ConnectInfoFailReason(int connectInfoIndex) const
{
    return ValidIndex(connectInfoIndex) ? m_connectInfos[connectInfoIndex]->failReason : 0;
}

bool Connecter_Ravosk::ConnectInfoWireless(int connectInfoIndex) const
{
    return ValidIndex(connectInfoIndex) && m_connectInfos[connectInfoIndex]->wireless;
}

HidDevID Connecter_Ravosk::InterfaceOf(int connectInfoIndex, const QString& name) const
{
    if (!ValidIndex(connectInfoIndex))
        return -1;
    const QList<int>& ids = m_connectInfos[connectInfoIndex]->hidIds;
    if (ids.isEmpty())
        return -1;
    const QStringList& names = m_hidNames[connectInfoIndex];
    for (qsizetype k = 0; k < ids.size() && k < names.size(); ++k) {
        if (names[k] == name)
            return ids[k];
    }
    return ids.first();
}

int Connecter_Ravosk::FirstConnected() const
{
    for (size_t i = 0; i < m_connectInfos.size(); ++i) {
        if (m_connectInfos[i]->connectState == kDeviceConnected)
            return static_cast<int>(i);
    }
    return -1;
}

int Connecter_Ravosk::FirstConnectedOrOnline() const
{
    const int connected = FirstConnected();
    if (connected >= 0)
        return connected;
    for (size_t i = 0; i < m_connectInfos.size(); ++i) {
        if (m_connectInfos[i]->online)
            return static_cast<int>(i);
    }
    return -1;
}

int Connecter_Ravosk::FirstUsable() const
{
    HIDMgr& hid = HIDMgr::Instance();
    for (size_t i = 0; i < m_connectInfos.size(); ++i) {
        const BasicDevConnectInfo& info = *m_connectInfos[i];
        if (info.connectState == kDeviceConnected && info.online
            && hid.IsOpen(InterfaceOf(static_cast<int>(i), kHidForDevice)))
            return static_cast<int>(i);
    }
    return -1;
}

int Connecter_Ravosk::WriteReport(int connectInfoIndex, const std::vector<uchar>& report)
{
    return HIDMgr::Instance().Write(InterfaceOf(connectInfoIndex, kHidForDevice), report.data(), report.size());
}

// ---- hub ------------------------------------------------------------------------------------

void Connecter_Ravosk::SetOnConnected(ACHidDevParamTypes type, const QVariant& value)
{
    for (size_t i = 0; i < m_connectInfos.size(); ++i) {
        if (m_connectInfos[i]->connectState == kDeviceConnected)
            WriteParam(static_cast<int>(i), type, value);
    }
}

void Connecter_Ravosk::RegisterHubParams()
{
    using Getter = std::function<QVariant()>;
    enum Flags { kReadOnlyEcho, kEcho, kRelay };
    const auto add = [this](int id, const char* key, int metaType, Flags flags, const Getter& getter, bool settable,
                            ACHidDevParamTypes writeType) {
        auto* endpoint = new ParamEndpoint(
            this, kEndpointDevice,
            [this, settable, writeType](EndpointType, const QVariant& value) {
                if (settable)
                    SetOnConnected(writeType, value);
            },
            [getter](EndpointType) { return getter(); });
        auto* param = new SynParam(nullptr, QString::fromLatin1(key), metaType, endpoint, flags == kReadOnlyEcho,
                                   flags != kRelay, flags == kRelay, false);
        m_hub->RegisterParam(id, param);
    };
    // A field of the first connected record, or the fallback.
    const auto connectedInt = [this](int DeviceHidInfo::*field) {
        return Getter([this, field] {
            const int i = FirstConnected();
            return QVariant(i >= 0 ? (*hidInfos[i]).*field : 0);
        });
    };
    const int kInt = QMetaType::Int;

    add(
        ConnectStates, "ConnectStates", QMetaType::QByteArray, kReadOnlyEcho,
        [this] {
            QByteArray states;
            for (const auto& info : m_connectInfos)
                states.append(static_cast<char>(info->connectState));
            return QVariant(states);
        },
        false, ConnectStates);
    add(BatteryLevel, "BatteryLevel", kInt, kReadOnlyEcho, connectedInt(&DeviceHidInfo::batteryLevel), false,
        BatteryLevel);
    add(ChargingState, "ChargingState", kInt, kReadOnlyEcho, connectedInt(&DeviceHidInfo::chargingState), false,
        ChargingState);
    add(DeviceFirmwareVersion, "DeviceFirmwareVersion", kInt, kReadOnlyEcho,
        connectedInt(&DeviceHidInfo::deviceFirmwareVersion), false, DeviceFirmwareVersion);
    add(
        DongleFirmwareVersion, "DongleFirmwareVersion", kInt, kReadOnlyEcho,
        [this] { return QVariant(GetDongleFirmwareVersion()); }, false, DongleFirmwareVersion);
    add(
        MacAddress, "MacAddress", QMetaType::ULongLong, kReadOnlyEcho,
        [this] {
            const int i = FirstConnected();
            return QVariant::fromValue<quint64>(i >= 0 ? hidInfos[i]->macAddress : 0);
        },
        false, MacAddress);
    add(ResetDevice, "ResetDevice", kInt, kRelay, connectedInt(&DeviceHidInfo::resetResult), true, ResetDevice);
    add(ShutdownTime, "ShutdownTime", kInt, kRelay, connectedInt(&DeviceHidInfo::shutdownTime), true, ShutdownTime);
    add(
        BluetoothName, "BluetoothName", QMetaType::QString, kEcho,
        [this] {
            const int i = FirstConnected();
            return QVariant(i >= 0 ? hidInfos[i]->bluetoothName : QString());
        },
        true, BluetoothName);
    add(SceneMode, "SceneMode", kInt, kRelay, connectedInt(&DeviceHidInfo::sceneMode), true, SceneMode);
    add(
        NoticeVolume, "NoticeVolume", kInt, kRelay,
        [this] {
            const int i = FirstConnected();
            if (i < 0)
                return QVariant(0);
            const auto rec = DeviceRecord();
            const bool synced = rec && rec->sync_notice_volume;
            return QVariant(synced ? hidInfos[i]->noticeVolumeLevel : hidInfos[i]->noticeVolumeResult);
        },
        true, NoticeVolume);
    add(ConnectType, "ConnectType", kInt, kRelay, connectedInt(&DeviceHidInfo::connectType), true, ConnectType);
    add(CallNoiseReduction, "CallNoiseReduction", kInt, kRelay, connectedInt(&DeviceHidInfo::callNoiseReduction), true,
        CallNoiseReduction);
    add(
        KeyFunction, "KeyFunction", QMetaType::QByteArray, kEcho,
        [this] {
            const int i = FirstConnected();
            return QVariant(i >= 0 ? hidInfos[i]->keyFunctions : QByteArray());
        },
        true, KeyFunction);
    // Four further slots under the key "ConnectType"; they carry no traffic of their own.
    add(Reserved28, "ConnectType", kInt, kRelay, connectedInt(&DeviceHidInfo::connectType), true, Reserved28);
    add(Reserved29, "ConnectType", kInt, kRelay, connectedInt(&DeviceHidInfo::connectType), false, Reserved29);
    add(
        Reserved30, "ConnectType", kInt, kRelay, [] { return QVariant(0); }, false, Reserved30);
    add(Reserved31, "ConnectType", kInt, kRelay, connectedInt(&DeviceHidInfo::connectType), false, Reserved31);
    add(WearingMode, "WearingMode", kInt, kRelay, connectedInt(&DeviceHidInfo::wearingMode), false, WearingMode);
}

ParamSynCenter* Connecter_Ravosk::GetParamSynCenter() { return m_hub; }

void Connecter_Ravosk::OnParamUpdated(ACHidDevParamTypes type)
{
    m_hub->NotifyDeviceChanged(type);
    switch (type) {
    case ConnectStates:
        DeviceConnecter::UpdateConnectState();
        for (size_t i = 0; i < m_connectInfos.size(); ++i) {
            if (m_connectInfos[i]->connectState != kDeviceConnected)
                continue;
            const int index = static_cast<int>(i);
            QTimer::singleShot(kFollowUpDelayMs, this, [this, index] { GetParam(index, MacAddress); });
            QTimer::singleShot(kFollowUpDelayMs, this, [this, index] { GetParam(index, ExtendedParams); });
        }
        break;
    case BatteryLevel:
    case ChargingState:
    case EarbudBatteryLevels:
    case EarbudChargingStates: emit batteryUpdate(); break;
    case DeviceFirmwareVersion:
    case DongleFirmwareVersion: EmitFirmwareVersionUpdate(); break;
    case UpgradeMode:
        for (size_t i = 0; i < hidInfos.size(); ++i) {
            DeviceHidInfo& rec = *hidInfos[i];
            if (rec.upgradeState == 0)
                continue;
            const bool accepted = rec.upgradeState == 2;
            rec.upgradeState = 0;
            emit enterUpgradeModeResult(m_connectInfos[i]->wireless, accepted);
            break;
        }
        break;
    case DongleRepair: {
        // Whichever connect info settled it, a pairing has one outcome.
        bool settled = false;
        bool succeeded = false;
        for (const auto& rec : hidInfos) {
            settled = settled || rec->repairState != 0;
            succeeded = succeeded || rec->repairState == 2;
            rec->repairState = 0;
        }
        if (settled)
            emit repairDongleResult(succeeded);
        break;
    }
    case NoiseReductionResult:
        for (const auto& rec : hidInfos) {
            if (rec->noiseReductionResult == 0)
                continue;
            const int result = rec->noiseReductionResult;
            rec->noiseReductionResult = 0;
            emit NoiseReductionSetFail(result);
            break;
        }
        break;
    default: break;
    }
}

// ---- requests -------------------------------------------------------------------------------

void Connecter_Ravosk::GetParam(int connectInfoIndex, ACHidDevParamTypes type)
{
    if (!ValidIndex(connectInfoIndex))
        return;
    const HidDevID id = InterfaceOf(connectInfoIndex, kHidForDevice);
    HIDMgr& hid = HIDMgr::Instance();
    if (!hid.IsOpen(id)) {
        LOG(WARNING) << "Hid handle invalid";
        return;
    }
    const BasicDevConnectInfo& info = *m_connectInfos[connectInfoIndex];
    const uchar reportId = achid::ParamReportId(info.wireless);
    for (uchar command : achid::GetParamCommands(type, info.connectState == kDeviceConnected)) {
        const std::vector<uchar> report = achid::BuildReport(reportId, command);
        hid.Write(id, report.data(), report.size());
    }
}

bool Connecter_Ravosk::WriteParam(int connectInfoIndex, ACHidDevParamTypes type, const QVariant& value)
{
    if (!ValidIndex(connectInfoIndex))
        return false;
    const HidDevID id = InterfaceOf(connectInfoIndex, kHidForDevice);
    HIDMgr& hid = HIDMgr::Instance();
    if (!hid.IsOpen(id)) {
        LOG(WARNING) << "Hid handle invalid";
        return false;
    }
    std::vector<std::vector<uchar>> reports;
    if (!achid::BuildWriteReports(type, m_connectInfos[connectInfoIndex]->wireless, value, DeviceId(), reports))
        return false;

    DeviceHidInfo& rec = *hidInfos[connectInfoIndex];
    if (type == UpgradeMode)
        rec.upgradeState = 0;
    else if (type == ShutdownTime)
        rec.shutdownTime = value.toInt();
    else if (type == SceneMode)
        rec.sceneMode = value.toInt();

    bool anyWritten = false;
    bool allWritten = true;
    for (const auto& report : reports) {
        const int written = hid.Write(id, report.data(), report.size());
        anyWritten = anyWritten || written > 0;
        allWritten = allWritten && written >= 1;
    }

    if (type == ResetDevice && value.toInt() == 1)
        emit SetDevDefault();
    // Only a request that went out can be answered by a pairing.
    if (type == DongleRepair && allWritten)
        repairing = true;
    return type == UpgradeMode ? anyWritten : allWritten;
}

// ---- input reports --------------------------------------------------------------------------

bool Connecter_Ravosk::OnDataReceived(HidDevID id, const std::vector<uchar>& data)
{
    const auto rec = DeviceRecord();
    if (rec && rec->hid_tws)
        TryHandleTWSDeviceParam(id, data);
    else
        TryHandleDeviceParam(id, data);
    TryHandleLedData(id, data);
    if (rec && rec->dock_led && IsCurrentWireless())
        TryHandleDockLedData(id, data);
    return true;
}

int Connecter_Ravosk::FindDeviceConnectInfo(HidDevID id) const
{
    for (size_t i = 0; i < m_connectInfos.size(); ++i) {
        if (InterfaceOf(static_cast<int>(i), kHidForDevice) == id)
            return static_cast<int>(i);
    }
    return -1;
}

void Connecter_Ravosk::HandleParseResult(int n, const achid::ParseResult& r)
{
    if (r.statusReport)
        EmitDriverStateChanged();
    if (r.sceneModeChanged)
        emit sceneModeChanged(*r.sceneModeChanged);
    if (r.saveTuningModeFinished)
        emit sigSaveTuningModeFinished(*r.saveTuningModeFinished);
    if (r.callNoiseReduceFinished)
        emit sigSwitchCallNoiseReduceModeFinished(*r.callNoiseReduceFinished);
    for (ACHidDevParamTypes type : r.updates)
        emit UpdateParam_Thread(type);
    if (r.askStatus)
        GetParam(n, ConnectStates);
    if (r.askBattery)
        GetParam(n, BatteryLevel);
}

namespace {
achid::Link LinkOf(const BasicDevConnectInfo& info) { return {info.wireless, info.connectState, info.failReason}; }
void StoreLink(BasicDevConnectInfo& info, const achid::Link& link)
{
    info.wireless = link.wireless;
    info.connectState = link.state;
    info.failReason = link.failReason;
}
} // namespace

void Connecter_Ravosk::TryHandleDeviceParam(HidDevID id, const std::vector<uchar>& data)
{
    const int n = FindDeviceConnectInfo(id);
    if (n < 0)
        return;
    const auto rec = DeviceRecord();
    achid::ParseContext ctx;
    ctx.deviceId = DeviceId();
    ctx.twoByteVersion = IsTwoByteVersionModel();
    ctx.syncNoticeVolume = rec && rec->sync_notice_volume;
    ctx.repairing = &repairing;
    ctx.uiValue = [this](ACHidDevParamTypes type) { return m_hub->GetValue(type, kEndpointUi).toInt(); };

    achid::Link link = LinkOf(*m_connectInfos[n]);
    const achid::ParseResult r = achid::ParseOrdinaryReport(data, *hidInfos[n], link, ctx);
    StoreLink(*m_connectInfos[n], link);
    if (r.kind == achid::ParseResult::Led || r.kind == achid::ParseResult::DockLed) {
        EmitLedReport(id, data, r.kind == achid::ParseResult::DockLed);
        return;
    }
    HandleParseResult(n, r);
}

void Connecter_Ravosk::TryHandleTWSDeviceParam(HidDevID id, const std::vector<uchar>& data)
{
    const int n = FindDeviceConnectInfo(id);
    if (n < 0)
        return;
    achid::ParseContext ctx;
    ctx.deviceId = DeviceId();
    ctx.repairing = &repairing;
    achid::Link link = LinkOf(*m_connectInfos[n]);
    const achid::ParseResult r = achid::ParseTwsReport(data, *hidInfos[n], link, ctx);
    StoreLink(*m_connectInfos[n], link);
    HandleParseResult(n, r);
}

void Connecter_Ravosk::TryHandleLedData(HidDevID id, const std::vector<uchar>& data)
{
    bool ours = false;
    for (size_t i = 0; i < m_connectInfos.size() && !ours; ++i)
        ours = InterfaceOf(static_cast<int>(i), kHidForLed) == id;
    if (!ours || data.size() <= 4 || !achid::HasHeader(data, achid::kReportIdLed))
        return;
    EmitLedReport(id, data);
}

void Connecter_Ravosk::TryHandleDockLedData(HidDevID id, const std::vector<uchar>& data)
{
    bool ours = false;
    for (size_t i = 0; i < m_connectInfos.size() && !ours; ++i)
        ours = InterfaceOf(static_cast<int>(i), kHidForDockLed) == id;
    if (!ours || data.size() <= 4 || !achid::HasHeader(data, achid::kReportIdDockLed))
        return;
    EmitLedReport(id, data, true);
}

// ---- connection confirmation ----------------------------------------------------------------

void Connecter_Ravosk::UpdateConnectState()
{
    DeviceConnecter::UpdateConnectState();
    m_hub->ClearValues();
    m_hub->NotifyDeviceChanged(ConnectStates);

    const bool greet = headset::Has(DeviceId(), headset::kGreetsLedInterface);
    HIDMgr& hid = HIDMgr::Instance();
    for (size_t i = 0; i < m_connectInfos.size(); ++i) {
        const BasicDevConnectInfo& info = *m_connectInfos[i];
        const int index = static_cast<int>(i);
        if ((info.connectState == kDeviceNotConnected || info.connectState == kDeviceConnectFailed) && !info.online) {
            hidInfos[i]->Reset();
            continue;
        }
        if (info.connectState != kDeviceConnecting && info.connectState != kDeviceConnected)
            continue;
        if (!greet) {
            GetParam(index, ConnectStates);
            continue;
        }
        const HidDevID led = InterfaceOf(index, kHidForLed);
        if (hid.IsOpen(led)) {
            const uchar hello[2] = {achid::kReportIdLed, 0x01};
            hid.Write(led, hello, sizeof(hello));
        }
        QTimer::singleShot(kStatusQueryDelayMs, this, [this, index] { GetParam(index, ConnectStates); });
    }
}

void Connecter_Ravosk::HandleConnectTimeout(int connectInfoIndex)
{
    if (!ValidIndex(connectInfoIndex))
        return;
    BasicDevConnectInfo& info = *m_connectInfos[connectInfoIndex];
    DeviceHidInfo& rec = *hidInfos[connectInfoIndex];
    // Used without confirmation; the status query goes out once more from UpdateConnectState.
    info.connectState = kDeviceConnected;
    info.failReason = info.wireless ? kFailDongleFirmwareTooOld : kFailDeviceFirmwareTooOld;
    rec.dongleFirmwareVersion = 0;
    rec.deviceFirmwareVersion = 0;
    rec.bHidFeatureLimit = true;
    LOG(INFO) << "bHidFeatureLimit timeout: " << FlagText(rec.bHidFeatureLimit);
}

void Connecter_Ravosk::RefreshParams()
{
    for (size_t i = 0; i < m_connectInfos.size(); ++i) {
        if (m_connectInfos[i]->online)
            GetParam(static_cast<int>(i), ConnectStates);
    }
}

// ---- operations -----------------------------------------------------------------------------

int Connecter_Ravosk::GetDeviceFirmwareVersion()
{
    for (const auto& rec : hidInfos) {
        if (rec->deviceFirmwareVersion != 0)
            return rec->deviceFirmwareVersion;
    }
    return 0;
}

int Connecter_Ravosk::GetDongleFirmwareVersion()
{
    for (const auto& rec : hidInfos) {
        if (rec->dongleFirmwareVersion != 0)
            return rec->dongleFirmwareVersion;
    }
    return 0;
}

int Connecter_Ravosk::GetBatteryLevel()
{
    const int i = FirstConnectedOrOnline();
    return i >= 0 ? hidInfos[i]->batteryLevel : -1;
}

int Connecter_Ravosk::GetChargingState()
{
    const int i = FirstConnectedOrOnline();
    return i >= 0 ? hidInfos[i]->chargingState : 0;
}

int Connecter_Ravosk::GetEarbudBatteryLevel1()
{
    const int i = FirstConnected();
    return i >= 0 ? hidInfos[i]->earbudLevel1 : -1;
}

int Connecter_Ravosk::GetEarbudChargingState1()
{
    const int i = FirstConnectedOrOnline();
    return i >= 0 ? hidInfos[i]->earbudCharging1 : 0;
}

int Connecter_Ravosk::GetEarbudBatteryLevel2()
{
    const int i = FirstConnected();
    return i >= 0 ? hidInfos[i]->earbudLevel2 : -1;
}

int Connecter_Ravosk::GetEarbudChargingState2()
{
    const int i = FirstConnectedOrOnline();
    return i >= 0 ? hidInfos[i]->earbudCharging2 : 0;
}

bool Connecter_Ravosk::GetCaseFlag()
{
    const int i = FirstConnectedOrOnline();
    return i >= 0 && hidInfos[i]->caseFlag;
}

bool Connecter_Ravosk::SetSceneMode(int mode, bool force)
{
    const int i = FirstConnected();
    if (i < 0)
        return false;
    const auto rec = DeviceRecord();
    // The device keeps its own preset scene where the equaliser follows the scene.
    if (rec && rec->sync_scene_mode && mode == 1 && hidInfos[i]->sceneMode > 0)
        return true;
    if (!force && mode == hidInfos[i]->sceneMode)
        return true;
    return WriteParam(i, SceneMode, mode);
}

int Connecter_Ravosk::GetSceneMode()
{
    for (size_t i = 0; i < m_connectInfos.size(); ++i) {
        if (m_connectInfos[i]->connectState == kDeviceConnected && hidInfos[i]->sceneMode != -1)
            return hidInfos[i]->sceneMode;
    }
    return -1;
}

bool Connecter_Ravosk::RepairDongle()
{
    // One pairing, one outcome: the request goes to every interface that is open (a headset on
    // its cable pairs even while its receiver's interface is closed), the pairing is pending once
    // one of them took it, and its outcome comes only through repairDongleResult.
    HIDMgr& hid = HIDMgr::Instance();
    bool written = false;
    for (size_t i = 0; i < m_connectInfos.size(); ++i) {
        hidInfos[i]->repairState = 0;
        if (!hid.IsOpen(InterfaceOf(static_cast<int>(i), kHidForDevice)))
            continue;
        if (WriteParam(static_cast<int>(i), DongleRepair, QVariant()))
            written = true;
        else
            LOG(WARNING) << "Pairing request not written to " << DeviceId() << " connect info " << i;
    }
    if (!written) {
        LOG(WARNING) << "Pairing of " << DeviceId() << " not started: no open interface took the request";
        return false;
    }
    if (!repairTimer) {
        repairTimer = new QTimer(this);
        repairTimer->setSingleShot(true);
        connect(repairTimer, &QTimer::timeout, this, &Connecter_Ravosk::OnRepairTimeout);
        repairTimer->start(g_repairTimeoutMs);
    }
    return true;
}

void Connecter_Ravosk::OnRepairTimeout()
{
    if (repairing) {
        for (const auto& rec : hidInfos) {
            if (rec->repairState != 2)
                rec->repairState = 1;
        }
        repairing = false;
        emit UpdateParam_Thread(DongleRepair);
    }
    if (repairTimer) {
        repairTimer->stop();
        repairTimer->deleteLater();
        repairTimer = nullptr;
    }
}

bool Connecter_Ravosk::EnterUpgradeMode(bool isDongle, uint value)
{
    for (size_t i = 0; i < m_connectInfos.size(); ++i) {
        const BasicDevConnectInfo& info = *m_connectInfos[i];
        if (!info.online || info.wireless != isDongle)
            continue;
        hidInfos[i]->upgradeState = 0;
        return WriteParam(static_cast<int>(i), UpgradeMode, value);
    }
    return false;
}

void Connecter_Ravosk::SetDeviceMute(bool mute)
{
    HIDMgr& hid = HIDMgr::Instance();
    for (size_t i = 0; i < m_connectInfos.size(); ++i) {
        const BasicDevConnectInfo& info = *m_connectInfos[i];
        const int index = static_cast<int>(i);
        if (info.connectState != kDeviceConnected || !info.online || !hid.IsOpen(InterfaceOf(index, kHidForDevice)))
            continue;
        WriteReport(index, achid::BuildReport(achid::ParamReportId(info.wireless), achid::kCmdMute,
                                              {static_cast<uchar>(mute ? 1 : 0)}));
    }
}

void Connecter_Ravosk::SetNoiseReductionLevel(const uchar* level)
{
    if (!level)
        return;
    HIDMgr& hid = HIDMgr::Instance();
    for (size_t i = 0; i < m_connectInfos.size(); ++i) {
        const BasicDevConnectInfo& info = *m_connectInfos[i];
        const int index = static_cast<int>(i);
        if (info.connectState != kDeviceConnected || !info.online || !hid.IsOpen(InterfaceOf(index, kHidForDevice)))
            continue;
        WriteReport(index, achid::BuildReport(achid::ParamReportId(info.wireless), achid::kCmdNoiseReductionLevel,
                                              {level[0]}));
    }
}

bool Connecter_Ravosk::SetEarDetectionMode(int mode)
{
    const int i = FirstUsable();
    if (i < 0)
        return false;
    return WriteReport(i, achid::BuildReport(achid::ParamReportId(m_connectInfos[i]->wireless),
                                             achid::kCmdWearingDetection, {static_cast<uchar>(mode & 0xFF)}))
           >= 1;
}

bool Connecter_Ravosk::WriteEqBand(int band, float gain, short frequency, float q)
{
    const int i = FirstUsable();
    if (i < 0)
        return false;
    return WriteReport(i, achid::BuildEqBandReport(m_connectInfos[i]->wireless, band, gain, frequency, q)) >= 12;
}

bool Connecter_Ravosk::WriteEqBands(const float* gains, const short* frequencies, const float* qs)
{
    return QueueEqBands(gains, frequencies, qs, nullptr);
}

bool Connecter_Ravosk::QueueEqBands(const float* gains, const short* frequencies, const float* qs,
                                    const std::shared_ptr<bool>& laterFailed)
{
    if (!gains || !frequencies || !qs)
        return false;
    const int i = FirstUsable();
    if (i < 0)
        return false;
    const bool wireless = m_connectInfos[i]->wireless;
    const std::vector<uchar> firstHalf = achid::BuildEqFiveBandReport(wireless, 1, gains, frequencies, qs);
    const std::vector<uchar> secondHalf = achid::BuildEqFiveBandReport(wireless, 2, gains, frequencies, qs);
    // The device needs time to take each half in; one model does without.
    if (headset::Has(DeviceId(), headset::kEqWithoutPause)) {
        const int first = WriteReport(i, firstHalf);
        const int second = WriteReport(i, secondHalf);
        return first >= 1 && second >= 1;
    }
    const bool first = RunEqStep([this, i, firstHalf] { return WriteReport(i, firstHalf) >= 1; });
    RunEqStep([this, i, secondHalf, laterFailed] {
        const bool ok = WriteReport(i, secondHalf) >= 1;
        if (!ok) {
            LOG(WARNING) << "Equaliser bands 6-10 not written to " << DeviceId();
            if (laterFailed)
                *laterFailed = true;
        }
        return ok;
    });
    return first;
}

bool Connecter_Ravosk::WriteEqGlobalGain(float gain)
{
    const int i = FirstUsable();
    if (i < 0)
        return false;
    return WriteReport(i, achid::BuildEqGlobalGainReport(m_connectInfos[i]->wireless, gain)) >= 7;
}

bool Connecter_Ravosk::SaveEqToTuningMode(float globalGain, const float* gains, const short* frequencies,
                                          const float* qs)
{
    const auto rec = DeviceRecord();
    if (rec && !rec->sync_scene_mode && !SetSceneMode(0, true))
        return false;
    if (!WriteEqGlobalGain(globalGain))
        return false;
    // The second half of the bands may go out after a pause: its failure ends the save there.
    const auto bandsFailed = std::make_shared<bool>(false);
    if (!QueueEqBands(gains, frequencies, qs, bandsFailed) || *bandsFailed)
        return false;
    const int i = FirstUsable();
    if (i < 0)
        return false;
    // After the bands' pauses. Only a full report counts: the device takes the save command in a
    // whole 64-byte report.
    const std::vector<uchar> save = achid::BuildSaveTuningModeReport(m_connectInfos[i]->wireless);
    return RunEqStep([this, i, save, bandsFailed] {
        bool sent = false;
        if (*bandsFailed) {
            LOG(WARNING) << "Tuning-mode save not sent to " << DeviceId() << ": its bands were not all written";
        } else {
            sent = WriteReport(i, save) == kFullReportLength;
            if (!sent)
                LOG(WARNING) << "Tuning-mode save not taken in a full report by " << DeviceId();
        }
        emit sigTuningModeSent(sent);
        return sent;
    });
}

void Connecter_Ravosk::ApplyConfig(const QJsonObject& profile)
{
    const auto rec = DeviceRecord();
    const DeviceRecords* records = Records();
    const bool thxEq = rec && rec->provider == QLatin1String("thx") && records
                       && !records->GetCapability(m_deviceIndex, QStringLiteral("Local_eq"));
    const bool enabled
        = profile.value(thxEq ? QStringLiteral("Multi_eq_enabled") : QStringLiteral("EQ_open")).toBool(false);
    if (thxEq) {
        if (enabled)
            SetSceneMode(0, true);
        return;
    }

    const EqConfig defaults(false);
    float gains[EqConfig::kBandCount];
    float qs[EqConfig::kBandCount];
    short frequencies[EqConfig::kBandCount];
    for (int b = 0; b < EqConfig::kBandCount; ++b) {
        gains[b] = defaults.gains[b];
        qs[b] = defaults.qs[b];
        frequencies[b] = static_cast<short>(defaults.frequencies[b]);
    }
    const QJsonValue current = profile.value(QStringLiteral("current_eq"));
    if (current.isObject()) {
        const QJsonObject eq = current.toObject();
        const auto bands = [&eq](const char* key) {
            const QJsonValue v = eq.value(QLatin1String(key));
            return v.isArray() && v.toArray().size() == EqConfig::kBandCount ? v.toArray() : QJsonArray();
        };
        const QJsonArray g = bands("gain");
        const QJsonArray q = bands("q");
        const QJsonArray f = bands("frequency");
        for (int b = 0; b < EqConfig::kBandCount; ++b) {
            if (!g.isEmpty())
                gains[b] = static_cast<float>(g[b].toDouble());
            if (!q.isEmpty())
                qs[b] = static_cast<float>(q[b].toDouble());
            if (!f.isEmpty())
                frequencies[b] = static_cast<short>(f[b].toInt());
        }
    }

    SetSceneMode(enabled ? 0 : 1, rec && rec->hid_tws);
    if (enabled) {
        WriteEqBands(gains, frequencies, qs);
        const float gain = static_cast<float>(profile.value(QStringLiteral("eq_gain")).toDouble(0));
        RunEqStep([this, gain] { return WriteEqGlobalGain(gain); });
    }
}

bool Connecter_Ravosk::IsParamQueryFailed()
{
    const int i = FirstConnected();
    return i < 0 || hidInfos[i]->bHidFeatureLimit;
}
