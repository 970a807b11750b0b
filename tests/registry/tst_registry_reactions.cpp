// What the registry starts when a device connects or its resource package changes: resource
// downloads queued and withdrawn, automatic driver checks. Simulated HID devices, the maker-server
// stand-in on loopback, the real 7-Zip, and a recording process runner in place of the driver store.
#include "DeviceConnecter/DeviceConnecter.h"
#include "DeviceConnecter/HIDMgr.h"
#include "app/BoxNotifier.h"
#include "common/ProcessPaths.h"
#include "platform/ProcessRunner.h"
#include "platform/SystemInfo.h"
#include "platform/SystemTools.h"
#include "registry/DeviceMgr.h"
#include "registry/ResourceDownloadMgr.h"
#include "shell/Updater.h"
#include "simhid/SimHidBackend.h"
#include "support/TestEnv.h"
#include "support/ZipWriter.h"
#include "widgets/ModalAnswerHook.h"

#include "MakerServer.h"
#include "RegistryTestSupport.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTest>

#include <memory>

using makerserver::Behaviour;
using makerserver::MakerServer;
using simhid::SimHidBackend;
using simhid::SimHidDevice;

namespace {

// The boxes asked so far, after the queued messages to the user are delivered.
const QList<ModalQuestion>& Told(const ScriptedModalAnswers& answers)
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
    return answers.Asked();
}

constexpr int kVid = ARVELO_VENDOR_ID;
constexpr int kWaitMs = 30000;

// Device indices. The blocker's query is held by the server so that others wait in the queue.
enum { kBlocker, kPending, kDrivers, kNoDrivers, kFetched, kCount };
const QStringList kIds{"blocker", "pending", "drivers", "nodrivers", "fetched"};
constexpr int PidOf(int index) { return 0x0D01 + index; }

QString Md5(const QByteArray& data)
{
    return QString::fromLatin1(QCryptographicHash::hash(data, QCryptographicHash::Md5).toHex());
}

bool WriteFile(const QString& path, const QByteArray& data)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(data) == data.size();
}

QByteArray Descriptor(const QString& id, int pid)
{
    const QJsonObject info{{"vid", QString::number(kVid, 16)},
                           {"pid", QString::number(pid, 16)},
                           {"hid_infos", QJsonArray{QJsonObject{{"hid_name", "hid_for_device"}}}}};
    return QJsonDocument(QJsonObject{{"id", id},
                                     {"category", "HeadSet"},
                                     {"displayName", id},
                                     {"resource_version", 1},
                                     {"connect_infos", QJsonArray{info}}})
        .toJson();
}

// A version-1 package the verification accepts, with one driver entry or none.
QList<ziptest::Entry> Package(const QString& id, bool withDriver)
{
    QList<ziptest::Entry> files{{"readme.txt", "resources of " + id.toUtf8()}};
    QByteArray list = "<filelist Device=\"" + id.toUtf8() + "\" Version=\"1\">";
    for (const ziptest::Entry& f : files)
        list += "<file><name>" + f.name.toUtf8() + "</name><size>" + QByteArray::number(f.data.size()) + "</size><md5>"
                + Md5(f.data).toLatin1() + "</md5></file>";
    list += "</filelist>\n";
    files.append({"filelist.xml", list});
    if (withDriver) {
        const QJsonObject driver{{"finename", id + ".inf"},
                                 {"path", "inf_" + id},
                                 {"provider", "vendor inc"},
                                 {"version", "05/20/2021,1.2.3.4"}};
        files.append({"extrainfo.json", QJsonDocument(QJsonObject{{"drivers", QJsonArray{driver}}}).toJson()});
    }
    return files;
}

std::shared_ptr<SimHidDevice> MakeDevice(int index)
{
    auto dev = std::make_shared<SimHidDevice>(kVid, PidOf(index));
    dev->AddInterface(3, -1, "ARVELO Device");
    return dev;
}

} // namespace

class TestRegistryReactions : public QObject {
    Q_OBJECT

    std::shared_ptr<SimHidBackend> m_backend = std::make_shared<SimHidBackend>();
    std::vector<std::shared_ptr<SimHidDevice>> m_devices;
    regtest::DescriptorFolder m_descriptors;
    QTemporaryDir m_tools;
    QString m_root; // the server's tree
    std::unique_ptr<MakerServer> m_server;
    platform::RecordingProcessRunner m_runner;
    std::unique_ptr<ScriptedModalAnswers> m_boxes; // no box may block a headless run
    std::unique_ptr<DeviceMgr> m_mgr;

    // What the registry relayed: (device, resource state, a driver thread held at that moment).
    struct Relayed {
        int device;
        int state;
        bool installing;
    };
    QList<Relayed> m_relayed;
    // Fixture values of the records, restored after every case.
    QList<bool> m_complete;
    QList<int> m_resourceState;

