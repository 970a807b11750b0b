#include "DeviceConnecter/DeviceConnecter.h"

#include "DeviceConnecter/HIDMgr.h"
#include "device/DeviceRecord.h"

#include <QJsonArray>
#include <QJsonValue>
#include <QTimer>

namespace {
int g_connectCheckIntervalMs = 1000;
int g_connectTimeoutMs = 5000;

// Hexadecimal text to a 16-bit id; anything else (numbers included) reads as 0.
ushort HexId(const QJsonValue& value)
{
    bool ok = false;
    const uint id = value.toString().toUInt(&ok, 16);
    return ok && id <= 0xFFFF ? static_cast<ushort>(id) : 0;
}

ushort SmallNumber(const QJsonValue& value)
{
    const int n = value.toInt();
    return n >= 0 && n <= 0xFFFF ? static_cast<ushort>(n) : 0;
}
} // namespace

int DeviceConnecter::ConnectCheckIntervalMs() { return g_connectCheckIntervalMs; }
int DeviceConnecter::ConnectTimeoutMs() { return g_connectTimeoutMs; }

void DeviceConnecter::SetConnectTiming(int checkIntervalMs, int timeoutMs)
{
    g_connectCheckIntervalMs = checkIntervalMs;
    g_connectTimeoutMs = timeoutMs;
}

DeviceConnecter::DeviceConnecter(QObject* owner, int deviceIndex, const QJsonObject& descriptor)
    : QObject(nullptr)
    , m_deviceIndex(deviceIndex)
    , m_category(descriptor.value(QStringLiteral("category")).toString())
    , m_records(dynamic_cast<DeviceRecords*>(owner))
{
    if (m_records) {
        m_owner = owner;
        m_records->AdoptConnecterSignals(*this);
    }
    connect(this, &DeviceConnecter::Enable_7_1_Thread, this, &DeviceConnecter::Enable_7_1, Qt::QueuedConnection);

    const QJsonValue infos = descriptor.value(QStringLiteral("connect_infos"));
    if (infos.isArray()) {
        for (const QJsonValue& v : infos.toArray()) {
            const QJsonObject o = v.toObject();
            auto info = std::make_shared<BasicDevConnectInfo>();
            info->vid = HexId(o.value(QStringLiteral("vid")));
            info->pid = HexId(o.value(QStringLiteral("pid")));
            info->cid = SmallNumber(o.value(QStringLiteral("cid")));
            info->mid = SmallNumber(o.value(QStringLiteral("mid")));
            info->wireless = o.value(QStringLiteral("wireless")).toBool();
            info->needCheckConnected = o.value(QStringLiteral("need_check_connected")).toBool();
            RegisterWithHid(*info, o.value(QStringLiteral("hid_infos")));
            m_connectInfos.push_back(info);
        }
    }

    m_connectTimer = new QTimer(this);
    m_connectTimer->setInterval(g_connectCheckIntervalMs);
    connect(m_connectTimer, &QTimer::timeout, this, &DeviceConnecter::OnConnectCheckTick);
    // It runs only while a connection waits for its confirmation (UpdateConnectState).
    ConnectHidSignals();
}

DeviceConnecter::~DeviceConnecter() = default;

void DeviceConnecter::RegisterWithHid(BasicDevConnectInfo& info, const QJsonValue& hidInfos)
{
    HIDMgr& hid = HIDMgr::Instance();
    hid.RegisterVidPid(info.vid, info.pid);
    if (!hidInfos.isArray())
        return;
    for (const QJsonValue& v : hidInfos.toArray()) {
        const QJsonObject o = v.toObject();
        const QString name = o.value(QStringLiteral("hid_name")).toString();
        const bool readEnabled = o.value(QStringLiteral("need_hid_service")).toBool();
        const QString pathFeature = o.value(QStringLiteral("hid_path_feature")).toString().toLower();
        info.hidIds.append(hid.RegisterHidInterface(info.vid, info.pid, readEnabled, pathFeature, name));
    }
}

void DeviceConnecter::ConnectHidSignals()
{
    HIDMgr& hid = HIDMgr::Instance();
    connect(&hid, &HIDMgr::deviceOnlineChanged, this, &DeviceConnecter::OnHidDeviceOnlineChanged, Qt::QueuedConnection);
    connect(&hid, &HIDMgr::dataReceived, this, &DeviceConnecter::OnHidDataReceived, Qt::QueuedConnection);
}

void DeviceConnecter::OnHidDeviceOnlineChanged(int vid, int pid, bool bOnline)
{
    for (size_t i = 0; i < m_connectInfos.size(); ++i) {
        if (m_connectInfos[i]->vid == vid && m_connectInfos[i]->pid == pid) {
            OnDeviceOnlineChanged(static_cast<int>(i), bOnline);
            return;
        }
    }
}

void DeviceConnecter::OnHidDataReceived(HidDevID id, const std::vector<uchar>& data)
{
    for (const auto& info : m_connectInfos) {
        if (info->hidIds.contains(id)) {
            OnDataReceived(id, data);
            return;
        }
    }
}

