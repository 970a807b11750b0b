// The headset connecter against simulated headsets: connection confirmation through the status
// exchange, its time-out and late answers, the hub and device-side changes.
#include "HeadsetFixture.h"

#include "DeviceConnecter/DeviceConnecter.h"

#include <QScopeGuard>
#include <QSignalSpy>
#include <QTest>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>

using namespace hsfix;
using simheadset::AnswerFault;
using simheadset::Link;
using simheadset::SimHeadset;
using simheadset::SimHeadsetOptions;
using simheadset::StatusAnswer;

namespace {
constexpr int kPidReceiver = 0x0101, kPidCable = 0x0102, kPidTws = 0x0201, kPidTwoByte = 0x0301, kPidPlain = 0x0401;
constexpr int kConfirmMs = 5000;
constexpr int kShortConfirmMs = 800;
constexpr int kWait = 10000;

std::shared_ptr<SimHeadset> MakeHeadset(int pid, Link link = Link::Receiver, bool twoByte = false)
{
    SimHeadsetOptions o;
    o.pid = pid;
    o.link = link;
    o.twoByteVersion = twoByte;
    return std::make_shared<SimHeadset>(o);
}
} // namespace

class TestHeadsetConnection : public QObject {
    Q_OBJECT

    std::shared_ptr<simhid::SimHidBackend> m_backend = std::make_shared<simhid::SimHidBackend>();
    QList<std::shared_ptr<SimHeadset>> m_plugged;
    QStringList m_events;
    int m_ravosk = -1, m_tws = -1, m_twoByte = -1, m_plain = -1;

    Connecter_Ravosk* Ravosk(int index) { return ConnecterOf<Connecter_Ravosk>(index); }

    QStringList EventsOf(int index, const QString& kind) const
    {
        QStringList out;
        for (const QString& e : m_events) {
            const QStringList parts = e.split(' ');
            if (parts.value(0) == kind && parts.value(1).toInt() == index)
                out << e;
        }
        return out;
    }

    std::shared_ptr<SimHeadset> PlugHeadset(std::shared_ptr<SimHeadset> dev)
    {
        m_plugged << dev;
        Plug(*m_backend, dev);
        return dev;
    }

    // Waits until a connected headset has answered the follow-up requests too.
    void SettleFollowUps(const std::shared_ptr<SimHeadset>& dev)
    {
        QTRY_COMPARE_WITH_TIMEOUT(dev->CommandCount(0xEF), 1, kWait);
        QTRY_COMPARE_WITH_TIMEOUT(dev->PendingInputReports(SimHeadset::kDeviceInterface), size_t(0), kWait);
        QVERIFY(WaitReportsHandled());
    }

private slots:
    void initTestCase()
    {
        LogLines::Install();
        DeviceConnecter::SetConnectTiming(100, kConfirmMs);
        const QList<QJsonObject> descriptors{
            Descriptor("ravosk", {ConnectInfo(kPidReceiver, true, true), ConnectInfo(kPidCable, false, true)}),
            Descriptor("vintrel", {ConnectInfo(kPidTws, false, true)}, {{"hid_tws", true}}),
            Descriptor("pelvanedock", {ConnectInfo(kPidTwoByte, true, true)}),
            Descriptor("taluvex", {ConnectInfo(kPidPlain, true, true)}),
        };
        QVERIFY(StartRegistry(m_backend, descriptors));
        m_ravosk = IndexOf("ravosk");
        m_tws = IndexOf("vintrel");
        m_twoByte = IndexOf("pelvanedock");
        m_plain = IndexOf("taluvex");
        for (int i : {m_ravosk, m_tws, m_twoByte, m_plain})
            QVERIFY(Ravosk(i));
        DeviceMgr* mgr = DeviceMgr::Instance();
        connect(mgr, &DeviceMgr::deviceConnectedChanged, this,
                [this](int i, DeviceConnectState s) { m_events << QString("connected %1 %2").arg(i).arg(s); });
        connect(mgr, &DeviceMgr::driverStateChanged, this, [this](int i) { m_events << QString("driver %1").arg(i); });
        connect(mgr, &DeviceMgr::firmwareVersionUpdate, this,
                [this](int i) { m_events << QString("firmware %1").arg(i); });
    }

    void cleanupTestCase() { StopRegistry(); }

    void init()
    {
        m_events.clear();
        LogLines::Clear();
        DeviceConnecter::SetConnectTiming(100, kConfirmMs);
    }

