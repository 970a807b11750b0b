#include "DeviceConnecter/HidBackendHidapi.h"
#include "simhid/SimHidBackend.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <poll.h>
#include <sys/stat.h>

#include <thread>

using simhid::SimHidBackend;
using simhid::SimHidDevice;

namespace {

// Whether a wait descriptor polls readable now.
bool Ready(int fd)
{
    pollfd p{fd, POLLIN, 0};
    return ::poll(&p, 1, 0) == 1;
}

QByteArray Bytes(std::initializer_list<int> b)
{
    QByteArray out;
    for (int v : b)
        out.append(static_cast<char>(v));
    return out;
}

// A model answering each output report 0x01 <n> with the input report 0x02 <n+1>.
class EchoModel : public SimHidDevice {
public:
    EchoModel() : SimHidDevice(0x35DE, 0x0101) { AddInterface(0); }
    int OnOutputReport(int iface, const std::vector<uchar>& report) override
    {
        if (report[0] == 0x01)
            QueueInputReport(iface, {0x02, static_cast<uchar>(report[1] + 1)});
        return static_cast<int>(report.size());
    }
    bool OnGetFeatureReport(int, uchar reportId, std::vector<uchar>& answer) override
    {
        answer = {reportId, 0x42};
        return reportId == 0x09;
    }
};

} // namespace

Q_DECLARE_METATYPE(std::vector<int>)

