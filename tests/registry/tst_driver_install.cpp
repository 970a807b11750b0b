// The driver-install thread against the driver-store stand-in and the real Calvenor, run from a
// private program folder against the sandbox's data root and a private driver store.
#include "DeviceConnecter/HIDMgr.h"
#include "app/BoxNotifier.h"
#include "device/PackageDigests.h"
#include "platform/ProcessRunner.h"
#include "platform/SystemInfo.h"
#include "platform/SystemTools.h"
#include "registry/DeviceMgr.h"
#include "registry/ResourceDownloadMgr.h"
#include "shell/Updater.h"
#include "support/PlaceProgram.h"
#include "support/TestEnv.h"
#include "support/ZipWriter.h"
#include "widgets/ModalAnswerHook.h"

#include "DriverTestSupport.h"
#include "MakerServer.h"

#include <QCoreApplication>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSemaphore>
#include <QTest>
#include <QThread>

#include <functional>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <optional>

using namespace drvtest;

namespace {
constexpr int kWaitMs = 120000;
const QString kNotice = "Latest drivers successfully installed! To ensure all features function properly, please "
                        "replug your device, or restart your computer.";
enum { kDevA, kDevB, kNoDrivers };
const QStringList kIds{"drva", "drvb", "nodrv"};

QByteArray Inf(const QString& provider)
{
    return QString("[Version]\r\nSignature=\"$Windows NT$\"\r\nClass=MEDIA\r\n"
                   "ClassGuid={4d36e96c-e325-11ce-bfc1-08002be10318}\r\nProvider=%Vendor%\r\n"
                   "DriverVer=05/20/2021,1.2.3.4\r\n\r\n[Strings]\r\nVendor=\""
                   + provider + "\"\r\n")
        .toUtf8();
}

// Runs every program unelevated, so that the test works without root and without pkexec, and
// records the installer runs with the time they took.
class DirectRunner : public platform::ProcessRunner {
public:
    struct InstallerRun {
        platform::ProcessRequest request;
        qint64 startMs = 0;
        qint64 endMs = 0;
        int exitCode = 0;
    };

    platform::ProcessResult Run(const platform::ProcessRequest& request) override
    {
        if (request.program == "pkcheck") { // the polkit stand-in
            QMutexLocker l(&m_lock);
            m_polkitQuestions.append(request.arguments);
            return platform::ProcessResult::Exited(m_polkitAnswer);
        }
        const bool installer = QFileInfo(request.program).fileName() == "Calvenor";
        int slot = -1;
        if (installer) {
            QMutexLocker l(&m_lock);
            ++m_active;
            m_maxActive = std::max(m_maxActive, m_active);
            m_runs.append({request, m_clock.elapsed(), 0, 0});
            slot = m_runs.size() - 1;
        } else {
            QMutexLocker l(&m_lock);
            ++m_listings;
        }
        if (installer) {
            std::function<void()> hook;
            {
                QMutexLocker l(&m_lock);
                hook = std::exchange(m_beforeNextInstaller, {});
            }
            if (hook)
                hook();
        }
        platform::ProcessRequest direct = request;
        direct.elevated = false;
        std::optional<int> fakeExit;
        if (installer) {
            QMutexLocker l(&m_lock);
            fakeExit = std::exchange(m_fakeNextExit, std::nullopt);
        }
        const platform::ProcessResult result = fakeExit ? platform::ProcessResult::Exited(*fakeExit)
                                                        : m_system.Run(direct);
        if (installer) {
            QMutexLocker l(&m_lock);
            --m_active;
            m_runs[slot].endMs = m_clock.elapsed();
            m_runs[slot].exitCode = result.exitCode;
        }
        return result;
    }

    // pkcheck's exit code: 0 authorised, 1 not authorised.
    void SetPolkitAnswer(int exitCode)
    {
        QMutexLocker l(&m_lock);
        m_polkitAnswer = exitCode;
    }
    QList<QStringList> PolkitQuestions() const
    {
        QMutexLocker l(&m_lock);
        return m_polkitQuestions;
    }

    // Runs once, on the install thread, right before the next installer starts.
    void BeforeNextInstaller(std::function<void()> hook)
    {
        QMutexLocker l(&m_lock);
        m_beforeNextInstaller = std::move(hook);
    }

    // The next installer run is not made: it ends with `code`, as the elevated one would.
    void FakeNextInstallerExit(int code)
    {
        QMutexLocker l(&m_lock);
        m_fakeNextExit = code;
    }

    void Clear()
    {
        QMutexLocker l(&m_lock);
        m_beforeNextInstaller = {};
        m_fakeNextExit.reset();
        m_polkitQuestions.clear();
        m_polkitAnswer = 1;
        m_runs.clear();
        m_active = m_maxActive = m_listings = 0;
        m_clock.start();
    }
    QList<InstallerRun> Runs() const
    {
        QMutexLocker l(&m_lock);
        return m_runs;
    }
    int Active() const
    {
        QMutexLocker l(&m_lock);
        return m_active;
    }
    int MaxActive() const
    {
        QMutexLocker l(&m_lock);
        return m_maxActive;
    }
    int Listings() const
    {
        QMutexLocker l(&m_lock);
        return m_listings;
    }

private:
    std::optional<int> m_fakeNextExit;
    platform::SystemProcessRunner m_system;
    mutable QMutex m_lock;
    QList<InstallerRun> m_runs;
    int m_active = 0, m_maxActive = 0, m_listings = 0;
    QElapsedTimer m_clock;
    std::function<void()> m_beforeNextInstaller;
    QList<QStringList> m_polkitQuestions;
    int m_polkitAnswer = 1;
};

} // namespace

