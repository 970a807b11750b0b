#pragma once
// The process-wide hub of the mouse pages: which mouse the mouse view shows, the mouse's
// notices and the global hook events as signals, reloads on notice, saves on request.
#include "JMSDK/MouseFlashData.h"

#include <QMetaType>
#include <QObject>
#include <QString>

class JMMouseDeviceMessage;

// One low-level hook event, carried by value so that any number of receivers may read it:
// the keyboard fields (virtual-key, scan code, flags, time) or the mouse fields (position,
// mouse data, flags, time).
struct HookEventRecord {
    quint32 vkCode = 0;
    quint32 scanCode = 0;
    quint32 flags = 0;
    quint32 time = 0;
    qint32 x = 0;
    qint32 y = 0;
    quint32 mouseData = 0;
    quintptr extraInfo = 0;
};
Q_DECLARE_METATYPE(HookEventRecord)

class JMHidMessage : public QObject {
    Q_OBJECT
public:
    // Created on first use, which must be on the user-interface thread (main does it at start);
    // lives to the end of the process.
    static JMHidMessage* Instance();
    // The hub when it exists, else null; never creates it (for the library's thread).
    static JMHidMessage* Existing();

    void Write();
    void OnUpdateFlashDate(MouseFlashId id);
    // Sets the shown mouse and its block together (the mouse view); ClearCurrentMouse undoes it.
    void SetCurrentMouse(JMMouseDeviceMessage* mouse);
    void ClearCurrentMouse();

    // UTF-8 of `text`, cut to maxLength bytes, into dst (room for maxLength + 1) with a zero after.
    static void StringToBytes(const QString& text, char* dst, uchar* length, uchar maxLength);
    static void BytesToString(QString& out, const char* data, int length);

    // Read and written on the user-interface thread only.
    JMMouseDeviceMessage* currentMouse = nullptr;
    MouseFlashDataMap* currentFlashData = nullptr;
    bool mouseOnline = false; // the receiver mouse is open
    bool profileApplied = false;

signals:
    void deviceUpeateUIStatue(MouseFlashDataMap* s_MouseFlashDataMap);
    void KEYUP(bool keytype, quintptr wParam, HookEventRecord lParam, int mouseKey = -1);
    void KEYDOW(bool keytype, quintptr wParam, HookEventRecord lParam, int mouseKey = -1);
    void InsertKeyUp(quintptr wParam, HookEventRecord lParam);
    void InsertKeyDown(quintptr wParam, HookEventRecord lParam);
    void ShortcutKeyDOW(quintptr wParam, HookEventRecord lParam);
    void BatteryChange();
    void UpdateBatteryStatue(BatteryStatus batteryStatus);
    void DeviceChangeStatue();
    void DeviceOnline();
    void DonglePairStatue(bool status);
    void WriteProfileDate();
    void UpdateFlashDate(MouseFlashId id);
    void deviceRepairDongleStatus(bool status);

private:
    JMHidMessage();
};
