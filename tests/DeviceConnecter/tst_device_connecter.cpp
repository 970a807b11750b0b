// The connection base against simulated HID devices: presence, the aggregate state, the
// confirmation time-out, interface lookup and report routing.
#include "DeviceConnecter/DeviceConnecter.h"
#include "DeviceConnecter/HIDMgr.h"
#include "registry/ConnecterFactory.h"
#include "registry/DeviceMgr.h"
#include "simhid/SimHidBackend.h"
#include "support/TestEnv.h"

#include "../registry/RegistryTestSupport.h"

#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSignalSpy>
#include <QTest>

using simhid::SimHidBackend;
using simhid::SimHidDevice;

namespace {
constexpr int kVid = ARVELO_VENDOR_ID;
constexpr int kTimeoutMs = 600;

// A connecter that shows what reached it and lets a test set connect-info states.
class ProbeConnecter : public DeviceConnecter {
public:
    using DeviceConnecter::DeviceConnecter;

    bool OnDataReceived(HidDevID id, const std::vector<uchar>& data) override
    {
        received.append({id, data});
        return DeviceConnecter::OnDataReceived(id, data);
    }

    void SetInfo(int i, int state, int reason)
    {
        m_connectInfos[i]->connectState = state;
        m_connectInfos[i]->failReason = reason;
    }
    int CurrentInfo() const { return m_currentConnectInfo; }
    int InfoState(int i) const { return m_connectInfos[i]->connectState; }

    QList<QPair<HidDevID, std::vector<uchar>>> received;
};

QByteArray Descriptor(const QString& id, const QJsonArray& connectInfos)
{
    return QJsonDocument(QJsonObject{{"id", id}, {"category", "HeadSet"}, {"connect_infos", connectInfos}}).toJson();
}

QJsonObject Info(int pid, bool wireless = false, bool confirm = false)
{
    return QJsonObject{
        {"vid", QString::number(kVid, 16)},
        {"pid", QString::number(pid, 16)},
        {"wireless", wireless},
        {"need_check_connected", confirm},
        {"hid_infos",
         QJsonArray{
             QJsonObject{{"hid_name", "hid_for_device"}, {"need_hid_service", true}, {"hid_path_feature", "MI_03"}},
             QJsonObject{{"hid_name", "hid_for_led"}, {"need_hid_service", true}, {"hid_path_feature", "mi_04"}}}},
    };
}

std::shared_ptr<SimHidDevice> MakeDevice(int pid)
{
    auto dev = std::make_shared<SimHidDevice>(kVid, pid);
    dev->AddInterface(3, -1, "ARVELO Headset");
    dev->AddInterface(4, -1, "ARVELO Headset");
    return dev;
}

// Device indices of the suite's registry.
enum { kWired, kConfirm, kDual, kOther, kCount };
constexpr int kPidWired = 0x0A01, kPidConfirm = 0x0A02, kPidDualWired = 0x0A03, kPidDualWireless = 0x0A04,
              kPidOther = 0x0A05;
} // namespace

class TestDeviceConnecter : public QObject {
    Q_OBJECT

    std::shared_ptr<SimHidBackend> m_backend = std::make_shared<SimHidBackend>();
    regtest::DescriptorFolder m_folder;
    std::unique_ptr<DeviceMgr> m_mgr;
    QStringList m_events; // "connected <i> <state>" / "online <i>" in emission order

    ProbeConnecter* Probe(int index) { return static_cast<ProbeConnecter*>(m_mgr->GetDevice(index)->connecter.get()); }

    QStringList EventsOf(int index) const
    {
        QStringList out;
        for (const QString& e : m_events)
            if (e.split(' ').value(1).toInt() == index)
                out << e;
        return out;
    }

    void Plug(const std::shared_ptr<SimHidDevice>& dev)
    {
        m_backend->Plug(dev);
        QVERIFY(m_mgr->ScanDevices());
        QCoreApplication::processEvents(); // the presence signal reaches the connecters queued
    }