class TestDriverInstall : public QObject {
    Q_OBJECT

    QString m_prog, m_store, m_script, m_calls, m_serverRoot;
    std::unique_ptr<makerserver::MakerServer> m_server;
    DirectRunner m_runner;
    std::unique_ptr<DeviceMgr> m_mgr;
    QStringList m_events; // what reached the user-interface thread, in order
    QList<ModalQuestion> m_boxes;
    bool m_offUiThread = false;

    QString Tool() const { return m_prog + "/tools/pnputil"; }

    void Script(const QJsonObject& rules) { QVERIFY(WriteFile(m_script, QJsonDocument(rules).toJson())); }
    void SlowAddDriver(int ms)
    {
        Script(QJsonObject{{"pnputil", QJsonArray{QJsonObject{{"match", "/add-driver"}, {"sleepMs", ms}}}}});
    }

    // A package of one driver with its INF file, listed with checksums; the registry reads it.
    void Package(int index, const QString& vendorInstaller = {})
    {
        const QString id = kIds[index];
        const QString folder = PackageFolder(id);
        QDir(folder).removeRecursively();
        QVERIFY(WriteFile(folder + "driver/inf_" + id + "/" + id + ".inf", Inf("Vendor Inc")));
        const QJsonObject driver{{"finename", id + ".inf"},
                                 {"path", "inf_" + id},
                                 {"provider", "vendor inc"},
                                 {"version", "05/20/2021,1.2.3.4"},
                                 {"guid", "{4d36e96c-e325-11ce-bfc1-08002be10318}"}};
        QJsonObject extra{{"drivers", QJsonArray{driver}}};
        if (!vendorInstaller.isEmpty())
            extra.insert("driver_installer", vendorInstaller);
        QVERIFY(WriteFile(folder + "extrainfo.json", QJsonDocument(extra).toJson()));
        const QByteArray list = FileList(id, "1", EntriesOfFolder(id)).toUtf8();
        QVERIFY(WriteFile(folder + "filelist.xml", list));
        RecordListMd5(id, Md5(list)); // as the download of the package recorded it
        QVERIFY(m_mgr->CheckResorceCompleted(index));
        QCOMPARE(m_mgr->GetDevice(index)->drivers.size(), size_t(1));
    }

    // The package as it lies in the device's folder now, zipped and offered by the server.
    void PublishPackage(int index)
    {
        const QString id = kIds[index];
        QList<ziptest::Entry> entries;
        QDirIterator it(PackageFolder(id), QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            QFile f(path);
            QVERIFY(f.open(QIODevice::ReadOnly));
            entries.append({path.mid(PackageFolder(id).size()), f.readAll()});
        }
        const QByteArray zip = ziptest::Zip(entries);
        QVERIFY(WriteFile(m_serverRoot + "/files/" + id + ".zip", zip));
        const QJsonObject answer{{"Version", 1}, {"PkgMd5", Md5(zip)}, {"PkgUrl", "${BASE}files/" + id + ".zip"}};
        QVERIFY(WriteFile(m_serverRoot + "/device_resource/" + id + ".json", QJsonDocument(answer).toJson()));
    }

    // The driver of a device already in the store.
    void Preinstalled(int index, int number)
    {
        const QJsonObject meta{{"originalName", kIds[index] + ".inf"},
                               {"provider", "Vendor Inc"},
                               {"className", "MEDIA"},
                               {"classGuid", "{4d36e96c-e325-11ce-bfc1-08002be10318}"},
                               {"version", "05/20/2021 1.2.3.4"}};
        QVERIFY(WriteFile(m_store + QString("/oem%1.json").arg(number), QJsonDocument(meta).toJson()));
        QVERIFY(WriteFile(m_store + QString("/oem%1.inf").arg(number), Inf("Vendor Inc")));
    }

    QStringList StoreOriginalNames() const
    {
        QStringList names;
        for (const QString& f : QDir(m_store).entryList({"oem*.json"}, QDir::Files, QDir::Name)) {
            QFile file(m_store + "/" + f);
            if (file.open(QIODevice::ReadOnly))
                names << QJsonDocument::fromJson(file.readAll()).object().value("originalName").toString();
        }
        return names;
    }

    QList<QJsonObject> ToolCalls(const QString& firstArg) const
    {
        QList<QJsonObject> list;
        QFile f(m_calls);
        if (f.open(QIODevice::ReadOnly)) {
            while (!f.atEnd()) {
                const QJsonObject o = QJsonDocument::fromJson(f.readLine()).object();
                if (o.value("args").toArray().first().toString() == firstArg)
                    list << o;
            }
        }
        return list;
    }

    int State(int index) { return m_mgr->GetDriverState(index); }

    bool WaitIdle()
    {
        QElapsedTimer t;
        t.start();
        while (m_mgr->IsDriverInstalling() && t.elapsed() < kWaitMs)
            QTest::qWait(20);
        // Let the handlers queued behind the join run as well.
        QCoreApplication::processEvents();
        return !m_mgr->IsDriverInstalling();
    }