    void cleanup()
    {
        for (const auto& dev : m_plugged)
            Unplug(*m_backend, dev);
        m_plugged.clear();
        for (int i : {m_ravosk, m_tws, m_twoByte, m_plain})
            QTRY_COMPARE_WITH_TIMEOUT(Ravosk(i)->GetConnectState(), 0, kWait);
    }

    // Plug-in through the receiver: confirmed by the status exchange within the time-out.
    void receiverConfirmed()
    {
        Connecter_Ravosk* c = Ravosk(m_ravosk);
        ParamSynCenter* hub = c->GetParamSynCenter();
        UiProbe states(hub, ConnectStates), battery(hub, BatteryLevel), charging(hub, ChargingState),
            version(hub, DeviceFirmwareVersion), dongle(hub, DongleFirmwareVersion), mac(hub, MacAddress);
        QSignalSpy scene(c, &DeviceConnecter::sceneModeChanged);

        auto dev = MakeHeadset(kPidReceiver);
        dev->SetBattery(150, 4); // out of range on the wire: taken modulo 101 and 3
        PlugHeadset(dev);
        QCOMPARE(c->ConnectInfoState(0), 1);
        QTRY_COMPARE_WITH_TIMEOUT(c->GetConnectState(), 2, kConfirmMs - 500);
        QCOMPARE(c->ConnectInfoFailReason(0), 0);
        QVERIFY(!c->IsParamQueryFailed());
        QCOMPARE(dev->LedGreetings(), 1);
        QCOMPARE(dev->Commands().front(), uchar(0x00));

        SettleFollowUps(dev);
        QCOMPARE(dev->CommandCount(0x02), 1);
        QCOMPARE(states.values.last().toByteArray(), QByteArray("\x02\x00", 2));
        QCOMPARE(battery.values.last(), QVariant(49));
        QCOMPARE(charging.values.last(), QVariant(1));
        QCOMPARE(version.values.last(), QVariant(0x010203));
        QCOMPARE(dongle.values.last(), QVariant(0x020405));
        QCOMPARE(mac.values.last(), QVariant::fromValue<quint64>(0xA1B2C3D4E5F6ULL));
        QCOMPARE(c->GetDeviceFirmwareVersion(), 0x010203);
        QCOMPARE(c->GetBatteryLevel(), 49);
        QCOMPARE(c->GetHidInfo(0)->noticeVolumeLevel, 5); // from the parameter report
        QCOMPARE(c->GetSceneMode(), 0);

        // Each result once.
        QCOMPARE(EventsOf(m_ravosk, "connected"),
                 QStringList({QString("connected %1 1").arg(m_ravosk), QString("connected %1 2").arg(m_ravosk)}));
        QCOMPARE(EventsOf(m_ravosk, "driver").size(), 1);
        QCOMPARE(EventsOf(m_ravosk, "firmware").size(), 2); // one per version type
        QCOMPARE(scene.size(), 1);
        QCOMPARE(dev->CommandCount(0x00), 1);
    }

    void cableConfirmed()
    {
        Connecter_Ravosk* c = Ravosk(m_ravosk);
        auto dev = PlugHeadset(MakeHeadset(kPidCable, Link::Cable));
        QTRY_COMPARE_WITH_TIMEOUT(c->GetConnectState(), 2, kConfirmMs - 500);
        QCOMPARE(c->ConnectInfoState(1), 2);
        QCOMPARE(c->ConnectInfoFailReason(1), 0);
        QCOMPARE(c->GetCurrentPid(), ushort(kPidCable));
        SettleFollowUps(dev); // the cable headset takes only E0 reports: the follow-ups used them
        QCOMPARE(c->GetBatteryLevel(), 80);
        QCOMPARE(c->GetParamSynCenter()->GetValue(ConnectStates, kEndpointDevice).toByteArray(),
                 QByteArray("\x00\x02", 2));
    }

    // No answer: used without confirmation after the time-out, with the query sent again.
    void unansweredQueryGivesLimitedState()
    {
        DeviceConnecter::SetConnectTiming(100, kShortConfirmMs);
        Connecter_Ravosk* c = Ravosk(m_ravosk);
        auto dev = MakeHeadset(kPidReceiver);
        dev->SetStatusAnswer(StatusAnswer::Silent);
        PlugHeadset(dev);
        QTRY_COMPARE_WITH_TIMEOUT(dev->CommandCount(0x00), 1, kWait);
        QTRY_COMPARE_WITH_TIMEOUT(c->GetConnectState(), 2, kWait);
        QCOMPARE(c->ConnectInfoFailReason(0), 4); // receiver firmware too old
        QVERIFY(c->IsParamQueryFailed());
        QCOMPARE(c->GetDeviceFirmwareVersion(), 0);
        QVERIFY(LogLines::Count("bHidFeatureLimit timeout: true") >= 1);
        QTRY_COMPARE_WITH_TIMEOUT(dev->CommandCount(0x00), 2, kWait);
        QCOMPARE(EventsOf(m_ravosk, "connected"),
                 QStringList({QString("connected %1 1").arg(m_ravosk), QString("connected %1 2").arg(m_ravosk)}));
    }