    void Unplug(const std::shared_ptr<SimHidDevice>& dev)
    {
        m_backend->Unplug(dev);
        QVERIFY(m_mgr->ScanDevices());
        QCoreApplication::processEvents();
    }

private slots:
    void initTestCase()
    {
        testenv::InitPathsInSandbox();
        QVERIFY(HIDMgr::SetBackendForTesting(m_backend));
        DeviceConnecter::SetConnectTiming(50, kTimeoutMs);
        SetConnecterFactoryOverride([](DeviceMgr* owner, int index, const QJsonObject& descriptor, const QString&,
                                       int) { return std::make_shared<ProbeConnecter>(owner, index, descriptor); });
        QVERIFY(m_folder.Add("001_wired.json", Descriptor("wired", {Info(kPidWired)})));
        QVERIFY(m_folder.Add("002_confirm.json", Descriptor("confirm", {Info(kPidConfirm, true, true)})));
        QVERIFY(m_folder.Add("003_dual.json", Descriptor("dual", {Info(kPidDualWired), Info(kPidDualWireless, true)})));
        QVERIFY(m_folder.Add("004_other.json", Descriptor("other", {Info(kPidOther)})));
        m_mgr = std::make_unique<DeviceMgr>(m_folder.Path());
        m_mgr->WaitForVerifications(); // packages are verified on a worker
        QCOMPARE(m_mgr->GetDeviceCount(), int(kCount));
        // Packages count as installed: connecting must not reach for the server here.
        for (int i = 0; i < m_mgr->GetDeviceCount(); ++i)
            m_mgr->GetDevice(i)->resourceComplete = true;
        connect(m_mgr.get(), &DeviceMgr::deviceConnectedChanged, this,
                [this](int i, DeviceConnectState s) { m_events << QString("connected %1 %2").arg(i).arg(s); });
        connect(m_mgr.get(), &DeviceMgr::deviceOnlineChanged, this,
                [this](int i) { m_events << QString("online %1").arg(i); });
    }

    void cleanupTestCase()
    {
        m_backend->UnplugAll();
        m_mgr->ScanDevices();
        QCoreApplication::processEvents();
        m_mgr->Shutdown();
        m_mgr.reset();
        SetConnecterFactoryOverride({});
    }

    void init() { m_events.clear(); }

    void plugAndUnplugWired()
    {
        const auto dev = MakeDevice(kPidWired);
        Plug(dev);
        QCOMPARE(m_mgr->GetDevice(kWired)->connecter->GetConnectState(), 2);
        QCOMPARE(EventsOf(kWired), QStringList({"connected 0 2", "online 0"}));
        QVERIFY(m_mgr->IsDeviceOnline(kWired));
        QVERIFY(m_mgr->IsDeviceConnected(kWired));

        const auto c = m_mgr->GetDevice(kWired)->connecter;
        // Nothing pending: no check wakes the program up.
        QVERIFY(!c->IsConnectCheckRunning());
        QCOMPARE(c->GetCurrentVid(), ushort(kVid));
        QCOMPARE(c->GetCurrentPid(), ushort(kPidWired));
        const HidDevID device = m_mgr->GetHidDevID(kWired, "hid_for_device");
        const HidDevID led = m_mgr->GetHidDevID(kWired, "hid_for_led");
        QVERIFY(device >= 0 && led >= 0 && device != led);
        QCOMPARE(m_mgr->GetHidDevID(kWired, QString()), device);
        QCOMPARE(m_mgr->GetHidDevID(kWired, "hid_for_dockled"), device); // unknown name: the first one
        QVERIFY(HIDMgr::Instance().IsOpen(device));
        QVERIFY(HIDMgr::Instance().IsOpen(led));

        // A presence pass that sees nothing new changes nothing.
        m_events.clear();
        QVERIFY(!m_mgr->ScanDevices());
        QCoreApplication::processEvents();
        QCOMPARE(m_events, QStringList());

        Unplug(dev);
        QCOMPARE(EventsOf(kWired), QStringList({"connected 0 0", "online 0"}));
        QCOMPARE(c->GetConnectState(), 0);
        QCOMPARE(m_mgr->GetHidDevID(kWired, "hid_for_device"), -1);
        QCOMPARE(c->GetCurrentVid(), ushort(0));
    }

    void confirmationTimesOut()
    {
        const auto dev = MakeDevice(kPidConfirm);
        QElapsedTimer since;
        since.start();
        Plug(dev);
        const auto c = m_mgr->GetDevice(kConfirm)->connecter;
        QCOMPARE(c->GetConnectState(), 1);
        QVERIFY(c->IsConnectCheckRunning());
        QCOMPARE(EventsOf(kConfirm), QStringList({"connected 1 1", "online 1"}));
        QVERIFY(m_mgr->IsDeviceOnline(kConfirm));
        QVERIFY(!m_mgr->IsDeviceConnected(kConfirm));

        QTRY_COMPARE_WITH_TIMEOUT(c->GetConnectState(), 3, 20000);
        QVERIFY(since.elapsed() > kTimeoutMs);
        QCOMPARE(c->GetFailReason(), 1);
        QCOMPARE(m_mgr->GetConnectFailReason(kConfirm), 1);
        QCOMPARE(EventsOf(kConfirm), QStringList({"connected 1 1", "online 1", "connected 1 3"}));
        QVERIFY(!c->IsConnectCheckRunning());

        // A failed connect info stays failed until its presence changes.
        m_events.clear();
        Unplug(dev);
        QCOMPARE(EventsOf(kConfirm), QStringList({"connected 1 0", "online 1"}));
        Plug(dev);
        QCOMPARE(c->GetConnectState(), 1);
        QVERIFY(c->IsConnectCheckRunning());
        Unplug(dev);
        QVERIFY(!c->IsConnectCheckRunning());
    }