    // What was told, after delivering the queued messages.
    QStringList Boxes() const
    {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
        QStringList titles;
        for (const ModalQuestion& q : m_boxes)
            titles << q.title;
        return titles;
    }

    void CheckInstallerRequest(const platform::ProcessRequest& r, const QString& id)
    {
        QCOMPARE(r.program, m_prog + "/Calvenor");
        QCOMPARE(r.arguments, QStringList({"-install", id, "-md5", RecordedListMd5(id), "-data",
                                           QDir::cleanPath(g_appDataDir), "-root", QDir::cleanPath(g_dataRootDir)}));
        QCOMPARE(RecordedListMd5(id), platform::FileMd5(PackageFolder(id) + "filelist.xml"));
        QCOMPARE(r.elevated, true);
        QCOMPARE(r.startTimeoutMs, 30000);
        QCOMPARE(r.finishTimeoutMs, 600000); // waits for the user at the prompt, but not for ever
        QVERIFY(r.cancel);
    }

private slots:
    void initTestCase()
    {
        testenv::InitPathsInSandbox();
        QVERIFY(HIDMgr::SetBackendForTesting(std::make_shared<NoDevicesBackend>()));
        LogCapture::Install();

        const QString sandbox = testenv::SandboxDir();
        m_prog = sandbox + "/prog";
        m_store = sandbox + "/store";
        m_script = sandbox + "/script.json";
        m_calls = sandbox + "/calls.jsonl";
        // The maker's server, for packages downloaded again.
        m_serverRoot = sandbox + "/server";
        QVERIFY(QDir().mkpath(m_serverRoot));
        m_server = std::make_unique<makerserver::MakerServer>(m_serverRoot);
        QVERIFY(m_server->Listen());
        QVERIFY(WriteFile(sandbox + "/updater/server.dat", m_server->BaseUrl().toUtf8()));
        Updater::SetProgramFolder(sandbox + "/updater");
        const QString built = testenv::ProgramDir();
        QVERIFY(PlaceProgram(built + "/Calvenor", m_prog + "/Calvenor"));
        QVERIFY(PlaceProgram(built + "/tools/pnputil", Tool()));
        for (int i = 0; i < kIds.size(); ++i) {
            const QJsonObject d{{"id", kIds[i]}, {"displayName", kIds[i].toUpper()}, {"category", "HeadSet"}};
            QVERIFY(WriteFile(m_prog + QString("/data/devices/00%1_%2.json").arg(i + 1).arg(kIds[i]),
                              QJsonDocument(d).toJson()));
        }
        DeviceMgr::SetProgramFolder(m_prog);
        platform::SetToolsDirForTests(m_prog + "/tools");
        qputenv("ARVELO_PNPUTIL_STORE", m_store.toUtf8());
        qputenv("ARVELO_STANDIN_SCRIPT", m_script.toUtf8());
        qputenv("ARVELO_STANDIN_CALLS", m_calls.toUtf8());

        SetUserNotifier(std::make_shared<BoxNotifier>()); // the registry tells through the boxes
        SetModalAnswerHook([this](const ModalQuestion& q) -> std::optional<ModalAnswer> {
            m_events << "box " + q.title;
            m_boxes << q;
            return ModalAnswer{2, QString()};
        });
    }

    void init()
    {
        QDir(m_store).removeRecursively();
        QVERIFY(QDir().mkpath(m_store));
        QFile::remove(m_calls);
        Script(QJsonObject());
        m_server->ClearRecords();
        QDir(m_serverRoot).removeRecursively();
        QDir(g_dataRootDir + "/resources_download").removeRecursively();
        for (const QString& id : kIds) {
            QDir(PackageFolder(id)).removeRecursively();
            QDir(g_deviceResourceDir + id).removeRecursively();
        }
        QDir(ResourceDownloadMgr::VerifiedResourceDir()).removeRecursively();
        platform::ClearPrivilegeOverrides();
        m_runner.Clear();
        platform::ProcessRunner::SetInstanceForTests(&m_runner);

        m_mgr = std::make_unique<DeviceMgr>(m_prog + "/data/devices/");
        m_mgr->WaitForVerifications(); // packages are verified on a worker
        QCOMPARE(m_mgr->GetDeviceCount(), int(kIds.size()));
        connect(m_mgr.get(), &DeviceMgr::driverStateChanged, this, [this](int i) {
            m_offUiThread = m_offUiThread || QThread::currentThread() != qApp->thread();
            m_events << QString("state %1").arg(i);
        });
        // Queued behind the registry's own handler, which joins the thread.
        connect(
            m_mgr.get(), &DeviceMgr::driverInstallThreadFinished, this,
            [this](int i) {
                m_offUiThread = m_offUiThread || QThread::currentThread() != qApp->thread();
                m_events << QString("finished %1, %2")
                                .arg(i)
                                .arg(m_mgr->GetDevice(i)->driverThread.joinable() ? "held" : "joined");
            },
            Qt::QueuedConnection);
        m_events.clear();
        m_boxes.clear();
        m_offUiThread = false;
        LogCapture::Clear();
    }

