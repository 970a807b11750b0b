#pragma once
// The C-Media suites' world: the registry over fixture descriptors whose connecters count as
// connected, the in-memory endpoint backend with the devices' system endpoints, and the chip
// library's stand-in driven through its control interface.
#include "audio/AudioDriver_CMedia.h"
#include "device/ParamSynCenter.h"
#include "platform/InMemoryAudioBackend.h"
#include "standins/cmconflib/SimConfLibControl.h"

#include <QByteArray>
#include <QLibrary>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QThread>
#include <QVariant>

#include <memory>

namespace cmfix {

// Registry indices of the fixture devices.
enum Device {
    kAlpha = 0,   // vid_35de&pid_4021, every capability, system endpoints present
    kBeta = 1,    // vid_35de&pid_4022, no "main_volume" capability, system endpoints present
    kNoAudio = 2, // vid_35de&pid_4023, no system endpoints
    kUpper = 3,   // provider "C_Media": no driver
};
QString Key(int device);      // "vid_35de&pid_40xx"
QString GuidText(int device); // the descriptor's guid_c_media, as the stand-in logs it

// The stand-in library's control interface, resolved from the library the driver loads.
class StandIn {
public:
    explicit StandIn(const QString& path);
    bool IsLoaded() const { return m_lib.isLoaded(); }

    void Reset();
    void AddDevice(int flow, unsigned number, unsigned type, unsigned state, const QString& deviceId);
    // A render (or capture) endpoint of a fixture device, active, with the device's key in its id.
    void AddChip(int flow, unsigned number, unsigned type, int device, unsigned state = 1);
    void Set(unsigned number, const QString& name, const QString& value, const QByteArray& param = {});
    QString Get(unsigned number, const QString& name, const QByteArray& param = {}) const; // null when none
    void Remove(unsigned number, const QString& name, const QByteArray& param = {});
    QByteArray LastWrite(unsigned number, const QString& name, const QByteArray& param = {}) const; // null: none
    void Force(const QString& entry, const QString& property, int status);
    void Fire(int type, int id, int componentType, int eventId);
    void WaitEvents();
    void SetDelay(int ms);
    QStringList Calls() const;
    void ClearCalls();
    bool HasCallback() const;

private:
    QLibrary m_lib;
    SimConfLibResetFn m_reset = nullptr;
    SimConfLibAddDeviceFn m_addDevice = nullptr;
    SimConfLibSetPropertyFn m_set = nullptr;
    SimConfLibGetPropertyFn m_get = nullptr;
    SimConfLibRemovePropertyFn m_remove = nullptr;
    SimConfLibLastWriteFn m_lastWrite = nullptr;
    SimConfLibForceStatusFn m_force = nullptr;
    SimConfLibFireEventFn m_fire = nullptr;
    SimConfLibWaitEventsFn m_wait = nullptr;
    SimConfLibSetDelayFn m_delay = nullptr;
    SimConfLibCallLogFn m_log = nullptr;
    SimConfLibClearCallLogFn m_clearLog = nullptr;
    SimConfLibHasCallbackFn m_hasCallback = nullptr;
};

// Parameter blocks.
QByteArray Channel(int channel);
QByteArray Format(int channels, int bits, unsigned rate);

// Starts the registry (once per process) on the in-memory endpoint backend, with every fixture
// connecter connected. The library is looked for under `libraryFolder` (the program folder).
bool StartWorld(const QString& libraryFolder);
platform::InMemoryAudioBackend& AudioBackend();

// Unbinds the driver from whatever it holds.
void Unbind(AudioDriver_CMedia* driver);

// Whether `calls` holds `expected` in this order (other lines may come between).
bool InOrder(const QStringList& calls, const QStringList& expected, QString* missing = nullptr);

// A settings-page control on one hub parameter: records what the hub pushes and on which thread.
class UiProbe : public QObject {
public:
    UiProbe(ParamSynCenter* hub, int id);
    void Clear()
    {
        values.clear();
        threads.clear();
    }
    QVariantList values;
    QList<QThread*> threads;
    QVariant held;
};

} // namespace cmfix
