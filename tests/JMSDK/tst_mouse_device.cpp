// The mouse device object and the hub against the stand-in mouse library: opening, listening,
// notices, reloads, saving, pairing, the operations without a mouse, and ending while a load runs.
#include "JMSDK/JMHidMessage.h"
#include "JMSDK/JMMouseDeviceMessage.h"
#include "MouseTestSupport.h"

#include <QPointer>
#include <QSignalSpy>
#include <QTest>

#include <memory>

using namespace mousetest;

namespace {
const char* const kWired1 = "usb/wired/1";
const char* const kWired2 = "usb/wired/2";
const char* const kReceiver = "usb/receiver/1";

std::unique_ptr<JMMouseDeviceMessage> Wired()
{
    return std::make_unique<JMMouseDeviceMessage>(kWiredPid, kVid, kCid, kMid, false);
}

std::unique_ptr<JMMouseDeviceMessage> Receiver()
{
    return std::make_unique<JMMouseDeviceMessage>(kReceiverPid, kVid, kCid, kMid, true);
}

void AddReceiver()
{
    HIDUsbSim_AddMouse(kReceiver, kVid, kReceiverPid);
    HIDUsbSim_SetIdentity(kReceiver, kCid, kMid);
}

// Notice report of the mouse with the given change flags.
int Notice(const char* path, uint8_t flags)
{
    const uint8_t report[8] = {0x08, 0x0A, 0, 0, 0, 0, flags, 0};
    return HIDUsbSim_InjectReport(path, report, sizeof report);
}
} // namespace

class TestMouseDevice : public QObject {
    Q_OBJECT

    QStringList m_hubEvents; // "flash <id>", "battery" in arrival order

    // The reader thread's first block has reached the user-interface thread.
    static bool WaitForBlock(QSignalSpy& shown) { return !shown.isEmpty() || shown.wait(5000); }

    // Opened, its first block shown and its reader ended.
    static bool OpenAndSettle(JMMouseDeviceMessage& mouse, QSignalSpy& shown)
    {
        return mouse.OpenDevice() && WaitForBlock(shown)
               && QTest::qWaitFor([&] { return mouse.readThread == nullptr; }, 5000);
    }

private slots:
    void initTestCase()
    {
        UseStandInLibrary();
        JMHidMessage* hub = JMHidMessage::Instance();
        connect(hub, &JMHidMessage::UpdateFlashDate, this,
                [this](MouseFlashId id) { m_hubEvents << QString("flash %1").arg(int(id)); });
        connect(hub, &JMHidMessage::BatteryChange, this, [this] { m_hubEvents << "battery"; });
    }

    void init()
    {
        HIDUsbSim_Reset();
        LogCapture::Clear();
        m_hubEvents.clear();
        JMHidMessage::Instance()->ClearCurrentMouse();
    }

    void wiredOpensOnTheOnlinePath()
    {
        HIDUsbSim_AddMouse(kWired1, kVid, kWiredPid);
        HIDUsbSim_SetOnline(kWired1, 0);
        HIDUsbSim_AddMouse(kWired2, kVid, kWiredPid);
        const MouseFlashDataMap stored = PatternBlock(1);
        StoreBlock(kWired2, stored);
        QSignalSpy shown(JMHidMessage::Instance(), &JMHidMessage::deviceUpeateUIStatue);

        auto mouse = Wired();
        QVERIFY(mouse->OpenDevice());
        QCOMPARE(mouse->DevicePath(), QByteArray(kWired2));
        QVERIFY(WaitForBlock(shown));
        QCOMPARE(shown.first().first().value<MouseFlashDataMap*>(), mouse->flashData);
        QCOMPARE(Bytes(*mouse->flashData), Bytes(stored));
        QCOMPARE(HIDUsbSim_Count(kWired2, "listeners"), 1);
        QCOMPARE(HIDUsbSim_Count(kWired2, "batteryOptimization"), 1);
        QCOMPARE(HIDUsbSim_Count(kWired2, "active"), 1);
        QCOMPARE(HIDUsbSim_Count(kWired1, "listenerStarts"), 0);

        // The connecter re-opens every few seconds: nothing new may start.
        for (int i = 0; i < 3; ++i)
            QVERIFY(mouse->OpenDevice());
        QTRY_VERIFY(mouse->readThread == nullptr);
        QCOMPARE(HIDUsbSim_Count(kWired2, "listenerStarts"), 1);
        QCOMPARE(HIDUsbSim_Count(kWired2, "listeners"), 1);
        QCOMPARE(HIDUsbSim_Count(kWired2, "load"), 1);
        QCOMPARE(shown.size(), 1);

        mouse.reset();
        QCOMPARE(HIDUsbSim_Count(kWired2, "listeners"), 0);
    }

