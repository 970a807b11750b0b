// The process-wide registry over a fixture program folder with simulated devices plugged in:
// the audio driver factory, the profile rules of ApplyConfig and the shutdown order.
#include "DeviceConnecter/DeviceConnecter.h"
#include "DeviceConnecter/HIDMgr.h"
#include "audio/AudioDriver.h"
#include "audio/AudioDriver_CMedia.h"
#include "audio/AudioDriver_CmXear.h"
#include "audio/AudioDriver_ThxMgr.h"
#include "lighting/LedSynMgr.h"
#include "registry/ConnecterFactory.h"
#include "registry/DeviceMgr.h"
#include "simhid/SimHidBackend.h"
#include "support/TestEnv.h"

#include "RegistryTestSupport.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QMutex>
#include <QTest>

#include <chrono>
#include <thread>

using simhid::SimHidBackend;
using simhid::SimHidDevice;

namespace {
constexpr int kVid = ARVELO_VENDOR_ID;

// Shutdown steps as they happen, from any thread.
QMutex g_orderMutex;
QStringList g_order;
void Record(const QString& step)
{
    QMutexLocker lock(&g_orderMutex);
    g_order << step;
}

class RecordingBackend : public SimHidBackend {
public:
    std::shared_ptr<SimHidDevice> watched;
    int Exit() override
    {
        Record(QString("hid exit, open handles %1").arg(watched ? watched->OpenHandles(0) : -1));
        return SimHidBackend::Exit();
    }
};

class FakeDriver : public AudioDriver {
public:
    bool ConnectDevice(int deviceIndex, bool) override
    {
        currentDeviceIndex = deviceIndex;
        return true;
    }
    void DisconnectDevice(int deviceIndex) override
    {
        if (deviceIndex == currentDeviceIndex)
            currentDeviceIndex = -1;
    }
    bool ApplyParams(const QJsonObject& params, int deviceIndex) override
    {
        applied << qMakePair(deviceIndex, params);
        return true;
    }
    ParamSynCenter* GetParamSynCenter(int) override { return nullptr; }
    SysAudioHelper* GetSysAudioHelper(int) override { return nullptr; }
    bool IsDeviceConnected(int deviceIndex) override
    {
        ++asked;
        return AudioDriver::IsDeviceConnected(deviceIndex);
    }

    void Bind(int index) { currentDeviceIndex = index; }
    void Reset()
    {
        applied.clear();
        asked = 0;
        currentDeviceIndex = -1;
    }

    QList<QPair<int, QJsonObject>> applied;
    int asked = 0;
};

class RecordingConnecter : public DeviceConnecter {
public:
    using DeviceConnecter::DeviceConnecter;
    void ApplyConfig(const QJsonObject& profile) override { profiles << profile; }
    QList<QJsonObject> profiles;
};

enum {
    kCMediaHeadset,
    kThxHeadset,
    kXearSpeaker,
    kPlainHeadset,
    kCMediaKeyboard,
    kCMediaMouse,
    kUnplugged,
    kWrongCaseProvider,
    kCount
};

QByteArray Descriptor(const QString& id, const QString& category, const QString& provider, int pid)
{
    const QJsonObject info{{"vid", QString::number(kVid, 16)},
                           {"pid", QString::number(pid, 16)},
                           {"hid_infos", QJsonArray{QJsonObject{{"hid_name", "hid_for_device"}}}}};
    return QJsonDocument(QJsonObject{{"id", id},
                                     {"category", category},
                                     {"api", QJsonObject{{"provider", provider}}},
                                     {"connect_infos", QJsonArray{info}}})
        .toJson();
}

constexpr int PidOf(int index) { return 0x0C01 + index; }
} // namespace

class TestRegistry : public QObject {
    Q_OBJECT

    std::shared_ptr<RecordingBackend> m_backend = std::make_shared<RecordingBackend>();
    QTemporaryDir m_programDir;
    std::vector<std::shared_ptr<SimHidDevice>> m_devices;
    FakeDriver m_cmedia, m_thx, m_xear;

    DeviceMgr* Mgr() { return DeviceMgr::Instance(); }
    RecordingConnecter* Connecter(int i)
    {
        return static_cast<RecordingConnecter*>(Mgr()->GetDevice(i)->connecter.get());
    }

