// HID interface enumeration over a fake sysfs tree, the C interface's list and string exports,
// and opening the listed paths.
#include "HidEnumeration.h"
#include "RadiolinkTestSupport.h"
#include "Utf.h"
#include "radiolink.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

using namespace radiolink;

namespace {

const char* kSuffix = "#{4d1e55b2-f16f-11cf-88cb-001111000030}";

// A sysfs tree with /class/hidraw/hidrawN/device links into /devices, and the /dev nodes.
class FakeSysfs {
public:
    FakeSysfs()
    {
        QDir(m_dir.path()).mkpath("sys/class/hidraw");
        QDir(m_dir.path()).mkpath("dev");
    }
    HidSystemRoots Roots() const { return {Path("sys"), Path("dev")}; }

    // mi < 0: no USB interface above the HID device. name empty: no product string.
    void Add(int node, unsigned bus, unsigned vid, unsigned pid, int mi, const QByteArray& name, bool withId = true)
    {
        const QString parent = mi >= 0 ? QString("sys/devices/usb1/1-%1/1-%1:1.%2").arg(node).arg(mi)
                                       : QString("sys/devices/virtual/misc/uhid%1").arg(node);
        const QString device = parent
                               + QString("/%1:%2:%3.%4")
                                     .arg(bus, 4, 16, QChar('0'))
                                     .arg(vid, 4, 16, QChar('0'))
                                     .arg(pid, 4, 16, QChar('0'))
                                     .arg(node, 4, 16, QChar('0'))
                                     .toUpper();
        QDir(m_dir.path()).mkpath(device);
        if (mi >= 0)
            Write(parent + "/bInterfaceNumber", QByteArray::number(mi, 16).rightJustified(2, '0') + "\n");
        QByteArray uevent = "DRIVER=hid-generic\n";
        if (withId)
            uevent += QString::asprintf("HID_ID=%04X:%08X:%08X\n", bus, vid, pid).toLatin1();
        uevent += "HID_NAME=" + name + "\nHID_PHYS=usb-0000:00:14.0-1/input0\n";
        Write(device + "/uevent", uevent);
        Write(device + "/report_descriptor", QByteArray::fromHex("0600ff0901a10109011500"));
        const QString node_dir = QString("sys/class/hidraw/hidraw%1").arg(node);
        QDir(m_dir.path()).mkpath(node_dir);
        QFile::link(Path(device).c_str(), Path(node_dir + "/device").c_str());
        Write(QString("dev/hidraw%1").arg(node), {});
    }
    // The node as a FIFO: what is written to it is read back, as a loop-back device would.
    void MakeNodeAFifo(int node)
    {
        const std::string path = Path(QString("dev/hidraw%1").arg(node));
        QFile::remove(QString::fromStdString(path));
        QCOMPARE(::mkfifo(path.c_str(), 0600), 0);
    }
    std::string NodePath(int node) const { return Path(QString("dev/hidraw%1").arg(node)); }
    void Remove(int node)
    {
        QDir(QString::fromStdString(Path(QString("sys/class/hidraw/hidraw%1").arg(node)))).removeRecursively();
    }

private:
    std::string Path(const QString& rel) const { return (m_dir.path() + "/" + rel).toStdString(); }
    void Write(const QString& rel, const QByteArray& bytes)
    {
        QFile f(QString::fromStdString(Path(rel)));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    QTemporaryDir m_dir;
};

struct RootsGuard {
    explicit RootsGuard(const HidSystemRoots& roots) : saved(CurrentHidRoots()) { SetHidRoots(roots); }
    ~RootsGuard() { SetHidRoots(saved); }
    HidSystemRoots saved;
};

void StandardTree(FakeSysfs& fs)
{
    fs.Add(10, 0x05, 0x046D, 0xB33A, -1, ""); // no name: the description
    fs.Add(3, 0x03, 0x35DE, 0x5A01, 2, "ARVELO Receiver");
    fs.Add(1, 0x03, 0x35DE, 0x0101, 0, "Headset \xC3\xA4 \xFF"); // "ä" and one invalid byte
    fs.Add(2, 0x03, 0x1234, 0x5678, 1, "no ids", false);         // skipped: no address to find it by
}

} // namespace

class TestRadiolinkEnumeration : public QObject {
    Q_OBJECT
private slots:
    void entriesOfTheFakeTree()
    {
        FakeSysfs fs;
        StandardTree(fs);
        const auto list = EnumerateHidInterfaces(fs.Roots());
        QCOMPARE(list.size(), size_t(3));
        QCOMPARE(list[0].hardwareId, std::string("HID\\VID_35DE&PID_0101&MI_00"));
        QCOMPARE(list[0].name, std::string("Headset \xC3\xA4 \xEF\xBF\xBD"));
        QCOMPARE(list[1].hardwareId, std::string("HID\\VID_35DE&PID_5A01&MI_02"));
        QCOMPARE(list[1].devicePath, std::string("\\\\?\\hid#vid_35de&pid_5a01&mi_02#hidraw3") + kSuffix);
        QCOMPARE(list[1].name, std::string("ARVELO Receiver"));
        QCOMPARE(list[2].hardwareId, std::string("HID\\VID_046D&PID_B33A"));
        QCOMPARE(list[2].devicePath, std::string("\\\\?\\hid#vid_046d&pid_b33a#hidraw10") + kSuffix);
        QCOMPARE(list[2].name, std::string("Bluetooth HID Device"));
    }

