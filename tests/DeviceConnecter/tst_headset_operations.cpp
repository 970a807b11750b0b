// The headset connecters' operations against simulated headsets: scene mode rules, profile
// application, equaliser writes and the tuning mode, pairing, upgrade mode, mute, noise
// reduction, wearing detection, the THX scene follow-up and both surround exchanges.
#include "HeadsetFixture.h"

#include "DeviceConnecter/Connecter_RavoskWired.h"
#include "DeviceConnecter/Connecter_Zentho_Wexmor.h"
#include "DeviceConnecter/DeviceConnecter.h"

#include <QElapsedTimer>
#include <QJsonDocument>
#include <QSignalSpy>
#include <QTest>
#include <algorithm>

using namespace hsfix;
using simheadset::EqBandBytes;
using simheadset::Link;
using simheadset::Pairing;
using simheadset::SimHeadset;
using simheadset::SimHeadsetOptions;
using simheadset::SimSurroundHeadset;
using simheadset::SurroundDialect;
using simheadset::SurroundFault;

namespace {
constexpr int kWait = 10000;
constexpr int kRepairMs = 600;
constexpr int kPidReceiver = 0x1101, kPidCable = 0x1102, kPidObelyx = 0x1201, kPidKestrane = 0x1301, kPidTws = 0x1401,
              kPidZentho = 0x1501, kPidWired = 0x1601, kPidAbsent = 0x1701;

const short kFreqs[10] = {32, 87, 158, 301, 541, 1001, 1851, 3431, 6351, 11761};
const float kGains[10] = {-3.5f, 0, 12.5f, 6, -1, 1, 2, 3, 4, 5};
const float kQs[10] = {0.7f, 1.4f, 0.7f, 0.7f, 0.7f, 0.7f, 0.7f, 0.7f, 0.7f, 2.0f};

// The same bands as they must arrive on the wire.
std::vector<EqBandBytes> ExpectedBands()
{
    return {{32, 0x83, 0x05, 7},   {87, 0x80, 0x00, 14},   {158, 0x0C, 0x05, 7},  {301, 0x06, 0x00, 7},
            {541, 0x81, 0x00, 7},  {1001, 0x01, 0x00, 7},  {1851, 0x02, 0x00, 7}, {3431, 0x03, 0x00, 7},
            {6351, 0x04, 0x00, 7}, {11761, 0x05, 0x00, 20}};
}

QString BandText(const EqBandBytes& b)
{
    return QString("%1 %2 %3 %4")
        .arg(b.frequency)
        .arg(b.gainA, 2, 16, QChar('0'))
        .arg(b.gainB, 2, 16, QChar('0'))
        .arg(b.q);
}

QString CommandText(const std::vector<uchar>& commands)
{
    QStringList out;
    for (uchar c : commands)
        out << QString("%1").arg(c, 2, 16, QChar('0'));
    return out.join(' ');
}

std::shared_ptr<SimHeadset> MakeHeadset(int pid, Link link = Link::Receiver)
{
    SimHeadsetOptions o;
    o.pid = pid;
    o.link = link;
    return std::make_shared<SimHeadset>(o);
}
} // namespace

class TestHeadsetOperations : public QObject {
    Q_OBJECT

    std::shared_ptr<simhid::SimHidBackend> m_backend = std::make_shared<simhid::SimHidBackend>();
    RecordingDriver m_thx, m_cmedia, m_xear;
    std::map<QString, std::shared_ptr<SimHeadset>> m_dev; // by model key ("ravosk" is the receiver)
    std::shared_ptr<SimHeadset> m_cable;
    std::shared_ptr<SimSurroundHeadset> m_zentho, m_wired;
    std::map<QString, int> m_index;

    Connecter_Ravosk* Ravosk(const QString& id) { return ConnecterOf<Connecter_Ravosk>(m_index[id]); }

