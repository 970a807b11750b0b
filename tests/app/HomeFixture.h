#pragma once
// The process-wide registry over a fixture program folder for the home-page suites: one model of
// each kind the card tells apart, simulated HID devices to plug in, connecters whose battery and
// failure states a test sets, and an audio driver that answers from a script.
#include "DeviceConnecter/DeviceConnecter.h"
#include "DeviceConnecter/HIDMgr.h"
#include "audio/AudioDriver.h"
#include "registry/ConnecterFactory.h"
#include "registry/DeviceMgr.h"
#include "shell/Updater.h"
#include "simhid/SimHidBackend.h"
#include "support/ModelFolder.h"
#include "support/TestEnv.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QList>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <vector>

namespace hometest {

constexpr int kVid = ARVELO_VENDOR_ID;

// Device indices, in descriptor-file order.
enum Device { kHeadset, kThx, kMouse, kKeyboard, kTws, kSpeaker, kTestDevice, kRavosk, kPlainHeadset, kCount };

constexpr int PidOf(int index) { return 0x0E01 + index; }

// A connecter whose state a test can force and whose battery readings it sets.
class TestConnecter : public DeviceConnecter {
public:
    using DeviceConnecter::DeviceConnecter;

    int battery = -1;
    int charging = 0;
    int earbud1 = -1;
    int earbud2 = -1;
    bool caseFlag = false;
    bool queryFailed = false;

    int GetBatteryLevel() override { return battery; }
    int GetChargingState() override { return charging; }
    int GetEarbudBatteryLevel1() override { return earbud1; }
    int GetEarbudBatteryLevel2() override { return earbud2; }
    bool GetCaseFlag() override { return caseFlag; }
    bool IsParamQueryFailed() override { return queryFailed; }
    // Parameter refreshes and scene-mode changes, counted for the main window's suite.
    int refreshes = 0;
    int sceneMode = -1;
    QList<int> sceneSets;
    void RefreshParams() override { ++refreshes; }
    int GetSceneMode() override { return sceneMode; }
    bool SetSceneMode(int mode, bool) override
    {
        sceneSets << mode;
        sceneMode = mode;
        return true;
    }

    // Puts the connecter into a state of the test's choice and tells the registry, as a real
    // connecter does; HID events leave a forced state alone until Release.
    void Force(int state, int reason = kFailNone)
    {
        forced = true;
        m_connectState = state;
        m_failReason = reason;
        EmitDeviceConnectedChanged(state);
    }
    void Release()
    {
        forced = false;
        m_connectState = kDeviceNotConnected;
        UpdateConnectState();
    }
    void UpdateConnectState() override
    {
        if (!forced)
            DeviceConnecter::UpdateConnectState();
    }
    void ResetReadings()
    {
        battery = -1;
        charging = 0;
        earbud1 = earbud2 = -1;
        caseFlag = false;
        queryFailed = false;
    }

private:
    bool forced = false;
};

// Answers ConnectDevice from a script (missing entries: false) and records each call's force flag.
class ScriptedDriver : public AudioDriver {
public:
    QList<bool> script;
    QList<bool> forces;

    bool ConnectDevice(int deviceIndex, bool force) override
    {
        forces << force;
        const bool ok = script.value(forces.size() - 1, false);
        if (ok)
            currentDeviceIndex = deviceIndex;
        return ok;
    }
    void DisconnectDevice(int) override { currentDeviceIndex = -1; }
    bool ApplyParams(const QJsonObject&, int) override { return true; }
    ParamSynCenter* GetParamSynCenter(int) override { return nullptr; }
    SysAudioHelper* GetSysAudioHelper(int) override { return nullptr; }
    void Reset()
    {
        script.clear();
        forces.clear();
        currentDeviceIndex = -1;
    }
};

inline QByteArray Descriptor(int index)
{
    struct Model {
        const char* id;
        const char* category;
        const char* provider;
        const char* name;
        bool battery, tws, box, wireless;
    };
    static const Model models[kCount] = {
        {"hs_cmedia", "HeadSet", "c_media", "Ravel H7 Wireless", true, false, false, true},
        {"hs_thx", "HeadSet", "thx", "Ravel H9 THX Spatial Audio Edition", false, false, false, false},
        {"mouse", "Mouse", "", "Nebrill M3", true, false, false, true},
        {"keyboard", "Keyboard", "", "Tessar K1", false, false, false, false},
        {"tws", "HeadSet", "", "Ravel Buds", true, true, true, true},
        {"speaker_xear", "Speaker", "cm_xear", "Ravel S2", false, false, false, false},
        {"test_device", "Test", "", "Test rig", false, false, false, false},
        {"ravosk", "HeadSet", "", "Ravosk", true, false, false, true},
        {"hs_plain", "HeadSet", "", "Ravel H1", false, false, false, false},
    };
    const Model& m = models[index];
    const QJsonObject info{{"vid", QString::number(kVid, 16)},
                           {"pid", QString::number(PidOf(index), 16)},
                           {"wireless", m.wireless},
                           {"hid_infos", QJsonArray{QJsonObject{{"hid_name", "hid_for_device"}}}}};
    return QJsonDocument(QJsonObject{{"id", m.id},
                                     {"category", m.category},
                                     {"displayName", m.name},
                                     {"api", QJsonObject{{"provider", m.provider}}},
                                     {"support_battery", m.battery},
                                     {"hid_tws", m.tws},
                                     {"support_box_battery", m.box},
                                     {"resource_version", 1},
                                     {"connect_infos", QJsonArray{info}}})
        .toJson();
}

// Builds the process-wide registry once; each suite's initTestCase calls Init.
class Registry {
public:
    std::shared_ptr<simhid::SimHidBackend> backend = std::make_shared<simhid::SimHidBackend>();
    std::vector<std::shared_ptr<simhid::SimHidDevice>> devices;
    QTemporaryDir programDir;

