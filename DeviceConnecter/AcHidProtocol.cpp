#include "DeviceConnecter/AcHidProtocol.h"

#include "device/HeadsetModels.h"

#include "common/Log.h"

#include <algorithm>
#include <cmath>

void DeviceHidInfo::Reset()
{
    batteryLevel = 0;
    chargingState = 0;
    deviceFirmwareVersion = 0;
    dongleFirmwareVersion = 0;
    macAddress = 0;
    repairState = 0;
    resetResult = 0;
    noticeVolumeResult = 0;
    connectType = 0;
    shutdownTime = -1;
    sceneMode = -1;
    keyFunctions.clear();
    bHidFeatureLimit = false;
}

namespace achid {

namespace {

constexpr int kDeviceStateConnected = 2;
constexpr int kDeviceStateFailed = 3;
constexpr int kReasonNone = 0;
constexpr int kReasonNotConnectedBehindDongle = 6;

const char* FlagText(bool b) { return b ? "true" : "false"; }

// Truncation towards zero of a non-negative float, safe for NaN and huge values.
int TruncNonNegative(float v)
{
    if (!(v > 0.0f))
        return 0;
    if (v > 1.0e6f)
        return 1000000;
    return static_cast<int>(v);
}

quint64 ReadMac(const std::vector<uchar>& d)
{
    quint64 mac = 0;
    for (int i = 5; i <= 10; ++i)
        mac = (mac << 8) | d[i];
    return mac;
}

bool TooShort(const std::vector<uchar>& data, size_t lastByte, ParseResult& r, const ParseContext& ctx)
{
    if (data.size() > lastByte)
        return false;
    LOG(WARNING) << ctx.deviceId << ": HID report of command 0x" << QString::number(data[4], 16) << " too short ("
                 << data.size() << " bytes, needs " << (lastByte + 1) << "), ignored";
    r.kind = ParseResult::TooShort;
    return true;
}

void LogVersions(const ParseContext& ctx, bool device, int version)
{
    LOG(INFO) << ctx.deviceId << (device ? "_Device Version:" : "_Dongle Version:") << version;
}

// A pending pairing is settled by a status report that says connected.
void SettlePairing(DeviceHidInfo& rec, const ParseContext& ctx, ParseResult& r)
{
    if (ctx.repairing && *ctx.repairing) {
        *ctx.repairing = false;
        rec.repairState = 2;
        r.updates.push_back(DongleRepair);
    }
}

void FinishStatus(DeviceHidInfo& rec, Link& link, bool connected, ParseResult& r)
{
    link.state = connected ? kDeviceStateConnected : kDeviceStateFailed;
    rec.bHidFeatureLimit = link.state != kDeviceStateConnected;
    LOG(INFO) << "bHidFeatureLimit: " << FlagText(rec.bHidFeatureLimit);
    r.statusReport = true;
}

int UiValue(const ParseContext& ctx, ACHidDevParamTypes type) { return ctx.uiValue ? ctx.uiValue(type) : 0; }

void ParseOrdinaryStatus(const std::vector<uchar>& d, DeviceHidInfo& rec, Link& link, const ParseContext& ctx,
                         ParseResult& r)
{
    const int len = d[3];
    size_t last = 5;
    if (len >= 3)
        last = 6;
    if (len >= 4)
        last = 7;
    if (len >= 7)
        last = ctx.twoByteVersion ? 9 : 10;
    if (len >= 10)
        last = ctx.twoByteVersion ? 11 : 13;
    if (TooShort(d, last, r, ctx))
        return;

    const bool connected = d[5] == 1 || !link.wireless;
    if (len >= 3)
        rec.batteryLevel = d[6] % 101;
    if (len >= 4)
        rec.chargingState = d[7] % 3;
    if (len >= 7) {
        rec.deviceFirmwareVersion = ctx.twoByteVersion ? PackTwoByteVersion(d[8], d[9])
                                                       : PackVersion(d[8], d[9], d[10]);
        LogVersions(ctx, true, rec.deviceFirmwareVersion);
    }
    if (len >= 10) {
        rec.dongleFirmwareVersion = ctx.twoByteVersion ? PackTwoByteVersion(d[10], d[11])
                                                       : PackVersion(d[11], d[12], d[13]);
        LogVersions(ctx, false, rec.dongleFirmwareVersion);
    }
    if (connected) {
        link.failReason = kReasonNone;
        SettlePairing(rec, ctx, r);
    } else {
        link.failReason = kReasonNotConnectedBehindDongle;
    }
    FinishStatus(rec, link, connected, r);
    r.updates.push_back(ConnectStates);
    if (len >= 3)
        r.updates.push_back(BatteryLevel);
    if (len >= 4)
        r.updates.push_back(ChargingState);
    if (len >= 7)
        r.updates.push_back(DeviceFirmwareVersion);
    if (len >= 10)
        r.updates.push_back(DongleFirmwareVersion);
}

void ParseExtendedParams(const std::vector<uchar>& d, DeviceHidInfo& rec, const ParseContext& ctx, ParseResult& r)
{
    if (TooShort(d, 5, r, ctx))
        return;
    const int len = d[3];
    const uchar which = d[5];
    if (which == 0) {
        const bool dock = headset::Has(ctx.deviceId, headset::kDockExtendedParams);
        const bool nolvariDock = headset::Has(ctx.deviceId, headset::kLongDockExtendedParams);
        if (TooShort(d, nolvariDock ? 7 : (dock ? 6 : 5), r, ctx))
            return;
        if (dock) {
            if (d[6] == 0 || d[6] == 1) {
                rec.callNoiseReduction = d[6];
                r.updates.push_back(CallNoiseReduction);
            }
        }
        if (nolvariDock && d[7] < 16) {
            rec.noticeVolumeLevel = d[7];
            r.updates.push_back(NoticeVolume);
        }
        return;
    }
    if (len != 3)
        return;
    if (which != kCmdCallNoiseReduction && which != kCmdSceneMode && which != kCmdNoticeVolume)
        return;
    if (TooShort(d, 6, r, ctx))
        return;
    if (which == kCmdCallNoiseReduction) {
        if (d[6] == 0 || d[6] == 1) {
            rec.callNoiseReduction = d[6];
            r.updates.push_back(CallNoiseReduction);
        }
    } else if (which == kCmdSceneMode) {
        rec.sceneMode = d[6];
        r.sceneModeChanged = rec.sceneMode;
        r.updates.push_back(SceneMode);
    } else {
        rec.noticeVolumeLevel = d[6];
        r.updates.push_back(NoticeVolume);
    }
}

void ParseBluetoothName(const std::vector<uchar>& d, DeviceHidInfo& rec, const ParseContext& ctx, ParseResult& r)
{
    if (TooShort(d, 5, r, ctx))
        return;
    size_t count = std::min<size_t>(d[3] - 1, 59);
    count = std::min(count, d.size() - 5);
    QString name;
    for (size_t i = 0; i < count && d[5 + i] != 0; ++i)
        name.append(QChar::fromLatin1(static_cast<char>(d[5 + i])));
    rec.bluetoothName = name;
    r.updates.push_back(BluetoothName);
}

void ParseKeyFunction(const std::vector<uchar>& d, DeviceHidInfo& rec, const ParseContext& ctx, ParseResult& r)
{
    if (TooShort(d, 6, r, ctx))
        return;
    const char key = static_cast<char>(d[5]);
    const char function = static_cast<char>(d[6]);
    bool found = false;
    for (qsizetype i = 0; i + 1 < rec.keyFunctions.size(); i += 2) {
        if (rec.keyFunctions[i] == key) {
            rec.keyFunctions[i + 1] = function;
            found = true;
            break;
        }
    }
    if (!found) {
        rec.keyFunctions.append(key);
        rec.keyFunctions.append(function);
    }
    r.updates.push_back(KeyFunction);
}

// Earbud and case fields of a true-wireless status or battery report.
void ReadEarbuds(const std::vector<uchar>& d, DeviceHidInfo& rec)
{
    const uchar bits = d[5];
    rec.earbudLevel2 = (bits & 0x01) ? (d[6] & 0x7F) : -1;
    rec.earbudLevel1 = (bits & 0x02) ? (d[7] & 0x7F) : -1;
    rec.earbudCharging1 = d[7] >> 7;
    rec.earbudCharging2 = d[6] >> 7;
    rec.chargingState = d[8] >> 7;
    rec.batteryLevel = d[8] & 0x7F;
}

} // namespace

std::vector<uchar> BuildReport(uchar reportId, uchar command, const std::vector<uchar>& payload)
{
    std::vector<uchar> r;
    r.reserve(5 + payload.size());
    r.push_back(reportId);
    r.push_back(static_cast<uchar>(kVendorId >> 8));
    r.push_back(static_cast<uchar>(kVendorId & 0xFF));
    r.push_back(static_cast<uchar>(1 + payload.size()));
    r.push_back(command);
    r.insert(r.end(), payload.begin(), payload.end());
    return r;
}

bool HasHeader(const std::vector<uchar>& data, uchar reportId)
{
    return data.size() >= 3 && data[0] == reportId && data[1] == static_cast<uchar>(kVendorId >> 8)
           && data[2] == static_cast<uchar>(kVendorId & 0xFF);
}

std::vector<uchar> GetParamCommands(ACHidDevParamTypes type, bool connected)
{
    switch (type) {
    case ConnectStates:
    case DeviceFirmwareVersion:
    case DongleFirmwareVersion: return {kCmdStatus};
    case MacAddress: return {kCmdMacAddress};
    case AllParams:
        if (connected)
            return {kCmdStatus, kCmdMacAddress, kCmdSceneMode, kCmdNoticeVolume};
        return {kCmdStatus, kCmdMacAddress};
    case BatteryLevel:
    case ChargingState: return connected ? std::vector<uchar>{kCmdBattery} : std::vector<uchar>{};
    case SceneMode: return connected ? std::vector<uchar>{kCmdSceneMode} : std::vector<uchar>{};
    case NoticeVolume: return connected ? std::vector<uchar>{kCmdNoticeVolume} : std::vector<uchar>{};
    case ExtendedParams: return connected ? std::vector<uchar>{kCmdExtendedParams} : std::vector<uchar>{};
    default: return {};
    }
}

bool NeedsSecondUpgradeReport(const QString& deviceId) { return headset::Has(deviceId, headset::kSecondUpgradeReport); }

bool BuildWriteReports(ACHidDevParamTypes type, bool wireless, const QVariant& value, const QString& deviceId,
                       std::vector<std::vector<uchar>>& reports)
{
    reports.clear();
    const uchar id = ParamReportId(wireless);
    const auto byteValue = [&value] { return static_cast<uchar>(value.toInt() & 0xFF); };
    switch (type) {
    case UpgradeMode: {
        reports.push_back(BuildReport(id, kCmdUpgradeMode));
        if (NeedsSecondUpgradeReport(deviceId)) {
            std::vector<uchar> second = BuildReport(id, kCmdUpgradeMode);
            second[1] = 0xAA;
            second[2] = 0x55;
            reports.push_back(second);
        }
        return true;
    }
    case ResetDevice: reports.push_back(BuildReport(id, kCmdResetDevice, {byteValue()})); return true;
    case ShutdownTime: reports.push_back(BuildReport(id, kCmdShutdownTime, {byteValue()})); return true;
    case SceneMode: reports.push_back(BuildReport(id, kCmdSceneMode, {byteValue()})); return true;
    case NoticeVolume: reports.push_back(BuildReport(id, kCmdNoticeVolume, {byteValue()})); return true;
    case DongleRepair: reports.push_back(BuildReport(id, kCmdDongleRepair)); return true;
    case ConnectType: reports.push_back(BuildReport(id, kCmdConnectType, {byteValue()})); return true;
    case CallNoiseReduction: reports.push_back(BuildReport(id, kCmdCallNoiseReduction, {byteValue()})); return true;
    case KeyFunction: {
        const QByteArray pairs = value.toByteArray();
        for (qsizetype i = 0; i + 1 < pairs.size(); i += 2)
            reports.push_back(
                BuildReport(id, kCmdKeyFunction, {static_cast<uchar>(pairs[i]), static_cast<uchar>(pairs[i + 1])}));
        return true;
    }
    default: return false;
    }
}

int PackVersion(int major, int minor, int patch)
{
    return ((major & 0xFF) << 16) | ((minor & 0xFF) << 8) | (patch & 0xFF);
}

int PackTwoByteVersion(uchar major, uchar minorPatch) { return PackVersion(major, minorPatch / 10, minorPatch % 10); }

int PackTwsVersion(uchar major, uchar minorPatch) { return PackVersion(major % 100, minorPatch / 10, minorPatch % 10); }

QString VersionText(int version)
{
    return QStringLiteral("v%1.%2.%3").arg((version >> 16) & 0xFF).arg((version >> 8) & 0xFF).arg(version & 0xFF);
}

void EncodeEqGain(float gain, uchar& a, uchar& b)
{
    const float magnitude = std::fabs(gain);
    a = static_cast<uchar>((gain > 0.0f ? 0x00 : 0x80) | (TruncNonNegative(magnitude) & 0x7F));
    // Float arithmetic on purpose: 2.3 dB must give the digit 3, as the device expects.
    const float tenths = magnitude * 10.0f;
    b = static_cast<uchar>((TruncNonNegative(tenths) % 256) % 10);
}

uchar EncodeEqQ(float q)
{
    const float tenths = q * 10.0f;
    return static_cast<uchar>(TruncNonNegative(tenths) & 0xFF);
}

namespace {
void AppendBand(std::vector<uchar>& p, float gain, short frequency, float q)
{
    const auto f = static_cast<quint16>(frequency);
    uchar a = 0, b = 0;
    EncodeEqGain(gain, a, b);
    p.push_back(static_cast<uchar>(f >> 8));
    p.push_back(static_cast<uchar>(f & 0xFF));
    p.push_back(a);
    p.push_back(b);
    p.push_back(EncodeEqQ(q));
}
} // namespace

std::vector<uchar> BuildEqBandReport(bool wireless, int band, float gain, short frequency, float q)
{
    std::vector<uchar> p{0x00, static_cast<uchar>(band & 0xFF)};
    AppendBand(p, gain, frequency, q);
    return BuildReport(ParamReportId(wireless), kCmdEqBands, p);
}

std::vector<uchar> BuildEqFiveBandReport(bool wireless, int half, const float* gains, const short* frequencies,
                                         const float* qs)
{
    std::vector<uchar> p{static_cast<uchar>(half)};
    const int first = half == 2 ? 5 : 0;
    for (int k = 0; k < 5; ++k)
        AppendBand(p, gains[first + k], frequencies[first + k], qs[first + k]);
    return BuildReport(ParamReportId(wireless), kCmdEqBands, p);
}

std::vector<uchar> BuildEqGlobalGainReport(bool wireless, float gain)
{
    uchar a = 0, b = 0;
    EncodeEqGain(gain, a, b);
    return BuildReport(ParamReportId(wireless), kCmdEqGlobalGain, {a, b});
}

std::vector<uchar> BuildSaveTuningModeReport(bool wireless)
{
    return BuildReport(ParamReportId(wireless), kCmdSaveTuningMode, {0x00});
}

namespace {

// Replies both dialects answer alike: true when `d` was one of them.
bool ParseSharedReply(const std::vector<uchar>& d, DeviceHidInfo& rec, const ParseContext& ctx, ParseResult& r)
{
    const int len = d[3];
    switch (d[4]) {
    case kCmdShutdownTime:
        if (len == 2 && !TooShort(d, 5, r, ctx)) {
            if (d[5] != 0)
                rec.shutdownTime = -1;
            r.updates = {ShutdownTime};
        }
        break;
    case kCmdSceneMode:
        if (len == 2 && !TooShort(d, 5, r, ctx)) {
            if (d[5] != 0)
                rec.sceneMode = -1;
            r.sceneModeChanged = rec.sceneMode;
            r.updates = {SceneMode};
        }
        break;
    case kCmdSaveTuningMode:
        if (len == 2 && !TooShort(d, 5, r, ctx))
            r.saveTuningModeFinished = d[5] == 0;
        break;
    default: return false;
    }
    return true;
}

} // namespace

ParseResult ParseOrdinaryReport(const std::vector<uchar>& d, DeviceHidInfo& rec, Link& link, const ParseContext& ctx)
{
    ParseResult r;
    if (d.size() < 5)
        return r;
    if (!HasHeader(d, ParamReportId(link.wireless))) {
        if (HasHeader(d, kReportIdLed))
            r.kind = ParseResult::Led;
        else if (HasHeader(d, kReportIdDockLed))
            r.kind = ParseResult::DockLed;
        return r;
    }
    r.kind = ParseResult::Param;
    if (ParseSharedReply(d, rec, ctx, r))
        return r;
    const int len = d[3];
    switch (d[4]) {
    case kCmdStatus:
        if (len == 1)
            r.askStatus = true;
        else if (len >= 2)
            ParseOrdinaryStatus(d, rec, link, ctx, r);
        break;
    case kCmdBattery:
        if (len == 3 && !TooShort(d, 6, r, ctx)) {
            rec.batteryLevel = d[5] % 101;
            rec.chargingState = d[6] % 3;
            r.updates = {BatteryLevel, ChargingState};
        }
        break;
    case kCmdMacAddress:
        if (len == 7 && !TooShort(d, 10, r, ctx)) {
            rec.macAddress = ReadMac(d);
            r.updates = {MacAddress};
        }
        break;
    case kCmdUpgradeMode:
        if (len == 2 && !TooShort(d, 5, r, ctx)) {
            rec.upgradeState = d[5] == 0 ? 2 : 1;
            r.updates = {UpgradeMode};
        }
        break;
    case kCmdBluetoothName:
        if (len >= 2)
            ParseBluetoothName(d, rec, ctx, r);
        break;
    case kCmdNoticeVolume:
        if (len == 2 && !TooShort(d, 5, r, ctx)) {
            if (ctx.syncNoticeVolume) {
                if (d[5] == 0)
                    rec.noticeVolumeLevel = UiValue(ctx, NoticeVolume);
            } else {
                rec.noticeVolumeResult = d[5] == 0 ? 2 : 1;
            }
            r.updates = {NoticeVolume};
        }
        break;
    case kCmdResetDevice:
        if (len == 2 && !TooShort(d, 5, r, ctx)) {
            rec.resetResult = d[5];
            r.updates = {ResetDevice};
        }
        break;
    case kCmdKeyFunction:
        if (len == 3)
            ParseKeyFunction(d, rec, ctx, r);
        break;
    case kCmdConnectType:
        if (len == 2 && !TooShort(d, 5, r, ctx)) {
            rec.connectType = d[5];
            r.updates = {ConnectType};
        }
        break;
    case kCmdCallNoiseReduction:
        if (len == 2 && !TooShort(d, 5, r, ctx)) {
            if (d[5] == 0)
                rec.callNoiseReduction = UiValue(ctx, CallNoiseReduction);
            r.callNoiseReduceFinished = d[5] == 0;
            r.updates = {CallNoiseReduction};
        }
        break;
    case kCmdExtendedParams: ParseExtendedParams(d, rec, ctx, r); break;
    default: // 0x0A (pairing shows in the next status report) and unknown commands
        break;
    }
    return r;
}

ParseResult ParseTwsReport(const std::vector<uchar>& d, DeviceHidInfo& rec, Link& link, const ParseContext& ctx)
{
    ParseResult r;
    if (d.size() <= 4 || !HasHeader(d, kReportIdWireless))
        return r;
    r.kind = ParseResult::Param;
    if (ParseSharedReply(d, rec, ctx, r))
        return r;
    const int len = d[3];
    switch (d[4]) {
    case kCmdStatus: {
        if (len < 2) {
            r.askStatus = true;
            break;
        }
        if (TooShort(d, 12, r, ctx))
            break;
        link.wireless = true;
        const uchar bits = d[5];
        if (bits & 0x0C)
            rec.caseFlag = true;
        const bool connected = (bits & 0x03) != 0;
        if (connected) {
            link.failReason = kReasonNone;
            SettlePairing(rec, ctx, r);
        } else {
            link.failReason = kReasonNotConnectedBehindDongle;
        }
        ReadEarbuds(d, rec);
        rec.deviceFirmwareVersion = PackTwsVersion(d[9], d[10]);
        LogVersions(ctx, true, rec.deviceFirmwareVersion);
        rec.dongleFirmwareVersion = PackTwsVersion(d[11], d[12]);
        LogVersions(ctx, false, rec.dongleFirmwareVersion);
        FinishStatus(rec, link, connected, r);
        r.updates.push_back(ConnectStates);
        r.updates.push_back(EarbudBatteryLevels);
        r.updates.push_back(EarbudChargingStates);
        break;
    }
    case kCmdBattery:
        if (len < 3) {
            r.askBattery = true;
            break;
        }
        if (TooShort(d, 8, r, ctx))
            break;
        rec.caseFlag = (d[5] & 0x0C) != 0;
        ReadEarbuds(d, rec);
        r.updates = {EarbudBatteryLevels, EarbudChargingStates};
        break;
    case kCmdMacAddress:
        if (!TooShort(d, 10, r, ctx)) {
            rec.macAddress = ReadMac(d);
            r.updates = {MacAddress};
        }
        break;
    case kCmdNoticeVolume:
        if (len == 2 && !TooShort(d, 5, r, ctx)) {
            rec.noticeVolumeResult = d[5] == 0 ? 2 : 1;
            r.updates = {NoticeVolume};
        }
        break;
    case kCmdWearingDetection:
        if (len == 2 && !TooShort(d, 5, r, ctx)) {
            rec.wearingMode = d[5] == 1 ? 2 : 1;
            r.updates = {WearingMode};
        }
        break;
    case kCmdNoiseReductionLevel:
        if (!TooShort(d, 5, r, ctx)) {
            rec.noiseReductionResult = d[5] == 0 ? 2 : 1;
            r.updates = {NoiseReductionResult};
        }
        break;
    default: // 0x03 and everything else
        break;
    }
    return r;
}

} // namespace achid
