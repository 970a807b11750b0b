#pragma once
#include "DeviceConnecter/AcHidProtocol.h"
#include "DeviceConnecter/DeviceConnecter.h"
#include "device/DeviceRecord.h"

#include <QStringList>
#include <QVariant>

#include <deque>
#include <functional>
#include <memory>
#include <vector>

class ParamSynCenter;
class QTimer;

// The headset family's connecter: speaks the vendor parameter protocol on the interface
// "hid_for_device", keeps one DeviceHidInfo per connect info and the 36-slot parameter hub,
// and confirms a new connection with the status exchange.
class Connecter_Ravosk : public DeviceConnecter {
    Q_OBJECT
public:
    Connecter_Ravosk(QObject* owner, int deviceIndex, const QJsonObject& descriptor);
    ~Connecter_Ravosk() override;

    // Receiver pairing gives up after this long (10000 ms); tests shorten it.
    static int RepairTimeoutMs();
    static void SetRepairTimeoutMs(int ms);

    void GetParam(int connectInfoIndex, ACHidDevParamTypes type);
    bool WriteParam(int connectInfoIndex, ACHidDevParamTypes type, const QVariant& value);
    void TryHandleDeviceParam(HidDevID id, const std::vector<uchar>& data);
    void TryHandleTWSDeviceParam(HidDevID id, const std::vector<uchar>& data);
    void TryHandleLedData(HidDevID id, const std::vector<uchar>& data);
    void TryHandleDockLedData(HidDevID id, const std::vector<uchar>& data);
    bool IsTwoByteVersionModel();

    // The record of one connect info (null for an index outside the list).
    std::shared_ptr<DeviceHidInfo> GetHidInfo(int connectInfoIndex) const;
    int ConnectInfoCount() const { return static_cast<int>(m_connectInfos.size()); }
    // State, fail reason and wireless flag of one connect info (0/0/false outside the list).
    int ConnectInfoState(int connectInfoIndex) const;
    int ConnectInfoFailReason(int connectInfoIndex) const;
    bool ConnectInfoWireless(int connectInfoIndex) const;

    bool OnDataReceived(HidDevID id, const std::vector<uchar>& data) override;
    void UpdateConnectState() override;
    void RefreshParams() override;
    int GetDeviceFirmwareVersion() override;
    int GetDongleFirmwareVersion() override;
    int GetBatteryLevel() override;
    int GetChargingState() override;
    int GetEarbudBatteryLevel1() override;
    int GetEarbudChargingState1() override;
    int GetEarbudBatteryLevel2() override;
    int GetEarbudChargingState2() override;
    bool GetCaseFlag() override;
    bool SetSceneMode(int mode, bool force) override;
    int GetSceneMode() override;
    bool RepairDongle() override;
    bool EnterUpgradeMode(bool isDongle, uint value) override;
    void HandleConnectTimeout(int connectInfoIndex) override;
    void SetDeviceMute(bool mute) override;
    void SetNoiseReductionLevel(const uchar* level) override;
    bool SetEarDetectionMode(int mode) override;
    ParamSynCenter* GetParamSynCenter() override;
    bool WriteEqBand(int band, float gain, short frequency, float q) override;
    bool WriteEqBands(const float* gains, const short* frequencies, const float* qs) override;
    bool WriteEqGlobalGain(float gain) override;
    bool SaveEqToTuningMode(float globalGain, const float* gains, const short* frequencies, const float* qs) override;
    void ApplyConfig(const QJsonObject& profile) override;
    bool IsParamQueryFailed() override;
    // An equaliser write or its pause is still under way.
    bool EqWritesPending() const;

signals:
    void UpdateParam_Thread(ACHidDevParamTypes type);
    void sigSaveTuningModeFinished(bool bSuccess);
    // The last step of a SaveEqToTuningMode ran (at once, or after the bands' pauses, when the
    // call returned true while it was left for later): true when the save report went out
    // whole, false when it or the bands before it were not written.
    void sigTuningModeSent(bool bSent);
    void sigSwitchCallNoiseReduceModeFinished(bool bSuccess);

public slots:
    void OnParamUpdated(ACHidDevParamTypes type);

private slots:
    void OnRepairTimeout();

private:
    std::shared_ptr<DeviceIdInfo> DeviceRecord() const;
    QString DeviceId() const;
    bool ValidIndex(int connectInfoIndex) const;
    // The connect info's interface of that name; its first interface when none has the name.
    HidDevID InterfaceOf(int connectInfoIndex, const QString& name) const;
    int FirstConnected() const;
    int FirstConnectedOrOnline() const;
    int FirstUsable() const;
    int WriteReport(int connectInfoIndex, const std::vector<uchar>& report);
    // Equaliser writes the device needs a pause after: the first runs now when none is pending
    // (its result returned), later ones from a timer, in order, so the user-interface thread
    // never sleeps. Returns true for a step left for later.
    bool RunEqStep(const std::function<bool()>& step);
    // WriteEqBands; a second half that runs later and fails sets *laterFailed.
    bool QueueEqBands(const float* gains, const short* frequencies, const float* qs,
                      const std::shared_ptr<bool>& laterFailed);
    void OnEqPause();
    void HandleParseResult(int connectInfoIndex, const achid::ParseResult& result);
    int FindDeviceConnectInfo(HidDevID id) const;
    void RegisterHubParams();
    void SetOnConnected(ACHidDevParamTypes type, const QVariant& value);

    std::vector<std::shared_ptr<DeviceHidInfo>> hidInfos;
    std::vector<QStringList> m_hidNames; // HIDMgr name of each interface, parallel to the connect infos' ids
    ParamSynCenter* m_hub = nullptr;
    bool repairing = false;
    QTimer* repairTimer = nullptr;
    QTimer* m_eqPause = nullptr;
    std::deque<std::function<bool()>> m_eqSteps;
};