    std::shared_ptr<DeviceMgr::DeviceIdInfo> Rec(int i) const { return m_mgr->GetDevice(i); }
    int State(int i) const { return Rec(i)->resourceState; }

    QList<int> RelayedStates(int device) const
    {
        QList<int> out;
        for (const Relayed& r : m_relayed) {
            if (r.device == device && (out.isEmpty() || out.last() != r.state))
                out << r.state;
        }
        return out;
    }

    int Listings() const
    {
        int n = 0;
        for (const platform::ProcessRequest& r : m_runner.Requests())
            n += r.program == platform::PnPUtilPath() && r.arguments == QStringList{"/enum-drivers"};
        return n;
    }
    int InstallerRuns() const
    {
        int n = 0;
        for (const platform::ProcessRequest& r : m_runner.Requests())
            n += r.arguments.value(0) == "-install";
        return n;
    }

    void Plug(int i)
    {
        m_backend->Plug(m_devices[i]);
        m_mgr->ScanDevices();
        QTRY_VERIFY_WITH_TIMEOUT(m_mgr->IsDeviceConnected(i), kWaitMs);
    }
    void Unplug(int i)
    {
        m_backend->Unplug(m_devices[i]);
        m_mgr->ScanDevices();
        QTRY_VERIFY_WITH_TIMEOUT(!m_mgr->IsDeviceOnline(i), kWaitMs);
    }

    // Waits for a started driver check to end; checks that it was automatic and asked the driver
    // store once.
    void ExpectOneAutomaticCheck(int i)
    {
        QTRY_VERIFY_WITH_TIMEOUT(!m_mgr->IsDriverInstalling(), kWaitMs);
        QCOMPARE(Listings(), 1);
        QCOMPARE(InstallerRuns(), 0);
        QCOMPARE(LogCapture::Count(QString("Cannot install driver because not admin permission %1").arg(i)), 1);
        QCOMPARE(m_mgr->GetDriverState(i), 4);
    }

    void ResetDriverStates()
    {
        for (int i = 0; i < kCount; ++i) {
            for (const auto& d : Rec(i)->drivers)
                d->state = 0;
        }
    }

private slots:
    void initTestCase()
    {
        testenv::InitPathsInSandbox();
        SetUserNotifier(std::make_shared<BoxNotifier>()); // the registry tells through the boxes
        m_boxes = std::make_unique<ScriptedModalAnswers>();
        LogCapture::Install();
        QVERIFY(HIDMgr::SetBackendForTesting(m_backend));

        QVERIFY(WriteFile(m_tools.filePath("pnputil"), "#!/bin/sh\n"));
        platform::SetToolsDirForTests(m_tools.path());
        platform::ProcessRunner::SetInstanceForTests(&m_runner); // empty listing: no driver in the store
        // An automatic check then never runs the installer, which tells it apart from a manual one.
        platform::SetPrivilegeOverrides(testenv::PromptRequired());

        m_root = testenv::SandboxDir() + "/server";
        QVERIFY(QDir().mkpath(m_root));
        m_server = std::make_unique<MakerServer>(m_root);
        QVERIFY(m_server->Listen());
        const QString program = testenv::SandboxDir() + "/program";
        QVERIFY(WriteFile(program + "/server.dat", m_server->BaseUrl().toUtf8()));
        Updater::SetProgramFolder(program);
        DeviceMgr::SetProgramFolder(testenv::ProgramDir()); // 7-Zip

        // The blocker's answer offers another version: it ends failed, without a box.
        QVERIFY(WriteFile(m_root + "/device_resource/blocker.json", R"({"Version":99,"PkgMd5":"x","PkgUrl":"x"})"));
        for (int i : {kDrivers, kNoDrivers}) {
            for (const ziptest::Entry& e : Package(kIds[i], i == kDrivers))
                QVERIFY(WriteFile(DeviceMgr::PackageFolder(kIds[i]) + e.name, e.data));
        }
        QFile::remove(g_appDataDir + "/lastresourcedownload.json");

        for (int i = 0; i < kCount; ++i) {
            QVERIFY(m_descriptors.Add(QString("%1_%2.json").arg(i + 1, 3, 10, QChar('0')).arg(kIds[i]),
                                      Descriptor(kIds[i], PidOf(i))));
            m_devices.push_back(MakeDevice(i));
        }
        m_mgr = std::make_unique<DeviceMgr>(m_descriptors.Path());
        m_mgr->WaitForVerifications(); // packages are verified on a worker
        QCOMPARE(m_mgr->GetDeviceCount(), int(kCount));
        QVERIFY(Rec(kDrivers)->resourceComplete);
        QCOMPARE(Rec(kDrivers)->drivers.size(), size_t(1));
        QVERIFY(Rec(kNoDrivers)->resourceComplete);
        QVERIFY(Rec(kNoDrivers)->drivers.empty());
        for (int i = 0; i < kCount; ++i) {
            m_complete << Rec(i)->resourceComplete;
            m_resourceState << Rec(i)->resourceState;
        }
        QCOMPARE(m_resourceState, QList<int>({0, 0, 5, 5, 0}));

        connect(m_mgr.get(), &DeviceMgr::deviceResourceStateChanged, this, [this](int i) {
            m_relayed.append({i, State(i), m_mgr->IsDriverInstalling()});
        });

        // The blocker connects first; its query is held until the last case.
        Behaviour hold;
        hold.pauseAfterBytes = 0;
        m_server->SetBehaviour("device_resource", hold);
        QSignalSpy paused(m_server.get(), &MakerServer::answerPaused);
        Plug(kBlocker); // its wait for the connection may already see the query held
        QTRY_VERIFY_WITH_TIMEOUT(!paused.isEmpty(), kWaitMs);
        QCOMPARE(State(kBlocker), int(kResourceQuerying));
        QCOMPARE(RelayedStates(kBlocker), QList<int>({1, 2}));
    }

