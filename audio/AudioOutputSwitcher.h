#pragma once
// Moves the system's default audio endpoints to the dock model when it connects and away from
// it otherwise, and keeps the user's per-device automatic-switch flags.
#include "device/DeviceTypes.h"

#include <QList>
#include <QObject>
#include <QString>

class DeviceMgr;

class AudioOutputSwitcher : public QObject {
    Q_OBJECT
public:
    static AudioOutputSwitcher* Instance();

    // A switcher following `registry` that keeps its list in `configPath` (tests).
    AudioOutputSwitcher(DeviceMgr* registry, const QString& configPath, QObject* parent = nullptr);

    bool IsAutoSwitchEnabled(int deviceIndex);
    // The choice holds for this run; false when it could not be stored (logged).
    bool SetAutoSwitchEnabled(int deviceIndex, bool enable);

    void OnDeviceConnectedChanged(int deviceIndex, DeviceConnectState state);

    // The list in its file form; false when the bytes do not hold a whole list.
    static bool ReadList(const QByteArray& bytes, QList<int>& list);
    static QByteArray WriteList(const QList<int>& list);

private:
    DeviceMgr* m_registry;
    QString configPath;
    QList<int> autoSwitchDevices;
};
