#pragma once
// The process-wide registry over a fixture program folder for the upgrade-page suites: models
// with every combination of upgrade flags the page tells apart, and connecters whose firmware
// versions, connections and pairing answers a test sets.
#include "DeviceConnecter/DeviceConnecter.h"
#include "DeviceConnecter/HIDMgr.h"
#include "FirmwareUpgrade/UpgradeItem.h"
#include "common/ProcessPaths.h"
#include "registry/ConnecterFactory.h"
#include "registry/DeviceMgr.h"
#include "shell/Updater.h"
#include "support/ModelFolder.h"
#include "support/NoDevicesBackend.h"
#include "support/TestEnv.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <memory>

namespace upgradetest {

// Device indices, in descriptor-file order.
enum Device { kCombo, kBackupOnly, kDongleDisk, kDouble, kMouse, kPlain, kCount };

// Packs major.minor.patch as the connecters report it.
constexpr int Ver(int major, int minor, int patch) { return major << 16 | minor << 8 | patch; }

class FirmwareConnecter : public DeviceConnecter {
public:
    using DeviceConnecter::DeviceConnecter;

    int deviceVersion = 0;
    int dongleVersion = 0;
    bool repairAnswer = true;
    int repairs = 0;

    int battery = 80;
    int earbud1 = 80;
    int earbud2 = 80;
    int GetBatteryLevel() override { return battery; }
    int GetEarbudBatteryLevel1() override { return earbud1; }
    int GetEarbudBatteryLevel2() override { return earbud2; }
    int GetDeviceFirmwareVersion() override { return deviceVersion; }
    int GetDongleFirmwareVersion() override { return dongleVersion; }
    bool RepairDongle() override
    {
        ++repairs;
        return repairAnswer;
    }
    void UpdateConnectState() override {}

    // Wired is the first connect info, wireless the second (when the model has one).
    void SetOnline(bool wired, bool wireless)
    {
        for (auto& info : m_connectInfos)
            info->online = info->wireless ? wireless : wired;
        EmitDeviceOnlineChanged();
    }
    // Connected through its receiver (optionally by cable as well), the receiver being current.
    void ConnectWireless(bool cableToo = false)
    {
        SetOnline(cableToo, true);
        for (size_t i = 0; i < m_connectInfos.size(); ++i) {
            if (m_connectInfos[i]->wireless)
                m_currentConnectInfo = static_cast<int>(i);
        }
        m_connectState = kDeviceConnected;
        EmitDeviceConnectedChanged(m_connectState);
    }
    void SetVersions(int dongle, int device)
    {
        dongleVersion = dongle;
        deviceVersion = device;
        EmitFirmwareVersionUpdate();
    }
    void Reset()
    {
        deviceVersion = dongleVersion = 0;
        repairAnswer = true;
        repairs = 0;
        battery = earbud1 = earbud2 = 80;
        m_currentConnectInfo = -1;
        m_connectState = kDeviceNotConnected;
        SetOnline(false, false);
    }
    void EmitPairingResult(bool ok) { emit repairDongleResult(ok); }
};

inline QByteArray Descriptor(int index)
{
    struct Model {
        const char* id;
        const char* category;
        const char* name;
        QStringList flags;
    };
    const Model models[kCount] = {
        {"combo",
         "HeadSet",
         "Combo Headset",
         {"support_device_firmware_upgrade_by_jl_disk", "support_dongle_firmware_upgrade_by_jl_disk",
          "support_double_firmware_upgrade_by_jl_backup", "support_repair_dongle"}},
        {"backuponly", "HeadSet", "Backup Headset", {"support_device_firmware_upgrade_by_jl_backup"}},
        {"dongledisk", "HeadSet", "Dongle Headset", {"support_dongle_firmware_upgrade_by_jl_disk"}},
        {"double",
         "HeadSet",
         "Double Headset",
         {"support_double_firmware_upgrade_by_jl_backup", "support_repair_dongle"}},
        {"mouse", "Mouse", "Receiver Mouse", {"support_repair_dongle"}},
        {"plain", "HeadSet", "Plain Headset", {}},
    };
    const Model& m = models[index];
    const int vid = ARVELO_VENDOR_ID;
    const QJsonArray infos{QJsonObject{{"vid", QString::number(vid, 16)},
                                       {"pid", QString::number(0x0F00 + 2 * index, 16)},
                                       {"wireless", false}},
                           QJsonObject{{"vid", QString::number(vid, 16)},
                                       {"pid", QString::number(0x0F01 + 2 * index, 16)},
                                       {"wireless", true}}};
    QJsonObject o{{"id", m.id},
                  {"category", m.category},
                  {"displayName", m.name},
                  {"resource_version", 1},
                  {"connect_infos", infos}};
    for (const QString& flag : m.flags)
        o.insert(flag, true);
    return QJsonDocument(o).toJson();
}

class Registry {
public:
    QTemporaryDir programDir;