    void otherMouseBehindTheReceiver()
    {
        AddReceiver();
        HIDUsbSim_SetIdentity(kReceiver, kCid, kMid + 1);
        auto mouse = Receiver();
        QVERIFY(!mouse->OpenDevice());
        QCOMPARE(HIDUsbSim_Count(kReceiver, "listenerStarts"), 0);

        HIDUsbSim_SetIdentity(kReceiver, kCid, kMid);
        QVERIFY(mouse->OpenDevice());
        QVERIFY(LogCapture::Contains("Read Mouse Date"));
        QCOMPARE(HIDUsbSim_Count(kReceiver, "listeners"), 1);
        QVERIFY(mouse->OpenDevice());
        QCOMPARE(HIDUsbSim_Count(kReceiver, "listenerStarts"), 1);

        // Another mouse paired meanwhile: the old listener stops.
        HIDUsbSim_SetIdentity(kReceiver, kCid + 1, kMid);
        QVERIFY(!mouse->OpenDevice());
        QVERIFY(!mouse->IsListening());
        QCOMPARE(HIDUsbSim_Count(kReceiver, "listeners"), 0);
    }

    void reopenAfterOfflineReplacesTheListener()
    {
        AddReceiver();
        auto mouse = Receiver();
        QSignalSpy shown(JMHidMessage::Instance(), &JMHidMessage::deviceUpeateUIStatue);
        QVERIFY(OpenAndSettle(*mouse, shown));

        HIDUsbSim_SetOnline(kReceiver, 0);
        QVERIFY(!mouse->OpenDevice());
        QVERIFY(!mouse->IsListening());

        const MouseFlashDataMap changed = PatternBlock(2);
        StoreBlock(kReceiver, changed);
        HIDUsbSim_SetOnline(kReceiver, 1);
        QVERIFY(mouse->OpenDevice());
        QCOMPARE(HIDUsbSim_Count(kReceiver, "listenerStarts"), 2);
        QCOMPARE(HIDUsbSim_Count(kReceiver, "listeners"), 1);
        // A new reader delivers the block like the first.
        QTRY_COMPARE(shown.size(), 2);
        QCOMPARE(Bytes(*mouse->flashData), Bytes(changed));

        // One listener: one notice, one emission.
        QCOMPARE(Notice(kReceiver, 0x40), 1);
        QTRY_COMPARE(m_hubEvents, QStringList({"battery"}));
    }

    void noticeFlags_data()
    {
        QTest::addColumn<QByteArray>("report");
        QTest::addColumn<QStringList>("events");
        const auto r = [](std::initializer_list<int> bytes) {
            QByteArray b;
            for (int x : bytes)
                b.append(static_cast<char>(x));
            return b;
        };
        QTest::newRow("0x45") << r({8, 0x0A, 0, 0, 0, 0, 0x45}) << QStringList{"flash 1", "flash 0", "battery"};
        QTest::newRow("all reloads") << r({8, 0x0A, 0, 0, 0, 0, 0x2F})
                                     << QStringList{"flash 1", "flash 2", "flash 0", "flash 3", "flash 4"};
        QTest::newRow("0x90") << r({8, 0x0A, 0, 0, 0, 0, 0x90}) << QStringList{};
        QTest::newRow("6 bytes") << r({8, 0x0A, 0, 0, 0, 0x45}) << QStringList{};
        QTest::newRow("08 0B") << r({8, 0x0B, 0, 0, 0, 0, 0x45}) << QStringList{};
    }

    void noticeFlags()
    {
        QFETCH(QByteArray, report);
        QFETCH(QStringList, events);
        AddReceiver();
        auto mouse = Receiver();
        QVERIFY(mouse->OpenDevice());
        QCOMPARE(HIDUsbSim_InjectReport(kReceiver, reinterpret_cast<const uint8_t*>(report.constData()),
                                        static_cast<int>(report.size())),
                 1);
        // A battery notice after it marks the end: the listener delivers in order.
        Notice(kReceiver, 0x40);
        QTRY_COMPARE(m_hubEvents.size(), events.size() + 1);
        QCOMPARE(m_hubEvents, events + QStringList{"battery"});
    }

