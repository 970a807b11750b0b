// The mouse connecter against simulated USB presence and the stand-in mouse library: the
// receiver mouse found by the retry tick, the wired mouse opened on presence, pairing results
// and a stored profile applied to the connected mouse.
#include "../JMSDK/MouseTestSupport.h"
#include "DeviceConnecter/Connecter_Nebrill_Upgrades.h"
#include "DeviceConnecter/HIDMgr.h"
#include "JMSDK/JMMouseDeviceMessage.h"
#include "JMSDK/MouseProfile.h"
#include "JMSDK/MouseTiming.h"
#include "registry/DeviceMgr.h"
#include "simhid/SimHidBackend.h"

#include "../registry/RegistryTestSupport.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTest>

using namespace mousetest;
using simhid::SimHidBackend;
using simhid::SimHidDevice;

namespace {
constexpr int kSearchMs = 40;
constexpr int kOpenMs = 200;
const char* const kWired = "usb/wired/1";
const char* const kReceiver = "usb/receiver/1";

QByteArray MouseDescriptor()
{
    const auto info = [](unsigned pid, bool wireless) {
        return QJsonObject{{"vid", QString::number(kVid, 16)},
                           {"pid", QString::number(pid, 16)},
                           {"wireless", wireless},
                           {"need_check_connected", false},
                           {"cid", kCid},
                           {"mid", kMid}};
    };
    return QJsonDocument(QJsonObject{{"id", "nebrill_upgrades"},
                                     {"category", "Mouse"},
                                     {"connect_infos", QJsonArray{info(kWiredPid, false), info(kReceiverPid, true)}}})
        .toJson();
}

std::shared_ptr<SimHidDevice> UsbPair(unsigned pid)
{
    auto dev = std::make_shared<SimHidDevice>(kVid, pid);
    dev->AddInterface(0, -1, "ARVELO Mouse");
    return dev;
}
} // namespace

class TestMouseConnecter : public QObject {
    Q_OBJECT

    std::shared_ptr<SimHidBackend> m_backend = std::make_shared<SimHidBackend>();
    regtest::DescriptorFolder m_folder;
    std::unique_ptr<DeviceMgr> m_mgr;
    std::shared_ptr<SimHidDevice> m_receiver = UsbPair(kReceiverPid);

    Connecter_Nebrill_Upgrades* Mouse()
    {
        return dynamic_cast<Connecter_Nebrill_Upgrades*>(m_mgr->GetDevice(0)->connecter.get());
    }

    void Plug(const std::shared_ptr<SimHidDevice>& dev)
    {
        m_backend->Plug(dev);
        if (dev == m_receiver)
            m_receiverPlugged = true;
        QVERIFY(m_mgr->ScanDevices());
        QCoreApplication::processEvents(); // presence reaches the connecter queued
    }

    void Unplug(const std::shared_ptr<SimHidDevice>& dev)
    {
        m_backend->Unplug(dev);
        if (dev == m_receiver)
            m_receiverPlugged = false;
        QVERIFY(m_mgr->ScanDevices());
        QCoreApplication::processEvents();
    }

    // The receiver plugged, its mouse on (connected) or off (searching): where the tests that work
    // on that mouse start from, whichever tests ran before them or none.
    void ReceiverPlugged(bool mouseOn)
    {
        HIDUsbSim_AddMouse(kReceiver, kVid, kReceiverPid); // a mouse already added is kept
        HIDUsbSim_SetIdentity(kReceiver, kCid, kMid);
        HIDUsbSim_SetOnline(kReceiver, mouseOn ? 1 : 0);
        if (!m_receiverPlugged)
            Plug(m_receiver);
        QTRY_COMPARE_WITH_TIMEOUT(Mouse()->GetConnectState(), mouseOn ? 2 : 0, 10000);
    }
    bool m_receiverPlugged = false;

private slots:
    void initTestCase()
    {
        testenv::InitPathsInSandbox();
        UseStandInLibrary(kSearchMs, kOpenMs);
        QVERIFY(HIDMgr::SetBackendForTesting(m_backend));
        QVERIFY(m_folder.Add("001_mouse.json", MouseDescriptor()));
        HIDUsbSim_Reset();
        m_mgr = std::make_unique<DeviceMgr>(m_folder.Path());
        QCOMPARE(m_mgr->GetDeviceCount(), 1);
        m_mgr->GetDevice(0)->resourceComplete = true;
        QVERIFY(Mouse());
        QVERIFY(!Mouse()->GetCurrentMouse());
    }

