#pragma once
// The headset family's vendor parameter protocol: report layout, request and write
// tables, reply parsers of both dialects, version packing and the equaliser wire
// encoding. Pure functions over bytes and the per-connect-info record, so that the
// connecter only moves bytes and signals.
#include <QByteArray>
#include <QString>
#include <QVariant>
#include <QtGlobal>

#include <functional>
#include <optional>
#include <vector>

// Parameter types of the headset protocol; 0..35 are also the ids of the connecter's hub.
enum ACHidDevParamTypes : int {
    ConnectStates = 0,
    BatteryLevel = 1,
    ChargingState = 2,
    DeviceFirmwareVersion = 3,
    DongleFirmwareVersion = 4,
    MacAddress = 5,
    UpgradeMode = 6,
    ResetDevice = 7,
    ShutdownTime = 8,
    BluetoothName = 9,
    SceneMode = 10,
    NoticeVolume = 11,
    DongleRepair = 12,
    ConnectType = 13,
    CallNoiseReduction = 14,
    ExtendedParams = 15,
    KeyFunction = 16,
    Reserved28 = 28,
    Reserved29 = 29,
    Reserved30 = 30,
    Reserved31 = 31,
    EarbudBatteryLevels = 32,
    EarbudChargingStates = 33,
    WearingMode = 34,
    NoiseReductionResult = 35,
    AllParams = 36,
};

// State of one connect info as the protocol last reported it.
struct DeviceHidInfo {
    int batteryLevel = 0;
    int chargingState = 0;
    int earbudLevel1 = 0;
    int earbudLevel2 = 0;
    int earbudCharging1 = 0;
    int earbudCharging2 = 0;
    bool caseFlag = false;
    int deviceFirmwareVersion = 0;
    int dongleFirmwareVersion = 0;
    quint64 macAddress = 0;
    int resetResult = 0;
    int shutdownTime = -1;
    QString bluetoothName;
    int sceneMode = -1;
    int noticeVolumeResult = 0;
    int noticeVolumeLevel = 0;
    int repairState = 0;
    int upgradeState = 0;
    int wearingMode = 0;
    int noiseReductionResult = 0;
    int connectType = 0;
    int callNoiseReduction = 0;
    QByteArray keyFunctions;
    bool bHidFeatureLimit = false;

    // Forgets what a new connection must report again; earbud, name and level fields stay.
    void Reset();
};

namespace achid {

constexpr uchar kReportIdWireless = 0xD0;
constexpr uchar kReportIdWired = 0xE0;
constexpr uchar kReportIdLed = 0xED;
constexpr uchar kReportIdDockLed = 0xEE;
constexpr int kReportSize = 64;
constexpr quint16 kVendorId = ARVELO_VENDOR_ID;

constexpr uchar kCmdStatus = 0x00;
constexpr uchar kCmdBattery = 0x01;
constexpr uchar kCmdMacAddress = 0x02;
constexpr uchar kCmdUpgradeMode = 0x03;
constexpr uchar kCmdShutdownTime = 0x04;
constexpr uchar kCmdBluetoothName = 0x05;
constexpr uchar kCmdSceneMode = 0x06;
constexpr uchar kCmdNoticeVolume = 0x07;
constexpr uchar kCmdResetDevice = 0x08;
constexpr uchar kCmdKeyFunction = 0x09;
constexpr uchar kCmdDongleRepair = 0x0A;
constexpr uchar kCmdConnectType = 0x0B;
constexpr uchar kCmdMute = 0x0C;
constexpr uchar kCmdCallNoiseReduction = 0x0E;
constexpr uchar kCmdNoiseReductionLevel = 0x0F;
constexpr uchar kCmdWearingDetection = 0x11;
constexpr uchar kCmdSaveTuningMode = 0x13;
constexpr uchar kCmdEqBands = 0x20;
constexpr uchar kCmdEqGlobalGain = 0x21;
constexpr uchar kCmdExtendedParams = 0xEF;

inline uchar ParamReportId(bool wireless) { return wireless ? kReportIdWireless : kReportIdWired; }

// One report as written: report id, vendor id, count, command, payload; 4 + count bytes.
std::vector<uchar> BuildReport(uchar reportId, uchar command, const std::vector<uchar>& payload = {});
// True when bytes 0-2 are the report id and the vendor id (and the report has 3 bytes).
bool HasHeader(const std::vector<uchar>& data, uchar reportId);

// Commands GetParam sends for a type, in order; `connected` is the connect info's state == 2.
std::vector<uchar> GetParamCommands(ACHidDevParamTypes type, bool connected);

// Reports WriteParam sends for a type. False for a type that sends nothing (the result is
// then false); true with an empty list for an empty key-function array.
bool BuildWriteReports(ACHidDevParamTypes type, bool wireless, const QVariant& value, const QString& deviceId,
                       std::vector<std::vector<uchar>>& reports);
// Models whose upgrade switch needs the second report with the AA 55 header.
bool NeedsSecondUpgradeReport(const QString& deviceId);

// Firmware versions: major in bits 16-23, minor 8-15, patch 0-7.
int PackVersion(int major, int minor, int patch);
int PackTwoByteVersion(uchar major, uchar minorPatch); // minorPatch = minor * 10 + patch
int PackTwsVersion(uchar major, uchar minorPatch);     // major taken modulo 100
QString VersionText(int version);                      // "v1.2.3"

// Equaliser wire values.
void EncodeEqGain(float gain, uchar& a, uchar& b);
uchar EncodeEqQ(float q);
std::vector<uchar> BuildEqBandReport(bool wireless, int band, float gain, short frequency, float q);
// half 1 carries bands 0-4, half 2 bands 5-9 (arrays of ten).
std::vector<uchar> BuildEqFiveBandReport(bool wireless, int half, const float* gains, const short* frequencies,
                                         const float* qs);
std::vector<uchar> BuildEqGlobalGainReport(bool wireless, float gain);
std::vector<uchar> BuildSaveTuningModeReport(bool wireless);

// What a connect info looks like to the parsers; they update it in place.
struct Link {
    bool wireless = false;
    int state = 0;      // DeviceConnectState
    int failReason = 0; // ConnectFailReason
};

struct ParseContext {
    QString deviceId;
    bool twoByteVersion = false;
    bool syncNoticeVolume = false;
    bool* repairing = nullptr; // the connecter's pending-pairing flag
    // The value the user-interface endpoint holds for a hub parameter (toInt()).
    std::function<int(ACHidDevParamTypes)> uiValue;
};

struct ParseResult {
    enum Kind { Ignored, TooShort, Param, Led, DockLed };
    Kind kind = Ignored;
    std::vector<ACHidDevParamTypes> updates; // to queue, in order
    bool askStatus = false;                  // GetParam(ConnectStates)
    bool askBattery = false;                 // GetParam(BatteryLevel)
    bool statusReport = false;               // emit driverStateChanged
    std::optional<int> sceneModeChanged;
    std::optional<bool> saveTuningModeFinished;
    std::optional<bool> callNoiseReduceFinished;
};

// Ordinary dialect, for the report of one connect info's device interface.
ParseResult ParseOrdinaryReport(const std::vector<uchar>& data, DeviceHidInfo& rec, Link& link,
                                const ParseContext& ctx);
// True-wireless dialect.
ParseResult ParseTwsReport(const std::vector<uchar>& data, DeviceHidInfo& rec, Link& link, const ParseContext& ctx);

} // namespace achid