class TestHidBackend : public QObject {
    Q_OBJECT

private slots:
    void reportDescriptor_data()
    {
        QTest::addColumn<QByteArray>("descriptor");
        QTest::addColumn<std::vector<int>>("collections"); // usage page, usage, output length per collection
        const QByteArray vendorOut63WithId = Bytes({0x06, 0x00, 0xFF, 0x09, 0x01, 0xA1, 0x01, 0x85, 0x01,
                                                    0x15, 0x00, 0x26, 0xFF, 0x00, 0x75, 0x08, 0x95, 0x3F,
                                                    0x09, 0x01, 0x81, 0x02, 0x09, 0x01, 0x91, 0x02, 0xC0});
        QTest::newRow("report id, 63 data bytes") << vendorOut63WithId << std::vector<int>{0xFF00, 1, 64};
        QTest::newRow("no report id, 64 data bytes")
            << Bytes({0x06, 0x00, 0xFF, 0x09, 0x01, 0xA1, 0x01, 0x75, 0x08, 0x95, 0x40, 0x09, 0x01, 0x91, 0x02, 0xC0})
            << std::vector<int>{0xFF00, 1, 65};
        QTest::newRow("two collections") << Bytes({0x05, 0x0C, 0x09, 0x01, 0xA1, 0x01, 0x85, 0x02, 0x75, 0x10, 0x95,
                                                   0x01, 0x81, 0x00, 0xC0, 0x06, 0x00, 0xFF, 0x09, 0x02, 0xA1, 0x01,
                                                   0x85, 0x03, 0x75, 0x08, 0x95, 0x1F, 0x91, 0x02, 0xC0})
                                         << std::vector<int>{0x0C, 1, 0, 0xFF00, 2, 32};
        QTest::newRow("nested collection counts once") << Bytes({0x05, 0x01, 0x09, 0x02, 0xA1, 0x01, 0x09, 0x01, 0xA1,
                                                                 0x00, 0x75, 0x01, 0x95, 0x08, 0x81, 0x02, 0xC0, 0xC0})
                                                       << std::vector<int>{0x01, 2, 0};
        QTest::newRow("largest of several output reports")
            << Bytes({0x06, 0x00, 0xFF, 0x09, 0x01, 0xA1, 0x01, 0x75, 0x08, 0x85, 0x04,
                      0x95, 0x08, 0x91, 0x02, 0x85, 0x05, 0x95, 0x14, 0x91, 0x02, 0xC0})
            << std::vector<int>{0xFF00, 1, 21};
        // Every unnested collection is a top-level one, whatever its type, so numbering does not shift.
        QTest::newRow("physical top-level collection keeps its number")
            << Bytes({0x05, 0x01, 0x09, 0x01, 0xA1, 0x00, 0x75, 0x08, 0x95, 0x02, 0x81, 0x02, 0xC0, 0x06,
                      0x00, 0xFF, 0x09, 0x02, 0xA1, 0x01, 0x75, 0x08, 0x95, 0x07, 0x91, 0x02, 0xC0})
            << std::vector<int>{0x01, 1, 0, 0xFF00, 2, 8};
        QTest::newRow("push and pop restore the global state")
            << Bytes({0x06, 0x00, 0xFF, 0x09, 0x01, 0xA1, 0x01, 0x75, 0x08, 0x95, 0x04, 0xA4,
                      0x75, 0x10, 0x95, 0x10, 0x85, 0x07, 0x81, 0x02, 0xB4, 0x91, 0x02, 0xC0})
            << std::vector<int>{0xFF00, 1, 5};
        QTest::newRow("four-byte usage carries its page")
            << Bytes({0x05, 0x01, 0x0B, 0x02, 0x00, 0x00, 0xFF, 0xA1, 0x01, 0x75, 0x08, 0x95, 0x03, 0x91, 0x02, 0xC0})
            << std::vector<int>{0xFF00, 2, 4};
        QTest::newRow("output between collections belongs to none")
            << Bytes({0x06, 0x00, 0xFF, 0x09, 0x01, 0xA1, 0x01, 0x75, 0x08, 0x95, 0x01, 0x81, 0x02, 0xC0,
                      0x95, 0x20, 0x91, 0x02, 0x09, 0x02, 0xA1, 0x01, 0x95, 0x01, 0x81, 0x02, 0xC0})
            << std::vector<int>{0xFF00, 1, 0, 0xFF00, 2, 0};
        QTest::newRow("largest report Windows can express")
            << Bytes({0x06, 0x00, 0xFF, 0x09, 0x01, 0xA1, 0x01, 0x75, 0x08, 0x96, 0xFE, 0xFF, 0x91, 0x02, 0xC0})
            << std::vector<int>{0xFF00, 1, 65535};
        QTest::newRow("one byte longer is refused")
            << Bytes({0x06, 0x00, 0xFF, 0x09, 0x01, 0xA1, 0x01, 0x75, 0x08, 0x96, 0xFF, 0xFF, 0x91, 0x02, 0xC0})
            << std::vector<int>{0xFF00, 1, 0};
        QTest::newRow("hostile size and count do not overflow")
            << Bytes({0x06, 0x00, 0xFF, 0x09, 0x01, 0xA1, 0x01, 0x77, 0xFF, 0xFF, 0xFF, 0xFF,
                      0x97, 0xFF, 0xFF, 0xFF, 0xFF, 0x91, 0x02, 0x91, 0x02, 0x91, 0x02, 0xC0})
            << std::vector<int>{0xFF00, 1, 0};
        QTest::newRow("huge size times count is refused")
            << Bytes({0x06, 0x00, 0xFF, 0x09, 0x01, 0xA1, 0x01, 0x77, 0x00, 0x00, 0x00, 0x80, 0x97,
                      0x00, 0x00, 0x00, 0x80, 0x91, 0x02, 0x75, 0x08, 0x95, 0x01, 0x91, 0x02, 0xC0})
            << std::vector<int>{0xFF00, 1, 0};
        QTest::newRow("truncated item") << Bytes({0x06, 0x00}) << std::vector<int>{};
        QTest::newRow("truncated long item") << Bytes({0xFE, 0x10}) << std::vector<int>{};
        QTest::newRow("empty") << QByteArray() << std::vector<int>{};
    }
    void reportDescriptor()
    {
        QFETCH(QByteArray, descriptor);
        QFETCH(std::vector<int>, collections);
        std::vector<int> got;
        for (const auto& c : HidBackendHidapi::ParseReportDescriptor(descriptor)) {
            got.push_back(c.usagePage);
            got.push_back(c.usage);
            got.push_back(c.outputReportLength);
        }
        QCOMPARE(got, collections);
    }

    void pathFragment_data()
    {
        QTest::addColumn<int>("mi");
        QTest::addColumn<int>("col");
        QTest::addColumn<QString>("fragment");
        QTest::newRow("interface") << 3 << -1 << "vid_35de&pid_0a01&mi_03";
        QTest::newRow("interface and collection") << 0 << 2 << "vid_35de&pid_0a01&mi_00&col02";
        QTest::newRow("single interface") << -1 << -1 << "vid_35de&pid_0a01";
    }
    void pathFragment()
    {
        QFETCH(int, mi);
        QFETCH(int, col);
        QFETCH(QString, fragment);
        QCOMPARE(HidBackendHidapi::PathFragment(0x35DE, 0x0A01, mi, col), fragment);
        int read = -2;
        QCOMPARE(HidBackendHidapi::DeviceNode("/dev/hidraw3#" + fragment, &read), QString("/dev/hidraw3"));
        QCOMPARE(read, col);
    }