    // Waits until a headset has answered every request of its connection.
    void Settle(const std::shared_ptr<SimHeadset>& dev)
    {
        QTRY_VERIFY_WITH_TIMEOUT(dev->CommandCount(0xEF) >= 1, kWait);
        QTRY_COMPARE_WITH_TIMEOUT(dev->PendingInputReports(SimHeadset::kDeviceInterface), size_t(0), kWait);
        QVERIFY(WaitReportsHandled());
    }

private slots:
    void initTestCase()
    {
        LogLines::Install();
        DeviceConnecter::SetConnectTiming(100, 5000);
        Connecter_Ravosk::SetRepairTimeoutMs(kRepairMs);
        SetAudioDriverOverride("thx", &m_thx);
        SetAudioDriverOverride("c_media", &m_cmedia);
        SetAudioDriverOverride("cm_xear", &m_xear);
        const QJsonObject thx{{"api", QJsonObject{{"provider", "thx"}}}, {"sync_scene_mode", true}};
        QJsonObject thxLocal = thx;
        thxLocal.insert("capabilities", QJsonObject{{"Local_eq", true}});
        QJsonObject surroundInfo{{"vid", QString::number(kVid, 16)},
                                 {"hid_infos", QJsonArray{QJsonObject{{"hid_name", "hid_for_device"},
                                                                      {"need_hid_service", true},
                                                                      {"hid_path_feature", "mi_03"}}}}};
        QJsonObject zenthoInfo = surroundInfo, wiredInfo = surroundInfo;
        zenthoInfo.insert("pid", QString::number(kPidZentho, 16));
        wiredInfo.insert("pid", QString::number(kPidWired, 16));
        const QList<QJsonObject> descriptors{
            Descriptor("ravosk",
                       {ConnectInfo(kPidReceiver, true, true, false), ConnectInfo(kPidCable, false, true, false)}),
            Descriptor("obelyx", {ConnectInfo(kPidObelyx, true, true, false)}, thx),
            Descriptor("kestrane", {ConnectInfo(kPidKestrane, true, true, false)}, thxLocal),
            Descriptor("vintrel", {ConnectInfo(kPidTws, true, true, false)}, {{"hid_tws", true}}),
            Descriptor("zentho", {zenthoInfo}, {{"api", QJsonObject{{"provider", "c_media"}}}}),
            Descriptor("corvithwired", {wiredInfo}, {{"api", QJsonObject{{"provider", "cm_xear"}}}}),
            Descriptor("nolvari", {ConnectInfo(kPidAbsent, true, true, false)}),
        };
        QVERIFY(StartRegistry(m_backend, descriptors));
        for (const char* id : {"ravosk", "obelyx", "kestrane", "vintrel", "zentho", "corvithwired", "nolvari"})
            m_index[id] = IndexOf(id);
        QVERIFY(ConnecterOf<Connecter_Zentho_Wexmor>(m_index["zentho"]));
        QVERIFY(ConnecterOf<Connecter_RavoskWired>(m_index["corvithwired"]));

        m_dev["ravosk"] = MakeHeadset(kPidReceiver);
        m_cable = MakeHeadset(kPidCable, Link::Cable);
        m_dev["obelyx"] = MakeHeadset(kPidObelyx);
        m_dev["kestrane"] = MakeHeadset(kPidKestrane);
        m_dev["vintrel"] = MakeHeadset(kPidTws, Link::TwsReceiver);
        m_zentho = std::make_shared<SimSurroundHeadset>(kVid, kPidZentho, SurroundDialect::FeatureQuery);
        m_wired = std::make_shared<SimSurroundHeadset>(kVid, kPidWired, SurroundDialect::WiredReport);
        for (auto& [id, dev] : m_dev)
            m_backend->Plug(dev);
        m_backend->Plug(m_cable);
        m_backend->Plug(m_zentho);
        m_backend->Plug(m_wired);
        DeviceMgr::Instance()->ScanDevices();
        for (const char* id : {"ravosk", "obelyx", "kestrane", "vintrel"})
            QTRY_COMPARE_WITH_TIMEOUT(Ravosk(id)->GetConnectState(), 2, kWait);
        QTRY_COMPARE_WITH_TIMEOUT(Ravosk("ravosk")->ConnectInfoState(1), 2, kWait);
        for (auto& [id, dev] : m_dev)
            Settle(dev);
        Settle(m_cable);
        QTRY_COMPARE_WITH_TIMEOUT(DeviceMgr::Instance()->IsDeviceConnected(m_index["zentho"]), true, kWait);
        QTRY_COMPARE_WITH_TIMEOUT(DeviceMgr::Instance()->IsDeviceConnected(m_index["corvithwired"]), true, kWait);
    }

    void cleanupTestCase()
    {
        m_backend->UnplugAll();
        DeviceMgr::Instance()->ScanDevices();
        QCoreApplication::processEvents();
        SetAudioDriverOverride("thx", nullptr);
        SetAudioDriverOverride("c_media", nullptr);
        SetAudioDriverOverride("cm_xear", nullptr);
        StopRegistry();
    }

    void init()
    {
        for (auto& [id, dev] : m_dev)
            dev->ClearCommands();
        m_cable->ClearCommands();
        m_thx.boolParams.clear();
    }