    // A late answer that says "not connected" moves the limited state to failed.
    void lateNotConnectedFails()
    {
        DeviceConnecter::SetConnectTiming(100, kShortConfirmMs);
        Connecter_Ravosk* c = Ravosk(m_ravosk);
        auto dev = MakeHeadset(kPidReceiver);
        dev->SetStatusAnswer(StatusAnswer::NotConnected);
        dev->SetHoldAnswers(true);
        PlugHeadset(dev);
        QTRY_COMPARE_WITH_TIMEOUT(c->GetConnectState(), 2, kWait);
        QCOMPARE(c->ConnectInfoFailReason(0), 4);
        QTRY_COMPARE_WITH_TIMEOUT(dev->CommandCount(0x00), 2, kWait);

        dev->ReleaseHeldAnswers();
        QTRY_COMPARE_WITH_TIMEOUT(c->GetConnectState(), 3, kWait);
        QCOMPARE(c->GetFailReason(), 6);
        QCOMPARE(c->ConnectInfoFailReason(0), 6);
        QVERIFY(c->IsParamQueryFailed());
        QTRY_COMPARE_WITH_TIMEOUT(EventsOf(m_ravosk, "driver").size(), 2, kWait);
        QVERIFY(WaitReportsHandled());
        QCOMPARE(EventsOf(m_ravosk, "connected"),
                 QStringList({QString("connected %1 1").arg(m_ravosk), QString("connected %1 2").arg(m_ravosk),
                              QString("connected %1 3").arg(m_ravosk)}));
        QVERIFY(LogLines::Count("bHidFeatureLimit: true") >= 1);
        QCOMPARE(dev->CommandCount(0x02), 0); // no follow-ups for a failed connection
    }

    // Values changed on the headset reach a page's endpoint on the hub.
    void deviceChangesReachTheUi()
    {
        Connecter_Ravosk* c = Ravosk(m_ravosk);
        auto dev = PlugHeadset(MakeHeadset(kPidReceiver));
        QTRY_COMPARE_WITH_TIMEOUT(c->GetConnectState(), 2, kConfirmMs - 500);
        SettleFollowUps(dev);

        ParamSynCenter* hub = c->GetParamSynCenter();
        UiProbe battery(hub, BatteryLevel), scene(hub, SceneMode), keys(hub, KeyFunction), name(hub, BluetoothName);
        QCOMPARE(battery.values, QVariantList{QVariant(80)}); // shown at once when attached
        QSignalSpy batterySpy(c, &DeviceConnecter::batteryUpdate);
        QSignalSpy sceneSpy(c, &DeviceConnecter::sceneModeChanged);

        dev->PushBattery(42, 2);
        QTRY_COMPARE_WITH_TIMEOUT(battery.values.size(), 2, kWait);
        QCOMPARE(battery.values.last(), QVariant(42));
        QCOMPARE(battery.sources.last(), int(kEndpointDevice));
        const int scenes = scene.values.size(), keyCount = keys.values.size(), names = name.values.size();
        dev->PushSceneMode(4);
        QTRY_COMPARE_WITH_TIMEOUT(scene.values.size(), scenes + 1, kWait);
        QCOMPARE(scene.values.last(), QVariant(4));
        dev->PushKeyFunction(3, 7);
        QTRY_COMPARE_WITH_TIMEOUT(keys.values.size(), keyCount + 1, kWait);
        QCOMPARE(keys.values.last().toByteArray(), QByteArray("\x03\x07", 2));
        dev->PushBluetoothName("Ravosk Pro");
        QTRY_COMPARE_WITH_TIMEOUT(name.values.size(), names + 1, kWait);
        QCOMPARE(name.values.last(), QVariant(QString("Ravosk Pro")));
        QCOMPARE(batterySpy.size(), 2); // battery and charging
        QCOMPARE(sceneSpy.size(), 1);
        QCOMPARE(sceneSpy.first().first().toInt(), 4);

        // A bare change notice makes the connecter ask for the status again.
        dev->ClearCommands();
        dev->PushStatusNotice();
        QTRY_COMPARE_WITH_TIMEOUT(dev->CommandCount(0x00), 1, kWait);

        // Unplugged: the record forgets what a new connection reports again, keeps the name.
        Unplug(*m_backend, dev);
        m_plugged.clear();
        QTRY_COMPARE_WITH_TIMEOUT(c->GetConnectState(), 0, kWait);
        QCOMPARE(c->GetHidInfo(0)->batteryLevel, 0);
        QCOMPARE(c->GetHidInfo(0)->sceneMode, -1);
        QVERIFY(c->GetHidInfo(0)->keyFunctions.isEmpty());
        QCOMPARE(c->GetHidInfo(0)->bluetoothName, QString("Ravosk Pro"));
    }