void DeviceConnecter::OnDeviceOnlineChanged(int connectInfoIndex, bool online)
{
    if (connectInfoIndex < 0 || connectInfoIndex >= static_cast<int>(m_connectInfos.size()))
        return;
    BasicDevConnectInfo& info = *m_connectInfos[connectInfoIndex];
    if (info.online == online)
        return;
    info.online = online;
    if (!online)
        info.connectState = kDeviceNotConnected;
    else
        info.connectState = info.needCheckConnected ? kDeviceConnecting : kDeviceConnected;
    info.failReason = kFailNone;
    UpdateConnectState();
    EmitDeviceOnlineChanged();
}

bool DeviceConnecter::OnDataReceived(HidDevID id, const std::vector<uchar>& data) { return EmitLedReport(id, data); }

bool DeviceConnecter::EmitLedReport(HidDevID id, const std::vector<uchar>& data, bool dock)
{
    bool consumed = false;
    emit ledReport(id, data, dock, &consumed);
    return consumed;
}

HidDevID DeviceConnecter::GetHidDevID(const QString& hidName)
{
    if (m_currentConnectInfo < 0 || m_currentConnectInfo >= static_cast<int>(m_connectInfos.size()))
        return -1;
    const QList<int>& ids = m_connectInfos[m_currentConnectInfo]->hidIds;
    if (ids.isEmpty())
        return -1;
    if (hidName.isEmpty())
        return ids.first();
    for (int id : ids) {
        if (HidName(id) == hidName)
            return id;
    }
    return ids.first();
}

QString DeviceConnecter::HidName(HidDevID id) const { return HIDMgr::Instance().GetHidName(id); }

void DeviceConnecter::UpdateConnectState()
{
    bool anyConnected = false;
    bool anyConnecting = false;
    bool anyFailed = false;
    int firstFailReason = kFailNone;
    int firstConnected = -1;
    for (size_t i = 0; i < m_connectInfos.size(); ++i) {
        const BasicDevConnectInfo& info = *m_connectInfos[i];
        switch (info.connectState) {
        case kDeviceConnected:
            if (!anyConnected)
                firstConnected = static_cast<int>(i);
            anyConnected = true;
            break;
        case kDeviceConnecting: anyConnecting = true; break;
        case kDeviceConnectFailed:
            if (!anyFailed)
                firstFailReason = info.failReason;
            anyFailed = true;
            break;
        default: break;
        }
    }

    DeviceConnectState aggregate = kDeviceNotConnected;
    if (anyConnected)
        aggregate = kDeviceConnected;
    else if (anyConnecting)
        aggregate = kDeviceConnecting;
    else if (anyFailed)
        aggregate = kDeviceConnectFailed;

    bool changed = false;
    if (firstConnected != m_currentConnectInfo) {
        m_currentConnectInfo = firstConnected;
        changed = true;
    }
    if (aggregate != m_connectState) {
        m_connectState = aggregate;
        changed = true;
    }
    if (aggregate == kDeviceConnectFailed && firstFailReason != m_failReason) {
        m_failReason = firstFailReason;
        changed = true;
    }
    if (aggregate == kDeviceConnected)
        m_failReason = kFailNone;
    RefreshConnectTimer();

    if (!changed)
        return;
    if (aggregate == kDeviceConnecting)
        m_connectStopwatch.restart();
    EmitDeviceConnectedChanged(aggregate);
}

void DeviceConnecter::RefreshConnectTimer()
{
    const bool pending = m_connectTimeoutCheckEnabled && m_connectState == kDeviceConnecting;
    if (pending && !m_connectTimer->isActive())
        m_connectTimer->start();
    else if (!pending && m_connectTimer->isActive())
        m_connectTimer->stop();
}

bool DeviceConnecter::IsConnectCheckRunning() const { return m_connectTimer->isActive(); }

void DeviceConnecter::OnConnectCheckTick()
{
    if (!m_connectTimeoutCheckEnabled || m_connectState != kDeviceConnecting) {
        m_connectStopwatch.invalidate();
        RefreshConnectTimer();
        return;
    }
    if (!m_connectStopwatch.isValid() || m_connectStopwatch.elapsed() <= g_connectTimeoutMs)
        return;
    for (size_t i = 0; i < m_connectInfos.size(); ++i) {
        if (m_connectInfos[i]->connectState == kDeviceConnecting)
            HandleConnectTimeout(static_cast<int>(i));
    }
    m_connectStopwatch.invalidate();
    UpdateConnectState();
}

void DeviceConnecter::HandleConnectTimeout(int connectInfoIndex)
{
    if (connectInfoIndex < 0 || connectInfoIndex >= static_cast<int>(m_connectInfos.size()))
        return;
    m_connectInfos[connectInfoIndex]->connectState = kDeviceConnectFailed;
    m_connectInfos[connectInfoIndex]->failReason = kFailNotConfirmedInTime;
}