    void firstConnectedInfoIsCurrent()
    {
        const auto wired = MakeDevice(kPidDualWired);
        const auto wireless = MakeDevice(kPidDualWireless);
        const auto c = m_mgr->GetDevice(kDual)->connecter;
        Plug(wireless);
        QCOMPARE(c->GetCurrentPid(), ushort(kPidDualWireless));
        QVERIFY(c->IsWireless());
        QVERIFY(c->IsCurrentWireless());
        Plug(wired);
        QCOMPARE(c->GetCurrentPid(), ushort(kPidDualWired));
        QCOMPARE(c->GetCurrentVid(), ushort(kVid));
        QVERIFY(!c->IsCurrentWireless());
        QVERIFY(c->IsWiredOnline() && c->IsWirelessOnline());
        QCOMPARE(c->GetWiredPid(), ushort(kPidDualWired));
        QCOMPARE(c->GetWirelessPid(), ushort(kPidDualWireless));
        // Another current connect info at the same state still counts as a change.
        QCOMPARE(EventsOf(kDual), QStringList({"connected 2 2", "online 2", "connected 2 2", "online 2"}));
        Unplug(wired);
        Unplug(wireless);
        QCOMPARE(c->GetConnectState(), 0);
        QVERIFY(!c->IsWireless());
    }

    void reportsGoToTheirOwnConnecter()
    {
        const auto mine = MakeDevice(kPidWired);
        const auto other = MakeDevice(kPidOther);
        Plug(mine);
        Plug(other);
        Probe(kWired)->received.clear();
        Probe(kOther)->received.clear();

        const std::vector<uchar> report = {0xE0, 0x35, 0xDE, 0x02, 0x01, 0x00, 0x07, 0x08, 0x09};
        other->QueueInputReport(0, report);
        QTRY_COMPARE_WITH_TIMEOUT(Probe(kOther)->received.size(), 1, 20000);
        QCOMPARE(Probe(kOther)->received[0].first, m_mgr->GetHidDevID(kOther, "hid_for_device"));
        QVERIFY(Probe(kOther)->received[0].second == report);

        mine->QueueInputReport(1, {0xED, 0x35, 0xDE});
        QTRY_COMPARE_WITH_TIMEOUT(Probe(kWired)->received.size(), 1, 20000);
        QCOMPARE(Probe(kWired)->received[0].first, m_mgr->GetHidDevID(kWired, "hid_for_led"));
        QCOMPARE(Probe(kOther)->received.size(), 1);
        Unplug(mine);
        Unplug(other);
    }

    void aggregateState_data()
    {
        QTest::addColumn<QList<int>>("states");
        QTest::addColumn<QList<int>>("reasons");
        QTest::addColumn<int>("aggregate");
        QTest::addColumn<int>("failReason");
        QTest::addColumn<int>("current");

        QTest::newRow("none") << QList<int>{0, 0, 0} << QList<int>{0, 0, 0} << 0 << 0 << -1;
        QTest::newRow("connected wins over everything") << QList<int>{3, 1, 2} << QList<int>{7, 0, 0} << 2 << 0 << 2;
        QTest::newRow("first connected is current") << QList<int>{0, 2, 2} << QList<int>{0, 0, 0} << 2 << 0 << 1;
        QTest::newRow("connecting over failed") << QList<int>{3, 1, 0} << QList<int>{1, 0, 0} << 1 << 0 << -1;
        QTest::newRow("first failure's reason") << QList<int>{3, 3, 0} << QList<int>{7, 1, 0} << 3 << 7 << -1;
        QTest::newRow("failure after an idle one") << QList<int>{0, 0, 3} << QList<int>{0, 0, 6} << 3 << 6 << -1;
    }