    void deviceNode_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("node");
        QTest::addColumn<int>("col");
        QTest::newRow("no fragment") << "/dev/hidraw1"
                                     << "/dev/hidraw1" << -1;
        QTest::newRow("no collection") << "/dev/hidraw1#vid_35de&pid_0a01&mi_02"
                                       << "/dev/hidraw1" << -1;
        QTest::newRow("three digits") << "/dev/hidraw1#&col123"
                                      << "/dev/hidraw1" << 123;
        QTest::newRow("first with digits") << "/dev/hidraw1#&colx&col07&col09"
                                           << "/dev/hidraw1" << 7;
        QTest::newRow("digits end at a letter") << "/dev/hidraw1#&col4a"
                                                << "/dev/hidraw1" << 4;
        QTest::newRow("line end after it") << "/dev/hidraw1#&col05\n"
                                           << "/dev/hidraw1" << 5;
        QTest::newRow("no digits") << "/dev/hidraw1#&col"
                                   << "/dev/hidraw1" << -1;
        QTest::newRow("upper case") << "/dev/hidraw1#&COL02"
                                    << "/dev/hidraw1" << -1;
        QTest::newRow("arabic digits") << QString::fromUtf8("/dev/hidraw1#&col٣") << "/dev/hidraw1" << -1;
        QTest::newRow("before the fragment") << "/dev/&col02#mi_00"
                                             << "/dev/&col02" << -1;
    }
    void deviceNode()
    {
        QFETCH(QString, path);
        QFETCH(QString, node);
        QFETCH(int, col);
        int read = -2;
        QCOMPARE(HidBackendHidapi::DeviceNode(path, &read), node);
        QCOMPARE(read, col);
    }

    void outputReportPadding()
    {
        const std::vector<uchar> nine{1, 2, 3, 4, 5, 6, 7, 8, 9};
        std::vector<uchar> expected = nine;
        expected.resize(64, 0);
        QCOMPARE(HidBackendHidapi::PadOutputReport(nine.data(), nine.size(), 64), expected);
        const std::vector<uchar> long70(70, 0x11);
        QCOMPARE(HidBackendHidapi::PadOutputReport(long70.data(), long70.size(), 64), long70);
        QCOMPARE(HidBackendHidapi::PadOutputReport(nine.data(), nine.size(), 0), nine);
        // A length beyond what a report can be never pads.
        QCOMPARE(HidBackendHidapi::PadOutputReport(nine.data(), nine.size(), 0x7FFFFFFF), nine);
    }

    void hidapiOnThisMachine()
    {
        HidBackendHidapi backend;
        QCOMPARE(backend.Init(), 0);
        for (const HidInterfaceInfo& info : backend.Enumerate(0, 0))
            QVERIFY2(info.path.contains("#vid_"), qPrintable(info.path));
        QVERIFY(!backend.Open("/dev/hidraw-absent#vid_35de&pid_0101&mi_00"));
        QCOMPARE(backend.Exit(), 0);
    }

    void hidrawHandleIo()
    {
        // A FIFO opened for reading and writing hands back what is written to it, as a device
        // node answering each report would.
        QTemporaryDir dir;
        const QString node = dir.filePath("hidraw-fifo");
        QCOMPARE(mkfifo(QFile::encodeName(node).constData(), 0600), 0);
        HidBackendHidapi backend;
        auto handle = backend.Open(node + "#vid_35de&pid_0101&mi_00");
        QVERIFY(handle);
        QVERIFY(!Ready(handle->WaitDescriptor()));
        uchar buf[64] = {};
        QCOMPARE(handle->ReadTimeout(buf, sizeof(buf), 0), 0);
        const uchar report[3] = {0x00, 0x11, 0x22};
        QCOMPARE(handle->Write(report, sizeof(report)), 64); // padded to the default report length
        QVERIFY(Ready(handle->WaitDescriptor()));
        QCOMPARE(handle->ReadTimeout(buf, sizeof(buf), 1000), 64);
        QCOMPARE(buf[1], uchar(0x11));
        QCOMPARE(buf[2], uchar(0x22));
        QCOMPARE(buf[3], uchar(0x00));
        QVERIFY(!Ready(handle->WaitDescriptor()));
        QCOMPARE(handle->LastError(), QString("Success"));
        uchar feature[8] = {0x05};
        QCOMPARE(handle->GetFeatureReport(feature, sizeof(feature)), -1); // no HID node
        QVERIFY(handle->LastError() != "Success");
        QCOMPARE(handle->SendFeatureReport(feature, 0), -1);
    }

    void simulatedWaitDescriptorFollowsInput()
    {
        SimHidBackend backend;
        auto dev = std::make_shared<SimHidDevice>(0x35DE, 0x0101);
        dev->AddInterface(0);
        dev->AddInterface(1);
        backend.Plug(dev);
        dev->QueueInputReport(0, {0x01}); // waiting before the handle opens
        auto first = backend.Open(dev->Interface(0).path);
        auto second = backend.Open(dev->Interface(1).path);
        QVERIFY(first && second);
        QVERIFY(Ready(first->WaitDescriptor()));
        QVERIFY(!Ready(second->WaitDescriptor()));
        uchar buf[64];
        QCOMPARE(first->ReadTimeout(buf, sizeof(buf), 0), 1);
        QVERIFY(!Ready(first->WaitDescriptor()));
        dev->QueueInputReport(1, {0x02});
        dev->QueueInputReport(1, {0x03});
        QCOMPARE(second->ReadTimeout(buf, sizeof(buf), 0), 1);
        QVERIFY(Ready(second->WaitDescriptor())); // one more waits
        QCOMPARE(second->ReadTimeout(buf, sizeof(buf), 0), 1);
        QVERIFY(!Ready(second->WaitDescriptor()));
        backend.Unplug(dev); // gone: both wake, and their reads fail
        QVERIFY(Ready(first->WaitDescriptor()));
        QVERIFY(Ready(second->WaitDescriptor()));
        QCOMPARE(first->ReadTimeout(buf, sizeof(buf), 0), -1);
        backend.Plug(dev); // a handle of the earlier plug stays ready to fail
        QVERIFY(Ready(first->WaitDescriptor()));
        QCOMPARE(dev->ReadCalls(0), 2);
    }

    void simulatedUnplugFailsOpenHandles()
    {
        SimHidBackend backend;
        auto dev = std::make_shared<SimHidDevice>(0x35DE, 0x0101);
        dev->AddInterface(0);
        const QString path = dev->Interface(0).path;
        QCOMPARE(path.toLower(), path);
        QVERIFY(path.contains("vid_35de&pid_0101&mi_00"));
        QVERIFY(!backend.Open(path)); // not plugged
        backend.Plug(dev);
        auto handle = backend.Open(path);
        QVERIFY(handle);
        uchar buf[64] = {0, 1};
        QCOMPARE(handle->Write(buf, 2), 64);
        QCOMPARE(handle->ReadTimeout(buf, sizeof(buf), 5), 0);

        // A read waiting in another thread wakes up when the device goes.
        std::thread reader([&] {
            uchar b[64];
            QCOMPARE(handle->ReadTimeout(b, sizeof(b), 10000), -1);
        });
        QTest::qWait(20);
        QElapsedTimer t;
        t.start();
        backend.Unplug(dev);
        reader.join();
        QVERIFY(t.elapsed() < 5000);
        QCOMPARE(handle->Write(buf, 2), -1);
        QVERIFY(handle->LastError().contains("disconnected"));
        QVERIFY(backend.Enumerate(0x35DE, 0x0101).empty());

        backend.Plug(dev); // a handle of the earlier plug stays dead
        QCOMPARE(handle->Write(buf, 2), -1);
        QVERIFY(backend.Open(path));
        handle.reset();
        QCOMPARE(dev->OpenHandles(0), 0);
        QCOMPARE(dev->OpenCount(0), 2);
    }

    void simulatedModelAnswersReports()
    {
        SimHidBackend backend;
        auto model = std::make_shared<EchoModel>();
        backend.Plug(model);
        auto handle = backend.Open(model->Interface(0).path);
        QVERIFY(handle);
        const uchar ask[2] = {0x01, 0x10};
        QCOMPARE(handle->Write(ask, 2), 64);
        uchar buf[64] = {};
        QCOMPARE(handle->ReadTimeout(buf, sizeof(buf), 1000), 2);
        QCOMPARE(buf[0], uchar(0x02));
        QCOMPARE(buf[1], uchar(0x11));

        uchar feature[8] = {0x09};
        QCOMPARE(handle->GetFeatureReport(feature, sizeof(feature)), 2);
        QCOMPARE(feature[1], uchar(0x42));
        uchar other[8] = {0x0A};
        QCOMPARE(handle->GetFeatureReport(other, sizeof(other)), -1);

        model->FailWrites(2);
        QCOMPARE(handle->Write(ask, 2), -1);
        QCOMPARE(handle->Write(ask, 2), -1);
        QCOMPARE(handle->Write(ask, 2), 64);
        QCOMPARE(model->WrittenReports(0).size(), size_t(2));
    }
};

QTEST_GUILESS_MAIN(TestHidBackend)
#include "tst_hid_backend.moc"