    void noticesReloadTheShownMouse()
    {
        AddReceiver();
        auto mouse = Receiver();
        QSignalSpy shown(JMHidMessage::Instance(), &JMHidMessage::deviceUpeateUIStatue);
        QVERIFY(OpenAndSettle(*mouse, shown));
        shown.clear();
        LogCapture::Clear();

        // Without a shown mouse a notice changes nothing.
        Notice(kReceiver, 0x01);
        QTRY_COMPARE(m_hubEvents.size(), 1);
        QCoreApplication::processEvents();
        QCOMPARE(shown.size(), 0);

        JMHidMessage::Instance()->SetCurrentMouse(mouse.get());
        StoreBlock(kReceiver, PatternBlock(3));
        const int loads = HIDUsbSim_Count(kReceiver, "load");
        Notice(kReceiver, 0x01);
        Notice(kReceiver, 0x02);
        QTRY_COMPARE(shown.size(), 2);
        QCOMPARE(HIDUsbSim_Count(kReceiver, "load"), loads + 2);
        QCOMPARE(Bytes(*mouse->flashData), Bytes(PatternBlock(3)));
        const QStringList ids = LogCapture::Lines().filter("MouseFlashId:");
        QCOMPARE(ids, QStringList({"MouseFlashId:1", "MouseFlashId:2"}));
    }

    void hubWritesTheShownMouse()
    {
        HIDUsbSim_AddMouse(kWired1, kVid, kWiredPid);
        auto mouse = Wired();
        QSignalSpy shown(JMHidMessage::Instance(), &JMHidMessage::deviceUpeateUIStatue);
        QVERIFY(mouse->OpenDevice());
        QVERIFY(WaitForBlock(shown));

        const int calls = HIDUsbSim_CallCount();
        JMHidMessage::Instance()->Write(); // no shown mouse: nothing
        QCOMPARE(HIDUsbSim_CallCount(), calls);

        JMHidMessage::Instance()->SetCurrentMouse(mouse.get());
        QCOMPARE(JMHidMessage::Instance()->currentFlashData, mouse->flashData);
        JMHidMessage::Instance()->currentFlashData->reportRate = 16;
        JMHidMessage::Instance()->Write();
        QCOMPARE(StoredBlock(kWired1).reportRate, 16);
        QVERIFY(LogCapture::Contains("Writeflash finish"));
    }

    void readerRetriesUntilTheLoadSucceeds()
    {
        HIDUsbSim_AddMouse(kWired1, kVid, kWiredPid);
        StoreBlock(kWired1, PatternBlock(4));
        HIDUsbSim_FailLoads(kWired1, 3);
        QSignalSpy shown(JMHidMessage::Instance(), &JMHidMessage::deviceUpeateUIStatue);
        auto mouse = Wired();
        QVERIFY(mouse->OpenDevice());
        QVERIFY(WaitForBlock(shown));
        QCOMPARE(HIDUsbSim_Count(kWired1, "load"), 4);
        QCOMPARE(Bytes(*mouse->flashData), Bytes(PatternBlock(4)));
        // The reader logs its success after handing the block over: on a loaded machine the line
        // may come a moment after the block is shown.
        QTRY_VERIFY(LogCapture::Contains("Read Mouse Date Succeed"));
    }

    void endingDuringABlockedLoad()
    {
        HIDUsbSim_AddMouse(kWired1, kVid, kWiredPid);
        HIDUsbSim_BlockLoads(kWired1, 1);
        auto mouse = Wired();
        QVERIFY(mouse->OpenDevice());
        QTRY_COMPARE(HIDUsbSim_LoadsInFlight(), 1);
        QPointer<MouseReadDateThread> reader = mouse->readThread;
        QVERIFY(reader);

        mouse.reset(); // waits its (shortened) limit, then leaves the thread to end on its own
        QVERIFY(LogCapture::Contains("MouseReadDateThread did not exit within timeout"));
        QVERIFY(reader);
        HIDUsbSim_BlockLoads(kWired1, 0);
        QTRY_VERIFY(reader.isNull());
    }

    void pairing_data()
    {
        QTest::addColumn<QByteArray>("script");
        QTest::addColumn<bool>("result");
        QTest::addColumn<int>("reads");
        QTest::newRow("still pairing throughout") << QByteArray(1, 1) << false << 101;
        QTest::newRow("paired on the third read") << QByteArray("\x01\x01\x03", 3) << true << 3;
        QTest::newRow("failed 0") << QByteArray(1, 0) << false << 1;
        QTest::newRow("failed 2") << QByteArray("\x05\x02", 2) << false << 2;
    }