    // Short, foreign and mis-addressed reports change nothing; the one after them does.
    void malformedReportsIgnored()
    {
        Connecter_Ravosk* c = Ravosk(m_ravosk);
        auto dev = PlugHeadset(MakeHeadset(kPidReceiver));
        QTRY_COMPARE_WITH_TIMEOUT(c->GetConnectState(), 2, kConfirmMs - 500);
        SettleFollowUps(dev);
        QSignalSpy batterySpy(c, &DeviceConnecter::batteryUpdate);
        LogLines::Clear();

        dev->SetAnswerFault(AnswerFault::Short);
        dev->PushBattery(10, 0);
        dev->PushStatus();
        dev->SetAnswerFault(AnswerFault::BadVendor);
        dev->PushBattery(11, 0);
        dev->SetAnswerFault(AnswerFault::WrongReportId);
        dev->PushBattery(12, 0);
        dev->SetAnswerFault(AnswerFault::None);
        dev->PushRaw({0xD0, 0x35}, true);
        dev->PushBattery(33, 1);
        QTRY_COMPARE_WITH_TIMEOUT(c->GetBatteryLevel(), 33, kWait);
        QTRY_COMPARE_WITH_TIMEOUT(batterySpy.size(), 2, kWait);
        QVERIFY(WaitReportsHandled());
        QCOMPARE(batterySpy.size(), 2);
        QCOMPARE(c->GetConnectState(), 2);
        QCOMPARE(LogLines::Count("too short"), 2); // the short battery and status reports
        QCOMPARE(EventsOf(m_ravosk, "driver").size(), 1);
    }

    void trueWirelessEarbuds()
    {
        Connecter_Ravosk* c = Ravosk(m_tws);
        auto dev = MakeHeadset(kPidTws, Link::TwsReceiver);
        dev->SetEarbuds(true, 70, true, true, 60, false);
        dev->SetCase(0x04, 50, true);
        QSignalSpy batterySpy(c, &DeviceConnecter::batteryUpdate);
        QVERIFY(!c->ConnectInfoWireless(0));
        PlugHeadset(dev);
        QTRY_COMPARE_WITH_TIMEOUT(c->GetConnectState(), 2, kConfirmMs - 500);
        QVERIFY(c->ConnectInfoWireless(0)); // the status report made it wireless: D0 from now on
        QCOMPARE(c->GetEarbudBatteryLevel1(), 60);
        QCOMPARE(c->GetEarbudBatteryLevel2(), 70);
        QCOMPARE(c->GetEarbudChargingState1(), 0);
        QCOMPARE(c->GetEarbudChargingState2(), 1);
        QCOMPARE(c->GetBatteryLevel(), 50);
        QCOMPARE(c->GetChargingState(), 1);
        QVERIFY(c->GetCaseFlag());
        QCOMPARE(c->GetDeviceFirmwareVersion(), 0x010203);
        QCOMPARE(c->GetDongleFirmwareVersion(), 0x020405);
        SettleFollowUps(dev);
        const auto written = dev->WrittenReports(SimHeadset::kDeviceInterface);
        QCOMPARE(written.front()[0], uchar(0xE0)); // asked as the descriptor says
        QCOMPARE(written.back()[0], uchar(0xD0));  // then as the status report says
        QCOMPARE(batterySpy.size(), 2);
        QCOMPARE(EventsOf(m_tws, "firmware").size(), 0); // this dialect queues no version update

        // The left earbud goes back into the case.
        dev->SetEarbuds(true, 70, true, false, 0, false);
        dev->PushBattery(0, 0);
        QTRY_COMPARE_WITH_TIMEOUT(c->GetEarbudBatteryLevel1(), -1, kWait);
        QCOMPARE(c->GetEarbudBatteryLevel2(), 70);
    }