    void ResetRecords()
    {
        for (FakeDriver* d : {&m_cmedia, &m_thx, &m_xear})
            d->Reset();
        for (int i = 0; i < kCount; ++i) {
            Connecter(i)->profiles.clear();
            Mgr()->GetDevice(i)->drivers.clear();
        }
    }

private slots:
    void initTestCase()
    {
        testenv::InitPathsInSandbox();
        QVERIFY(HIDMgr::SetBackendForTesting(m_backend));
        SetConnecterFactoryOverride([](DeviceMgr* owner, int index, const QJsonObject& descriptor, const QString&,
                                       int) { return std::make_shared<RecordingConnecter>(owner, index, descriptor); });

        const QString folder = m_programDir.path() + "/data/devices";
        QVERIFY(QDir().mkpath(folder));
        const QList<QStringList> devices = {
            {"cmedia_headset", "HeadSet", "c_media"},   {"thx_headset", "HeadSet", "thx"},
            {"xear_speaker", "Speaker", "cm_xear"},     {"plain_headset", "HeadSet", ""},
            {"cmedia_keyboard", "Keyboard", "c_media"}, {"cmedia_mouse", "Mouse", "c_media"},
            {"unplugged", "HeadSet", "c_media"},        {"wrong_case", "Speaker", "C_media"},
        };
        for (int i = 0; i < devices.size(); ++i) {
            QFile f(folder + QString("/%1_%2.json").arg(i + 1, 3, 10, QChar('0')).arg(devices[i][0]));
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(Descriptor(devices[i][0], devices[i][1], devices[i][2], PidOf(i)));
        }
        DeviceMgr::SetProgramFolder(m_programDir.path());
        QCOMPARE(Mgr()->GetDeviceCount(), int(kCount));
        QCOMPARE(Mgr()->GetDeviceId(kWrongCaseProvider), QString("wrong_case"));

        for (int i = 0; i < kCount; ++i) {
            if (i == kUnplugged)
                continue;
            auto dev = std::make_shared<SimHidDevice>(kVid, PidOf(i));
            dev->AddInterface(3, -1, "ARVELO Device");
            m_backend->Plug(dev);
            m_devices.push_back(dev);
        }
        m_backend->watched = m_devices.front();
        QVERIFY(Mgr()->ScanDevices());
        for (int i = 0; i < kCount; ++i)
            QTRY_COMPARE(Mgr()->IsDeviceConnected(i), i != kUnplugged);
    }

    void driverFactoryGivesEachDeviceItsProvidersDriver()
    {
        // Every built driver goes to the devices of its provider; other devices get none.
        for (int i = 0; i < kCount; ++i) {
            AudioDriver* expected = nullptr;
            if (Mgr()->GetDevice(i)->provider == QLatin1String("c_media"))
                expected = AudioDriver_CMedia::Instance();
            if (Mgr()->GetDevice(i)->provider == QLatin1String("cm_xear"))
                expected = AudioDriver_CmXear::Instance();
            if (Mgr()->GetDevice(i)->provider == QLatin1String("thx"))
                expected = AudioDriver_ThxMgr::Instance();
            QCOMPARE(CreateAudioDriver(i), expected);
        }
    }

    void driverFactoryByProvider()
    {
        SetAudioDriverOverride("c_media", &m_cmedia);
        SetAudioDriverOverride("thx", &m_thx);
        SetAudioDriverOverride("cm_xear", &m_xear);
        QCOMPARE(CreateAudioDriver(kCMediaHeadset), &m_cmedia);
        QCOMPARE(CreateAudioDriver(kCMediaKeyboard), &m_cmedia); // one object for every device of the chip
        QCOMPARE(CreateAudioDriver(kThxHeadset), &m_thx);
        QCOMPARE(CreateAudioDriver(kXearSpeaker), &m_xear);
        QCOMPARE(CreateAudioDriver(kPlainHeadset), nullptr);
        QCOMPARE(CreateAudioDriver(kWrongCaseProvider), nullptr);

        // The base answer says whether the driver serves any device at all.
        m_cmedia.Reset();
        QVERIFY(!m_cmedia.IsDeviceConnected(0));
        QVERIFY(!m_cmedia.IsDeviceConnected(5));
        m_cmedia.Bind(2);
        QVERIFY(m_cmedia.IsDeviceConnected(5));
        QVERIFY(!m_cmedia.SetSurroundOpen(2, true));
        QVERIFY(!m_cmedia.SetBoolParam(2, "Multi_eq_enabled", true));
        m_cmedia.Reset();
    }

    void noLedEndpointsYet()
    {
        for (int i = -1; i <= kCount; ++i)
            QCOMPARE(LedSynMgr::Instance()->GetLedEndpoint(i), nullptr);
    }