    void cleanup()
    {
        m_mgr->JoinDriverThreads();
        m_mgr.reset();
        platform::ProcessRunner::SetInstanceForTests(nullptr);
        platform::ClearPrivilegeOverrides();
        DeviceMgr::SetDriverStoreTimeLimits(30000, 30000);
    }

    // A FIFO planted as a package's file list or driver list is refused at once: the check at
    // start-up and the registry's end (which waits for its workers) are never held up.
    void plantedFifoHoldsNothingUp_data()
    {
        QTest::addColumn<QString>("file");
        QTest::newRow("file list") << "filelist.xml";
        QTest::newRow("driver list") << "extrainfo.json";
    }
    void plantedFifoHoldsNothingUp()
    {
        QFETCH(QString, file);
        Package(kDevA);
        m_mgr.reset();
        const QString fifo = PackageFolder("drva") + file;
        QVERIFY(QFile::remove(fifo));
        QVERIFY(::mkfifo(QFile::encodeName(fifo).constData(), 0666) == 0);
        m_mgr = std::make_unique<DeviceMgr>(m_prog + "/data/devices/");
        m_mgr->WaitForVerifications();
        QVERIFY(!m_mgr->GetDevice(kDevA)->resourceComplete);
        QCOMPARE(Boxes(), QStringList{"Warning"}); // told the package is incomplete
        m_mgr.reset();
        QFile::remove(fifo);
        m_mgr = std::make_unique<DeviceMgr>(m_prog + "/data/devices/"); // for cleanup
        m_mgr->WaitForVerifications();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
    }

    // The automatic check of a device that connects finds its driver in the store.
    void alreadyInstalled()
    {
        Package(kDevA);
        Preinstalled(kDevA, 1);
        QCOMPARE(State(kDevA), 0);
        emit m_mgr->deviceConnectedChanged(kDevA, kDeviceConnected);
        QVERIFY(m_mgr->IsDriverInstalling());
        QVERIFY(WaitIdle());
        QCOMPARE(State(kDevA), 3);
        QCOMPARE(m_runner.Runs().size(), 0);
        QCOMPARE(m_runner.Listings(), 1);
        QCOMPARE(Boxes(), QStringList());
        QCOMPARE(m_events, QStringList({"state 0", "state 0", "state 0", "finished 0, joined"}));
    }

    void installedByCalvenor_data()
    {
        QTest::addColumn<bool>("systemRunner");
        QTest::addColumn<bool>("sparseSharedCopy");
        QTest::newRow("started unelevated by the test") << false << false;
        QTest::newRow("system runner, directly as root") << true << false;
        // Another member's shared copy with a listed file made 16 TiB is never read: the check of
        // the own copy ends at once and the drivers install from it.
        QTest::newRow("a sparse file in the shared copy") << false << true;
    }

    void installedByCalvenor()
    {
        QFETCH(bool, systemRunner);
        QFETCH(bool, sparseSharedCopy);
        if (systemRunner && geteuid() != 0)
            QSKIP("the system runner starts the installer directly only as root");
        if (systemRunner)
            platform::ProcessRunner::SetInstanceForTests(nullptr);
        const QString shared = g_deviceResourceDir + "drva/";
        auto removeShared = qScopeGuard([&] { QDir(shared).removeRecursively(); });
        if (sparseSharedCopy) {
            const QString inf = shared + "driver/inf_drva/drva.inf";
            QVERIFY(WriteFile(inf, Inf("Vendor Inc")));
            QVERIFY(
                WriteFile(shared + "filelist.xml", FileList("drva", "1",
                                                            FileEntry("driver/inf_drva/drva.inf",
                                                                      Md5(Inf("Vendor Inc")), Inf("Vendor Inc").size()))
                                                       .toUtf8()));
            const QByteArray name = QFile::encodeName(inf);
            QVERIFY(::truncate(name.constData(), qint64(16) << 40) == 0
                    || ::truncate(name.constData(), (qint64(16) << 40) - (qint64(1) << 30)) == 0);
        }
        QElapsedTimer checked;
        checked.start();
        Package(kDevA);
        QVERIFY(checked.elapsed() < 10000);
        emit m_mgr->deviceConnectedChanged(kDevA, kDeviceConnected);
        QVERIFY(WaitIdle());

        QCOMPARE(State(kDevA), 3);
        QCOMPARE(StoreOriginalNames(), QStringList{"drva.inf"});
        const QList<QJsonObject> adds = ToolCalls("/add-driver");
        QCOMPARE(adds.size(), 1);
        // Installed from the installer's own checked copy, which is gone afterwards.
        const QString cwd = adds[0].value("cwd").toString();
        QVERIFY2(cwd.endsWith("/drva/driver") && !cwd.startsWith(g_dataRootDir), qPrintable(cwd));
        QVERIFY(!QFileInfo::exists(cwd));
        if (!systemRunner) {
            const auto runs = m_runner.Runs();
            QCOMPARE(runs.size(), 1);
            CheckInstallerRequest(runs[0].request, "drva");
            QCOMPARE(runs[0].exitCode, 255); // Calvenor's -1
            QVERIFY(LogCapture::Lines(el::Level::Info).contains("Finished ShellExecuteEx exit code : 255"));
        }
        QCOMPARE(m_boxes.size(), 1);
        QCOMPARE(m_boxes[0].title, QString("Notice"));
        QCOMPARE(m_boxes[0].text, kNotice);
        QCOMPARE(m_boxes[0].okText, QString("Got it"));
        QCOMPARE(m_boxes[0].cancelText, QString());
        QCOMPARE(m_boxes[0].type, 0);
        QCOMPARE(m_boxes[0].focus, 1);
        QVERIFY(LogCapture::Lines(el::Level::Warning).contains("Need install driver 0"));
        QVERIFY(LogCapture::Lines(el::Level::Info).contains("Driver installation success 0"));
    }