    void twoByteVersionModel()
    {
        Connecter_Ravosk* c = Ravosk(m_twoByte);
        QVERIFY(c->IsTwoByteVersionModel());
        QVERIFY(!Ravosk(m_ravosk)->IsTwoByteVersionModel());
        auto dev = MakeHeadset(kPidTwoByte, Link::Receiver, true);
        dev->SetFirmware(1, 2, 3);
        dev->SetDongleFirmware(3, 0, 9);
        PlugHeadset(dev);
        QTRY_COMPARE_WITH_TIMEOUT(c->GetConnectState(), 2, kConfirmMs - 500);
        QCOMPARE(c->GetDeviceFirmwareVersion(), 0x010203);
        QCOMPARE(c->GetDongleFirmwareVersion(), 0x030009);
        QVERIFY(LogLines::Count("pelvanedock_Device Version:66051") == 1);
        QVERIFY(LogLines::Count("pelvanedock_Dongle Version:196617") == 1);
    }

    // Models outside the greeting list are asked at once, without the LED greeting.
    void plainModelAskedAtOnce()
    {
        Connecter_Ravosk* c = Ravosk(m_plain);
        auto dev = PlugHeadset(MakeHeadset(kPidPlain));
        QCOMPARE(dev->CommandCount(0x00), 1);
        QTRY_COMPARE_WITH_TIMEOUT(c->GetConnectState(), 2, kConfirmMs - 500);
        QCOMPARE(dev->LedGreetings(), 0);

        // After a power resume every online connect info is asked again.
        SettleFollowUps(dev);
        dev->ClearCommands();
        c->RefreshParams();
        QCOMPARE(dev->Commands(), std::vector<uchar>{0x00});
    }

    // Pulled right after a status query, while the read thread is still handing the answer over (as
    // on a loaded machine): the answer comes before the unplug notice, or is dropped after it, and
    // the headset is shown disconnected, round after round.
    void unplugRightAfterWrite()
    {
        constexpr int kRounds = 50;
        constexpr auto kHold = std::chrono::milliseconds(50);
        Connecter_Ravosk* c = Ravosk(m_plain);
        std::mutex mutex;
        std::condition_variable unplugDone;
        bool unplugged = false;
        std::atomic<bool> holdAnswer{false};
        SetHandoverHook([&](const std::vector<uchar>& data) {
            const bool statusAnswer = data.size() > 4 && data[4] == 0x00 && data[3] >= 2;
            if (!statusAnswer || !holdAnswer.exchange(false))
                return;
            // Until the unplug has gone through, or as long as the manager waits for the handover.
            std::unique_lock<std::mutex> lock(mutex);
            unplugDone.wait_for(lock, kHold, [&] { return unplugged; });
        });
        const auto clearHook = qScopeGuard([] { SetHandoverHook(nullptr); });
        QStringList stuck;
        for (int round = 0; round < kRounds; ++round) {
            auto dev = PlugHeadset(MakeHeadset(kPidPlain));
            QTRY_COMPARE_WITH_TIMEOUT(c->GetConnectState(), 2, kWait);
            QVERIFY(WaitReportsHandled());
            {
                std::lock_guard<std::mutex> guard(mutex);
                unplugged = false;
            }
            holdAnswer = true;
            c->RefreshParams(); // answered at once
            // The read thread has taken the answer: pull the headset now.
            QVERIFY(
                QTest::qWaitFor([&] { return dev->PendingInputReports(SimHeadset::kDeviceInterface) == 0; }, kWait));
            Unplug(*m_backend, dev);
            {
                std::lock_guard<std::mutex> guard(mutex);
                unplugged = true;
            }
            unplugDone.notify_all();
            QVERIFY(WaitReportsHandled());
            if (c->GetConnectState() != 0)
                stuck << QString::number(round);
        }
        QVERIFY2(stuck.isEmpty(),
                 qPrintable(
                     QString("shown connected after the unplug in rounds %1 of %2").arg(stuck.join(' ')).arg(kRounds)));
    }