    void sceneMode_data()
    {
        QTest::addColumn<QString>("device");
        QTest::addColumn<int>("recorded");
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("force");
        QTest::addColumn<bool>("failWrite");
        QTest::addColumn<bool>("writes");
        QTest::addColumn<bool>("result");
        QTest::newRow("same mode, not forced") << "ravosk" << 2 << 2 << false << false << false << true;
        QTest::newRow("same mode, forced") << "ravosk" << 2 << 2 << true << false << true << true;
        QTest::newRow("other mode") << "ravosk" << 0 << 3 << false << false << true << true;
        QTest::newRow("mode 1 over a preset, no scene sync") << "ravosk" << 3 << 1 << false << false << true << true;
        QTest::newRow("write fails") << "ravosk" << 0 << 2 << false << true << true << false;
        QTest::newRow("scene sync: mode 1 over preset 3") << "obelyx" << 3 << 1 << false << false << false << true;
        QTest::newRow("scene sync: forced mode 1 over preset 3")
            << "obelyx" << 3 << 1 << true << false << false << true;
        QTest::newRow("scene sync: mode 1 over 0") << "obelyx" << 0 << 1 << false << false << true << true;
        QTest::newRow("scene sync: mode 1 over none") << "obelyx" << -1 << 1 << false << false << true << true;
        QTest::newRow("scene sync: mode 2 over preset 3") << "obelyx" << 3 << 2 << false << false << true << true;
    }
    void sceneMode()
    {
        QFETCH(QString, device);
        QFETCH(int, recorded);
        QFETCH(int, mode);
        QFETCH(bool, force);
        QFETCH(bool, failWrite);
        QFETCH(bool, writes);
        QFETCH(bool, result);
        Connecter_Ravosk* c = Ravosk(device);
        const auto& dev = m_dev[device];
        c->GetHidInfo(0)->sceneMode = recorded;
        if (failWrite)
            dev->FailWrites(1);
        QSignalSpy replies(c, &DeviceConnecter::sceneModeChanged);
        QCOMPARE(c->SetSceneMode(mode, force), result);
        dev->FailWrites(0);
        QCOMPARE(c->GetHidInfo(0)->sceneMode, writes ? mode : recorded);
        if (writes && !failWrite)
            QCOMPARE(dev->SceneMode(), mode);
        QCOMPARE(dev->CommandCount(0x06), writes && !failWrite ? 1 : 0);
        if (writes && !failWrite) {
            QTRY_COMPARE_WITH_TIMEOUT(dev->PendingInputReports(SimHeadset::kDeviceInterface), size_t(0), kWait);
            // A reply read is not yet a reply handled: on a loaded machine it would otherwise reach
            // the next case's spy.
            QTRY_COMPARE_WITH_TIMEOUT(replies.size(), 1, kWait);
        }
    }

    // A scene the device refuses leaves no value; the record then reads -1.
    void sceneModeRejected()
    {
        Connecter_Ravosk* c = Ravosk("ravosk");
        const auto& dev = m_dev["ravosk"];
        QSignalSpy spy(c, &DeviceConnecter::sceneModeChanged);
        dev->SetRejectedSceneModes({8});
        QVERIFY(c->SetSceneMode(8, true));
        QTRY_COMPARE_WITH_TIMEOUT(spy.size(), 1, kWait);
        QCOMPARE(spy.first().first().toInt(), -1);
        QCOMPARE(c->GetHidInfo(0)->sceneMode, -1);
        dev->SetRejectedSceneModes({});
        QVERIFY(c->SetSceneMode(2, false));
        QTRY_COMPARE_WITH_TIMEOUT(spy.size(), 2, kWait);
        QCOMPARE(spy.last().first().toInt(), 2);
        QCOMPARE(c->GetSceneMode(), 2);
    }