    // A device that connects while its package is still being checked at start-up: its
    // reaction waits for the check and then runs once, with the package found complete.
    void connectWhileThePackageCheckRuns()
    {
        Package(kDevA);
        Preinstalled(kDevA, 1);
        m_mgr.reset();
        // Shared with the worker's copy of the gate, which may outlive this function on a failure.
        struct Gate {
            QSemaphore entered;
            QSemaphore release;
            std::atomic<bool> first{true};
        };
        const auto gate = std::make_shared<Gate>();
        DeviceMgr::SetResourceCheckGateForTests([gate] {
            if (gate->first.exchange(false)) {
                gate->entered.release();
                gate->release.acquire();
            }
        });
        m_mgr = std::make_unique<DeviceMgr>(m_prog + "/data/devices/");
        DeviceMgr::SetResourceCheckGateForTests({});
        gate->entered.acquire(); // the check of the first device is held on its worker
        bool released = false;
        const auto unblock = qScopeGuard([&] {
            if (!released)
                gate->release.release();
        });
        QList<int> states;
        QObject context;
        connect(m_mgr.get(), &DeviceMgr::deviceResourceStateChanged, &context, [this, &states](int i) {
            if (i == kDevA)
                states << m_mgr->GetDevice(kDevA)->resourceState;
        });
        emit m_mgr->deviceConnectedChanged(kDevA, kDeviceConnected);
        QCOMPARE(m_mgr->GetDevice(kDevA)->resourceState, int(kResourceIdle)); // nothing downloaded
        QVERIFY(!m_mgr->IsDriverInstalling());
        released = true;
        gate->release.release();
        m_mgr->WaitForVerifications();
        QVERIFY(m_mgr->GetDevice(kDevA)->resourceComplete);
        QCOMPARE(states, QList<int>{int(kResourceDone)});
        QVERIFY(m_mgr->IsDriverInstalling()); // the driver check the connection asked for
        QVERIFY(WaitIdle());
        QCOMPARE(State(kDevA), 3);
        QCOMPARE(m_runner.Listings(), 1);
        QCOMPARE(m_runner.Runs().size(), 0);
        QCOMPARE(Boxes(), QStringList());
        QVERIFY(QFileInfo::exists(PackageFolder(kIds[kDevA]) + "filelist.xml"));
    }

    void stillMissingEndsInFour()
    {
        Script(QJsonObject{{"pnputil", QJsonArray{QJsonObject{{"match", "/add-driver"}, {"act", false}}}}});
        Package(kDevA);
        QVERIFY(m_mgr->StartDriverInstall(kDevA, false));
        QVERIFY(WaitIdle());
        QCOMPARE(m_runner.Runs().size(), 1);
        QCOMPARE(ToolCalls("/add-driver").size(), 1);
        QCOMPARE(State(kDevA), 4);
        QCOMPARE(Boxes(), QStringList());
        QVERIFY(LogCapture::Lines(el::Level::Warning).contains("Driver installation failed 0"));
    }

    void automaticStartNeedingPromptRunsNothing()
    {
        Package(kDevA);
        platform::SetPrivilegeOverrides(testenv::PromptRequired());
        emit m_mgr->deviceConnectedChanged(kDevA, kDeviceConnected);
        QVERIFY(WaitIdle());
        QCOMPARE(m_runner.Runs().size(), 0);
        QCOMPARE(m_runner.Listings(), 1); // the verification pass only; no re-check lookup
        QCOMPARE(State(kDevA), 4);
        QCOMPARE(Boxes(), QStringList());
        const QStringList warnings = LogCapture::Lines(el::Level::Warning);
        QVERIFY(warnings.contains("Need install driver 0"));
        QVERIFY(warnings.contains("Cannot install driver because not admin permission 0"));
        QVERIFY(!warnings.contains("Driver installation failed 0"));
    }

    // Without root an automatic check installs only when polkit answers, asked without any
    // dialog, that no password is needed; the user's click may always elevate.
    void automaticStartAsksPolkit_data()
    {
        QTest::addColumn<int>("polkit");
        QTest::addColumn<bool>("manual");
        QTest::addColumn<bool>("installs");
        QTest::newRow("authorised: automatic install") << 0 << false << true;
        QTest::newRow("not authorised: no automatic install") << 1 << false << false;
        QTest::newRow("authentication needed: no automatic install") << 2 << false << false;
        QTest::newRow("not authorised: a click installs") << 1 << true << true;
    }
    void automaticStartAsksPolkit()
    {
        QFETCH(int, polkit);
        QFETCH(bool, manual);
        QFETCH(bool, installs);
        Package(kDevA);
        platform::PrivilegeOverrides notRoot;
        notRoot.elevated = false;
        platform::SetPrivilegeOverrides(notRoot);
        m_runner.SetPolkitAnswer(polkit);
        if (manual)
            QVERIFY(m_mgr->StartDriverInstall(kDevA, true));
        else
            emit m_mgr->deviceConnectedChanged(kDevA, kDeviceConnected);
        QVERIFY(WaitIdle());
        QCOMPARE(m_runner.Runs().size(), installs ? 1 : 0);
        QCOMPARE(State(kDevA), installs ? 3 : 4);
        const QList<QStringList> asked = m_runner.PolkitQuestions();
        QCOMPARE(asked.size(), manual ? 0 : 1);
        if (!manual) {
            QVERIFY(!asked[0].contains("--allow-user-interaction"));
            QCOMPARE(asked[0].mid(0, 3), QStringList({"--action-id", "org.freedesktop.policykit.exec", "--process"}));
        }
    }