void DeviceConnecter::EmitDeviceOnlineChanged()
{
    if (m_owner)
        emit deviceOnlineChanged(m_deviceIndex);
}

void DeviceConnecter::EmitDeviceConnectedChanged(DeviceConnectState state)
{
    if (m_owner)
        emit deviceConnectedChanged(m_deviceIndex, state);
}

void DeviceConnecter::EmitFirmwareVersionUpdate()
{
    if (m_owner)
        emit firmwareVersionUpdate(m_deviceIndex);
}

void DeviceConnecter::EmitDriverStateChanged()
{
    if (m_owner)
        emit driverStateChanged(m_deviceIndex);
}

// Neutral answers of a model without its own protocol.
void DeviceConnecter::RefreshParams() {}
int DeviceConnecter::GetDeviceFirmwareVersion() { return 0; }
int DeviceConnecter::GetDongleFirmwareVersion() { return 0; }
int DeviceConnecter::GetBatteryLevel() { return 0; }
int DeviceConnecter::GetChargingState() { return 0; }
int DeviceConnecter::GetEarbudBatteryLevel1() { return 0; }
int DeviceConnecter::GetEarbudChargingState1() { return 0; }
int DeviceConnecter::GetEarbudBatteryLevel2() { return 0; }
int DeviceConnecter::GetEarbudChargingState2() { return 0; }
bool DeviceConnecter::GetCaseFlag() { return false; }
void DeviceConnecter::QuerySurroundState() {}
bool DeviceConnecter::SetSceneMode(int, bool) { return false; }
int DeviceConnecter::GetSceneMode() { return -1; }
bool DeviceConnecter::RepairDongle() { return false; }
bool DeviceConnecter::EnterUpgradeMode(bool, uint) { return false; }
void DeviceConnecter::SetDeviceMute(bool) {}
void DeviceConnecter::SetNoiseReductionLevel(const uchar*) {}
bool DeviceConnecter::SetEarDetectionMode(int) { return false; }
ParamSynCenter* DeviceConnecter::GetParamSynCenter() { return nullptr; }
bool DeviceConnecter::WriteEqBand(int, float, short, float) { return false; }
bool DeviceConnecter::WriteEqBands(const float*, const short*, const float*) { return false; }
bool DeviceConnecter::WriteEqGlobalGain(float) { return false; }
bool DeviceConnecter::SaveEqToTuningMode(float, const float*, const short*, const float*) { return false; }
void DeviceConnecter::ApplyConfig(const QJsonObject&) {}
bool DeviceConnecter::IsParamQueryFailed() { return false; }

bool DeviceConnecter::IsConnected() const { return m_connectState == kDeviceConnected; }
DeviceConnectState DeviceConnecter::GetConnectState() const { return m_connectState; }
int DeviceConnecter::GetFailReason() const { return m_failReason; }

ushort DeviceConnecter::GetCurrentVid() const
{
    return m_currentConnectInfo >= 0 && m_currentConnectInfo < static_cast<int>(m_connectInfos.size())
               ? m_connectInfos[m_currentConnectInfo]->vid
               : 0;
}

ushort DeviceConnecter::GetCurrentPid() const
{
    return m_currentConnectInfo >= 0 && m_currentConnectInfo < static_cast<int>(m_connectInfos.size())
               ? m_connectInfos[m_currentConnectInfo]->pid
               : 0;
}

ushort DeviceConnecter::GetWiredVid() const
{
    for (const auto& info : m_connectInfos)
        if (!info->wireless)
            return info->vid;
    return 0;
}

ushort DeviceConnecter::GetWiredPid() const
{
    for (const auto& info : m_connectInfos)
        if (!info->wireless)
            return info->pid;
    return 0;
}

ushort DeviceConnecter::GetWirelessVid() const
{
    for (const auto& info : m_connectInfos)
        if (info->wireless)
            return info->vid;
    return 0;
}

ushort DeviceConnecter::GetWirelessPid() const
{
    for (const auto& info : m_connectInfos)
        if (info->wireless)
            return info->pid;
    return 0;
}

bool DeviceConnecter::IsWireless() const
{
    if (m_currentConnectInfo >= 0 && m_currentConnectInfo < static_cast<int>(m_connectInfos.size()))
        return m_connectInfos[m_currentConnectInfo]->wireless;
    return IsWirelessOnline();
}

bool DeviceConnecter::IsCurrentWireless() const
{
    return m_currentConnectInfo >= 0 && m_currentConnectInfo < static_cast<int>(m_connectInfos.size())
           && m_connectInfos[m_currentConnectInfo]->wireless;
}

bool DeviceConnecter::IsWirelessOnline() const
{
    for (const auto& info : m_connectInfos)
        if (info->online && info->wireless)
            return true;
    return false;
}

bool DeviceConnecter::IsWiredOnline() const
{
    for (const auto& info : m_connectInfos)
        if (info->online && !info->wireless)
            return true;
    return false;
}