    void aggregateState()
    {
        QFETCH(QList<int>, states);
        QFETCH(QList<int>, reasons);
        QFETCH(int, aggregate);
        QFETCH(int, failReason);
        QFETCH(int, current);

        const QJsonArray infos{Info(0x0B01), Info(0x0B02, true), Info(0x0B03)};
        ProbeConnecter probe(m_mgr.get(), 42, QJsonObject{{"connect_infos", infos}});
        for (int i = 0; i < 3; ++i)
            probe.SetInfo(i, states[i], reasons[i]);
        probe.UpdateConnectState();
        QCOMPARE(probe.GetConnectState(), aggregate);
        QCOMPARE(probe.GetFailReason(), failReason);
        QCOMPARE(probe.CurrentInfo(), current);
        QCOMPARE(probe.IsConnected(), aggregate == 2);
        const QStringList expected = aggregate == 0 ? QStringList()
                                                    : QStringList{QString("connected 42 %1").arg(aggregate)};
        QCOMPARE(EventsOf(42), expected);

        // Nothing changed, nothing emitted.
        m_events.clear();
        probe.UpdateConnectState();
        QCOMPARE(m_events, QStringList());
    }

    void failReasonChangeIsAChange()
    {
        ProbeConnecter probe(m_mgr.get(), 43, QJsonObject{{"connect_infos", QJsonArray{Info(0x0B04)}}});
        probe.SetInfo(0, 3, 1);
        probe.UpdateConnectState();
        probe.SetInfo(0, 3, 6);
        probe.UpdateConnectState();
        QCOMPARE(probe.GetFailReason(), 6);
        QCOMPARE(EventsOf(43), QStringList({"connected 43 3", "connected 43 3"}));
        // Connected clears the reason without counting it as a change of its own.
        probe.SetInfo(0, 2, 6);
        probe.UpdateConnectState();
        QCOMPARE(probe.GetFailReason(), 0);
        QCOMPARE(EventsOf(43).size(), 3);
    }

    void presenceRepeatedChangesNothing()
    {
        ProbeConnecter probe(m_mgr.get(), 44, QJsonObject{{"connect_infos", QJsonArray{Info(0x0B05, false, true)}}});
        probe.OnDeviceOnlineChanged(0, true);
        probe.OnDeviceOnlineChanged(0, true);
        QCOMPARE(EventsOf(44), QStringList({"connected 44 1", "online 44"}));
        probe.SetInfo(0, 3, 1);
        probe.OnDeviceOnlineChanged(0, true); // still present: stays failed
        QCOMPARE(probe.InfoState(0), 3);
        probe.OnDeviceOnlineChanged(0, false);
        QCOMPARE(probe.InfoState(0), 0);
        probe.OnDeviceOnlineChanged(7, true); // no such connect info
    }

    void connectInfoKeys_data()
    {
        QTest::addColumn<QJsonValue>("vid");
        QTest::addColumn<int>("expected");
        QTest::newRow("hex text") << QJsonValue("35de") << 0x35DE;
        QTest::newRow("upper-case hex") << QJsonValue("35DE") << 0x35DE;
        QTest::newRow("a number reads 0") << QJsonValue(13790) << 0;
        QTest::newRow("not hex") << QJsonValue("xyz") << 0;
        QTest::newRow("too large") << QJsonValue("12345") << 0;
        QTest::newRow("absent") << QJsonValue(QJsonValue::Undefined) << 0;
    }

    void connectInfoKeys()
    {
        QFETCH(QJsonValue, vid);
        QFETCH(int, expected);
        QJsonObject info{{"pid", "0b06"}};
        if (!vid.isUndefined())
            info.insert("vid", vid);
        ProbeConnecter probe(m_mgr.get(), 45, QJsonObject{{"connect_infos", QJsonArray{info}}});
        QCOMPARE(int(probe.GetWiredVid()), expected);
        QCOMPARE(int(probe.GetWiredPid()), 0x0B06);
    }

    void noConnectInfos()
    {
        ProbeConnecter probe(m_mgr.get(), 46, QJsonObject{{"connect_infos", "none"}});
        probe.UpdateConnectState();
        QCOMPARE(probe.GetConnectState(), 0);
        QCOMPARE(probe.GetHidDevID("hid_for_device"), -1);
        QCOMPARE(probe.GetWirelessVid(), ushort(0));
        QVERIFY(!probe.IsWireless());
    }

    void surroundSignalIsRelayedQueued()
    {
        ProbeConnecter probe(m_mgr.get(), 47, QJsonObject());
        QSignalSpy spy(&probe, &DeviceConnecter::Enable_7_1);
        emit probe.Enable_7_1_Thread(47, true);
        QCOMPARE(spy.count(), 0);
        QTRY_COMPARE(spy.count(), 1);
        QCOMPARE(spy[0][0].toInt(), 47);
        QCOMPARE(spy[0][1].toBool(), true);
    }
};

QTEST_MAIN(TestDeviceConnecter)
#include "tst_device_connecter.moc"
