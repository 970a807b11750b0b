#pragma once
// The process-wide registry over fixture descriptors, on the simulated HID backend with the
// simulated headsets; a recording audio driver and user-interface endpoints for the hub.
#include "DeviceConnecter/Connecter_Ravosk.h"
#include "DeviceConnecter/HIDMgr.h"
#include "audio/AudioDriver.h"
#include "common/Log.h"
#include "device/ParamSynCenter.h"
#include "registry/DeviceMgr.h"
#include "simheadset/SimHeadset.h"
#include "support/LogCapture.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QPair>
#include <QStringList>
#include <QTemporaryDir>
#include <QVariant>

#include <functional>
#include <memory>
#include <mutex>

namespace hsfix {

constexpr int kVid = ARVELO_VENDOR_ID;

// One connect info with the parameter interface on mi_03 and the LED interface on mi_04 (read
// by the read thread when readLed; each read interface adds 50 ms to the read cycle).
QJsonObject ConnectInfo(int pid, bool wireless, bool needCheck, bool readLed = true);
QJsonObject Descriptor(const QString& id, const QJsonArray& connectInfos, const QJsonObject& extra = {});

// Writes the descriptors (in order) into a program folder and starts DeviceMgr::Instance on it,
// with HIDMgr on `backend`. Once per process.
bool StartRegistry(const std::shared_ptr<simhid::SimHidBackend>& backend, const QList<QJsonObject>& descriptors);
void StopRegistry();

// Waits until every input report the simulated devices handed out has been handled by the
// connecters (their queued handlers run before the fixture's own counter).
bool WaitReportsHandled();

// Runs on the read thread with each report it read, before any connecter is handed the report,
// until cleared with an empty hook: a test holds the handover back there as a loaded machine does.
void SetHandoverHook(std::function<void(const std::vector<uchar>&)> hook);

int IndexOf(const QString& id);
template <class T>
T* ConnecterOf(int index)
{
    return qobject_cast<T*>(DeviceMgr::Instance()->GetDevice(index)->connecter.get());
}

// Plug or unplug and let the presence pass reach the connecters.
void Plug(simhid::SimHidBackend& backend, const std::shared_ptr<simhid::SimHidDevice>& device);
void Unplug(simhid::SimHidBackend& backend, const std::shared_ptr<simhid::SimHidDevice>& device);

// An audio driver that records what the connecters hand to it.
class RecordingDriver : public AudioDriver {
    Q_OBJECT
public:
    bool ConnectDevice(int, bool) override { return true; }
    void DisconnectDevice(int) override {}
    bool ApplyParams(const QJsonObject&, int) override { return true; }
    ParamSynCenter* GetParamSynCenter(int) override { return nullptr; }
    SysAudioHelper* GetSysAudioHelper(int) override { return nullptr; }
    bool SetSurroundOpen(int deviceIndex, bool open) override
    {
        surround.append({deviceIndex, open});
        return true;
    }
    bool SetBoolParam(int deviceIndex, const QString& name, bool value) override
    {
        boolParams.append(QString("%1 %2 %3").arg(deviceIndex).arg(name).arg(value));
        return true;
    }

    QList<QPair<int, bool>> surround;
    QStringList boolParams;
};

// A user-interface endpoint on one hub parameter, recording what the hub pushes to it.
class UiProbe : public QObject {
public:
    UiProbe(ParamSynCenter* hub, int id);
    QVariantList values; // in order
    QList<int> sources;  // the side each value came from
    QVariant held;       // what the control shows (returned by its getter)
};

using LogLines = ::LogCapture;

} // namespace hsfix