    bool Init()
    {
        testenv::InitPathsInSandbox();
        if (!HIDMgr::SetBackendForTesting(backend))
            return false;
        HIDMgr::SetPollIntervalMs(10);
        testenv::UseConnecter<TestConnecter>();
        if (!testenv::WriteModelFiles(programDir.path(), kCount, Descriptor))
            return false;
        if (!testenv::WriteClosedServerAddress(programDir.path()))
            return false;
        Updater::SetProgramFolder(programDir.path());
        DeviceMgr::SetProgramFolder(programDir.path());
        if (Mgr()->GetDeviceCount() != kCount)
            return false;
        Mgr()->WaitForVerifications(); // packages are verified on a worker; the fixture's verdict comes last
        for (int i = 0; i < kCount; ++i) {
            auto dev = std::make_shared<simhid::SimHidDevice>(kVid, PidOf(i));
            dev->AddInterface(3, -1, "ARVELO Device");
            devices.push_back(dev);
            SetComplete(i);
        }
        return true;
    }

    static DeviceMgr* Mgr() { return DeviceMgr::Instance(); }
    static std::shared_ptr<DeviceMgr::DeviceIdInfo> Rec(int i) { return Mgr()->GetDevice(i); }
    static TestConnecter* Connecter(int i) { return static_cast<TestConnecter*>(Rec(i)->connecter.get()); }

    // A verified resource package, no drivers.
    static void SetComplete(int i)
    {
        auto rec = Rec(i);
        rec->resourceComplete = true;
        rec->resource_version = 1; // as every fixture descriptor says
        rec->installedResourceVersion = rec->resource_version;
        rec->resourceState = kResourceIdle;
        rec->drivers.clear();
    }

    // A package that is not (or no longer) complete, in the given download state.
    static void SetResource(int i, int state, float progress, int installedVersion, int describedVersion)
    {
        auto rec = Rec(i);
        rec->resourceComplete = false;
        rec->resourceState = state;
        rec->resourceProgress = progress;
        rec->installedResourceVersion = installedVersion;
        rec->resource_version = describedVersion;
    }

    // One driver entry of the package in the given DriverState.
    static void AddDriver(int i, int state)
    {
        auto entry = std::make_shared<DeviceMgr::DriverInfo>();
        entry->state = state;
        entry->finename = QStringLiteral("fixture.inf");
        Rec(i)->drivers.push_back(entry);
    }

    // Plugs the devices in, in the given order, each with a poll of its own.
    bool Plug(const QList<int>& order)
    {
        for (int i : order) {
            backend->Plug(devices[i]);
            Mgr()->ScanDevices();
            if (!QTest::qWaitFor([i] { return Mgr()->IsDeviceConnected(i); }, 10000))
                return false;
        }
        return true;
    }
    bool Unplug(int i)
    {
        backend->Unplug(devices[i]);
        Mgr()->ScanDevices();
        return QTest::qWaitFor([i] { return !Mgr()->IsDeviceOnline(i); }, 10000);
    }
    bool UnplugAll()
    {
        for (int i = 0; i < kCount; ++i) {
            Connecter(i)->Release();
            if (devices[i]->IsPlugged() && !Unplug(i))
                return false;
        }
        return true;
    }
};

} // namespace hometest