    void applyConfig_data()
    {
        QTest::addColumn<int>("device");
        QTest::addColumn<bool>("driverBusy"); // the device's chip driver serves some device
        QTest::addColumn<int>("driverState"); // state of one driver entry, -1: no entry
        QTest::addColumn<bool>("result");
        QTest::addColumn<bool>("driverApplied");
        QTest::addColumn<bool>("connecterApplied");

        QTest::newRow("not connected") << int(kUnplugged) << false << -1 << true << false << false;
        QTest::newRow("driver not installed") << int(kCMediaHeadset) << false << 4 << true << false << false;
        QTest::newRow("driver not verified") << int(kCMediaHeadset) << false << 0 << true << false << false;
        QTest::newRow("driver installed") << int(kCMediaHeadset) << false << 3 << true << true << true;
        QTest::newRow("c_media idle") << int(kCMediaHeadset) << false << -1 << true << true << true;
        QTest::newRow("c_media busy") << int(kCMediaHeadset) << true << -1 << false << false << false;
        QTest::newRow("xear speaker busy") << int(kXearSpeaker) << true << -1 << false << false << false;
        QTest::newRow("xear speaker idle") << int(kXearSpeaker) << false << -1 << true << true << true;
        QTest::newRow("thx busy still applies") << int(kThxHeadset) << true << -1 << true << true << true;
        QTest::newRow("no driver for the provider") << int(kPlainHeadset) << false << -1 << true << false << true;
        QTest::newRow("keyboard never asks a driver") << int(kCMediaKeyboard) << true << -1 << true << false << true;
        QTest::newRow("mouse never asks a driver") << int(kCMediaMouse) << true << -1 << true << false << true;
    }

    void applyConfig()
    {
        QFETCH(int, device);
        QFETCH(bool, driverBusy);
        QFETCH(int, driverState);
        QFETCH(bool, result);
        QFETCH(bool, driverApplied);
        QFETCH(bool, connecterApplied);

        SetAudioDriverOverride("c_media", &m_cmedia);
        SetAudioDriverOverride("thx", &m_thx);
        SetAudioDriverOverride("cm_xear", &m_xear);
        ResetRecords();
        if (driverBusy) {
            for (FakeDriver* d : {&m_cmedia, &m_thx, &m_xear})
                d->Bind(kPlainHeadset); // any other device
        }
        if (driverState >= 0) {
            auto entry = std::make_shared<DeviceMgr::DriverInfo>();
            entry->state = driverState;
            Mgr()->GetDevice(device)->drivers.push_back(entry);
        }

        const QJsonObject profile{{"EQ_enable", true}, {"Volume_main_render", 40}};
        QCOMPARE(Mgr()->ApplyConfig(profile, device), result);

        QList<QPair<int, QJsonObject>> applied;
        for (FakeDriver* d : {&m_cmedia, &m_thx, &m_xear})
            applied += d->applied;
        QCOMPARE(applied.size(), driverApplied ? 1 : 0);
        if (driverApplied) {
            QCOMPARE(applied[0].first, device);
            QCOMPARE(applied[0].second, profile);
        }
        if (device == kCMediaKeyboard || device == kCMediaMouse)
            QCOMPARE(m_cmedia.asked, 0);
        QCOMPARE(Connecter(device)->profiles.size(), connecterApplied ? 1 : 0);
        if (connecterApplied)
            QCOMPARE(Connecter(device)->profiles[0], profile);
    }

    void cleanup()
    {
        for (const char* p : {"c_media", "thx", "cm_xear"})
            SetAudioDriverOverride(p, nullptr);
    }

    // Last: the device layer goes down in order.
    void shutdownOrder()
    {
        ResetRecords();
        QVERIFY(HIDMgr::Instance().IsOpen(Mgr()->GetHidDevID(kCMediaHeadset, QString())));
        const int exitsBefore = m_backend->ExitCalls();
        {
            QMutexLocker lock(&g_orderMutex);
            g_order.clear();
        }
        Mgr()->GetDevice(kThxHeadset)->driverThread = std::thread([] {
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
            Record("driver thread done");
        });
        QVERIFY(Mgr()->IsDriverInstalling());

        Mgr()->Shutdown();
        QVERIFY(!Mgr()->IsDriverInstalling());
        QCOMPARE(m_backend->ExitCalls(), exitsBefore + 1);
        {
            QMutexLocker lock(&g_orderMutex);
            QCOMPARE(g_order, QStringList({"driver thread done", "hid exit, open handles 0"}));
        }
        QVERIFY(!HIDMgr::Instance().IsOpen(Mgr()->GetHidDevID(kCMediaHeadset, QString())));

        Mgr()->Shutdown(); // once only
        QCOMPARE(m_backend->ExitCalls(), exitsBefore + 1);
    }

    // A record held past its registry keeps a connecter that knows its registry is gone.
    void recordOutlivesItsRegistry()
    {
        auto registry = std::make_unique<DeviceMgr>(m_programDir.path() + "/data/devices/");
        const auto rec = registry->GetDevice(kUnplugged);
        QVERIFY(rec->connecter);
        QVERIFY(rec->connecter->parent() == nullptr); // the record is its one owner
        registry.reset();
        rec->connecter->OnDeviceOnlineChanged(0, true); // tells a registry that is no more
        QCOMPARE(rec->connecter->GetConnectState(), int(kDeviceConnected));
    }

    void cleanupTestCase() { SetConnecterFactoryOverride({}); }
};

QTEST_MAIN(TestRegistry)
#include "tst_registry.moc"
