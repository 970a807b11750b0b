#pragma once
// One mouse reached through the mouse library: finds and opens it, loads its settings block on a
// reader thread, listens for its notices, saves the block back and offers its other operations.
#include "JMSDK/HIDUsbApi.h"
#include "JMSDK/MouseFlashData.h"

#include <QByteArray>
#include <QJsonObject>
#include <QMutex>
#include <QObject>
#include <QThread>

#include <memory>

// Loads the settings block once the mouse answers. It loads into blocks of its own, never into
// the ones the user interface reads; readDate hands over its pair (settings block first, then
// the spare block) to be copied on the user-interface thread.
class MouseReadDateThread : public QThread {
    Q_OBJECT
public:
    MouseReadDateThread(const QByteArray& devicePath, int retryPauseMs);

signals:
    void readDate(MouseFlashDataMap* n_newMouseFlashDataMap);

protected:
    void run() override;

private:
    const QByteArray devicePath;
    const int m_retryPauseMs;
    MouseFlashDataMap m_loaded[2] = {};
};

// Polls the receiver's pairing status until it is decided.
class MouseReadRepairDongleThread : public QThread {
    Q_OBJECT
public:
    MouseReadRepairDongleThread(const QByteArray& devicePath, int pauseMs, int pauseLimit);

signals:
    void readRepairDongleStatus(bool status);

protected:
    void run() override;

private:
    const QByteArray devicePath;
    const int m_pauseMs;
    const int m_pauseLimit;
};

class JMMouseDeviceMessage : public QObject {
    Q_OBJECT
public:
    JMMouseDeviceMessage(int productId, int vendorId, int customerId, int modelId, bool isWireless);
    ~JMMouseDeviceMessage() override;

    bool OpenDevice();
    void Write();
    BatteryStatus GetBatteryStatus();
    bool SetLongRangeMode(bool on);
    bool GetLongRangeMode(unsigned char* mode);
    bool ClearSetting();
    bool ReadFlash(MouseFlashId id);
    void ReadFlashAndNotify(MouseFlashId id);
    int GetMouseVersion();
    HIDD_ATTRIBUTES GetDeviceAttribute();
    void SetActivedStatus(bool active);
    void RepairDongle();
    void LoadFlashDataFromJson(const QJsonObject& profile);

    bool IsWireless() const { return isWireless; }
    bool IsListening() const { return isListening; }
    QByteArray DevicePath() const { return devicePath; }

    // The mouse's current settings; read and written on the user-interface thread only.
    MouseFlashDataMap* flashData = nullptr;
    // Travels beside flashData to the library on every load and save, untouched otherwise.
    MouseFlashDataMap* spareFlashData = nullptr;
    BatteryStatus batteryStatus = {};
    // Set once a block has really been read from the mouse (onReadDate): until then flashData
    // holds nothing of the mouse and must not be shown as loaded, applied to or saved.
    bool loaded = false;
    MouseReadDateThread* readThread = nullptr;
    MouseReadRepairDongleThread* repairThread = nullptr;

public slots:
    void onReadDate(MouseFlashDataMap* n_newMouseFlashDataMap);

signals:
    // The pairing poll's result, relayed on the user-interface thread. Connected to the poll
    // thread before it starts, so that a quick result is not lost.
    void readRepairDongleStatus(bool status);

private:
    void StartListening();
    void StopListener();
    void StartReadThread();
    void StartRepairThread();
    // Starts a thread in `slot` unless one runs there; `make` creates it and connects its result.
    template <typename Thread, typename Make>
    void StartThread(Thread* JMMouseDeviceMessage::*slot, Make make);

    std::unique_ptr<MouseFlashDataMap[]> m_blocks;
    bool isWireless = false;
    QByteArray devicePath;
    UsbListenerCallback listenerCallback = nullptr;
    UsbListener* listener = nullptr;
    QMutex threadMutex;
    int productId = 0;
    int vendorId = 0;
    int customerId = 0;
    int modelId = 0;
    bool isListening = false;
};

// The library's notice callback; runs on the library's thread and only emits hub signals.
void onMouseListener(unsigned char* data, int length);