    void manualStartNeedingPromptProceeds()
    {
        Package(kDevA);
        platform::SetPrivilegeOverrides(testenv::PromptRequired());
        QVERIFY(m_mgr->StartDriverInstall(kDevA, true));
        QVERIFY(WaitIdle());
        const auto runs = m_runner.Runs();
        QCOMPARE(runs.size(), 1);
        CheckInstallerRequest(runs[0].request, "drva");
        QCOMPARE(State(kDevA), 3);
        QCOMPARE(Boxes(), QStringList{"Notice"});
    }

    // A package that no longer matches its file list (or the list recorded at download) is never
    // handed to the installer: it is downloaded again, once per run, and installed from the
    // fresh copy; meanwhile the card shows the download as for a missing package.
    void damagedPackageIsDownloadedAgain_data()
    {
        QTest::addColumn<QString>("change");
        QTest::newRow("driver file changed") << "inf";
        QTest::newRow("file list gone") << "filelist";
        QTest::newRow("listed file gone") << "extrainfo";
        QTest::newRow("no digest recorded") << "digest";
        QTest::newRow("re-listed after download") << "relisted";
        QTest::newRow("refused by the installer") << "installer";
    }

    void damagedPackageIsDownloadedAgain()
    {
        QFETCH(QString, change);
        Package(kDevA);
        PublishPackage(kDevA);
        const QString folder = PackageFolder("drva");
        const QString inf = folder + "driver/inf_drva/drva.inf";
        const QByteArray original = Inf("Vendor Inc");
        if (change == "inf") {
            QVERIFY(WriteFile(inf, Inf("Somebody Else")));
        } else if (change == "filelist") {
            QVERIFY(QFile::remove(folder + "filelist.xml"));
        } else if (change == "extrainfo") {
            QVERIFY(QFile::remove(folder + "extrainfo.json"));
        } else if (change == "digest") {
            RecordListMd5("drva", QString()); // unpacked by a version that recorded none
        } else if (change == "relisted") {
            QVERIFY(WriteFile(inf, Inf("Somebody Else")));
            QVERIFY(QFile::remove(folder + "filelist.xml"));
            QVERIFY(WriteFile(folder + "filelist.xml", FileList("drva", "1", EntriesOfFolder("drva")).toUtf8()));
        } else {
            m_runner.BeforeNextInstaller([inf] { WriteFile(inf, Inf("Somebody Else")); });
        }
        QList<QPair<int, bool>> resource; // (state, complete) at each change
        QObject listener;
        connect(m_mgr.get(), &DeviceMgr::deviceResourceStateChanged, &listener, [&](int i) {
            if (i == kDevA)
                resource.append({m_mgr->GetDevice(i)->resourceState, m_mgr->GetDevice(i)->resourceComplete});
        });

        QVERIFY(m_mgr->StartDriverInstall(kDevA, true));
        QTRY_VERIFY_WITH_TIMEOUT(State(kDevA) == 3 && !m_mgr->IsDriverInstalling(), kWaitMs);

        QList<int> states;
        for (const auto& [state, complete] : resource) {
            if (states.isEmpty() || states.last() != state)
                states << state;
            QCOMPARE(complete, state == kResourceDone); // shown as missing until the fresh copy verified
        }
        QCOMPARE(states, QList<int>({kResourceQueued, kResourceQuerying, kResourceDownloading, kResourceInstalling,
                                     kResourceDone}));
        QCOMPARE(m_server->RequestCount("files/drva.zip"), 1);
        // The fresh package is the user's own checked copy, which is shared as well.
        const QString own = ResourceDownloadMgr::VerifiedResourceDir() + "drva/driver/inf_drva/drva.inf";
        for (const QString& copy : {inf, own}) {
            QFile fresh(copy);
            QVERIFY(fresh.open(QIODevice::ReadOnly));
            QCOMPARE(fresh.readAll(), original);
        }

        const auto runs = m_runner.Runs();
        QCOMPARE(runs.size(), change == "installer" ? 2 : 1);
        if (change == "installer")
            QCOMPARE(runs.first().exitCode, 256 - 7);       // the installer's own check refused it
        CheckInstallerRequest(runs.last().request, "drva"); // with the digest of the fresh list
        QCOMPARE(StoreOriginalNames(), QStringList{"drva.inf"});
        QTRY_COMPARE_WITH_TIMEOUT(Boxes(), QStringList{"Notice"}, kWaitMs); // told from the event loop
        const QStringList warnings = LogCapture::Lines(el::Level::Warning);
        QVERIFY(warnings.contains("Resource package of drva damaged, downloading it again"));
        if (change != "installer") {
            bool logged = false;
            for (const QString& w : warnings)
                logged = logged
                         || w.startsWith("Resource package of drva failed verification, installer not started: ");
            QVERIFY(logged);
        }

        // Damaged again in the same run: no second download, the drivers end failed.
        QVERIFY(WriteFile(own, Inf("Somebody Else")));
        QVERIFY(QDir(m_store).removeRecursively() && QDir().mkpath(m_store));
        for (const auto& driver : m_mgr->GetDevice(kDevA)->drivers)
            driver->state = 4;
        QVERIFY(m_mgr->StartDriverInstall(kDevA, true));
        QVERIFY(WaitIdle());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
        QCOMPARE(State(kDevA), 4);
        QCOMPARE(m_server->RequestCount("files/drva.zip"), 1);
        QCOMPARE(m_runner.Runs().size(), runs.size());
        QVERIFY(m_mgr->GetDevice(kDevA)->resourceComplete);
        QVERIFY(LogCapture::Lines(el::Level::Warning)
                    .contains("Resource package of drva damaged again, not downloaded once more in this run"));
    }