    void pairing()
    {
        QFETCH(QByteArray, script);
        QFETCH(bool, result);
        QFETCH(int, reads);
        AddReceiver();
        HIDUsbSim_SetPairingScript(kReceiver, reinterpret_cast<const uint8_t*>(script.constData()),
                                   static_cast<int>(script.size()));
        auto mouse = Receiver();
        QVERIFY(mouse->OpenDevice());
        QSignalSpy results(mouse.get(), &JMMouseDeviceMessage::readRepairDongleStatus);
        mouse->RepairDongle();
        QVERIFY(results.wait(10000));
        QCOMPARE(results.first().first().toBool(), result);
        QCOMPARE(HIDUsbSim_Count(kReceiver, "startPair"), 1);
        QCOMPARE(HIDUsbSim_Count(kReceiver, "pairStatusReads"), reads);
        QCOMPARE(LogCapture::Count("Mouse RepairDongle sleep"), reads - 1);
    }

    void withoutAMouseNothingReachesTheLibrary()
    {
        auto mouse = Receiver();
        const int calls = HIDUsbSim_CallCount();
        unsigned char mode = 7;
        QVERIFY(!mouse->ClearSetting());
        QCOMPARE(mouse->GetMouseVersion(), 0);
        const HIDD_ATTRIBUTES a = mouse->GetDeviceAttribute();
        QCOMPARE(a.VendorID | a.ProductID | a.VersionNumber | a.Size, 0u);
        QVERIFY(!mouse->SetLongRangeMode(true));
        QVERIFY(!mouse->GetLongRangeMode(&mode));
        QCOMPARE(mode, 7);
        QVERIFY(!mouse->ReadFlash(kMouseFlashAll));
        QCOMPARE(mouse->GetBatteryStatus().level, 0);
        mouse->SetActivedStatus(true);
        mouse->RepairDongle();
        mouse->Write();
        mouse->LoadFlashDataFromJson(QJsonObject{{"MouseConfig", QJsonObject{{"reportRate", 1}}}});
        QCOMPARE(HIDUsbSim_CallCount(), calls);
        QVERIFY(mouse->repairThread == nullptr);
        QCOMPARE(LogCapture::Count("Null pointer detected!"), 2);
    }

    void operationsOfAnOpenMouse()
    {
        AddReceiver();
        HIDUsbSim_SetBattery(kReceiver, 64, 1);
        HIDUsbSim_SetVersions(kReceiver, 0x0207, 0x0113);
        auto mouse = Receiver();
        QVERIFY(mouse->OpenDevice());
        const BatteryStatus battery = mouse->GetBatteryStatus();
        QCOMPARE(battery.level, 64);
        QCOMPARE(battery.charging, 1);
        QCOMPARE(mouse->batteryStatus.level, 64);
        QCOMPARE(mouse->GetMouseVersion(), 0x0207);
        QCOMPARE(mouse->GetDeviceAttribute().VersionNumber, 0x0113);
        QVERIFY(mouse->SetLongRangeMode(true));
        unsigned char mode = 0;
        QVERIFY(mouse->GetLongRangeMode(&mode));
        QCOMPARE(mode, 1);
        QVERIFY(mouse->ClearSetting());
        HIDUsbSim_SetClearResult(kReceiver, 0);
        QVERIFY(!mouse->ClearSetting());
        QVERIFY(LogCapture::Contains("ClearSetting:0"));
        QVERIFY(LogCapture::Contains("GetMouseVersion:519"));
        QVERIFY(LogCapture::Contains("GetDeviceAttribute:deviceRev"));

        // A stored profile's device reader leaves the 20,000 fps switch and writes the block out.
        QTRY_VERIFY(mouse->readThread == nullptr);
        mouse->flashData->sensor_fps20KEnable = 1;
        mouse->LoadFlashDataFromJson(
            QJsonObject{{"MouseConfig", QJsonObject{{"reportRate", 2}, {"sensor_fps20KEnable", 0}}}});
        QCOMPARE(StoredBlock(kReceiver).reportRate, 2);
        QCOMPARE(StoredBlock(kReceiver).sensor_fps20KEnable, 1);
    }
};

QTEST_GUILESS_MAIN(TestMouseDevice)
#include "tst_mouse_device.moc"
