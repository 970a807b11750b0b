#include "DeviceConnecter/DeviceChangeMonitor.h"
#include "DeviceConnecter/HIDMgr.h"
#include "common/Logging.h"
#include "common/ProcessPaths.h"
#include "simhid/SimHidBackend.h"
#include "support/LogCapture.h"
#include "support/TestEnv.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QMetaType>
#include <QPointer>
#include <QTest>
#include <QThread>

#include <chrono>
#include <condition_variable>
#include <ctime>
#include <future>
#include <mutex>

using simhid::SimHidBackend;
using simhid::SimHidDevice;
using simhid::SimInterface;

namespace {

constexpr int kVid = 0x35DE;
constexpr int kPid = 0x0101;

// Records what reaches the user-interface thread through queued connections.
class Receiver : public QObject {
    Q_OBJECT
public:
    explicit Receiver(HIDMgr& mgr)
    {
        connect(&mgr, &HIDMgr::dataReceived, this, &Receiver::OnData, Qt::QueuedConnection);
        connect(&mgr, &HIDMgr::deviceOnlineChanged, this, &Receiver::OnOnline, Qt::QueuedConnection);
    }
    struct Report {
        HidDevID id;
        std::vector<uchar> data;
        QThread* thread;
    };
    std::vector<Report> reports;
    QStringList online; // "vid:pid:on"

private:
    void OnData(HidDevID id, std::vector<uchar> data)
    {
        reports.push_back({id, std::move(data), QThread::currentThread()});
        order << "report";
    }
    void OnOnline(int vid, int pid, bool on)
    {
        online << QString("%1:%2:%3").arg(vid, 0, 16).arg(pid, 0, 16).arg(on);
        order << online.back();
    }

public:
    QStringList order; // reports and presence changes as they arrived
};

struct Rig {
    std::shared_ptr<SimHidBackend> backend;
    std::unique_ptr<HIDMgr> mgr;
    explicit Rig(std::shared_ptr<SimHidBackend> b = std::make_shared<SimHidBackend>())
        : backend(std::move(b))
        , mgr(HIDMgr::CreateForTesting(backend))
    {
    }
};

std::shared_ptr<SimHidDevice> Device(int pid, std::initializer_list<int> interfaces)
{
    auto d = std::make_shared<SimHidDevice>(kVid, pid);
    for (int mi : interfaces)
        d->AddInterface(mi);
    return d;
}

// The sim interface that received the last write through `id`, -1 when none did.
int WrittenInterface(HIDMgr& mgr, HidDevID id, const SimHidDevice& dev)
{
    static uchar marker = 0x40;
    const uchar report[2] = {0x00, ++marker};
    if (mgr.Write(id, report, sizeof(report)) <= 0)
        return -1;
    for (int i = 0; i < dev.InterfaceCount(); ++i) {
        const auto w = dev.WrittenReports(i);
        if (!w.empty() && w.back()[1] == marker)
            return i;
    }
    return -1;
}

// Registers the main interface of the pair, plugs the device and opens it with a first check;
// -1 when the check saw no change.
HidDevID PlugAndOpen(Rig& rig, const std::shared_ptr<SimHidDevice>& dev, bool readEnabled)
{
    const HidDevID id = rig.mgr->RegisterHidInterface(kVid, kPid, readEnabled, "", "hid_for_device");
    rig.backend->Plug(dev);
    return rig.mgr->CheckDeviceChanges() ? id : -1;
}

double ProcessCpuMs()
{
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return ts.tv_sec * 1000.0 + ts.tv_nsec / 1e6;
}

// Calls a hook on the n-th presence pass of one pair.
class HookedBackend : public SimHidBackend {
public:
    std::function<void(int pass)> onPass;
    std::vector<HidInterfaceInfo> Enumerate(int vid, int pid) override
    {
        if (vid == kVid && onPass)
            onPass(++passes);
        return SimHidBackend::Enumerate(vid, pid);
    }
    int passes = 0;
};

QStringList g_debugOutput;
void CaptureDebug(QtMsgType, const QMessageLogContext&, const QString& msg) { g_debugOutput << msg; }

} // namespace