    void init()
    {
        m_relayed.clear();
        m_runner.Clear();
        LogCapture::Clear();
    }

    void cleanup()
    {
        QTRY_VERIFY_WITH_TIMEOUT(!m_mgr->IsDriverInstalling(), kWaitMs);
        for (int i = kPending; i < kCount; ++i) {
            m_mgr->GetResourceDownloadMgr()->Cancel(i);
            if (m_devices[i]->IsPlugged())
                Unplug(i);
            Rec(i)->resourceComplete = m_complete[i];
            Rec(i)->resourceState = m_resourceState[i];
        }
        ResetDriverStates();
    }

    void cleanupTestCase()
    {
        QCOMPARE(Told(*m_boxes).size(), 0);
        m_backend->UnplugAll();
        m_mgr->ScanDevices();
        m_mgr->Shutdown();
        m_mgr.reset();
        m_server.reset();
        Updater::Release();
        m_boxes.reset();
        platform::ProcessRunner::SetInstanceForTests(nullptr);
        platform::SetToolsDirForTests(QString());
        platform::ClearPrivilegeOverrides();
    }

    // The connect handler, given the states a connecter reports one after the other.
    void connectHandler_data()
    {
        QTest::addColumn<int>("device");
        QTest::addColumn<bool>("complete");
        QTest::addColumn<int>("resourceBefore");
        QTest::addColumn<QList<int>>("states");
        QTest::addColumn<QList<int>>("relayed");
        QTest::addColumn<int>("resourceAfter");
        QTest::addColumn<bool>("driverCheck");

        // name, device, complete, resource state before, reported states, relayed resource states,
        // resource state after, driver check started
        const auto row = [](const char* name, int device, bool complete, int before, const QList<int>& states,
                            const QList<int>& relayed, int after, bool check) {
            QTest::newRow(name) << device << complete << before << states << relayed << after << check;
        };
        row("incomplete, connecting: queued", kPending, false, 0, {1}, {1}, 1, false);
        row("incomplete, connected: queued", kPending, false, 0, {2}, {1}, 1, false);
        row("incomplete, failed: queued", kPending, false, 0, {3}, {1}, 1, false);
        row("incomplete: queued once", kPending, false, 0, {1, 2, 3}, {1}, 1, false);
        row("incomplete, unplugged while queued: withdrawn", kPending, false, 0, {2, 0}, {1, 0}, 0, false);
        row("incomplete, replugged: queued again", kPending, false, 0, {2, 0, 2}, {1, 0, 1}, 1, false);
        row("incomplete, unplugged while idle", kPending, false, 0, {0}, {}, 0, false);
        row("incomplete after a failed download: not queued", kPending, false, 6, {2, 0}, {}, 6, false);
        row("incomplete with an old driver list: queued, no check", kDrivers, false, 0, {2}, {1}, 1, false);
        row("complete with drivers, connected: check", kDrivers, true, 5, {2}, {}, 5, true);
        row("complete with drivers, connecting: nothing, not queued", kDrivers, true, 0, {1}, {}, 0, false);
        row("complete with drivers, failed: nothing", kDrivers, true, 5, {3}, {}, 5, false);
        row("complete with drivers, unplugged: nothing", kDrivers, true, 5, {0}, {}, 5, false);
        row("complete without drivers, connected: nothing", kNoDrivers, true, 5, {2}, {}, 5, false);
    }
    void connectHandler()
    {
        QFETCH(int, device);
        QFETCH(bool, complete);
        QFETCH(int, resourceBefore);
        QFETCH(QList<int>, states);
        QFETCH(QList<int>, relayed);
        QFETCH(int, resourceAfter);
        QFETCH(bool, driverCheck);

        Rec(device)->resourceComplete = complete;
        Rec(device)->resourceState = resourceBefore;
        for (int s : states)
            emit m_mgr->deviceConnectedChanged(device, s);
        QCOMPARE(m_mgr->IsDriverInstalling(), driverCheck); // started inside the emission, or never
        QCOMPARE(RelayedStates(device), relayed);
        QCOMPARE(State(device), resourceAfter);
        QCOMPARE(State(kBlocker), int(kResourceQuerying));
        if (driverCheck) {
            ExpectOneAutomaticCheck(device);
        } else {
            QCOMPARE(Listings(), 0);
        }
    }

