#pragma once
// The Xear suites' world: the registry over fixture descriptors whose connecters count as
// connected, the in-memory endpoint backend with the devices' system endpoints, and the Xear
// library's stand-in driven through its control interface.
#include "audio/AudioDriver_CmXear.h"
#include "device/ParamSynCenter.h"
#include "platform/InMemoryAudioBackend.h"
#include "standins/cmxearsdk/SimXearControl.h"

#include <QByteArray>
#include <QLibrary>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QUuid>
#include <QVariant>

namespace xearfix {

// Registry indices of the fixture devices, all of provider "cm_xear".
enum Device {
    kZeta = 0,    // pid 0x4031: every capability; main, chat and microphone system endpoints
    kEta = 1,     // pid 0x4032: no "noise_reduce_main_render" nor "surround_7_1"; main and microphone only
    kNoAudio = 2, // pid 0x4033: no system endpoints
};
int Vid();
int Pid(int device);

// Library endpoint GUIDs of the tests.
QUuid Guid(int n);
XearGuid ToXear(const QUuid& uuid);
QString GuidText(const QUuid& uuid); // as the stand-in logs it

// A library endpoint's four attributes, written as integers.
struct Attributes {
    int flow;
    int jack;
    int vid;
    int pid;
};

// The stand-in library's control interface, resolved from the library the driver loads.
class StandIn {
public:
    explicit StandIn(const QString& path);
    bool IsLoaded() const { return m_lib.isLoaded(); }

    void Reset();
    void AddEndpoint(const QUuid& guid);
    // An endpoint with its four attributes as integers.
    void AddEndpoint(const QUuid& guid, const Attributes& a);
    void SetRaw(const QUuid& guid, const QString& name, int type, int size, const QByteArray& payload);
    void SetInt(const QUuid& guid, const QString& name, int value);
    void SetFloat(const QUuid& guid, const QString& name, float value);
    void SetText(const QUuid& guid, const QString& name, const QString& text);
    void Remove(const QUuid& guid, const QString& name);
    // The raw bytes of the last write (null: none), with its type code and size.
    QByteArray LastSet(const QUuid& guid, const QString& name, int* type = nullptr, int* size = nullptr) const;
    void SetEndpointListType(int type);
    void Force(const QString& entry, const QString& property, int code);
    SimXearBlockCounts Blocks() const;
    void Fire(int event, const QUuid& guid);
    void WaitEvents();
    QStringList Calls() const;
    void ClearCalls();
    QFunctionPointer Resolve(const char* name) { return m_lib.resolve(name); }

private:
    QLibrary m_lib;
    SimXearResetFn m_reset = nullptr;
    SimXearAddEndpointFn m_add = nullptr;
    SimXearSetPropertyFn m_set = nullptr;
    SimXearRemovePropertyFn m_remove = nullptr;
    SimXearLastSetFn m_lastSet = nullptr;
    SimXearSetEndpointListTypeFn m_listType = nullptr;
    SimXearForceResultFn m_force = nullptr;
    SimXearBlockCountsFn m_blocks = nullptr;
    SimXearFireEventFn m_fire = nullptr;
    SimXearWaitEventsFn m_wait = nullptr;
    SimXearCallLogFn m_log = nullptr;
    SimXearClearCallLogFn m_clearLog = nullptr;
};

// Starts the registry (once per process) on the in-memory endpoint backend, with every fixture
// connecter connected. The library is looked for under `programFolder`.
bool StartWorld(const QString& programFolder);
platform::InMemoryAudioBackend& AudioBackend();
// The system endpoint ids of a device: "<kind>-<device>" with kind render, chat or capture.
QString SystemId(const char* kind, int device);

// Unbinds the driver from whatever it holds.
void Unbind(AudioDriver_CmXear* driver);

// A settings-page control on one hub parameter: records what the hub pushes, and the order of
// pushes across all probes.
class UiProbe : public QObject {
public:
    UiProbe(ParamSynCenter* hub, int id, QList<int>* order = nullptr);
    QVariantList values;
    QVariant held;
};

} // namespace xearfix