    void hubTable_data()
    {
        QTest::addColumn<int>("id");
        QTest::addColumn<QString>("key");
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("flags");
        const int kInt = QMetaType::Int;
        QTest::newRow("0") << 0 << "ConnectStates" << int(QMetaType::QByteArray) << "ro echo";
        QTest::newRow("1") << 1 << "BatteryLevel" << kInt << "ro echo";
        QTest::newRow("2") << 2 << "ChargingState" << kInt << "ro echo";
        QTest::newRow("3") << 3 << "DeviceFirmwareVersion" << kInt << "ro echo";
        QTest::newRow("4") << 4 << "DongleFirmwareVersion" << kInt << "ro echo";
        QTest::newRow("5") << 5 << "MacAddress" << int(QMetaType::ULongLong) << "ro echo";
        QTest::newRow("7") << 7 << "ResetDevice" << kInt << "relay";
        QTest::newRow("8") << 8 << "ShutdownTime" << kInt << "relay";
        QTest::newRow("9") << 9 << "BluetoothName" << int(QMetaType::QString) << "echo";
        QTest::newRow("10") << 10 << "SceneMode" << kInt << "relay";
        QTest::newRow("11") << 11 << "NoticeVolume" << kInt << "relay";
        QTest::newRow("13") << 13 << "ConnectType" << kInt << "relay";
        QTest::newRow("14") << 14 << "CallNoiseReduction" << kInt << "relay";
        QTest::newRow("16") << 16 << "KeyFunction" << int(QMetaType::QByteArray) << "echo";
        QTest::newRow("28") << 28 << "ConnectType" << kInt << "relay";
        QTest::newRow("29") << 29 << "ConnectType" << kInt << "relay";
        QTest::newRow("30") << 30 << "ConnectType" << kInt << "relay";
        QTest::newRow("31") << 31 << "ConnectType" << kInt << "relay";
        QTest::newRow("34") << 34 << "WearingMode" << kInt << "relay";
    }
    void hubTable()
    {
        QFETCH(int, id);
        QFETCH(QString, key);
        QFETCH(int, type);
        QFETCH(QString, flags);
        ParamSynCenter* hub = Ravosk(m_ravosk)->GetParamSynCenter();
        QCOMPARE(hub->Count(), 36);
        SynParam* p = hub->Param(id);
        QVERIFY(p);
        QCOMPARE(p->Key(), key);
        QCOMPARE(p->MetaTypeId(), type);
        QStringList got;
        if (p->deviceReadOnly)
            got << "ro";
        if (p->echoToUi)
            got << "echo";
        if (p->relayOnly)
            got << "relay";
        QCOMPARE(got.join(' '), flags);
        QVERIFY(!p->noConfigLoad);
        QVERIFY(p->Endpoint(kEndpointDevice));
    }

    void emptyHubSlots()
    {
        ParamSynCenter* hub = Ravosk(m_ravosk)->GetParamSynCenter();
        int registered = 0;
        for (int id = 0; id < 36; ++id)
            registered += hub->Param(id) ? 1 : 0;
        QCOMPARE(registered, 19);
        for (int id : {6, 12, 15, 17, 27, 32, 33, 35})
            QVERIFY(!hub->Param(id));
    }

    void connectTypeSlots()
    {
        Connecter_Ravosk* c = Ravosk(m_ravosk);
        auto dev = PlugHeadset(MakeHeadset(kPidReceiver));
        QTRY_COMPARE_WITH_TIMEOUT(c->GetConnectState(), 2, kConfirmMs - 500);
        SettleFollowUps(dev);
        c->GetHidInfo(0)->connectType = 5;
        ParamSynCenter* hub = c->GetParamSynCenter();
        QCOMPARE(hub->GetValue(13, kEndpointDevice), QVariant(5));
        QCOMPARE(hub->GetValue(28, kEndpointDevice), QVariant(5));
        QCOMPARE(hub->GetValue(29, kEndpointDevice), QVariant(5));
        QCOMPARE(hub->GetValue(30, kEndpointDevice), QVariant(0));
        QCOMPARE(hub->GetValue(31, kEndpointDevice), QVariant(5));

        // A page's change goes to every connected connect info; 28 sends nothing.
        dev->ClearCommands();
        hub->SetValue(ConnectType, QVariant(2));
        hub->SetValue(ShutdownTime, QVariant(30));
        hub->SetValue(Reserved28, QVariant(1));
        QCOMPARE(dev->Commands(), std::vector<uchar>({0x0B, 0x04}));
        QCOMPARE(dev->ConnectType(), 2);
        QCOMPARE(dev->ShutdownTime(), 30);
        QCOMPARE(c->GetHidInfo(0)->shutdownTime, 30);
    }
};

QTEST_GUILESS_MAIN(TestHeadsetConnection)
#include "tst_headset_connection.moc"