    void cleanupTestCase()
    {
        m_backend->UnplugAll();
        m_mgr->ScanDevices();
        QCoreApplication::processEvents();
        m_mgr->Shutdown();
        m_mgr.reset();
        HIDUsbSim_Reset();
    }

    // Runs first: the retry tick exists from the first presence change on.
    void receiverMouseOpensOnTheThirdTick()
    {
        HIDUsbSim_AddMouse(kReceiver, kVid, kReceiverPid);
        HIDUsbSim_SetIdentity(kReceiver, kCid, kMid);
        HIDUsbSim_SetOnlineAfter(kReceiver, 2);
        Plug(m_receiver);
        Connecter_Nebrill_Upgrades* c = Mouse();
        QCOMPARE(c->GetConnectState(), 0);
        QCOMPARE(c->RetryInterval(), kSearchMs);

        QTRY_COMPARE_WITH_TIMEOUT(c->GetConnectState(), 2, 10000);
        QCOMPARE(c->RetryInterval(), kOpenMs);
        QVERIFY(JMHidMessage::Instance()->mouseOnline);
        QVERIFY(c->GetCurrentMouse() && c->GetCurrentMouse()->IsWireless());
        QVERIFY(c->IsCurrentWireless());
        QCOMPARE(HIDUsbSim_Count(kReceiver, "listenerStarts"), 1);

        // Re-opened every open interval: still one listener, one load.
        const int queries = HIDUsbSim_Count(kReceiver, "onlineQueries");
        QVERIFY(queries >= 3); // the first two answered offline
        QTRY_VERIFY_WITH_TIMEOUT(HIDUsbSim_Count(kReceiver, "onlineQueries") >= queries + 2, 10000);
        QCOMPARE(c->GetConnectState(), 2);
        QCOMPARE(HIDUsbSim_Count(kReceiver, "listenerStarts"), 1);
        QCOMPARE(HIDUsbSim_Count(kReceiver, "listeners"), 1);
        QCOMPARE(HIDUsbSim_Count(kReceiver, "load"), 1);
    }

    void pairingResultsArriveOncePerPoll()
    {
        ReceiverPlugged(true);
        Connecter_Nebrill_Upgrades* c = Mouse();
        JMMouseDeviceMessage* mouse = c->GetCurrentMouse();
        QVERIFY(mouse);
        const uint8_t script[] = {1, 1, 1, 3};
        HIDUsbSim_SetPairingScript(kReceiver, script, sizeof script);
        QSignalSpy results(c, &DeviceConnecter::repairDongleResult);
        QVERIFY(c->RepairDongle());
        QVERIFY(c->RepairDongle()); // while the first poll runs
        QVERIFY(results.wait(5000));
        QTRY_VERIFY(mouse->repairThread == nullptr);
        QCoreApplication::processEvents();
        QCOMPARE(results.size(), 1);
        QCOMPARE(results.first().first().toBool(), true);

        QVERIFY(c->RepairDongle());
        QTRY_COMPARE(results.size(), 2);
        QTRY_VERIFY(mouse->repairThread == nullptr);
        QCoreApplication::processEvents();
        QCOMPARE(results.size(), 2);
    }