    void overlongNameFallsBackToTheDescription()
    {
        FakeSysfs fs;
        fs.Add(0, 0x03, 0x35DE, 0x0001, 0, QByteArray(64, 'x'));
        fs.Add(1, 0x03, 0x35DE, 0x0002, 0, QByteArray(63, 'y'));
        const auto list = EnumerateHidInterfaces(fs.Roots());
        QCOMPARE(list.size(), size_t(2));
        QCOMPARE(list[0].name, std::string("USB Input Device"));
        QCOMPARE(list[1].name, std::string(63, 'y'));
    }

    void exportsCountThenFillInTheSameOrder()
    {
        FakeSysfs fs;
        StandardTree(fs);
        RootsGuard guard(fs.Roots());
        const int count = iterAllHidDevice(nullptr);
        QCOMPARE(count, 3);
        std::vector<HidDeviceEntry> entries(size_t(count) + 1, HidDeviceEntry{nullptr, nullptr, nullptr});
        QCOMPARE(iterAllHidDevice(entries.data()), count);
        const auto list = EnumerateHidInterfaces(fs.Roots());
        for (int k = 0; k < count; ++k) {
            QCOMPARE(std::string(entries[size_t(k)].hardwareId), list[size_t(k)].hardwareId);
            QCOMPARE(std::string(entries[size_t(k)].devicePath), list[size_t(k)].devicePath);
            QCOMPARE(std::string(entries[size_t(k)].name), list[size_t(k)].name);
        }
        QVERIFY(!entries[3].hardwareId); // nothing written beyond the count
        // Only the first two are freed (ASan would report a use after free of the third below).
        DestroyDeviceInfo(entries.data(), 2);
        QCOMPARE(std::string(entries[2].name), list[2].name);
        DestroyDeviceInfo(entries.data() + 2, 1);
        DestroyDeviceInfo(entries.data(), 0);
    }

    // An interface that appears between the two calls cannot overrun the caller's array.
    void fillingCallKeepsToTheCountedNumber()
    {
        FakeSysfs fs;
        StandardTree(fs);
        RootsGuard guard(fs.Roots());
        const int count = iterAllHidDevice(nullptr);
        fs.Add(0, 0x03, 0x35DE, 0x7777, 0, "Late");
        std::vector<HidDeviceEntry> entries(size_t(count) + 1, HidDeviceEntry{nullptr, nullptr, nullptr});
        QCOMPARE(iterAllHidDevice(entries.data()), count);
        QVERIFY(!entries[size_t(count)].hardwareId);
        DestroyDeviceInfo(entries.data(), count);
    }

    void noInterfacesGivesZero()
    {
        FakeSysfs fs;
        RootsGuard guard(fs.Roots());
        QCOMPARE(iterAllHidDevice(nullptr), 0);
        HidDeviceEntry one{nullptr, nullptr, nullptr};
        QCOMPARE(iterAllHidDevice(&one), 0);
        QVERIFY(!one.name);
        RootsGuard missing(HidSystemRoots{"/nonexistent-sysfs", "/nonexistent-dev"});
        QCOMPARE(iterAllHidDevice(nullptr), 0);
    }

    void listedPathsOpen()
    {
        FakeSysfs fs;
        StandardTree(fs);
        RootsGuard guard(fs.Roots());
        for (const auto& info : EnumerateHidInterfaces(fs.Roots())) {
            QVERIFY(OpenHidrawTransport(fs.Roots(), info.devicePath));
            void* handle = CreateExecutorHandle(info.devicePath.c_str());
            QVERIFY2(handle, info.devicePath.c_str());
            DestroyExecutorHandle(handle);
        }
        DestroyExecutorHandle(nullptr);
    }

    // Through a real file descriptor: the report id that the node leaves out is put back, and
    // closing the handle ends a blocked read at once.
    void hidrawNodeCarriesFrames()
    {
        FakeSysfs fs;
        StandardTree(fs);
        fs.MakeNodeAFifo(3);
        const std::string path = std::string("\\\\?\\hid#vid_35de&pid_5a01&mi_02#hidraw3") + kSuffix;
        auto ex = Executor::Create(OpenHidrawTransport(fs.Roots(), path), rltest::ShortTiming());
        QVERIFY(ex);

        // An unnumbered input report as the node delivers it: 64 data bytes, no report id.
        Bytes data = simreceiver::SimReceiver::BuildFrame(1, 1, {0x11, 0x22});
        data.resize(64, 0);
        const int writer = ::open(fs.NodePath(3).c_str(), O_WRONLY | O_NONBLOCK);
        QVERIFY(writer >= 0);
        QCOMPARE(::write(writer, data.data(), data.size()), ssize_t(64));
        ::close(writer);

        std::shared_ptr<ReadDataPackage> in, loop;
        int written = -1;
        auto task = [](Executor& e, std::shared_ptr<ReadDataPackage>* a, std::shared_ptr<ReadDataPackage>* b,
                       int* w) -> Task {
            *a = co_await PackageAwaiter(e, 1, 2000);
            const Bytes payload = {0x33};
            *w = co_await WriteAwaiter(e, BuildTransportFrame(2, 0, payload.data(), payload.size()));
            // The FIFO hands the written report back: report id 0, the frame, padding.
            *b = co_await PackageAwaiter(e, 2, 2000);
            co_return true;
        };
        ex->AddTask(task(*ex, &in, &loop, &written));
        ex->RunAllTasks();
        QVERIFY(in);
        QCOMPARE(in->payload, (Bytes{0x11, 0x22}));
        QCOMPARE(written, int(WriteDone));
        QVERIFY(loop);
        QCOMPARE(loop->payload, Bytes{0x33});

        const auto start = std::chrono::steady_clock::now();
        ex.reset();
        QVERIFY(rltest::MsSince(start) < 300);
    }