    void applyConfig_data()
    {
        QTest::addColumn<QString>("device");
        QTest::addColumn<int>("recorded");
        QTest::addColumn<QString>("profile");
        QTest::addColumn<QString>("commands");
        QTest::addColumn<int>("scene");
        QTest::addColumn<QString>("band0");
        QTest::addColumn<QString>("band9");
        QTest::addColumn<QString>("globalGain");
        const QString full = R"({"EQ_open":true,"eq_gain":-3.5,"current_eq":{
            "gain":[-3.5,0,12.5,6,-1,1,2,3,4,5],"q":[0.7,1.4,0.7,0.7,0.7,0.7,0.7,0.7,0.7,2.0],
            "frequency":[32,87,158,301,541,1001,1851,3431,6351,11761]}})";
        QTest::newRow("local equaliser on, whole curve") << "ravosk" << 1 << full << "06 20 20 21" << 0 << "32 83 05 7"
                                                         << "11761 05 00 20"
                                                         << "83 05";
        QTest::newRow("local equaliser on, no curve: the defaults") << "ravosk" << 1 << R"({"EQ_open":true})"
                                                                    << "06 20 20 21" << 0 << "32 80 00 7"
                                                                    << "11761 80 00 7"
                                                                    << "80 00";
        QTest::newRow("nine gains keep the defaults, ten Q values are taken")
            << "ravosk" << 0 << R"({"EQ_open":true,"eq_gain":6,"current_eq":{"gain":[5,5,5,5,5,5,5,5,5],
                "q":[2,2,2,2,2,2,2,2,2,2.5],"frequency":"no"}})"
            << "20 20 21" << 0 << "32 80 00 20"
            << "11761 80 00 25"
            << "06 00";
        QTest::newRow("local equaliser off: scene 1 only") << "ravosk" << 0 << R"({"EQ_open":false})"
                                                           << "06" << 1 << ""
                                                           << ""
                                                           << "";
        QTest::newRow("local equaliser off, scene already 1") << "ravosk" << 1 << R"({})"
                                                              << "" << -1 << ""
                                                              << ""
                                                              << "";
        QTest::newRow("THX equaliser on: scene 0 forced")
            << "obelyx" << 0 << R"({"Multi_eq_enabled":true,"EQ_open":false})"
            << "06" << 0 << ""
            << ""
            << "";
        QTest::newRow("THX equaliser off: nothing") << "obelyx" << 3 << R"({"Multi_eq_enabled":false,"EQ_open":true})"
                                                    << "" << -1 << ""
                                                    << ""
                                                    << "";
        QTest::newRow("THX device with its own equaliser")
            << "kestrane" << 3 << R"({"EQ_open":true,"Multi_eq_enabled":false})"
            << "06 20 20 21" << 0 << "32 80 00 7"
            << "11761 80 00 7"
            << "80 00";
        QTest::newRow("true-wireless forces the scene") << "vintrel" << 1 << R"({"EQ_open":false})"
                                                        << "06" << 1 << ""
                                                        << ""
                                                        << "";
    }
    void applyConfig()
    {
        QFETCH(QString, device);
        QFETCH(int, recorded);
        QFETCH(QString, profile);
        QFETCH(QString, commands);
        QFETCH(int, scene);
        QFETCH(QString, band0);
        QFETCH(QString, band9);
        QFETCH(QString, globalGain);
        Connecter_Ravosk* c = Ravosk(device);
        const auto& dev = m_dev[device];
        c->GetHidInfo(0)->sceneMode = recorded;
        const QJsonObject o = QJsonDocument::fromJson(profile.toUtf8()).object();
        QVERIFY(!o.isEmpty() || profile == "{}");
        c->ApplyConfig(o);
        QTRY_VERIFY_WITH_TIMEOUT(!c->EqWritesPending(), kWait);
        QCOMPARE(CommandText(dev->Commands()), commands);
        if (scene >= 0)
            QCOMPARE(dev->SceneMode(), scene);
        if (!band0.isEmpty()) {
            QCOMPARE(BandText(dev->EqBands()[0]), band0);
            QCOMPARE(BandText(dev->EqBands()[9]), band9);
            const std::vector<uchar> g = dev->EqGlobalGain();
            QCOMPARE(QString("%1 %2").arg(g[0], 2, 16, QChar('0')).arg(g[1], 2, 16, QChar('0')), globalGain);
        }
        QTRY_COMPARE_WITH_TIMEOUT(dev->PendingInputReports(SimHeadset::kDeviceInterface), size_t(0), kWait);
    }

    void equaliserWrites()
    {
        Connecter_Ravosk* c = Ravosk("ravosk");
        const auto& dev = m_dev["ravosk"];
        QElapsedTimer t;
        t.start();
        QVERIFY(c->WriteEqBands(kGains, kFreqs, kQs));
        QVERIFY2(t.elapsed() < 100, qPrintable(QString::number(t.elapsed()))); // the pause does not block
        QCOMPARE(dev->CommandCount(0x20), 1); // the second half follows after the pause
        QTRY_COMPARE_WITH_TIMEOUT(dev->EqBands(), ExpectedBands(), kWait);
        QVERIFY(t.elapsed() >= 100);
        QCOMPARE(m_cable->CommandCount(0x20), 0); // only the first usable connect info

        QVERIFY(c->WriteEqBand(5, -3.5f, 1001, 0.7f));
        QCOMPARE(BandText(dev->EqBands()[5]), QString("1001 83 05 7"));
        QVERIFY(c->WriteEqGlobalGain(12.5f));
        QCOMPARE(dev->EqGlobalGain(), std::vector<uchar>({0x0C, 0x05}));

        // A failed first half still sends the second, and the whole write reports failure.
        QTRY_VERIFY_WITH_TIMEOUT(!c->EqWritesPending(), kWait);
        dev->ClearCommands();
        dev->FailWrites(1);
        QVERIFY(!c->WriteEqBands(kGains, kFreqs, kQs));
        QTRY_COMPARE_WITH_TIMEOUT(dev->CommandCount(0x20), 1, kWait);
    }

    void saveToTuningMode()
    {
        Connecter_Ravosk* c = Ravosk("ravosk");
        const auto& dev = m_dev["ravosk"];
        QSignalSpy finished(c, &Connecter_Ravosk::sigSaveTuningModeFinished);
        QSignalSpy sent(c, &Connecter_Ravosk::sigTuningModeSent);
        c->GetHidInfo(0)->sceneMode = 2;
        QVERIFY(c->SaveEqToTuningMode(-3.5f, kGains, kFreqs, kQs));
        QTRY_COMPARE_WITH_TIMEOUT(CommandText(dev->Commands()), QString("06 21 20 20 13"), kWait);
        QCOMPARE(dev->SceneMode(), 0);
        QCOMPARE(dev->TuningModeBands(), ExpectedBands());
        QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, kWait);
        QCOMPARE(finished.first().first().toBool(), true);
        QCOMPARE(sent.size(), 1);
        QCOMPARE(sent.first().first().toBool(), true);

        // The save report went out after the pauses, but the write did not report a full report:
        // the call only started the save, and its outcome says it was not sent.
        dev->SetReportedWriteLength(6, 0x13);
        LogLines::Clear();
        QVERIFY(c->SaveEqToTuningMode(0, kGains, kFreqs, kQs));
        QTRY_COMPARE_WITH_TIMEOUT(sent.size(), 2, kWait);
        QCOMPARE(sent[1].first().toBool(), false);
        QCOMPARE(dev->ReportedTuningSaves(), 2);
        dev->SetReportedWriteLength(0, 0x13);
        QVERIFY(LogLines::Contains("Tuning-mode save not taken in a full report by ravosk"));
        QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 2, kWait);

        // Bands 6-10 not written after the pause: the save ends there, without the save report.
        QTRY_VERIFY_WITH_TIMEOUT(!c->EqWritesPending(), kWait);
        dev->ClearCommands();
        LogLines::Clear();
        QVERIFY(c->SaveEqToTuningMode(0, kGains, kFreqs, kQs));
        QCOMPARE(dev->CommandCount(0x20), 1); // the first half went out at once
        dev->FailWrites(1);
        QTRY_COMPARE_WITH_TIMEOUT(sent.size(), 3, kWait);
        QCOMPARE(sent[2].first().toBool(), false);
        QTRY_VERIFY_WITH_TIMEOUT(!c->EqWritesPending(), kWait);
        QCOMPARE(dev->CommandCount(0x13), 0);
        QVERIFY(LogLines::Contains("Equaliser bands 6-10 not written to ravosk"));
        QCOMPARE(finished.size(), 2);

        // Where the equaliser follows the scene, the scene is left alone.
        Connecter_Ravosk* obelyx = Ravosk("obelyx");
        obelyx->GetHidInfo(0)->sceneMode = 3;
        QVERIFY(obelyx->SaveEqToTuningMode(0, kGains, kFreqs, kQs));
        QTRY_COMPARE_WITH_TIMEOUT(CommandText(m_dev["obelyx"]->Commands()), QString("21 20 20 13"), kWait);
        QTRY_COMPARE_WITH_TIMEOUT(m_dev["obelyx"]->PendingInputReports(0), size_t(0), kWait);
    }

    void pairingSucceeds()
    {
        // Long enough for the answer to arrive first on a loaded machine.
        Connecter_Ravosk::SetRepairTimeoutMs(4000);
        Connecter_Ravosk* c = Ravosk("ravosk");
        QSignalSpy result(c, &DeviceConnecter::repairDongleResult);
        QVERIFY(c->RepairDongle());
        Connecter_Ravosk::SetRepairTimeoutMs(kRepairMs);
        QCOMPARE(m_dev["ravosk"]->CommandCount(0x0A), 1);
        QCOMPARE(m_cable->CommandCount(0x0A), 1);
        QTRY_COMPARE_WITH_TIMEOUT(result.size(), 1, kWait);
        QCOMPARE(result.first().first().toBool(), true);
        QTest::qWait(4300); // the timer runs out without a second result
        QCOMPARE(result.size(), 1);
    }

    void pairingTimesOut()
    {
        Connecter_Ravosk* c = Ravosk("ravosk");
        m_dev["ravosk"]->SetPairing(Pairing::TimesOut);
        m_cable->SetPairing(Pairing::TimesOut);
        QSignalSpy result(c, &DeviceConnecter::repairDongleResult);
        QElapsedTimer t;
        t.start();
        QVERIFY(c->RepairDongle());
        QTRY_COMPARE_WITH_TIMEOUT(result.size(), 1, kWait); // one pairing, one outcome
        QVERIFY(t.elapsed() >= kRepairMs - 50);
        QCOMPARE(result[0].first().toBool(), false);
        QTest::qWait(300);
        QCOMPARE(result.size(), 1);
        m_dev["ravosk"]->SetPairing(Pairing::Succeeds);
        m_cable->SetPairing(Pairing::Succeeds);
    }

    // A closed interface is passed over: the pairing goes through the one that is open, and
    // ends in one outcome, whichever of the two is closed.
    void pairingPassesOverAClosedInterface_data()
    {
        QTest::addColumn<bool>("receiverClosed");
        QTest::addColumn<bool>("answered");
        QTest::newRow("cable in, receiver closed, paired") << true << true;
        QTest::newRow("receiver only, times out") << false << false;
    }
    void pairingPassesOverAClosedInterface()
    {
        QFETCH(bool, receiverClosed);
        QFETCH(bool, answered);
        Connecter_Ravosk* c = Ravosk("ravosk");
        const auto closed = receiverClosed ? m_dev["ravosk"] : m_cable;
        const auto open = receiverClosed ? m_cable : m_dev["ravosk"];
        const int closedIndex = receiverClosed ? 0 : 1;
        const int queries = open->CommandCount(0x00);
        Unplug(*m_backend, closed);
        QTRY_COMPARE_WITH_TIMEOUT(c->ConnectInfoState(closedIndex), 0, kWait);
        // Without its cable the receiver is asked for its status again; a connected answer
        // during the pairing would settle it, so let that exchange end first.
        if (!receiverClosed)
            QTRY_COMPARE_WITH_TIMEOUT(open->CommandCount(0x00), queries + 1, kWait);
        QTRY_COMPARE_WITH_TIMEOUT(open->PendingInputReports(0), size_t(0), kWait);
        QVERIFY(WaitReportsHandled());
        open->SetPairing(answered ? Pairing::Succeeds : Pairing::TimesOut);
        QSignalSpy result(c, &DeviceConnecter::repairDongleResult);
        QElapsedTimer t;
        t.start();
        QVERIFY(c->RepairDongle());
        QCOMPARE(open->CommandCount(0x0A), 1);
        QTRY_COMPARE_WITH_TIMEOUT(result.size(), 1, kWait);
        QCOMPARE(result[0].first().toBool(), answered);
        // The timer's end brings no second outcome.
        QTest::qWait(std::max<qint64>(0, kRepairMs + 300 - t.elapsed()));
        QCOMPARE(result.size(), 1);
        open->SetPairing(Pairing::Succeeds);
        closed->ClearCommands();
        Plug(*m_backend, closed);
        QTRY_COMPARE_WITH_TIMEOUT(c->ConnectInfoState(closedIndex), 2, kWait);
        Settle(closed);
    }

    // A pairing request that never went out is not settled by a later status report.
    void failedPairingRequestGivesNoResult()
    {
        Connecter_Ravosk* c = Ravosk("ravosk");
        QSignalSpy result(c, &DeviceConnecter::repairDongleResult);
        m_dev["ravosk"]->FailWrites(1);
        m_cable->FailWrites(1);
        QVERIFY(!c->RepairDongle());
        m_dev["ravosk"]->PushStatus();
        QTRY_COMPARE_WITH_TIMEOUT(m_dev["ravosk"]->PendingInputReports(0), size_t(0), kWait);
        QTest::qWait(kRepairMs + 300);
        QCOMPARE(result.size(), 0);
    }

    void upgradeMode()
    {
        Connecter_Ravosk* c = Ravosk("ravosk");
        QSignalSpy result(c, &DeviceConnecter::enterUpgradeModeResult);
        QVERIFY(c->EnterUpgradeMode(true, 7));
        QCOMPARE(m_dev["ravosk"]->CommandCount(0x03), 1);
        QCOMPARE(m_dev["ravosk"]->SecondUpgradeReports(), 1);
        QTRY_COMPARE_WITH_TIMEOUT(result.size(), 1, kWait);
        QCOMPARE(result[0], QVariantList({true, true}));

        m_cable->SetRejectUpgrade(true);
        QVERIFY(c->EnterUpgradeMode(false, 0));
        QTRY_COMPARE_WITH_TIMEOUT(result.size(), 2, kWait);
        QCOMPARE(result[1], QVariantList({false, false}));
        m_cable->SetRejectUpgrade(false);
        QVERIFY(!Ravosk("kestrane")->EnterUpgradeMode(false, 0)); // no cable connect info
        QCOMPARE(m_dev["obelyx"]->SecondUpgradeReports(), 0);
        QVERIFY(Ravosk("obelyx")->EnterUpgradeMode(true, 0));
        QCOMPARE(m_dev["obelyx"]->SecondUpgradeReports(), 0); // a model without the follow-up
        QTRY_COMPARE_WITH_TIMEOUT(m_dev["obelyx"]->PendingInputReports(0), size_t(0), kWait);
    }

    void muteNoiseReductionWearing()
    {
        Connecter_Ravosk* c = Ravosk("ravosk");
        c->SetDeviceMute(true);
        QCOMPARE(m_dev["ravosk"]->Muted(), 1);
        QCOMPARE(m_cable->Muted(), 1);
        c->SetDeviceMute(false);
        QCOMPARE(m_dev["ravosk"]->Muted(), 0);

        Connecter_Ravosk* tws = Ravosk("vintrel");
        const auto& buds = m_dev["vintrel"];
        QSignalSpy nr(tws, &DeviceConnecter::NoiseReductionSetFail);
        const uchar level = 3;
        tws->SetNoiseReductionLevel(&level);
        QCOMPARE(buds->NoiseReductionLevel(), 3);
        QTRY_COMPARE_WITH_TIMEOUT(nr.size(), 1, kWait);
        QCOMPARE(nr[0].first().toInt(), 2);
        buds->SetRejectNoiseReduction(true);
        tws->SetNoiseReductionLevel(&level);
        QTRY_COMPARE_WITH_TIMEOUT(nr.size(), 2, kWait);
        QCOMPARE(nr[1].first().toInt(), 1);

        UiProbe wearing(tws->GetParamSynCenter(), WearingMode);
        const int before = wearing.values.size();
        QVERIFY(tws->SetEarDetectionMode(1));
        QCOMPARE(buds->WearingDetection(), 1);
        QTRY_COMPARE_WITH_TIMEOUT(wearing.values.size(), before + 1, kWait);
        QCOMPARE(wearing.values.last(), QVariant(2));

        // The ordinary dialect sends the same commands but parses no answer to them.
        QSignalSpy ordinaryNr(c, &DeviceConnecter::NoiseReductionSetFail);
        c->SetNoiseReductionLevel(&level);
        QVERIFY(c->SetEarDetectionMode(0));
        QCOMPARE(m_dev["ravosk"]->WearingDetection(), 0);
        QTRY_COMPARE_WITH_TIMEOUT(m_dev["ravosk"]->PendingInputReports(0), size_t(0), kWait);
        QVERIFY(WaitReportsHandled());
        QCOMPARE(ordinaryNr.size(), 0);
        QCOMPARE(c->GetHidInfo(0)->wearingMode, 0);
    }

    // The THX service's multi-band equaliser follows the headset's scene.
    void thxEqualiserFollowsScene()
    {
        const auto& dev = m_dev["obelyx"];
        const QString prefix = QString::number(m_index["obelyx"]) + " Multi_eq_enabled ";
        dev->PushSceneMode(0);
        QTRY_COMPARE_WITH_TIMEOUT(m_thx.boolParams, QStringList({prefix + "1"}), kWait);
        dev->PushSceneMode(3);
        QTRY_COMPARE_WITH_TIMEOUT(m_thx.boolParams, QStringList({prefix + "1", prefix + "0"}), kWait);

        dev->SetRejectedSceneModes({5});
        QSignalSpy scene(Ravosk("obelyx"), &DeviceConnecter::sceneModeChanged);
        QVERIFY(Ravosk("obelyx")->SetSceneMode(5, true));
        QTRY_COMPARE_WITH_TIMEOUT(scene.size(), 1, kWait);
        QCOMPARE(m_thx.boolParams.size(), 2); // -1 is not followed
        dev->SetRejectedSceneModes({});

        // A device whose equaliser lives in the headset does not touch the service.
        QSignalSpy kestraneScene(Ravosk("kestrane"), &DeviceConnecter::sceneModeChanged);
        m_dev["kestrane"]->PushSceneMode(0);
        QTRY_COMPARE_WITH_TIMEOUT(kestraneScene.size(), 1, kWait);
        QCOMPARE(m_thx.boolParams.size(), 2);
    }

    void nothingConnected()
    {
        Connecter_Ravosk* c = Ravosk("nolvari");
        const float gains[10] = {};
        const short freqs[10] = {};
        QVERIFY(!c->SetSceneMode(0, true));
        QCOMPARE(c->GetSceneMode(), -1);
        QVERIFY(!c->WriteEqBands(gains, freqs, gains));
        QVERIFY(!c->WriteEqBand(0, 0, 32, 0.7f));
        QVERIFY(!c->WriteEqGlobalGain(0));
        QVERIFY(!c->SaveEqToTuningMode(0, gains, freqs, gains));
        QVERIFY(!c->SetEarDetectionMode(1));
        QVERIFY(!c->EnterUpgradeMode(true, 0));
        QVERIFY(c->IsParamQueryFailed());
        QCOMPARE(c->GetBatteryLevel(), -1);
        QCOMPARE(c->GetEarbudBatteryLevel1(), -1);
        QCOMPARE(c->GetEarbudBatteryLevel2(), -1);
        LogLines::Clear();
        QVERIFY(!c->RepairDongle());
        QCOMPARE(LogLines::Count("not started: no open interface took the request"), 1);
    }

    void surroundFeatureQuery()
    {
        auto* c = ConnecterOf<Connecter_Zentho_Wexmor>(m_index["zentho"]);
        const int index = m_index["zentho"];
        QSignalSpy relayed(c, &DeviceConnecter::Enable_7_1);
        QSignalSpy seen(c, &DeviceConnecter::Enable_7_1_Thread);
        m_cmedia.surround.clear();

        m_zentho->ToggleSurround(true);
        QTRY_COMPARE_WITH_TIMEOUT(relayed.size(), 1, kWait);
        QCOMPARE(relayed[0], QVariantList({index, true}));
        QCOMPARE(m_zentho->Queries(), 1);
        QCOMPARE(m_zentho->FeatureReads(), 1);
        QTRY_COMPARE_WITH_TIMEOUT(m_cmedia.surround.size(), 1, kWait);
        QCOMPARE(m_cmedia.surround[0], qMakePair(index, true));

        int reads = 1;
        for (SurroundFault fault :
             {SurroundFault::BadValue, SurroundFault::Short, SurroundFault::BadHeader, SurroundFault::NoAnswer}) {
            m_zentho->SetFault(fault);
            m_zentho->ToggleSurround(false);
            ++reads;
            QTRY_COMPARE_WITH_TIMEOUT(m_zentho->FeatureReads(), reads, kWait);
            QCOMPARE(seen.size(), 1);
        }
        m_zentho->SetFault(SurroundFault::None);
        c->QuerySurroundState();
        QCOMPARE(seen.size(), 2);
        QCOMPARE(seen[1], QVariantList({index, false}));
        QTRY_COMPARE_WITH_TIMEOUT(m_cmedia.surround.size(), 2, kWait);
        QCOMPARE(m_zentho->Queries(), reads + 1);

        // A short input report is not a change notice.
        m_zentho->PushRawNotice({0xED, 0x02});
        m_zentho->ToggleSurround(true);
        QTRY_COMPARE_WITH_TIMEOUT(seen.size(), 3, kWait);
        QCOMPARE(m_zentho->Queries(), reads + 2);

        // Without a current connect info nothing is sent.
        Unplug(*m_backend, m_zentho);
        QTRY_COMPARE_WITH_TIMEOUT(c->GetConnectState(), 0, kWait);
        c->QuerySurroundState();
        QCOMPARE(m_zentho->Queries(), reads + 2);
        Plug(*m_backend, m_zentho);
        QTRY_COMPARE_WITH_TIMEOUT(c->GetConnectState(), 2, kWait);
    }

    void surroundWiredReport()
    {
        auto* c = ConnecterOf<Connecter_RavoskWired>(m_index["corvithwired"]);
        const int index = m_index["corvithwired"];
        QSignalSpy seen(c, &DeviceConnecter::Enable_7_1_Thread);
        m_xear.surround.clear();

        c->QuerySurroundState();
        QCOMPARE(m_wired->Queries(), 1);
        QTRY_COMPARE_WITH_TIMEOUT(seen.size(), 1, kWait);
        QCOMPARE(seen[0], QVariantList({index, false}));
        QTRY_COMPARE_WITH_TIMEOUT(m_xear.surround.size(), 1, kWait);
        QCOMPARE(m_xear.surround[0], qMakePair(index, false));

        // Faulty answers are ignored; the good answer after them is the only one seen.
        for (SurroundFault fault : {SurroundFault::Short, SurroundFault::BadValue, SurroundFault::BadHeader}) {
            m_wired->SetFault(fault);
            c->QuerySurroundState();
        }
        m_wired->SetFault(SurroundFault::None);
        m_wired->SetSurround(true);
        c->QuerySurroundState();
        QCOMPARE(m_wired->Queries(), 5);
        QTRY_COMPARE_WITH_TIMEOUT(seen.size(), 2, kWait);
        QCOMPARE(seen[1], QVariantList({index, true}));
        QVERIFY(WaitReportsHandled());
        QCOMPARE(seen.size(), 2);

        Unplug(*m_backend, m_wired);
        QTRY_COMPARE_WITH_TIMEOUT(c->GetConnectState(), 0, kWait);
        c->QuerySurroundState();
        QCOMPARE(m_wired->Queries(), 5);
        Plug(*m_backend, m_wired);
        QTRY_COMPARE_WITH_TIMEOUT(c->GetConnectState(), 2, kWait);
    }
};

QTEST_GUILESS_MAIN(TestHeadsetOperations)
#include "tst_headset_operations.moc"
