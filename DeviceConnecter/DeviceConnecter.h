#pragma once
#include "device/DeviceTypes.h"

#include <QElapsedTimer>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <memory>
#include <vector>

class DeviceRecords;
class ParamSynCenter;
class QTimer;

// Handle of one interface registered with HIDMgr; -1 means none.
using HidDevID = int;

// One way of attaching a device (wired, or through the wireless receiver).
struct BasicDevConnectInfo {
    ushort vid = 0;
    ushort pid = 0;
    ushort cid = 0;
    ushort mid = 0;
    bool wireless = false;
    bool online = false;
    bool needCheckConnected = false;
    DeviceConnectState connectState = kDeviceNotConnected;
    ConnectFailReason failReason = kFailNone;
    QList<int> hidIds; // HidDevIDs in "hid_infos" order
};

// The connection object of one described device model; per-model subclasses override the
// virtual operations, the base answers them with neutral values.
class DeviceConnecter : public QObject {
    Q_OBJECT
public:
    DeviceConnecter(QObject* owner, int deviceIndex, const QJsonObject& descriptor);
    ~DeviceConnecter() override;

    // The time-out check period and the confirmation limit (1000 ms and 5000 ms); tests shorten
    // them before the connecters are created.
    static int ConnectCheckIntervalMs();
    static int ConnectTimeoutMs();
    static void SetConnectTiming(int checkIntervalMs, int timeoutMs);
    // The check runs only while a connection waits for its confirmation.
    bool IsConnectCheckRunning() const;

    virtual void OnDeviceOnlineChanged(int connectInfoIndex, bool online);
    virtual bool OnDataReceived(HidDevID id, const std::vector<uchar>& data);
    virtual HidDevID GetHidDevID(const QString& hidName);
    virtual void UpdateConnectState();
    virtual void RefreshParams();
    virtual int GetDeviceFirmwareVersion();
    virtual int GetDongleFirmwareVersion();
    virtual int GetBatteryLevel();
    virtual int GetChargingState();
    virtual int GetEarbudBatteryLevel1();
    virtual int GetEarbudChargingState1();
    virtual int GetEarbudBatteryLevel2();
    virtual int GetEarbudChargingState2();
    virtual bool GetCaseFlag();
    virtual void QuerySurroundState();
    virtual bool SetSceneMode(int mode, bool force);
    virtual int GetSceneMode();
    virtual bool RepairDongle();
    virtual bool EnterUpgradeMode(bool isDongle, uint value);
    virtual void HandleConnectTimeout(int connectInfoIndex);
    virtual void SetDeviceMute(bool mute);
    virtual void SetNoiseReductionLevel(const uchar* level);
    virtual bool SetEarDetectionMode(int mode);
    virtual ParamSynCenter* GetParamSynCenter();
    virtual bool WriteEqBand(int band, float gain, short frequency, float q);
    virtual bool WriteEqBands(const float* gains, const short* frequencies, const float* qs);
    virtual bool WriteEqGlobalGain(float gain);
    virtual bool SaveEqToTuningMode(float globalGain, const float* gains, const short* frequencies, const float* qs);
    virtual void ApplyConfig(const QJsonObject& profile);
    virtual bool IsParamQueryFailed();

    bool IsConnected() const;
    DeviceConnectState GetConnectState() const;
    int GetFailReason() const;
    ushort GetCurrentVid() const;
    ushort GetCurrentPid() const;
    ushort GetWiredVid() const;
    ushort GetWiredPid() const;
    ushort GetWirelessVid() const;
    ushort GetWirelessPid() const;
    bool IsWireless() const;
    bool IsCurrentWireless() const;
    bool IsWirelessOnline() const;
    bool IsWiredOnline() const;

    int GetDeviceIndex() const { return m_deviceIndex; }
    // The device reports its surround switch (Enable_7_1_Thread) and the audio driver follows it.
    virtual bool DriverFollowsSurround() const { return false; }

signals:
    void Enable_7_1(int device_index, bool bEnable);
    void Enable_7_1_Thread(int device_index, bool bEnable);
    void repairDongleResult(bool result);
    void enterUpgradeModeResult(bool bIsDongle, bool rst);
    void batteryUpdate();
    void sceneModeChanged(int iSceneMode);
    void NoiseReductionSetFail(int iFail);
    void SetDevDefault();
    // A report for the device's lighting (dock: the dock's LEDs), on the thread it arrived on;
    // connected directly: the lighting side sets *consumed when the report was its own.
    void ledReport(HidDevID id, const std::vector<uchar>& data, bool dock, bool* consumed);
    // State changes for the registry that owns the connecter, which emits them as its own signals of
    // the same names (connected directly, so they arrive on the thread they were emitted on).
    void deviceOnlineChanged(int device_index);
    void deviceConnectedChanged(int device_index, DeviceConnectState connectState);
    void firmwareVersionUpdate(int device_index);
    void driverStateChanged(int device_index);

protected:
    // Hands the report to the lighting side; true when it was consumed there.
    bool EmitLedReport(HidDevID id, const std::vector<uchar>& data, bool dock = false);
    // Emit the state-change signals above for the owner (no-op without a registry owner).
    void EmitDeviceOnlineChanged();
    void EmitDeviceConnectedChanged(DeviceConnectState state);
    void EmitFirmwareVersionUpdate();
    void EmitDriverStateChanged();
    // The records of the registry that owns this connecter; null without one or once it is gone.
    const DeviceRecords* Records() const { return m_owner ? m_records : nullptr; }

    int m_deviceIndex = -1;
    int m_currentConnectInfo = -1; // first connect info in state 2, -1 when none
    std::vector<std::shared_ptr<BasicDevConnectInfo>> m_connectInfos;
    QString m_category;
    // The registry whose record holds this connecter; the record is the only owner, so the
    // registry may go first while someone still holds the record.
    QPointer<QObject> m_owner;
    DeviceRecords* m_records = nullptr; // m_owner's records
    bool m_connectTimeoutCheckEnabled = true;
    DeviceConnectState m_connectState = kDeviceNotConnected;
    QElapsedTimer m_connectStopwatch;
    int m_failReason = kFailNone;
    QTimer* m_connectTimer = nullptr;

private:
    void RegisterWithHid(BasicDevConnectInfo& info, const QJsonValue& hidInfos);
    void ConnectHidSignals();
    QString HidName(HidDevID id) const;
    void OnHidDeviceOnlineChanged(int vid, int pid, bool bOnline);
    void OnHidDataReceived(HidDevID id, const std::vector<uchar>& data);
    void OnConnectCheckTick();
    void RefreshConnectTimer();
};