    // The same through real plugging: a queued download is withdrawn, a running query is not.
    void unplugWithdrawsOnlyAWaitingDownload()
    {
        Plug(kPending);
        QCOMPARE(State(kPending), int(kResourceQueued));
        Unplug(kPending);
        QCOMPARE(State(kPending), int(kResourceIdle));
        QCOMPARE(RelayedStates(kPending), QList<int>({1, 0}));

        Unplug(kBlocker);
        QCOMPARE(State(kBlocker), int(kResourceQuerying));
        QCOMPARE(RelayedStates(kBlocker), QList<int>());
        QCOMPARE(m_server->RequestCount("device_resource"), 1);
    }

    void plugStartsDriverCheck()
    {
        Plug(kNoDrivers);
        QVERIFY(!m_mgr->IsDriverInstalling());
        Plug(kDrivers);
        ExpectOneAutomaticCheck(kDrivers);
        QVERIFY(m_relayed.isEmpty());
        ResetDriverStates();
        Unplug(kDrivers);
        QVERIFY(!m_mgr->IsDriverInstalling());
        QCOMPARE(Listings(), 1);
    }

    // The resource handler, after the manager reported a state for the device.
    void resourceHandler_data()
    {
        QTest::addColumn<int>("device");
        QTest::addColumn<bool>("connected");
        QTest::addColumn<bool>("complete");
        QTest::addColumn<bool>("driverCheck");
        QTest::newRow("complete, connected, drivers: check") << int(kDrivers) << true << true << true;
        QTest::newRow("package incomplete") << int(kDrivers) << true << false << false;
        QTest::newRow("not connected") << int(kDrivers) << false << true << false;
        QTest::newRow("no driver entries") << int(kNoDrivers) << true << true << false;
    }
    void resourceHandler()
    {
        QFETCH(int, device);
        QFETCH(bool, connected);
        QFETCH(bool, complete);
        QFETCH(bool, driverCheck);
        if (connected) {
            Plug(device); // may run a check of its own
            QTRY_VERIFY_WITH_TIMEOUT(!m_mgr->IsDriverInstalling(), kWaitMs);
            ResetDriverStates();
            m_runner.Clear();
            LogCapture::Clear();
            m_relayed.clear();
        }
        Rec(device)->resourceComplete = complete;
        emit m_mgr->GetResourceDownloadMgr()->deviceResourceStateChanged(device);
        // Relayed first, reacted to after.
        QCOMPARE(m_relayed.size(), 1);
        QVERIFY(!m_relayed[0].installing);
        QCOMPARE(m_mgr->IsDriverInstalling(), driverCheck);
        if (driverCheck)
            ExpectOneAutomaticCheck(device);
        else
            QCOMPARE(Listings(), 0);
    }

    // Last: the blocker's query ends, then a device fetches its package and its driver check
    // starts once the package is verified.
    void downloadedPackageStartsDriverCheck()
    {
        m_server->ClearBehaviours();
        m_server->Resume();
        QTRY_COMPARE_WITH_TIMEOUT(State(kBlocker), int(kResourceFailed), kWaitMs);

        const QByteArray zip = ziptest::Zip(Package("fetched", true));
        QVERIFY(WriteFile(m_root + "/files/fetched.zip", zip));
        const QJsonObject answer{{"Version", 1}, {"PkgMd5", Md5(zip)}, {"PkgUrl", "${BASE}files/fetched.zip"}};
        QVERIFY(WriteFile(m_root + "/device_resource/fetched.json", QJsonDocument(answer).toJson()));
        m_relayed.clear();

        Plug(kFetched);
        QTRY_VERIFY_WITH_TIMEOUT(State(kFetched) == kResourceDone || State(kFetched) == kResourceFailed, kWaitMs);
        QCOMPARE(RelayedStates(kFetched), QList<int>({1, 2, 3, 4, 5}));
        for (const Relayed& r : m_relayed)
            QVERIFY(!r.installing);
        QVERIFY(Rec(kFetched)->resourceComplete);
        QCOMPARE(Rec(kFetched)->drivers.size(), size_t(1));
        ExpectOneAutomaticCheck(kFetched);
    }
};

QTEST_MAIN(TestRegistryReactions)
#include "tst_registry_reactions.moc"