    // Builds the process-wide registry once; serverUrl goes into server.dat.
    bool Init(const QString& serverUrl = QStringLiteral("http://127.0.0.1:9/"))
    {
        testenv::InitPathsInSandbox();
        if (!HIDMgr::SetBackendForTesting(std::make_shared<NoDevicesBackend>()))
            return false;
        testenv::UseConnecter<FirmwareConnecter>();
        if (!testenv::WriteModelFiles(programDir.path(), kCount, Descriptor))
            return false;
        if (!WriteProgramFile("server.dat", serverUrl.toUtf8()))
            return false;
        Updater::SetProgramFolder(programDir.path());
        DeviceMgr::SetProgramFolder(programDir.path());
        // The 7-Zip of the build's program folder.
        const QString sevenZip = testenv::ProgramDir() + "/7z";
        if (QFileInfo::exists(sevenZip))
            QFile::link(sevenZip, programDir.path() + "/7z");
        // The JL library's stand-in, where the disk-mode upgrade loads it from.
        QFile::link(testenv::ProgramDir() + "/JLSDK", programDir.path() + "/JLSDK");
        if (Mgr()->GetDeviceCount() != kCount)
            return false;
        Mgr()->WaitForVerifications();
        return true;
    }

    bool WriteProgramFile(const QString& name, const QByteArray& content)
    {
        QFile f(programDir.path() + "/" + name);
        return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(content) == content.size();
    }
    void RemoveProgramFile(const QString& name) { QFile::remove(programDir.path() + "/" + name); }

    static DeviceMgr* Mgr() { return DeviceMgr::Instance(); }
    static FirmwareConnecter* Connecter(int i)
    {
        return static_cast<FirmwareConnecter*>(Mgr()->GetDevice(i)->connecter.get());
    }

    // Every connecter back offline without versions, every failure marker gone.
    static void ResetAll()
    {
        for (int i = 0; i < kCount; ++i)
            Connecter(i)->Reset();
        for (const QString& key : g_settings->allKeys()) {
            if (key.startsWith("upgrade_failed_"))
                g_settings->remove(key);
        }
    }
};

// Starts `row` and lets `deviceGoes` take its device away 50 ms into the first question. True when
// the start gave up by itself, the question closed without being closed by force (after 15 s)
// and no box is left open.
inline bool StartGivesUpWhenTheDeviceGoes(UpgradeItem* row, QObject* context, std::function<void()> deviceGoes)
{
    QTimer::singleShot(50, context, std::move(deviceGoes));
    QTimer::singleShot(15000, context, [] {
        if (QWidget* box = QApplication::activeModalWidget())
            box->close();
    });
    QElapsedTimer clock;
    clock.start();
    const bool started = row->StartUpgrade();
    return !started && clock.elapsed() < 15000 && QApplication::activeModalWidget() == nullptr;
}

} // namespace upgradetest