    void receiverMouseLostFallsBackToSearching()
    {
        ReceiverPlugged(true);
        Connecter_Nebrill_Upgrades* c = Mouse();
        HIDUsbSim_SetOnline(kReceiver, 0);
        QTRY_COMPARE_WITH_TIMEOUT(c->GetConnectState(), 0, 10000);
        QCOMPARE(c->RetryInterval(), kSearchMs);
        QVERIFY(!JMHidMessage::Instance()->mouseOnline);
        QCOMPARE(c->GetFailReason(), 0); // the aggregate of a not-connected device carries no reason
        QVERIFY(!c->GetCurrentMouse());
    }

    // The receiver pulled and put back: the mouse behind it goes and comes with it, not at the
    // tick's next look (put off here beyond any wait of the test).
    void receiverPresenceIsSeenAtOnce()
    {
        ReceiverPlugged(false);
        Connecter_Nebrill_Upgrades* c = Mouse();
        const MouseTiming shipped = MouseTiming::Get();
        auto restore = qScopeGuard([&] { MouseTiming::Set(shipped); });
        MouseTiming later = shipped;
        later.openIntervalMs = 600000;
        MouseTiming::Set(later);
        HIDUsbSim_SetOnline(kReceiver, 1);
        QTRY_COMPARE_WITH_TIMEOUT(c->GetConnectState(), 2, 10000);
        QCOMPARE(c->RetryInterval(), later.openIntervalMs);
        QSignalSpy states(m_mgr.get(), &DeviceMgr::deviceConnectedChanged);
        for (bool plugged : {false, true, false}) {
            HIDUsbSim_SetOnline(kReceiver, plugged ? 1 : 0); // the mouse's link is its receiver
            if (plugged)
                Plug(m_receiver);
            else
                Unplug(m_receiver);
            QCOMPARE(c->GetConnectState(), plugged ? 2 : 0);
            QCOMPARE(bool(c->GetCurrentMouse()), plugged);
            QCOMPARE(JMHidMessage::Instance()->mouseOnline, plugged);
            QCOMPARE(c->RetryInterval(), plugged ? later.openIntervalMs : later.searchIntervalMs);
        }
        QCOMPARE(states.size(), 3);
        Plug(m_receiver); // present, its mouse off: as the tests after this one expect it
        QCOMPARE(c->GetConnectState(), 0);
    }

    void wiredMouseOpensOnPresenceAndTakesProfiles()
    {
        HIDUsbSim_AddMouse(kWired, kVid, kWiredPid);
        const MouseFlashDataMap stored = PatternBlock(1);
        StoreBlock(kWired, stored);
        const auto wired = UsbPair(kWiredPid);
        Plug(wired);
        Connecter_Nebrill_Upgrades* c = Mouse();
        QCOMPARE(c->GetConnectState(), 2);
        JMMouseDeviceMessage* mouse = c->GetCurrentMouse();
        QVERIFY(mouse && !mouse->IsWireless());
        QCOMPARE(mouse->DevicePath(), QByteArray(kWired));
        QVERIFY(!JMHidMessage::Instance()->mouseOnline);
        QTRY_COMPARE(Bytes(*mouse->flashData), Bytes(stored));

        MouseFlashDataMap wanted = PatternBlock(2);
        QJsonObject profile;
        WriteMouseProfile(wanted, profile);
        QVERIFY(m_mgr->ApplyConfig(profile, 0));
        const MouseFlashDataMap now = StoredBlock(kWired);
        QCOMPARE(now.reportRate, wanted.reportRate);
        QCOMPARE(Bytes(now).mid(48, 107), Bytes(wanted).mid(48, 107));
        QCOMPARE(now.sensor_fps20KEnable, stored.sensor_fps20KEnable); // not through the registry
        QCOMPARE(Bytes(now).mid(10460, 20), Bytes(stored).mid(10460, 20));

        Unplug(wired);
        QTRY_COMPARE_WITH_TIMEOUT(c->GetConnectState(), 0, 10000);
        QVERIFY(m_mgr->ApplyConfig(profile, 0)); // not connected: nothing applied, still true
    }
};

QTEST_MAIN(TestMouseConnecter)
#include "tst_mouse_connecter.moc"
