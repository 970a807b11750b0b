#pragma once
// Simulated headsets of the maker's families on the simulated HID backend.
//
// SimHeadset speaks the headset parameter protocol as one USB device of the family does: a
// receiver with its headset behind it (report id D0), the headset on its cable (E0), or the
// true-wireless earbuds' receiver (D0, earbud status layout). Interface 0 is the parameter
// interface (mi_03 by default), interface 1 the LED interface (mi_04), interface 2 the dock
// LED interface (mi_05) when asked for. Every answer is a 64-byte input report, as the real
// device sends it; scenario switches make it silent, hold its answers back, say "not
// connected", or send short and malformed answers.
//
// SimSurroundHeadset speaks the two surround dialects of the models without the parameter
// protocol: the feature-report query of the Zentho/Wexmor headsets and the input-report answer
// of the wired Ravosk headsets.
#include "simhid/SimHidBackend.h"

#include <QString>

#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <vector>

namespace simheadset {

// The maker's vendor id, as the build defines it for every report.
int VendorId();

enum class Link {
    Receiver,    // wireless connect info: report id D0
    Cable,       // wired connect info: report id E0
    TwsReceiver, // true-wireless earbuds through their receiver: takes D0 or E0, answers D0 (earbud layout)
};

// How the status query (command 0x00) is answered.
enum class StatusAnswer {
    Connected,
    NotConnected, // the receiver answers, the headset behind it is not there
    Silent,       // no answer at all
};

// Faults applied to every answer while set.
enum class AnswerFault {
    None,
    Short,         // the answer ends one byte before the last byte its count announces
    BadVendor,     // bytes 1-2 are not the maker's vendor id
    WrongReportId, // D0 and E0 swapped
};

enum class Pairing {
    Succeeds, // after the pairing request the headset connects and a status report follows
    TimesOut, // nothing follows
};

// The extended parameter report (command 0xEF) as a model sends it.
enum class ExtendedStyle {
    SceneAndNotice, // two reports: EF 06 <scene>, EF 07 <notice volume>
    DockValues,     // one report: EF 00 <call noise reduction> <notice volume>
    None,           // not answered
};

struct EqBandBytes {
    int frequency = 0; // as sent, high byte first
    uchar gainA = 0;
    uchar gainB = 0;
    uchar q = 0;
    bool operator==(const EqBandBytes&) const = default;
};

struct SimHeadsetOptions {
    int vid = VendorId();
    int pid = 0x0101;
    Link link = Link::Receiver;
    bool twoByteVersion = false; // versions sent as major, minor*10+patch
    bool ledInterface = true;
    bool dockLedInterface = false;
    int deviceMi = 3;
    int ledMi = 4;
    int dockLedMi = 5;
    // Usage collections (col01, col02…) of the interfaces; -1: none. Models with one interface
    // of three collections take mi 3 with collections 1, 2 and 3.
    int deviceCol = -1;
    int ledCol = -1;
    int dockLedCol = -1;
    QString product = QStringLiteral("ARVELO Headset");
    ExtendedStyle extended = ExtendedStyle::SceneAndNotice;
};

class SimHeadset : public simhid::SimHidDevice {
public:
    static constexpr int kDeviceInterface = 0;
    static constexpr int kLedInterface = 1;

    explicit SimHeadset(const SimHeadsetOptions& options = {});

    int DockLedInterface() const { return m_dockLedInterface; }

    // Scenario switches.
    void SetStatusAnswer(StatusAnswer answer);
    void SetAnswering(bool answering); // false: the device answers nothing
    void SetHoldAnswers(bool hold);    // answers wait until ReleaseHeldAnswers
    void ReleaseHeldAnswers();
    void SetAnswerFault(AnswerFault fault);
    void SetPairing(Pairing pairing);
    // The count that writes of `command` report (-1: every parameter write); 0 restores the
    // padded report length (64), as the platform reports it.
    void SetReportedWriteLength(int length, int command = -1);
    void SetRejectedSceneModes(std::set<int> modes);
    void SetRejectUpgrade(bool reject);
    // Told when the device takes the upgrade-mode request, on the thread that sent it and with
    // the device's state locked: post, do not call back into the device.
    void SetUpgradeModeObserver(std::function<void()> observer);
    // The device restarted out of upgrade mode.
    void LeaveUpgradeMode();
    // The answer byte to a clear (b5 0) or factory reset (b5 1): -1 answers as a headset does, 0
    // after a clear (pairing records cleared), 1 after a reset (factory settings restored too).
    void SetResetAnswer(int answer);
    void SetRejectNoiseReduction(bool reject);

    // Device state.
    void SetBattery(int level, int charging);
    void SetFirmware(int major, int minor, int patch);
    void SetDongleFirmware(int major, int minor, int patch);
    void SetMacAddress(quint64 mac);
    void SetBluetoothName(const QString& name);
    // True-wireless: which earbuds are in, their levels and charging bits, the case.
    void SetEarbuds(bool right, int rightLevel, bool rightCharging, bool left, int leftLevel, bool leftCharging);
    void SetCase(int caseBits, int level, bool charging); // caseBits: bits 2-3 of the status byte
    void SetCallNoiseReduction(int value);
    void SetNoticeVolume(int level);