class TestHidMgr : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        testenv::InitPathsInSandbox();
        InitLogging();
        SetLogLevelEnabled(kLogInfo, true);
        LogCapture::Install();
        HIDMgr::SetPollIntervalMs(20);
    }

    void carriedTypesAreRegistered()
    {
        Rig rig;
        QVERIFY(QMetaType::fromName("std::vector<uchar>").isValid());
        QVERIFY(QMetaType::fromName("HidDevID").isValid());
    }

    void deviceAppearsAndVanishesOnce()
    {
        Rig rig;
        Receiver rx(*rig.mgr);
        auto dev = Device(kPid, {0});
        const HidDevID id = rig.mgr->RegisterHidInterface(kVid, kPid, true, "", "hid_for_device");
        QCOMPARE(id, 0);

        QVERIFY(!rig.mgr->CheckDeviceChanges()); // absent and offline: no change
        rig.backend->Plug(dev);
        QVERIFY(rig.mgr->CheckDeviceChanges());
        QVERIFY(rig.mgr->IsOpen(id));
        QVERIFY(!rig.mgr->CheckDeviceChanges());
        QVERIFY(rx.online.isEmpty()); // queued: nothing ran under the lock
        QTRY_COMPARE(rx.online, QStringList{"35de:101:1"});

        rig.backend->Unplug(dev);
        QVERIFY(rig.mgr->CheckDeviceChanges());
        QVERIFY(!rig.mgr->IsOpen(id));
        QCOMPARE(dev->OpenHandles(0), 0);
        QVERIFY(!rig.mgr->CheckDeviceChanges());
        QTRY_COMPARE(rx.online, (QStringList{"35de:101:1", "35de:101:0"}));
        QCoreApplication::sendPostedEvents(); // every announcement was made inside the checks above
        QCOMPARE(rx.online.size(), 2);
    }

    // Three interfaces; records ask for mi_03 and mi_00; mi_01 matches neither.
    void pathFeaturesPickInterfacesInAnyOrder_data()
    {
        QTest::addColumn<std::vector<int>>("order");
        QTest::addColumn<int>("strayOpens"); // mi_01 is opened (and closed) only before both are served
        QTest::newRow("0 1 3") << std::vector<int>{0, 1, 2} << 1;
        QTest::newRow("0 3 1") << std::vector<int>{0, 2, 1} << 0;
        QTest::newRow("1 0 3") << std::vector<int>{1, 0, 2} << 1;
        QTest::newRow("1 3 0") << std::vector<int>{1, 2, 0} << 1;
        QTest::newRow("3 0 1") << std::vector<int>{2, 0, 1} << 0;
        QTest::newRow("3 1 0") << std::vector<int>{2, 1, 0} << 1;
    }
    void pathFeaturesPickInterfacesInAnyOrder()
    {
        QFETCH(std::vector<int>, order);
        QFETCH(int, strayOpens);
        Rig rig;
        auto dev = Device(kPid, {0, 1, 3});
        dev->SetEnumerationOrder(order);
        const HidDevID led = rig.mgr->RegisterHidInterface(kVid, kPid, false, "mi_03", "hid_for_led");
        const HidDevID main = rig.mgr->RegisterHidInterface(kVid, kPid, true, "mi_00", "hid_for_device");
        rig.backend->Plug(dev);
        QVERIFY(rig.mgr->CheckDeviceChanges());

        QCOMPARE(WrittenInterface(*rig.mgr, main, *dev), 0);
        QCOMPARE(WrittenInterface(*rig.mgr, led, *dev), 2);
        QCOMPARE(dev->OpenCount(1), strayOpens);
        QCOMPARE(dev->OpenHandles(1), 0);
        QCOMPARE(dev->OpenHandles(0), 1);
        QCOMPARE(dev->OpenHandles(2), 1);
    }

    void productStringAndEmptyFeature_data()
    {
        QTest::addColumn<QStringList>("products"); // of mi_00, mi_01, mi_02 in enumeration order
        QTest::addColumn<int>("taken");            // interface an empty feature takes, -1 none
        QTest::newRow("first arvelo") << QStringList{"Other Co Mouse", "ARVELO Headset", "ARVELO LED"} << 1;
        QTest::newRow("lower case") << QStringList{"arvelo x", "ARVELO", "ARVELO"} << 0;
        QTest::newRow("inside a word") << QStringList{"myArVeLoPad", "ARVELO", "ARVELO"} << 0;
        QTest::newRow("near miss") << QStringList{"Arvel0", "ARVEL O", "arvelo"} << 2;
        QTest::newRow("none") << QStringList{"Other", "", "Avelo"} << -1;
    }
    void productStringAndEmptyFeature()
    {
        QFETCH(QStringList, products);
        QFETCH(int, taken);
        Rig rig;
        Receiver rx(*rig.mgr);
        auto dev = std::make_shared<SimHidDevice>(kVid, kPid);
        for (int i = 0; i < 3; ++i)
            dev->AddInterface(i, -1, products[i]);
        const HidDevID id = PlugAndOpen(rig, dev, true);
        QVERIFY(id >= 0);
        QCOMPARE(rig.mgr->IsOpen(id), taken >= 0);
        if (taken >= 0)
            QCOMPARE(WrittenInterface(*rig.mgr, id, *dev), taken);
        for (int i = 0; i < 3; ++i) {
            if (!products[i].toLower().contains("arvelo"))
                QCOMPARE(dev->OpenCount(i), 0);
        }
        QTRY_COMPARE(rx.online, QStringList{"35de:101:1"}); // present even with nothing opened
    }

    void openFailureLeavesPairOnline()
    {
        Rig rig;
        Receiver rx(*rig.mgr);
        auto dev = Device(kPid, {0});
        dev->SetOpenFails(0, true);
        const HidDevID id = rig.mgr->RegisterHidInterface(kVid, kPid, true, "mi_00", "hid_for_device");
        rig.backend->Plug(dev);
        LogCapture::Clear();
        QVERIFY(rig.mgr->CheckDeviceChanges());
        QVERIFY(!rig.mgr->IsOpen(id));
        const uchar report[2] = {0, 1};
        QCOMPARE(rig.mgr->Write(id, report, 2), 0);
        QVERIFY(LogCapture::Contains("HID open failed: " + dev->Interface(0).path));
        QTRY_COMPARE(rx.online, QStringList{"35de:101:1"});
    }

    void registration()
    {
        Rig rig;
        Receiver rx(*rig.mgr);
        const HidDevID a = rig.mgr->RegisterHidInterface(kVid, kPid, true, "mi_00", "hid_for_device");
        QCOMPARE(rig.mgr->RegisterHidInterface(kVid, kPid, false, "mi_00", "hid_for_led"), a);
        QCOMPARE(rig.mgr->GetHidName(a), QString("hid_for_device"));
        const HidDevID b = rig.mgr->RegisterHidInterface(kVid, kPid, false, "mi_03", "hid_for_led");
        const HidDevID c = rig.mgr->RegisterHidInterface(kVid, 0x0202, false, "mi_00", "hid_for_dockled");
        QCOMPARE(b, 1);
        QCOMPARE(c, 2);
        rig.mgr->RegisterVidPid(kVid, kPid);
        rig.mgr->RegisterVidPid(0, 5); // never checked

        auto dev = Device(kPid, {0, 3});
        rig.backend->Plug(dev);
        QVERIFY(rig.mgr->CheckDeviceChanges());
        QCOMPARE(rig.backend->EnumerateCalls(0, 5), 0);
        QTRY_COMPARE(rx.online, QStringList{"35de:101:1"}); // one watch entry for the pair

        // Registered while the pair is online: closed until it goes away and comes back.
        const HidDevID late = rig.mgr->RegisterHidInterface(kVid, kPid, true, "", "late");
        QVERIFY(!rig.mgr->CheckDeviceChanges());
        QVERIFY(!rig.mgr->IsOpen(late));
        rig.backend->Unplug(dev);
        QVERIFY(rig.mgr->CheckDeviceChanges());
        rig.backend->Plug(dev);
        QVERIFY(rig.mgr->CheckDeviceChanges());
        QVERIFY(rig.mgr->IsOpen(a));
        QVERIFY(rig.mgr->IsOpen(b));
        QVERIFY(!rig.mgr->IsOpen(late)); // both interfaces were taken by the earlier records
    }

    void invalidAndClosedIds_data()
    {
        QTest::addColumn<int>("id");
        QTest::addColumn<QString>("error");
        QTest::newRow("-1") << -1 << "Invalid HidDevID";
        QTest::newRow("beyond") << 2 << "Invalid HidDevID";
        QTest::newRow("closed") << 1 << "Hid device is null";
    }
    void invalidAndClosedIds()
    {
        QFETCH(int, id);
        QFETCH(QString, error);
        Rig rig;
        rig.mgr->RegisterHidInterface(kVid, kPid, true, "mi_00", "hid_for_device");
        rig.mgr->RegisterHidInterface(kVid, kPid, true, "mi_07", "hid_for_led");
        auto dev = Device(kPid, {0});
        rig.backend->Plug(dev);
        QVERIFY(rig.mgr->CheckDeviceChanges());
        LogCapture::Clear();
        uchar buf[8] = {1, 2, 3};
        QCOMPARE(rig.mgr->Write(id, buf, sizeof(buf)), 0);
        QCOMPARE(rig.mgr->SendFeatureReport(id, buf, sizeof(buf)), 0);
        QCOMPARE(rig.mgr->GetFeatureReport(id, buf, sizeof(buf)), 0);
        QVERIFY(!rig.mgr->IsOpen(id));
        QCOMPARE(rig.mgr->GetHidName(id), id == 1 ? QString("hid_for_led") : QString());
        QCOMPARE(rig.mgr->GetLastError(id), error);
        QVERIFY(LogCapture::Lines().isEmpty());
        QVERIFY(dev->WrittenReports(0).empty());
    }

    void writesAreLoggedWithTheirResult_data()
    {
        QTest::addColumn<int>("length");
        QTest::addColumn<bool>("fail");
        QTest::addColumn<int>("result");
        QTest::addColumn<QString>("count");
        QTest::newRow("short, padded to 64") << 9 << false << 64 << "09";
        QTest::newRow("full") << 64 << false << 64 << "64";
        QTest::newRow("longer than the report") << 100 << false << 100 << "100";
        QTest::newRow("failed") << 3 << true << -1 << "-1";
    }
    void writesAreLoggedWithTheirResult()
    {
        QFETCH(int, length);
        QFETCH(bool, fail);
        QFETCH(int, result);
        QFETCH(QString, count);
        Rig rig;
        auto dev = Device(kPid, {0});
        const HidDevID id = PlugAndOpen(rig, dev, true);
        QVERIFY(id >= 0);
        dev->FailWrites(fail ? 1 : 0);

        std::vector<uchar> report(static_cast<size_t>(length));
        for (int i = 0; i < length; ++i)
            report[static_cast<size_t>(i)] = static_cast<uchar>(i * 17);
        QStringList hex;
        for (uchar b : report)
            hex << QString::asprintf("%02X", b);
        LogCapture::Clear();
        QCOMPARE(rig.mgr->Write(id, report.data(), report.size()), result);
        const QStringList lines = LogCapture::Lines();
        QCOMPARE(lines.value(0), QString("HID write[%1]: %2").arg(count, hex.join(' ')));
        QCOMPARE(lines.size(), fail ? 2 : 1); // a failed write also closes the record for a recheck
        if (!fail) {
            std::vector<uchar> expected = report;
            expected.resize(std::max<size_t>(64, report.size()), 0);
            QCOMPARE(dev->WrittenReports(0).back(), expected);
        }
        QVERIFY(!rig.mgr->GetLastError(id).isEmpty());
    }

    // A device back on other interface paths before the poll saw it go (a USB reset): its old
    // handles are dead, so the records are reopened and the pair announced gone and back.
    void replugFasterThanPollReopens()
    {
        Rig rig;
        Receiver rx(*rig.mgr);
        auto before = Device(kPid, {0});
        auto after = std::make_shared<SimHidDevice>(kVid, kPid);
        SimInterface iface = before->Interface(0);
        iface.path = SimHidDevice::WindowsPath(kVid, kPid, 0, -1, 1);
        after->AddInterface(iface);
        const HidDevID id = rig.mgr->RegisterHidInterface(kVid, kPid, true, "mi_00", "hid_for_device");
        rig.backend->Plug(before);
        QVERIFY(rig.mgr->CheckDeviceChanges());
        rig.backend->Unplug(before);
        rig.backend->Plug(after);
        QVERIFY(rig.mgr->CheckDeviceChanges());
        QCOMPARE(WrittenInterface(*rig.mgr, id, *after), 0);
        QCOMPARE(before->OpenHandles(0), 0);
        QTRY_COMPARE(rx.online, QStringList({"35de:101:1", "35de:101:0", "35de:101:1"}));
        QVERIFY(!rig.mgr->CheckDeviceChanges());
    }

    // After a failed read or write the record is closed and its device checked again: back on
    // the same path it is reopened quietly, gone it is announced offline.
    void ioErrorClosesAndRechecks_data()
    {
        QTest::addColumn<bool>("byRead");
        QTest::addColumn<bool>("comesBack");
        QTest::newRow("write, same path again") << false << true;
        QTest::newRow("write, gone") << false << false;
        QTest::newRow("read, same path again") << true << true;
        QTest::newRow("read, gone") << true << false;
    }
    void ioErrorClosesAndRechecks()
    {
        QFETCH(bool, byRead);
        QFETCH(bool, comesBack);
        Rig rig;
        Receiver rx(*rig.mgr);
        auto dev = Device(kPid, {0});
        // Only the tested operation may meet the error: the read thread reads only in the read rows.
        const HidDevID id = PlugAndOpen(rig, dev, byRead);
        QVERIFY(id >= 0);
        QTRY_COMPARE(rx.online, QStringList{"35de:101:1"});
        rig.backend->Unplug(dev); // the poll does not run: only the I/O error can tell
        if (comesBack)
            rig.backend->Plug(dev);
        if (!byRead) {
            const uchar report[2] = {0, 1};
            QCOMPARE(rig.mgr->Write(id, report, sizeof(report)), -1);
        }
        if (comesBack) {
            QTRY_COMPARE(dev->OpenCount(0), 2);
            QTRY_VERIFY(rig.mgr->IsOpen(id));
            QCOMPARE(WrittenInterface(*rig.mgr, id, *dev), 0);
            if (byRead) {
                dev->QueueInputReport(0, {0x07, 0x01});
                QTRY_COMPARE(rx.reports.size(), size_t(1));
            }
            QCOMPARE(rx.online, QStringList{"35de:101:1"});
        } else {
            QTRY_COMPARE(rx.online, QStringList({"35de:101:1", "35de:101:0"}));
            QVERIFY(!rig.mgr->IsOpen(id));
        }
        QVERIFY(LogCapture::Contains("failed on hid_for_device"));
    }

    // A device whose every write fails is reopened a few times, then left closed until it is
    // plugged again, so that failing I/O does not turn into endless enumerations.
    void persistentFailureWaitsForReplug()
    {
        Rig rig;
        auto dev = Device(kPid, {0});
        const HidDevID id = PlugAndOpen(rig, dev, false);
        QVERIFY(id >= 0);
        dev->FailWrites(-1);
        const uchar report[2] = {0, 1};
        for (int i = 0; i < 3; ++i)
            QCOMPARE(rig.mgr->Write(id, report, sizeof(report)), -1);
        QCOMPARE(rig.mgr->Write(id, report, sizeof(report)), 0); // closed now
        QCoreApplication::sendPostedEvents();
        QVERIFY(!rig.mgr->IsOpen(id));
        QCOMPARE(dev->OpenCount(0), 3);
        QVERIFY(LogCapture::Contains("left closed until the device is plugged again"));

        dev->FailWrites(0);
        rig.backend->Unplug(dev);
        QVERIFY(rig.mgr->CheckDeviceChanges());
        rig.backend->Plug(dev);
        QVERIFY(rig.mgr->CheckDeviceChanges());
        QCOMPARE(WrittenInterface(*rig.mgr, id, *dev), 0);
    }

    // A directly connected receiver may register interfaces while the change is announced.
    void receiverRegistersDuringAnnouncement()
    {
        Rig rig;
        auto a = Device(kPid, {0});
        auto b = Device(0x0202, {0});
        rig.mgr->RegisterHidInterface(kVid, kPid, true, "", "a");
        rig.mgr->RegisterHidInterface(kVid, 0x0202, true, "", "b");
        int next = 0x0600;
        int calls = 0;
        connect(
            rig.mgr.get(), &HIDMgr::deviceOnlineChanged, this,
            [&](int, int, bool) {
                ++calls;
                for (int i = 0; i < 16; ++i)
                    rig.mgr->RegisterHidInterface(kVid, next++, true, "", "late");
            },
            Qt::DirectConnection);
        rig.backend->Plug(a);
        rig.backend->Plug(b);
        QVERIFY(rig.mgr->CheckDeviceChanges());
        QCOMPARE(calls, 2);
        QVERIFY(rig.mgr->IsOpen(0));
        QVERIFY(rig.mgr->IsOpen(1));
    }

    void reportArrivesWhole()
    {
        Rig rig;
        Receiver rx(*rig.mgr);
        auto dev = Device(kPid, {0, 1});
        rig.mgr->RegisterHidInterface(kVid, kPid, false, "mi_00", "hid_for_led");
        const HidDevID id = rig.mgr->RegisterHidInterface(kVid, kPid, true, "mi_01", "hid_for_device");
        rig.backend->Plug(dev);
        QVERIFY(rig.mgr->CheckDeviceChanges());
        LogCapture::Clear();

        const std::vector<uchar> report{0x01, 0x35, 0xDE, 0x10, 0x00, 0xFF, 0x7F, 0x80, 0x09};
        dev->QueueInputReport(1, report);
        dev->QueueInputReport(0, {0x55}); // not read-enabled: never read
        QTRY_COMPARE(rx.reports.size(), size_t(1));
        QCOMPARE(rx.reports[0].id, id);
        QCOMPARE(rx.reports[0].data, report);
        QCOMPARE(rx.reports[0].thread, QCoreApplication::instance()->thread());
        QTRY_VERIFY(LogCapture::Contains("HID  read[09]: 01 35 DE 10 00 FF 7F 80 09\n"));
        // A later report on the read interface arriving shows the read rounds went past the other.
        dev->QueueInputReport(1, {0x02});
        QTRY_COMPARE(rx.reports.size(), size_t(2));
        QCOMPARE(dev->PendingInputReports(0), size_t(1));
        QCOMPARE(rx.reports[1].data, std::vector<uchar>{0x02});
    }

    void readsTakeTurns()
    {
        Rig rig;
        Receiver rx(*rig.mgr);
        auto a = Device(kPid, {0});
        auto b = Device(0x0202, {0});
        const HidDevID ida = rig.mgr->RegisterHidInterface(kVid, kPid, true, "", "hid_for_device");
        rig.mgr->RegisterHidInterface(kVid, 0x0303, true, "", "absent");
        const HidDevID idb = rig.mgr->RegisterHidInterface(kVid, 0x0202, true, "", "hid_for_device");
        rig.backend->Plug(a);
        rig.backend->Plug(b);
        QVERIFY(rig.mgr->CheckDeviceChanges());
        for (uchar i = 0; i < 3; ++i) {
            a->QueueInputReport(0, {0xA0, i});
            b->QueueInputReport(0, {0xB0, i});
        }
        QTRY_COMPARE(rx.reports.size(), size_t(6));
        QStringList seen;
        for (const auto& r : rx.reports)
            seen << QString("%1:%2").arg(r.id).arg(r.data[1]);
        seen.sort();
        QCOMPARE(seen, QStringList({QString("%1:0").arg(ida), QString("%1:1").arg(ida), QString("%1:2").arg(ida),
                                    QString("%1:0").arg(idb), QString("%1:1").arg(idb), QString("%1:2").arg(idb)}));
    }

    void readThreadWaitsForReports()
    {
        // Each read of an open interface finds a report: the thread sleeps until one arrives
        // instead of reading on a time-out, and wakes when the device goes.
        Rig rig;
        Receiver rx(*rig.mgr);
        auto dev = Device(kPid, {0});
        const HidDevID id = PlugAndOpen(rig, dev, true);
        QVERIFY(id >= 0);
        for (uchar i = 0; i < 3; ++i) {
            dev->QueueInputReport(0, {0x01, i});
            QTRY_COMPARE(rx.reports.size(), size_t(i) + 1);
        }
        QTest::qWait(150); // reads on a time-out would have come every 50 ms
        QCOMPARE(dev->ReadCalls(0), 3);
        rig.backend->Unplug(dev);
        QTRY_VERIFY(!rig.mgr->IsOpen(id));
        QTRY_COMPARE(rx.online, (QStringList{"35de:101:1", "35de:101:0"})); // the failed read's check
    }

    // A report read just before the device went reaches the receivers before the offline notice,
    // however long the read thread takes to hand it over (a loaded machine, a slow receiver).
    void reportReadBeforeUnplugComesFirst()
    {
        std::mutex mutex;
        std::condition_variable checkDone;
        bool checked = false;
        Rig rig;
        // Connected first, directly: runs on the read thread before the queued receivers are handed
        // the report, and holds the handover until the unplug was checked, or as long as the
        // manager waits for it.
        connect(
            rig.mgr.get(), &HIDMgr::dataReceived, rig.mgr.get(),
            [&](HidDevID, const std::vector<uchar>&) {
                std::unique_lock<std::mutex> lock(mutex);
                checkDone.wait_for(lock, std::chrono::milliseconds(200), [&] { return checked; });
            },
            Qt::DirectConnection);
        Receiver rx(*rig.mgr);
        auto dev = Device(kPid, {0});
        const HidDevID id = PlugAndOpen(rig, dev, true);
        QVERIFY(id >= 0);
        dev->QueueInputReport(0, {0x01, 0x02});
        QVERIFY(QTest::qWaitFor([&] { return dev->PendingInputReports(0) == 0; }, 10000)); // taken
        rig.backend->Unplug(dev);
        QVERIFY(rig.mgr->CheckDeviceChanges());
        {
            std::lock_guard<std::mutex> guard(mutex);
            checked = true;
        }
        checkDone.notify_all();
        QTRY_COMPARE(rx.order, (QStringList{"35de:101:1", "report", "35de:101:0"}));
        QVERIFY(!rig.mgr->IsOpen(id));
    }

    void readSteps()
    {
        Rig rig;
        QVERIFY(rig.mgr->TryReadNextDevice()); // nothing registered: pause
        const HidDevID id = rig.mgr->RegisterHidInterface(kVid, kPid, true, "", "hid_for_device");
        for (int i = 0; i < 5; ++i) {
            QVERIFY(!rig.mgr->TryReadNextDevice()); // closed: no pause
            QCOMPARE(rig.mgr->ReadIndex(), 0);
        }
        auto dev = Device(kPid, {0});
        rig.backend->Plug(dev);
        QVERIFY(rig.mgr->CheckDeviceChanges());
        QVERIFY(rig.mgr->IsOpen(id));
        QVERIFY(rig.mgr->TryReadNextDevice()); // a time-out still counts as a read
        QCOMPARE(rig.mgr->ReadIndex(), 0);
    }

    void idleReadThreadDoesNotSpin()
    {
        Rig rig;
        for (int i = 0; i < 8; ++i)
            rig.mgr->RegisterHidInterface(kVid, 0x0400 + i, true, "", "absent");
        QTest::qWait(50);
        QElapsedTimer wall;
        const double cpu0 = ProcessCpuMs();
        wall.start();
        QTest::qWait(500);
        const double cpu = ProcessCpuMs() - cpu0;
        QVERIFY2(cpu < 0.25 * wall.elapsed(), qPrintable(QString("%1 ms CPU in %2 ms").arg(cpu).arg(wall.elapsed())));
    }

    void writersGetTheLockWhileReading()
    {
        Rig rig;
        auto dev = Device(kPid, {0});
        const HidDevID id = rig.mgr->RegisterHidInterface(kVid, kPid, true, "", "hid_for_device");
        for (int i = 0; i < 7; ++i)
            rig.mgr->RegisterHidInterface(kVid, 0x0500 + i, true, "", "absent");
        rig.backend->Plug(dev);
        QVERIFY(rig.mgr->CheckDeviceChanges());
        const uchar report[2] = {0, 1};
        QElapsedTimer t;
        t.start();
        for (int i = 0; i < 20; ++i)
            QCOMPARE(rig.mgr->Write(id, report, 2), 64);
        QVERIFY2(t.elapsed() < 10000, qPrintable(QString::number(t.elapsed())));
    }

    void featureReports()
    {
        Rig rig;
        auto dev = Device(kPid, {0});
        const HidDevID id = rig.mgr->RegisterHidInterface(kVid, kPid, false, "", "hid_for_led");
        rig.backend->Plug(dev);
        QVERIFY(rig.mgr->CheckDeviceChanges());
        dev->SetFeatureAnswer(0, 0x06, {0x06, 0xAA, 0xBB});

        g_debugOutput.clear();
        g_debugMode = true;
        const QtMessageHandler previous = qInstallMessageHandler(CaptureDebug);
        const uchar send[3] = {0x05, 0x01, 0x02};
        const int sent = rig.mgr->SendFeatureReport(id, send, sizeof(send));
        uchar get[8] = {0x06};
        const int got = rig.mgr->GetFeatureReport(id, get, sizeof(get));
        uchar missing[4] = {0x07};
        const int none = rig.mgr->GetFeatureReport(id, missing, sizeof(missing));
        qInstallMessageHandler(previous);
        g_debugMode = false;

        QCOMPARE(sent, 3);
        QCOMPARE(dev->SentFeatureReports(0), (std::vector<std::vector<uchar>>{{0x05, 0x01, 0x02}}));
        QCOMPARE(got, 3);
        QCOMPARE(get[1], uchar(0xAA));
        QCOMPARE(get[2], uchar(0xBB));
        QCOMPARE(none, -1);
        QCOMPARE(g_debugOutput, (QStringList{"HID send feature report: 05 01 02", "HID return:              3", "",
                                             "HID get feature report:  06 AA BB", ""}));

        g_debugOutput.clear();
        qInstallMessageHandler(CaptureDebug);
        rig.mgr->SendFeatureReport(id, send, sizeof(send)); // not in debug mode: silent
        qInstallMessageHandler(previous);
        QVERIFY(g_debugOutput.isEmpty());
    }

    void listsEveryPresentInterface()
    {
        Rig rig;
        auto a = Device(kPid, {0, 3});
        auto b = std::make_shared<SimHidDevice>(0x046D, 0xC077);
        b->AddInterface(-1, -1, "Other Mouse");
        rig.backend->Plug(a);
        rig.backend->Plug(b);
        QCOMPARE(rig.mgr->ListHidDevicePaths(),
                 a->Interface(0).path + "\n" + a->Interface(1).path + "\n" + b->Interface(0).path + "\n");
    }

    void countdownRunsFivePasses()
    {
        Rig rig;
        rig.mgr->RegisterVidPid(kVid, kPid);
        rig.mgr->ScheduleDeviceCheck();
        QCOMPARE(rig.mgr->PollCountdown(), 5);
        QVERIFY(rig.mgr->IsPolling());
        QTRY_VERIFY_WITH_TIMEOUT(!rig.mgr->IsPolling(), 10000);
        QCOMPARE(rig.backend->EnumerateCalls(kVid, kPid), 5);
        QCOMPARE(rig.mgr->PollCountdown(), 0);
        QTest::qWait(10 * HIDMgr::PollIntervalMs());
        QCOMPARE(rig.backend->EnumerateCalls(kVid, kPid), 5);

        rig.mgr->ScheduleDeviceCheck(); // the next notification starts over
        QTRY_VERIFY_WITH_TIMEOUT(!rig.mgr->IsPolling(), 10000);
        QCOMPARE(rig.backend->EnumerateCalls(kVid, kPid), 10);
    }

    void countdownStopsAtFirstChange()
    {
        auto backend = std::make_shared<HookedBackend>();
        auto dev = Device(kPid, {0});
        backend->onPass = [&](int pass) {
            if (pass == 3)
                backend->Plug(dev);
        };
        Rig rig(backend);
        Receiver rx(*rig.mgr);
        rig.mgr->RegisterHidInterface(kVid, kPid, true, "", "hid_for_device");
        rig.mgr->ScheduleDeviceCheck();
        QTRY_VERIFY_WITH_TIMEOUT(!rig.mgr->IsPolling(), 10000);
        QCOMPARE(backend->passes, 3);
        QCOMPARE(rig.mgr->PollCountdown(), 0);
        QTRY_COMPARE(rx.online, QStringList{"35de:101:1"});
        QTest::qWait(10 * HIDMgr::PollIntervalMs());
        QCOMPARE(backend->passes, 3);
    }

    void notificationDuringPollingRestartsCountdown()
    {
        auto backend = std::make_shared<HookedBackend>();
        Rig rig(backend);
        HIDMgr* mgr = rig.mgr.get();
        backend->onPass = [&](int pass) {
            if (pass == 2)
                QMetaObject::invokeMethod(mgr, &HIDMgr::ScheduleDeviceCheck, Qt::QueuedConnection);
        };
        rig.mgr->RegisterVidPid(kVid, kPid);
        rig.mgr->ScheduleDeviceCheck();
        QTRY_VERIFY_WITH_TIMEOUT(!rig.mgr->IsPolling(), 10000);
        QCOMPARE(backend->passes, 7);
    }

    void changeSourceSchedulesCheck()
    {
        Rig rig;
        FakeDeviceChangeSource source;
        source.ForwardTo(*rig.mgr);
        source.Notify(); // not started
        QVERIFY(!rig.mgr->IsPolling());
        QVERIFY(source.Start());
        source.Notify();
        QVERIFY(rig.mgr->IsPolling());
        QCOMPARE(rig.mgr->PollCountdown(), 5);

        DeviceChangeMonitor udevMonitor; // may be unavailable in a container; must not fail hard
        const bool started = udevMonitor.Start();
        QCOMPARE(udevMonitor.IsRunning(), started);
        udevMonitor.Stop();
        udevMonitor.Stop();
        QVERIFY(!udevMonitor.IsRunning());
    }

    void shutdownOrder()
    {
        Rig rig;
        Receiver rx(*rig.mgr);
        auto dev = Device(kPid, {0});
        const HidDevID id = PlugAndOpen(rig, dev, true);
        QVERIFY(id >= 0);
        rig.mgr->ScheduleDeviceCheck();

        rig.mgr->Shutdown();
        QCOMPARE(dev->OpenHandles(0), 0);
        QVERIFY(!rig.mgr->IsOpen(id));
        QVERIFY(!rig.mgr->IsPolling());
        QCOMPARE(rig.backend->ExitCalls(), 0); // the library is released by its owner, later
        dev->QueueInputReport(0, {1, 2});
        QTest::qWait(100);
        QVERIFY(rx.reports.empty()); // the read thread has ended
        rig.mgr->Shutdown();
        rig.mgr->ScheduleDeviceCheck();
        QVERIFY(!rig.mgr->CheckDeviceChanges());

        rig.mgr->ExitHidLibrary();
        QCOMPARE(rig.backend->ExitCalls(), 1);
        rig.mgr.reset(); // destructor: harmless a second time
        QCOMPARE(rig.backend->ExitCalls(), 2);
        QCOMPARE(rig.backend->InitCalls(), 1);
    }

    void processWideInstance()
    {
        auto backend = std::make_shared<SimHidBackend>();
        QVERIFY(HIDMgr::SetBackendForTesting(backend));
        auto other = std::async(std::launch::async, [] { return &HIDMgr::Instance(); });
        HIDMgr* here = &HIDMgr::Instance();
        QCOMPARE(other.get(), here);
        QCOMPARE(here->thread(), QCoreApplication::instance()->thread());
        QVERIFY(!HIDMgr::SetBackendForTesting(std::make_shared<SimHidBackend>()));
        QCOMPARE(backend->InitCalls(), 1);

        auto dev = Device(kPid, {0});
        backend->Plug(dev);
        const HidDevID id = here->RegisterHidInterface(kVid, kPid, true, "", "hid_for_device");
        QVERIFY(here->CheckDeviceChanges());
        QVERIFY(here->IsOpen(id));
        here->Shutdown();
        here->ExitHidLibrary();
    }
};

QTEST_GUILESS_MAIN(TestHidMgr)
#include "tst_hid_mgr.moc"