    // A package whose vendor installer cannot be started: the installer does not end normally,
    // and the log says what went wrong before the drivers end failed.
    void vendorInstallerThatCannotStart()
    {
        Package(kDevA, "setup.bin"); // named, not in the package
        QVERIFY(m_mgr->StartDriverInstall(kDevA, true));
        QVERIFY(WaitIdle());
        QCOMPARE(State(kDevA), 4);
        const auto runs = m_runner.Runs();
        QCOMPARE(runs.size(), 1);
        QCOMPARE(runs[0].exitCode, 256 - 8);
        QVERIFY(LogCapture::Lines(el::Level::Warning)
                    .contains("Vendor installer of drva could not be started: nothing installed"));
        QVERIFY(LogCapture::Lines(el::Level::Warning).contains("Driver installation failed 0"));
    }

    // The installer cannot enter the user's home folder: the package is not downloaded again, the
    // log and the card say why.
    void homeTheInstallerCannotEnter()
    {
        Package(kDevA);
        PublishPackage(kDevA);
        m_runner.FakeNextInstallerExit(256 - 9);
        QVERIFY(m_mgr->StartDriverInstall(kDevA, true));
        QVERIFY(WaitIdle());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
        QCOMPARE(State(kDevA), 4);
        QVERIFY(m_mgr->DriverInstallerCannotEnterHome(kDevA));
        QCOMPARE(m_server->RequestCount("files/drva.zip"), 0);
        QVERIFY(m_mgr->GetDevice(kDevA)->resourceComplete);
        const QStringList warnings = LogCapture::Lines(el::Level::Warning);
        QVERIFY(warnings.contains(
            "The driver installer cannot enter the home folder with the user's own ids, nothing of drva installed"));
        QVERIFY(!warnings.contains("Resource package of drva damaged, downloading it again"));

        // The next run that enters it clears the state.
        QVERIFY(m_mgr->StartDriverInstall(kDevA, true));
        QVERIFY(WaitIdle());
        QCOMPARE(State(kDevA), 3);
        QVERIFY(!m_mgr->DriverInstallerCannotEnterHome(kDevA));
    }

    void installsOfTwoDevicesAreSerialised()
    {
        SlowAddDriver(1000);
        Package(kDevA);
        Package(kDevB);
        QVERIFY(m_mgr->StartDriverInstall(kDevA, false));
        QVERIFY(m_mgr->StartDriverInstall(kDevB, false));
        QVERIFY(WaitIdle());

        const auto runs = m_runner.Runs();
        QCOMPARE(runs.size(), 2);
        QCOMPARE(m_runner.MaxActive(), 1);
        QVERIFY(runs[1].startMs >= runs[0].endMs);
        QStringList ids{runs[0].request.arguments.value(1), runs[1].request.arguments.value(1)};
        ids.sort();
        QCOMPARE(ids, QStringList({"drva", "drvb"}));
        QCOMPARE(State(kDevA), 3);
        QCOMPARE(State(kDevB), 3);
        QCOMPARE(Boxes(), QStringList({"Notice", "Notice"}));
    }

    void signalsInOrderOnUiThread_data()
    {
        QTest::addColumn<int>("device");
        QTest::addColumn<QStringList>("events");
        QTest::newRow("no driver entries: no installer")
            << int(kNoDrivers) << QStringList{"state 2", "state 2", "state 2", "finished 2, joined"};
        QTest::newRow("installed by Calvenor")
            << int(kDevA) << QStringList{"state 0", "state 0", "state 0", "finished 0, joined"};
    }

    void signalsInOrderOnUiThread()
    {
        QFETCH(int, device);
        QFETCH(QStringList, events);
        if (device != kNoDrivers)
            Package(device);
        QVERIFY(m_mgr->StartDriverInstall(device, true));
        // The success box is told from the event loop, after the handler that heard of it.
        const int boxes = device == kNoDrivers ? 0 : 1;
        QTRY_COMPARE_WITH_TIMEOUT(m_events.size(), events.size() + boxes, kWaitMs);
        QCOMPARE(m_events.filter(QRegularExpression("^box ")).size(), boxes);
        QCOMPARE(m_events.filter(QRegularExpression("^(?!box )")), events);
        QVERIFY(!m_offUiThread);
        QVERIFY(!m_mgr->IsDriverInstalling());
        QCOMPARE(m_runner.Runs().size(), device == kNoDrivers ? 0 : 1);
    }