    // Changes made on the headset itself, pushed as input reports.
    void PushBattery(int level, int charging);
    void PushSceneMode(int mode);
    void PushStatusNotice();
    void PushStatus();
    void PushBluetoothName(const QString& name);
    void PushKeyFunction(int key, int function);
    // Any report on the parameter interface, padded to 64 bytes unless `exact`.
    void PushRaw(std::vector<uchar> report, bool exact = false);

    // What the device saw and holds.
    std::vector<uchar> Commands() const; // command bytes of the parameter reports, in order
    int CommandCount(uchar command) const;
    int SecondUpgradeReports() const; // the AA 55 follow-up
    int LedGreetings() const;         // {ED, 01} on the LED interface
    int SceneMode() const;
    int NoticeVolume() const;
    int ShutdownTime() const;
    int ConnectType() const;
    int CallNoiseReduction() const;
    int Muted() const;               // -1 never set
    int NoiseReductionLevel() const; // -1 never set
    int WearingDetection() const;    // -1 never set
    bool InUpgradeMode() const;
    std::map<int, int> KeyFunctions() const;
    std::vector<EqBandBytes> EqBands() const;         // ten bands as last written
    std::vector<uchar> EqGlobalGain() const;          // two bytes, empty before a write
    std::vector<EqBandBytes> TuningModeBands() const; // bands saved with 0x13, empty before
    int ReportedTuningSaves() const;
    void ClearCommands();

protected:
    int OnOutputReport(int iface, const std::vector<uchar>& report) override;

private:
    uchar ReplyId() const;                                                     // under m_state
    std::vector<uchar> Reply(uchar command, std::vector<uchar> payload) const; // under m_state
    // An answer (subject to the answering and hold switches) or a push; under m_state.
    void Send(std::vector<uchar> report, bool pushed = false);
    void SendStatus(bool pushed);                                   // under m_state
    void SendBattery(bool pushed);                                  // under m_state
    void HandleCommand(uchar command, const std::vector<uchar>& r); // under m_state

    const SimHeadsetOptions m_options;
    int m_dockLedInterface = -1;

    mutable std::mutex m_state;
    StatusAnswer m_statusAnswer = StatusAnswer::Connected;
    bool m_answering = true;
    bool m_hold = false;
    std::vector<std::vector<uchar>> m_held;
    AnswerFault m_fault = AnswerFault::None;
    Pairing m_pairing = Pairing::Succeeds;
    std::map<int, int> m_reportedWriteLength;
    std::set<int> m_rejectedScenes;
    bool m_rejectUpgrade = false;
    std::function<void()> m_upgradeObserver;
    int m_resetAnswer = -1;
    bool m_rejectNoiseReduction = false;

    int m_battery = 80;
    int m_charging = 0;
    int m_fw[3] = {1, 2, 3};
    int m_dongleFw[3] = {2, 4, 5};
    quint64 m_mac = 0xA1B2C3D4E5F6ULL;
    QString m_name = QStringLiteral("ARVELO");
    bool m_right = true, m_left = true;
    int m_rightLevel = 70, m_leftLevel = 60;
    bool m_rightCharging = false, m_leftCharging = false;
    int m_caseBits = 0, m_caseLevel = 50;
    bool m_caseCharging = false;
    int m_scene = 0;
    int m_notice = 5;
    int m_shutdown = 0;
    int m_connectType = 0;
    int m_callNoise = 0;
    int m_muted = -1;
    int m_noiseLevel = -1;
    int m_wearing = -1;
    bool m_upgrade = false;
    std::map<int, int> m_keys;
    std::vector<EqBandBytes> m_eq = std::vector<EqBandBytes>(10);
    std::vector<uchar> m_globalGain;
    std::vector<EqBandBytes> m_tuning;
    int m_tuningSaves = 0;
    std::vector<uchar> m_commands;
    int m_secondUpgrade = 0;
    int m_ledGreetings = 0;
};

enum class SurroundDialect {
    FeatureQuery, // Zentho/Wexmor: ED 02 notice, ED 02 query, feature report ED 02 02 s
    WiredReport,  // wired Ravosk: E0 VH VL 01 0D query, input E0 VH VL 02 0D s
};

enum class SurroundFault {
    None,
    BadValue,  // the state byte is 05
    Short,     // the answer is one byte short (feature: 3 bytes; input report: 5 bytes)
    BadHeader, // feature: ED 02 03 s; input: command byte 0E
    NoAnswer,  // feature report fails; no input report
};

class SimSurroundHeadset : public simhid::SimHidDevice {
public:
    SimSurroundHeadset(int vid, int pid, SurroundDialect dialect, int mi = 3);

    void SetSurround(bool on);
    // The user flips the switch on the headset: state changes and (feature dialect) ED 02 is pushed.
    void ToggleSurround(bool on);
    void SetFault(SurroundFault fault);
    // Any input report, exactly as given.
    void PushRawNotice(std::vector<uchar> report);

    int Queries() const;      // surround queries received
    int FeatureReads() const; // feature-report reads of report ED

protected:
    int OnOutputReport(int iface, const std::vector<uchar>& report) override;
    bool OnGetFeatureReport(int iface, uchar reportId, std::vector<uchar>& answer) override;

private:
    const SurroundDialect m_dialect;
    mutable std::mutex m_state;
    bool m_on = false;
    SurroundFault m_fault = SurroundFault::None;
    int m_queries = 0;
    int m_featureReads = 0;
};

} // namespace simheadset