    void pathsThatDoNotOpen_data()
    {
        QTest::addColumn<QString>("path");
        QTest::newRow("no such node") << QString("\\\\?\\hid#vid_35de&pid_5a01&mi_02#hidraw7") + kSuffix;
        QTest::newRow("node now another device") << QString("\\\\?\\hid#vid_35de&pid_9999&mi_02#hidraw3") + kSuffix;
        QTest::newRow("device node itself") << QString("/dev/hidraw3");
        QTest::newRow("other class") << QString(
            "\\\\?\\hid#vid_35de&pid_5a01&mi_02#hidraw3#{00000000-0000-0000-0000-000000000000}");
        QTest::newRow("node without ids") << QString("\\\\?\\hid#vid_1234&pid_5678&mi_01#hidraw2") + kSuffix;
        QTest::newRow("empty") << QString();
    }
    void pathsThatDoNotOpen()
    {
        QFETCH(QString, path);
        FakeSysfs fs;
        StandardTree(fs);
        RootsGuard guard(fs.Roots());
        QVERIFY(!CreateExecutorHandle(path.toStdString().c_str()));
    }

    void upperCasePathStillOpens()
    {
        FakeSysfs fs;
        StandardTree(fs);
        RootsGuard guard(fs.Roots());
        const std::string path = std::string("\\\\?\\HID#VID_35DE&PID_5A01&MI_02#HIDRAW3") + kSuffix;
        void* handle = CreateExecutorHandle(path.c_str());
        QVERIFY(handle);
        DestroyExecutorHandle(handle);
    }

    // The C interface opens whatever the transport opener serves: here the simulated receiver.
    void simulatedReceiverBehindTheCInterface()
    {
        simreceiver::SimReceiver sim(rltest::TestAuth());
        sim.AttachAsOpener();
        void* handle = CreateExecutorHandle(simreceiver::SimReceiver::kPath);
        QVERIFY(handle);
        runAllTask(handle); // nothing queued: returns at once
        auto* ex = static_cast<Executor*>(handle);
        QCOMPARE(ex->Timing().replyTimeoutMs, DefaultTiming().replyTimeoutMs);
        DestroyExecutorHandle(handle);
        QVERIFY(
            !CreateExecutorHandle("\\\\?\\hid#vid_35de&pid_5a01&mi_02#other#{4d1e55b2-f16f-11cf-88cb-001111000030}"));
        QVERIFY(!CreateExecutorHandle(nullptr));
        simreceiver::SimReceiver::DetachOpener();
        runAllTask(nullptr);
    }

    void utf16Strings_data()
    {
        QTest::addColumn<QByteArray>("utf8");
        QTest::addColumn<QString>("expected");
        QTest::newRow("empty") << QByteArray("") << QString();
        QTest::newRow("ascii") << QByteArray("Receiver") << QString("Receiver");
        QTest::newRow("a umlaut") << QByteArray("\xC3\xA4") << QString(QChar(0x00E4));
        QTest::newRow("outside the BMP") << QByteArray("\xF0\x9F\x8E\xA7") << QString::fromUtf8("\xF0\x9F\x8E\xA7");
        QTest::newRow("invalid byte") << QByteArray("a\xFF"
                                                    "b")
                                      << QString("a") + QChar(0xFFFD) + "b";
        QTest::newRow("cut sequence") << QByteArray("\xE2\x82") << QString(QChar(0xFFFD)) + QChar(0xFFFD);
    }
    void utf16Strings()
    {
        QFETCH(QByteArray, utf8);
        QFETCH(QString, expected);
        char16_t* text = getUtf16(utf8.constData());
        QVERIFY(text);
        size_t n = 0;
        while (text[n])
            ++n;
        QCOMPARE(QString::fromUtf16(text, qsizetype(n)), expected);
        FreeString(text);
        // And back.
        const std::u16string wide = Utf8ToUtf16(utf8.toStdString());
        QCOMPARE(QString::fromStdString(Utf16ToUtf8(wide.data(), wide.size())), expected);
    }
};

QTEST_GUILESS_MAIN(TestRadiolinkEnumeration)
#include "tst_radiolink_enumeration.moc"