    // The thread works on the list it started with; the user-interface thread may replace the
    // record's list meanwhile, and a start while a thread is held starts nothing.
    void listReplacedWhileThreadRuns()
    {
        SlowAddDriver(1500);
        Package(kDevA);
        const auto started = m_mgr->GetDevice(kDevA)->drivers.front();
        QVERIFY(m_mgr->StartDriverInstall(kDevA, true));
        QTRY_COMPARE_WITH_TIMEOUT(m_runner.Active(), 1, kWaitMs);

        QVERIFY(m_mgr->CheckResorceCompleted(kDevA));
        const auto replaced = m_mgr->GetDevice(kDevA)->drivers.front();
        QVERIFY(replaced != started);
        QVERIFY(!m_mgr->StartDriverInstall(kDevA, true)); // started nothing: says so
        QVERIFY(m_mgr->IsDriverInstalling());

        m_mgr->JoinDriverThreads();
        QVERIFY(!m_mgr->IsDriverInstalling());
        QCOMPARE(started->state.load(), 3);
        QCOMPARE(replaced->state.load(), 0);
        QCOMPARE(m_runner.Runs().size(), 1);
        QTRY_VERIFY_WITH_TIMEOUT(m_events.contains("finished 0, joined"), kWaitMs);

        // The next start checks the new entries; the driver is there now.
        m_events.clear();
        QVERIFY(m_mgr->StartDriverInstall(kDevA, false));
        QVERIFY(WaitIdle());
        QCOMPARE(replaced->state.load(), 3);
        QCOMPARE(m_runner.Runs().size(), 1);
    }

    // Only a start that started a thread answers true.
    void startAnswersWhatItStarted()
    {
        QVERIFY(!m_mgr->StartDriverInstall(-1, true));
        QVERIFY(!m_mgr->StartDriverInstall(m_mgr->GetDeviceCount(), true));
        QVERIFY(!m_mgr->IsDriverInstalling());
        // An ended thread whose finish handler has not run yet is joined and a new one started.
        QVERIFY(m_mgr->StartDriverInstall(kNoDrivers, false));
        QTRY_VERIFY_WITH_TIMEOUT(!m_mgr->GetDevice(kNoDrivers)->driverThreadRunning, kWaitMs);
        QVERIFY(m_mgr->StartDriverInstall(kNoDrivers, false));
        QVERIFY(WaitIdle());
        m_mgr->Shutdown();
        QVERIFY(!m_mgr->StartDriverInstall(kDevA, true));
    }

    // Shutdown ends a running installer and what it started, and its wait for the thread is bounded.
    void shutdownEndsRunningInstaller()
    {
        SlowAddDriver(600000);
        Package(kDevA);
        QVERIFY(m_mgr->StartDriverInstall(kDevA, true));
        QTRY_VERIFY_WITH_TIMEOUT(!ToolCalls("/add-driver").isEmpty(), kWaitMs); // the installer's tool sleeps
        QCOMPARE(m_runner.Active(), 1);
        QElapsedTimer t;
        t.start();
        m_mgr->Shutdown();
        QVERIFY2(t.elapsed() < 10000, qPrintable(QString::number(t.elapsed())));
        QVERIFY(!m_mgr->IsDriverInstalling());
        QCOMPARE(m_runner.Active(), 0);
        QCOMPARE(m_runner.Runs().size(), 1);
        QVERIFY(m_runner.Runs()[0].request.cancel != nullptr);
        QVERIFY(m_runner.Runs()[0].request.finishTimeoutMs > 0);
        QCOMPARE(State(kDevA), 4);
        const qint64 tool = ToolCalls("/add-driver").first().value("pid").toInteger();
        QTRY_VERIFY_WITH_TIMEOUT(!QFileInfo::exists(QString("/proc/%1/cmdline").arg(tool))
                                     || QFile(QString("/proc/%1/cmdline").arg(tool)).size() == 0,
                                 10000);
    }

    void listingTimeLimit()
    {
        Script(QJsonObject{{"pnputil", QJsonArray{QJsonObject{{"match", "/enum-drivers"}, {"sleepMs", 600000}}}}});
        DeviceMgr::SetDriverStoreTimeLimits(30000, 1000);
        DeviceMgr::DriverInfo info;
        info.finename = "drva.inf";
        QElapsedTimer t;
        t.start();
        QVERIFY(!m_mgr->CheckDriver(info));
        QVERIFY2(t.elapsed() < 25000, qPrintable(QString::number(t.elapsed())));
        QCOMPARE(LogCapture::Lines(el::Level::Warning), QStringList{"waitForFinished PnPUtil failed: " + Tool()});
    }

    void cleanupTestCase()
    {
        m_server.reset();
        Updater::Release();
        SetModalAnswerHook({});
        platform::SetToolsDirForTests(QString());
        DeviceMgr::SetProgramFolder(QString());
    }
};

QTEST_MAIN(TestDriverInstall)
#include "tst_driver_install.moc"
