#include "simheadset/SimHeadset.h"

#include <algorithm>

namespace simheadset {

namespace {

constexpr int kReportLength = 64;
constexpr uchar kWireless = 0xD0;
constexpr uchar kWired = 0xE0;

uchar Hi(int v) { return static_cast<uchar>((v >> 8) & 0xFF); }
uchar Lo(int v) { return static_cast<uchar>(v & 0xFF); }

bool VendorMatches(const std::vector<uchar>& r)
{
    return r.size() >= 3 && r[1] == Hi(VendorId()) && r[2] == Lo(VendorId());
}

EqBandBytes BandAt(const std::vector<uchar>& r, size_t at)
{
    EqBandBytes b;
    if (at + 4 >= r.size())
        return b;
    b.frequency = (r[at] << 8) | r[at + 1];
    b.gainA = r[at + 2];
    b.gainB = r[at + 3];
    b.q = r[at + 4];
    return b;
}

} // namespace

int VendorId() { return SIMHEADSET_VENDOR_ID; }

SimHeadset::SimHeadset(const SimHeadsetOptions& options) : SimHidDevice(options.vid, options.pid), m_options(options)
{
    AddInterface(options.deviceMi, options.deviceCol, options.product);
    if (options.ledInterface)
        AddInterface(options.ledMi, options.ledCol, options.product);
    else
        AddInterface(simhid::SimInterface{QStringLiteral("unused-led-%1").arg(options.pid), QStringLiteral("none"), -1,
                                          kReportLength, true});
    if (options.dockLedInterface)
        m_dockLedInterface = AddInterface(options.dockLedMi, options.dockLedCol, options.product);
}

// ---- switches -------------------------------------------------------------------------------

void SimHeadset::SetStatusAnswer(StatusAnswer answer)
{
    std::lock_guard<std::mutex> g(m_state);
    m_statusAnswer = answer;
}

void SimHeadset::SetAnswering(bool answering)
{
    std::lock_guard<std::mutex> g(m_state);
    m_answering = answering;
}

void SimHeadset::SetHoldAnswers(bool hold)
{
    std::lock_guard<std::mutex> g(m_state);
    m_hold = hold;
}

void SimHeadset::ReleaseHeldAnswers()
{
    std::lock_guard<std::mutex> g(m_state);
    m_hold = false;
    for (auto& r : m_held)
        QueueInputReport(kDeviceInterface, std::move(r));
    m_held.clear();
}

void SimHeadset::SetAnswerFault(AnswerFault fault)
{
    std::lock_guard<std::mutex> g(m_state);
    m_fault = fault;
}

void SimHeadset::SetPairing(Pairing pairing)
{
    std::lock_guard<std::mutex> g(m_state);
    m_pairing = pairing;
}

void SimHeadset::SetReportedWriteLength(int length, int command)
{
    std::lock_guard<std::mutex> g(m_state);
    if (length <= 0)
        m_reportedWriteLength.erase(command);
    else
        m_reportedWriteLength[command] = length;
}

void SimHeadset::SetRejectedSceneModes(std::set<int> modes)
{
    std::lock_guard<std::mutex> g(m_state);
    m_rejectedScenes = std::move(modes);
}

void SimHeadset::SetResetAnswer(int answer)
{
    std::lock_guard<std::mutex> g(m_state);
    m_resetAnswer = answer;
}

void SimHeadset::SetRejectUpgrade(bool reject)
{
    std::lock_guard<std::mutex> g(m_state);
    m_rejectUpgrade = reject;
}

void SimHeadset::SetUpgradeModeObserver(std::function<void()> observer)
{
    std::lock_guard<std::mutex> g(m_state);
    m_upgradeObserver = std::move(observer);
}

void SimHeadset::LeaveUpgradeMode()
{
    std::lock_guard<std::mutex> g(m_state);
    m_upgrade = false;
}

void SimHeadset::SetRejectNoiseReduction(bool reject)
{
    std::lock_guard<std::mutex> g(m_state);
    m_rejectNoiseReduction = reject;
}

// ---- state ----------------------------------------------------------------------------------

void SimHeadset::SetBattery(int level, int charging)
{
    std::lock_guard<std::mutex> g(m_state);
    m_battery = level;
    m_charging = charging;
}

void SimHeadset::SetFirmware(int major, int minor, int patch)
{
    std::lock_guard<std::mutex> g(m_state);
    m_fw[0] = major;
    m_fw[1] = minor;
    m_fw[2] = patch;
}

void SimHeadset::SetDongleFirmware(int major, int minor, int patch)
{
    std::lock_guard<std::mutex> g(m_state);
    m_dongleFw[0] = major;
    m_dongleFw[1] = minor;
    m_dongleFw[2] = patch;
}

void SimHeadset::SetMacAddress(quint64 mac)
{
    std::lock_guard<std::mutex> g(m_state);
    m_mac = mac;
}

void SimHeadset::SetBluetoothName(const QString& name)
{
    std::lock_guard<std::mutex> g(m_state);
    m_name = name;
}

void SimHeadset::SetEarbuds(bool right, int rightLevel, bool rightCharging, bool left, int leftLevel, bool leftCharging)
{
    std::lock_guard<std::mutex> g(m_state);
    m_right = right;
    m_rightLevel = rightLevel;
    m_rightCharging = rightCharging;
    m_left = left;
    m_leftLevel = leftLevel;
    m_leftCharging = leftCharging;
}

void SimHeadset::SetCase(int caseBits, int level, bool charging)
{
    std::lock_guard<std::mutex> g(m_state);
    m_caseBits = caseBits & 0x0C;
    m_caseLevel = level;
    m_caseCharging = charging;
}

void SimHeadset::SetCallNoiseReduction(int value)
{
    std::lock_guard<std::mutex> g(m_state);
    m_callNoise = value;
}

void SimHeadset::SetNoticeVolume(int level)
{
    std::lock_guard<std::mutex> g(m_state);
    m_notice = level;
}

// ---- pushes ---------------------------------------------------------------------------------

void SimHeadset::PushBattery(int level, int charging)
{
    std::lock_guard<std::mutex> g(m_state);
    m_battery = level;
    m_charging = charging;
    SendBattery(true);
}

void SimHeadset::PushSceneMode(int mode)
{
    std::lock_guard<std::mutex> g(m_state);
    m_scene = mode;
    Send(Reply(0xEF, {0x06, Lo(mode)}), true);
}

void SimHeadset::PushStatusNotice()
{
    std::lock_guard<std::mutex> g(m_state);
    Send(Reply(0x00, {}), true);
}

void SimHeadset::PushStatus()
{
    std::lock_guard<std::mutex> g(m_state);
    SendStatus(true);
}

void SimHeadset::PushBluetoothName(const QString& name)
{
    std::lock_guard<std::mutex> g(m_state);
    m_name = name;
    std::vector<uchar> payload;
    for (QChar c : name.left(59))
        payload.push_back(static_cast<uchar>(c.toLatin1()));
    payload.push_back(0);
    Send(Reply(0x05, payload), true);
}

void SimHeadset::PushKeyFunction(int key, int function)
{
    std::lock_guard<std::mutex> g(m_state);
    m_keys[key] = function;
    Send(Reply(0x09, {Lo(key), Lo(function)}), true);
}

void SimHeadset::PushRaw(std::vector<uchar> report, bool exact)
{
    if (!exact && report.size() < kReportLength)
        report.resize(kReportLength, 0);
    QueueInputReport(kDeviceInterface, std::move(report));
}

// ---- inspection -----------------------------------------------------------------------------

std::vector<uchar> SimHeadset::Commands() const
{
    std::lock_guard<std::mutex> g(m_state);
    return m_commands;
}

int SimHeadset::CommandCount(uchar command) const
{
    std::lock_guard<std::mutex> g(m_state);
    return static_cast<int>(std::count(m_commands.begin(), m_commands.end(), command));
}

int SimHeadset::SecondUpgradeReports() const
{
    std::lock_guard<std::mutex> g(m_state);
    return m_secondUpgrade;
}

int SimHeadset::LedGreetings() const
{
    std::lock_guard<std::mutex> g(m_state);
    return m_ledGreetings;
}

#define SIMHEADSET_GETTER(type, name, field)                                                                           \
    type SimHeadset::name() const                                                                                      \
    {                                                                                                                  \
        std::lock_guard<std::mutex> g(m_state);                                                                        \
        return field;                                                                                                  \
    }
SIMHEADSET_GETTER(int, SceneMode, m_scene)
SIMHEADSET_GETTER(int, NoticeVolume, m_notice)
SIMHEADSET_GETTER(int, ShutdownTime, m_shutdown)
SIMHEADSET_GETTER(int, ConnectType, m_connectType)
SIMHEADSET_GETTER(int, CallNoiseReduction, m_callNoise)
SIMHEADSET_GETTER(int, Muted, m_muted)
SIMHEADSET_GETTER(int, NoiseReductionLevel, m_noiseLevel)
SIMHEADSET_GETTER(int, WearingDetection, m_wearing)
SIMHEADSET_GETTER(bool, InUpgradeMode, m_upgrade)
#undef SIMHEADSET_GETTER

std::map<int, int> SimHeadset::KeyFunctions() const
{
    std::lock_guard<std::mutex> g(m_state);
    return m_keys;
}

std::vector<EqBandBytes> SimHeadset::EqBands() const
{
    std::lock_guard<std::mutex> g(m_state);
    return m_eq;
}

std::vector<uchar> SimHeadset::EqGlobalGain() const
{
    std::lock_guard<std::mutex> g(m_state);
    return m_globalGain;
}

std::vector<EqBandBytes> SimHeadset::TuningModeBands() const
{
    std::lock_guard<std::mutex> g(m_state);
    return m_tuning;
}

int SimHeadset::ReportedTuningSaves() const
{
    std::lock_guard<std::mutex> g(m_state);
    return m_tuningSaves;
}

void SimHeadset::ClearCommands()
{
    std::lock_guard<std::mutex> g(m_state);
    m_commands.clear();
}

// ---- protocol -------------------------------------------------------------------------------

uchar SimHeadset::ReplyId() const { return m_options.link == Link::Cable ? kWired : kWireless; }

std::vector<uchar> SimHeadset::Reply(uchar command, std::vector<uchar> payload) const
{
    std::vector<uchar> r{ReplyId(), Hi(VendorId()), Lo(VendorId()), static_cast<uchar>(1 + payload.size()), command};
    r.insert(r.end(), payload.begin(), payload.end());
    switch (m_fault) {
    case AnswerFault::None: break;
    case AnswerFault::Short:
        r.pop_back(); // and no padding: the report really ends there
        return r;
    case AnswerFault::BadVendor:
        r[1] = 0x12;
        r[2] = 0x34;
        break;
    case AnswerFault::WrongReportId: r[0] = r[0] == kWireless ? kWired : kWireless; break;
    }
    r.resize(kReportLength, 0);
    return r;
}

void SimHeadset::Send(std::vector<uchar> report, bool pushed)
{
    if (!pushed && !m_answering)
        return;
    if (!pushed && m_hold) {
        m_held.push_back(std::move(report));
        return;
    }
    QueueInputReport(kDeviceInterface, std::move(report));
}

void SimHeadset::SendStatus(bool pushed)
{
    const bool connected = m_statusAnswer == StatusAnswer::Connected;
    if (m_options.link == Link::TwsReceiver) {
        int bits = m_caseBits;
        if (connected)
            bits |= (m_right ? 0x01 : 0) | (m_left ? 0x02 : 0);
        Send(Reply(0x00, {Lo(bits), static_cast<uchar>((m_rightCharging ? 0x80 : 0) | (m_rightLevel & 0x7F)),
                          static_cast<uchar>((m_leftCharging ? 0x80 : 0) | (m_leftLevel & 0x7F)),
                          static_cast<uchar>((m_caseCharging ? 0x80 : 0) | (m_caseLevel & 0x7F)), Lo(m_fw[0]),
                          Lo(m_fw[1] * 10 + m_fw[2]), Lo(m_dongleFw[0]), Lo(m_dongleFw[1] * 10 + m_dongleFw[2])}),
             pushed);
        return;
    }
    std::vector<uchar> p{static_cast<uchar>(connected ? 1 : 0), Lo(m_battery), Lo(m_charging)};
    if (m_options.twoByteVersion) {
        p.insert(p.end(), {Lo(m_fw[0]), Lo(m_fw[1] * 10 + m_fw[2]), Lo(m_dongleFw[0]),
                           Lo(m_dongleFw[1] * 10 + m_dongleFw[2]), 0, 0});
    } else {
        p.insert(p.end(),
                 {Lo(m_fw[0]), Lo(m_fw[1]), Lo(m_fw[2]), Lo(m_dongleFw[0]), Lo(m_dongleFw[1]), Lo(m_dongleFw[2])});
    }
    Send(Reply(0x00, p), pushed);
}

void SimHeadset::SendBattery(bool pushed)
{
    if (m_options.link == Link::TwsReceiver) {
        const int bits = m_caseBits | (m_right ? 0x01 : 0) | (m_left ? 0x02 : 0);
        Send(Reply(0x01, {Lo(bits), static_cast<uchar>((m_rightCharging ? 0x80 : 0) | (m_rightLevel & 0x7F)),
                          static_cast<uchar>((m_leftCharging ? 0x80 : 0) | (m_leftLevel & 0x7F)),
                          static_cast<uchar>((m_caseCharging ? 0x80 : 0) | (m_caseLevel & 0x7F))}),
             pushed);
        return;
    }
    Send(Reply(0x01, {Lo(m_battery), Lo(m_charging)}), pushed);
}

int SimHeadset::OnOutputReport(int iface, const std::vector<uchar>& r)
{
    std::lock_guard<std::mutex> g(m_state);
    const int padded = static_cast<int>(r.size());
    if (iface == kLedInterface) {
        if (r.size() >= 2 && r[0] == 0xED && r[1] == 0x01)
            ++m_ledGreetings;
        return padded;
    }
    if (iface != kDeviceInterface || r.size() < 5)
        return padded;
    if (r[1] == 0xAA && r[2] == 0x55 && r[4] == 0x03) {
        ++m_secondUpgrade;
        return padded;
    }
    const auto reported = [&](int command) {
        auto it = m_reportedWriteLength.find(command);
        if (it == m_reportedWriteLength.end())
            it = m_reportedWriteLength.find(-1);
        return it == m_reportedWriteLength.end() ? padded : it->second;
    };
    // A receiver only takes reports in its own report id and the maker's vendor id; the
    // earbuds' receiver takes either id and always answers with D0.
    const bool idOk = m_options.link == Link::TwsReceiver ? (r[0] == kWireless || r[0] == kWired) : r[0] == ReplyId();
    if (!idOk || !VendorMatches(r))
        return reported(-2);
    const uchar command = r[4];
    m_commands.push_back(command);
    HandleCommand(command, r);
    return reported(command);
}

void SimHeadset::HandleCommand(uchar command, const std::vector<uchar>& r)
{
    const uchar b5 = r.size() > 5 ? r[5] : 0;
    const uchar b6 = r.size() > 6 ? r[6] : 0;
    switch (command) {
    case 0x00:
        if (m_statusAnswer != StatusAnswer::Silent)
            SendStatus(false);
        break;
    case 0x01: SendBattery(false); break;
    case 0x02: {
        std::vector<uchar> mac;
        for (int shift = 40; shift >= 0; shift -= 8)
            mac.push_back(static_cast<uchar>((m_mac >> shift) & 0xFF));
        Send(Reply(0x02, mac));
        break;
    }
    case 0x03:
        m_upgrade = !m_rejectUpgrade;
        Send(Reply(0x03, {static_cast<uchar>(m_rejectUpgrade ? 1 : 0)}));
        if (m_upgrade && m_upgradeObserver)
            m_upgradeObserver();
        break;
    case 0x04:
        m_shutdown = b5;
        Send(Reply(0x04, {0}));
        break;
    case 0x06:
        if (m_rejectedScenes.count(b5)) {
            Send(Reply(0x06, {1}));
        } else {
            m_scene = b5;
            Send(Reply(0x06, {0}));
        }
        break;
    case 0x07:
        m_notice = b5;
        Send(Reply(0x07, {0}));
        break;
    case 0x08: Send(Reply(0x08, {static_cast<uchar>(m_resetAnswer >= 0 ? m_resetAnswer : (b5 != 0 ? 1 : 0))})); break;
    case 0x09:
        m_keys[b5] = b6;
        Send(Reply(0x09, {b5, b6}));
        break;
    case 0x0A:
        Send(Reply(0x0A, {0}));
        if (m_pairing == Pairing::Succeeds) {
            m_statusAnswer = StatusAnswer::Connected;
            SendStatus(false);
        }
        break;
    case 0x0B:
        m_connectType = b5;
        Send(Reply(0x0B, {b5}));
        break;
    case 0x0C: m_muted = b5; break;
    case 0x0E:
        m_callNoise = b5;
        Send(Reply(0x0E, {0}));
        break;
    case 0x0F:
        m_noiseLevel = b5;
        Send(Reply(0x0F, {static_cast<uchar>(m_rejectNoiseReduction ? 1 : 0)}));
        break;
    case 0x11:
        m_wearing = b5;
        Send(Reply(0x11, {b5}));
        break;
    case 0x13:
        m_tuning = m_eq;
        ++m_tuningSaves;
        Send(Reply(0x13, {0}));
        break;
    case 0x20:
        if (b5 == 0) {
            if (b6 < m_eq.size())
                m_eq[b6] = BandAt(r, 7);
        } else if (b5 == 1 || b5 == 2) {
            const size_t first = b5 == 1 ? 0 : 5;
            for (size_t k = 0; k < 5; ++k)
                m_eq[first + k] = BandAt(r, 6 + 5 * k);
        }
        break;
    case 0x21: m_globalGain = {b5, b6}; break;
    case 0xEF:
        switch (m_options.extended) {
        case ExtendedStyle::SceneAndNotice:
            Send(Reply(0xEF, {0x06, Lo(m_scene)}));
            Send(Reply(0xEF, {0x07, Lo(m_notice)}));
            break;
        case ExtendedStyle::DockValues: Send(Reply(0xEF, {0x00, Lo(m_callNoise), Lo(m_notice)})); break;
        case ExtendedStyle::None: break;
        }
        break;
    default: break;
    }
}

// ---- surround models ------------------------------------------------------------------------

SimSurroundHeadset::SimSurroundHeadset(int vid, int pid, SurroundDialect dialect, int mi)
    : SimHidDevice(vid, pid)
    , m_dialect(dialect)
{
    AddInterface(mi, -1, QStringLiteral("ARVELO Surround Headset"));
}

void SimSurroundHeadset::SetSurround(bool on)
{
    std::lock_guard<std::mutex> g(m_state);
    m_on = on;
}

void SimSurroundHeadset::ToggleSurround(bool on)
{
    {
        std::lock_guard<std::mutex> g(m_state);
        m_on = on;
    }
    if (m_dialect == SurroundDialect::FeatureQuery) {
        std::vector<uchar> notice{0xED, 0x02, 0x00};
        notice.resize(16, 0);
        QueueInputReport(0, std::move(notice));
    }
}

void SimSurroundHeadset::SetFault(SurroundFault fault)
{
    std::lock_guard<std::mutex> g(m_state);
    m_fault = fault;
}

void SimSurroundHeadset::PushRawNotice(std::vector<uchar> report) { QueueInputReport(0, std::move(report)); }

int SimSurroundHeadset::Queries() const
{
    std::lock_guard<std::mutex> g(m_state);
    return m_queries;
}

int SimSurroundHeadset::FeatureReads() const
{
    std::lock_guard<std::mutex> g(m_state);
    return m_featureReads;
}

int SimSurroundHeadset::OnOutputReport(int, const std::vector<uchar>& r)
{
    std::lock_guard<std::mutex> g(m_state);
    const int padded = static_cast<int>(r.size());
    if (m_dialect == SurroundDialect::FeatureQuery) {
        if (r.size() >= 2 && r[0] == 0xED && r[1] == 0x02)
            ++m_queries;
        return padded;
    }
    if (r.size() < 5 || r[0] != kWired || !VendorMatches(r) || r[3] != 0x01 || r[4] != 0x0D)
        return padded;
    ++m_queries;
    const uchar state = m_fault == SurroundFault::BadValue ? 0x05 : static_cast<uchar>(m_on ? 1 : 0);
    std::vector<uchar> answer{kWired,
                              Hi(VendorId()),
                              Lo(VendorId()),
                              0x02,
                              static_cast<uchar>(m_fault == SurroundFault::BadHeader ? 0x0E : 0x0D),
                              state};
    switch (m_fault) {
    case SurroundFault::NoAnswer: return padded;
    case SurroundFault::Short: answer.pop_back(); break;
    default: answer.resize(kReportLength, 0); break;
    }
    QueueInputReport(0, std::move(answer));
    return padded;
}

bool SimSurroundHeadset::OnGetFeatureReport(int, uchar reportId, std::vector<uchar>& answer)
{
    std::lock_guard<std::mutex> g(m_state);
    if (m_dialect != SurroundDialect::FeatureQuery || reportId != 0xED)
        return false;
    ++m_featureReads;
    const uchar state = m_fault == SurroundFault::BadValue ? 0x05 : static_cast<uchar>(m_on ? 1 : 0);
    switch (m_fault) {
    case SurroundFault::NoAnswer: return false;
    case SurroundFault::Short: answer = {0xED, 0x02, 0x02}; return true;
    case SurroundFault::BadHeader: answer = {0xED, 0x02, 0x03, state}; return true;
    default: answer = {0xED, 0x02, 0x02, state}; return true;
    }
}

} // namespace simheadset
