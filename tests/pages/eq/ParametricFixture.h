#pragma once
// A registry over three headsets whose connecters record every equaliser write: "obelyx" (its
// equaliser runs in the headset), "brenlowthx" (THX service) and "sorvikthx" (THX, keeps its scene
// mode itself), each with the test preset file; and a hub holding the THX driver's equaliser
// parameters whose device side is plain values.
#include "DeviceConnecter/DeviceConnecter.h"
#include "DeviceConnecter/HIDMgr.h"
#include "common/ProcessPaths.h"
#include "device/EqConfig.h"
#include "device/ParamSynCenter.h"
#include "registry/ConnecterFactory.h"
#include "registry/DeviceMgr.h"
#include "support/FakeHub.h"
#include "support/ModelFolder.h"
#include "support/NoDevicesBackend.h"
#include "support/TestEnv.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSettings>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>

namespace paramtest {

enum Device { kObelyx, kThx, kThxSync, kCount };

// Every equaliser write of the page, one line each.
class EqConnecter : public DeviceConnecter {
public:
    using DeviceConnecter::DeviceConnecter;
    QStringList calls;
    bool saveResult = true;
    EqConfig lastBands{false};

    bool SetSceneMode(int mode, bool force) override
    {
        calls << QString("scene %1%2").arg(mode).arg(force ? " force" : "");
        return true;
    }
    bool WriteEqBand(int band, float gain, short frequency, float q) override
    {
        calls << QString("band %1 %2 %3 %4").arg(band).arg(frequency).arg(double(gain)).arg(double(q));
        return true;
    }
    bool WriteEqBands(const float* gains, const short* frequencies, const float* qs) override
    {
        for (int i = 0; i < EqConfig::kBandCount; ++i) {
            lastBands.gains[i] = gains[i];
            lastBands.frequencies[i] = quint16(frequencies[i]);
            lastBands.qs[i] = qs[i];
        }
        calls << "bands";
        return true;
    }
    bool WriteEqGlobalGain(float gain) override
    {
        calls << QString("global %1").arg(double(gain));
        return true;
    }
    bool SaveEqToTuningMode(float globalGain, const float*, const short*, const float*) override
    {
        calls << QString("tuning %1").arg(double(globalGain));
        return saveResult;
    }
    // Writes only, scene modes left out.
    QStringList BandWrites() const
    {
        QStringList out;
        for (const QString& c : calls)
            if (!c.startsWith("scene"))
                out << c;
        return out;
    }
};

// The THX driver's equaliser parameters on a hub: 10 "EQ_enable", 11 "EQ_open", 12..21 the
// graphic gains, 22 "Multi_eq_enabled", 23..62 the bands' flags, gains, frequencies and Qs, and
// the microphone's 153 "EQ_mic_enable", 154 "EQ_mic_open", 155..164 gains.
class ThxHub : public testenv::FakeHub {
public:
    ThxHub()
    {
        const EqConfig standard(true);
        Add(10, true);
        Add(11, false);
        for (int i = 12; i <= 21; ++i)
            Add(i, 0.0f);
        Add(22, false, true);
        for (int b = 0; b < 10; ++b) {
            Add(23 + b, false);
            Add(33 + b, 0.0f);
            Add(43 + b, float(standard.frequencies[b]));
            Add(53 + b, 1.4f);
        }
        // The microphone's graphic equaliser.
        Add(153, true);
        Add(154, false);
        for (int i = 155; i <= 164; ++i)
            Add(i, 0.0f);
    }
    int BandWrites() const
    {
        int n = 0;
        for (const auto& w : writes)
            n += w.first >= 33 && w.first <= 62;
        return n;
    }
};

inline QByteArray Descriptor(int index)
{
    static const char* const ids[kCount] = {"obelyx", "brenlowthx", "sorvikthx"};
    const QJsonArray infos{QJsonObject{{"vid", QString::number(ARVELO_VENDOR_ID, 16)},
                                       {"pid", QString::number(0x4C01 + index, 16)},
                                       {"wireless", false},
                                       {"need_check_connected", false},
                                       {"hid_infos", QJsonArray{QJsonObject{{"hid_name", "hid_for_device"}}}}}};
    QJsonObject o{{"id", ids[index]},
                  {"category", "HeadSet"},
                  {"displayName", QString("ARVELO %1").arg(ids[index])},
                  {"api", QJsonObject{{"provider", index == kObelyx ? "" : "thx"}}},
                  {"connect_infos", infos},
                  {"capabilities", QJsonObject{{"Local_eq", index == kObelyx}}}};
    if (index == kThxSync)
        o.insert("sync_scene_mode", true);
    return QJsonDocument(o).toJson();
}

class World {
public:
    QTemporaryDir programDir;

    bool Init(const QString& presetFile)
    {
        testenv::InitPathsInSandbox();
        if (!HIDMgr::SetBackendForTesting(std::make_shared<NoDevicesBackend>()))
            return false;
        testenv::UseConnecter<EqConnecter>();
        if (!testenv::WriteModelFiles(programDir.path(), kCount, Descriptor))
            return false;
        DeviceMgr::SetProgramFolder(programDir.path());
        if (DeviceMgr::Instance()->GetDeviceCount() != kCount)
            return false;
        for (int i = 0; i < kCount; ++i) {
            const QString dir = DeviceMgr::PackageFolder(DeviceMgr::Instance()->GetDeviceId(i));
            QDir(dir).removeRecursively();
            if (!QDir().mkpath(dir) || !QFile::copy(presetFile, dir + "/preseteq.json"))
                return false;
        }
        return true;
    }

    static std::shared_ptr<DeviceMgr::DeviceIdInfo> Rec(int i) { return DeviceMgr::Instance()->GetDevice(i); }
    static EqConnecter* Con(int i) { return static_cast<EqConnecter*>(Rec(i)->connecter.get()); }
    static void ClearSettings()
    {
        g_settings->clear();
        g_settings->sync();
    }
};

} // namespace paramtest
