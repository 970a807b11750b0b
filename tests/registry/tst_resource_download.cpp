// The resource download manager over a fixture registry, the maker-server stand-in and the real 7-Zip.
#include "DeviceConnecter/HIDMgr.h"
#include "app/BoxNotifier.h"
#include "common/Log.h"
#include "common/ProcessPaths.h"
#include "common/StoredFile.h"
#include "common/SystemHelpers.h"
#include "device/PackageDigests.h"
#include "platform/ArchiveListing.h"
#include "platform/PackageFolder.h"
#include "platform/ResourcePackage.h"
#include "registry/DeviceMgr.h"
#include "registry/PackageUnpacker.h"
#include "registry/ResourceDownloadMgr.h"
#include "shell/Updater.h"
#include "support/FullDisk.h"
#include "support/LogCapture.h"
#include "support/NoDevicesBackend.h"
#include "support/SecondUser.h"
#include "support/TestEnv.h"
#include "support/TestFiles.h"
#include "support/ZipWriter.h"
#include "widgets/ModalAnswerHook.h"

#include "MakerServer.h"

#include <QApplication>
#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSettings>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <atomic>
#include <cstdio>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

using makerserver::Behaviour;
using makerserver::MakerServer;

using testenv::Md5;
using testenv::ReadFile;
using testenv::WriteFile;

namespace {

// The boxes asked so far, after the queued messages to the user are delivered.
const QList<ModalQuestion>& Told(const ScriptedModalAnswers& answers)
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
    return answers.Asked();
}

constexpr int kAlpha = 0;
constexpr int kBeta = 1;

// A resource package that the registry's verification accepts for the model key and version.
QList<ziptest::Entry> PackageEntries(const QString& id, int version)
{
    const QList<ziptest::Entry> files = {
        {"readme.txt", "resources of " + id.toUtf8()},
        {"thumbnail/picture.png", QByteArray(3000, 'p')},
    };
    QByteArray list = "<filelist Device=\"" + id.toUtf8() + "\" Version=\"" + QByteArray::number(version) + "\">\n";
    for (const ziptest::Entry& f : files)
        list += "  <file><name>" + f.name.toUtf8() + "</name><size>" + QByteArray::number(f.data.size())
                + "</size><md5>" + Md5(f.data).toLatin1() + "</md5></file>\n";
    list += "</filelist>\n";
    QList<ziptest::Entry> all = files;
    all.prepend({"filelist.xml", list});
    return all;
}

// Everything in a folder, dotted names included.
QStringList EntriesOf(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDir::Name);
}

QString Descriptor(const QString& id, const QString& name)
{
    return QString(R"({"id":"%1","category":"HeadSet","displayName":"%2","resource_version":2})").arg(id, name);
}

} // namespace

class TestResourceDownload : public QObject {
    Q_OBJECT

    QString m_root;        // the server's tree
    QString m_descriptors; // descriptor folder
    std::unique_ptr<MakerServer> m_server;
    std::unique_ptr<DeviceMgr> m_registry;
    ResourceDownloadMgr* m_mgr = nullptr;
    QList<QPair<int, int>> m_steps;                          // (device, state) at every emission
    std::unique_ptr<ScriptedModalAnswers> m_unexpectedBoxes; // no box may block a headless run

    void StartRun()
    {
        m_steps.clear();
        m_registry = std::make_unique<DeviceMgr>(m_descriptors);
        m_registry->WaitForVerifications(); // packages are verified on a worker
        m_mgr = m_registry->GetResourceDownloadMgr();
        connect(m_mgr, &ResourceDownloadMgr::deviceResourceStateChanged, this,
                [this](int i) { m_steps << qMakePair(i, m_registry->GetDevice(i)->resourceState); });
    }
    void EndRun()
    {
        m_mgr = nullptr;
        m_registry.reset();
    }

    int State(int i) const { return m_registry->GetDevice(i)->resourceState; }
    QString Id(int i) const { return m_registry->GetDeviceId(i); }
    QString DeviceFolder(int i) const { return g_deviceResourceDir + Id(i); }

    // The states a device went through, repeats (progress) folded.
    QList<int> StatesOf(int device) const
    {
        QList<int> out;
        for (const auto& [i, s] : m_steps) {
            if (i == device && (out.isEmpty() || out.last() != s))
                out << s;
        }
        return out;
    }
    int StepIndex(int device, int state) const { return m_steps.indexOf(qMakePair(device, state)); }

    bool Settled(int i) const { return State(i) == kResourceDone || State(i) == kResourceFailed; }

    // Puts a package zip and its query answer on the server.
    QByteArray Publish(const QString& id, const QList<ziptest::Entry>& entries, int answerVersion = 2)
    {
        return PublishArchive(id, ziptest::Zip(entries), answerVersion);
    }
    // Puts any archive on the server under the package's zip name.
    QByteArray PublishArchive(const QString& id, const QByteArray& zip, int answerVersion = 2)
    {
        WriteFile(m_root + "/files/" + id + ".zip", zip);
        const QJsonObject answer{{"Version", answerVersion},
                                 {"PkgMd5", Md5(zip)},
                                 {"PkgUrl", "${BASE}files/" + id + ".zip"}};
        WriteFile(m_root + "/device_resource/" + id + ".json", QJsonDocument(answer).toJson());
        return zip;
    }

private slots:
    void initTestCase()
    {
        testenv::InitPathsInSandbox();
        SetUserNotifier(std::make_shared<BoxNotifier>()); // the registry tells through the boxes
        m_unexpectedBoxes = std::make_unique<ScriptedModalAnswers>();
        QVERIFY(HIDMgr::SetBackendForTesting(std::make_shared<NoDevicesBackend>()));
        LogCapture::Install();

        const QString sandbox = testenv::SandboxDir();
        m_root = sandbox + "/server";
        m_descriptors = sandbox + "/descriptors/";
        QVERIFY(WriteFile(m_descriptors + "001_alpha.json", Descriptor("alpha", "Alpha Headset").toUtf8()));
        QVERIFY(WriteFile(m_descriptors + "002_beta.json", Descriptor("beta", "Beta Headset").toUtf8()));
        QVERIFY(QDir().mkpath(m_root));
        m_server = std::make_unique<MakerServer>(m_root);
        QVERIFY(m_server->Listen());

        const QString program = sandbox + "/program";
        QVERIFY(WriteFile(program + "/server.dat", m_server->BaseUrl().toUtf8()));
        Updater::SetProgramFolder(program);
        DeviceMgr::SetProgramFolder(testenv::ProgramDir());
    }

    void init()
    {
        m_server->ClearBehaviours();
        m_server->ClearRecords();
        QDir(m_root).removeRecursively();
        QDir(g_deviceResourceDir).removeRecursively();
        QDir().mkpath(g_deviceResourceDir);
        QDir(ResourceDownloadMgr::DownloadFolder()).removeRecursively();
        QDir(ResourceDownloadMgr::VerifiedResourceDir()).removeRecursively();
        QFile::remove(g_appDataDir + "/resourcedigests.json");
        QFile::remove(g_appDataDir + "/lastresourcedownload.json");
        Publish("alpha", PackageEntries("alpha", 2));
        Publish("beta", PackageEntries("beta", 2));
        LogCapture::Clear();
        StartRun();
    }

    void cleanup()
    {
        EndRun();
        ResourceDownloadMgr::SetInstallStepHookForTests({});
        g_settings->remove(PackageUnpacker::kMaxBytesSetting);
        g_settings->remove(PackageUnpacker::kMaxEntriesSetting);
        DeviceMgr::SetProgramFolder(testenv::ProgramDir());
    }

    void cleanupTestCase()
    {
        QCOMPARE(Told(*m_unexpectedBoxes).size(), 0);
        m_unexpectedBoxes.reset();
        Updater::Release();
    }

    void packageEndToEnd()
    {
        ScriptedModalAnswers answers;
        QCOMPARE(State(kAlpha), int(kResourceIdle));
        m_mgr->Enqueue(kAlpha);
        QTRY_VERIFY_WITH_TIMEOUT(Settled(kAlpha), 30000);

        QCOMPARE(StatesOf(kAlpha), QList<int>({1, 2, 3, 4, 5}));
        QCOMPARE(m_server->RequestCount("device_resource"), 1);
        const makerserver::Request query = m_server->Requests().first();
        QCOMPARE(query.query.queryItemValue("device_id"), QString("alpha"));
        QCOMPARE(query.query.queryItemValue("resource_version"), QString("2"));
        QCOMPARE(m_server->RequestCount("files/alpha.zip"), 1);
        QVERIFY(m_registry->GetDevice(kAlpha)->resourceComplete);
        QCOMPARE(ReadFile(DeviceFolder(kAlpha) + "/readme.txt"), QByteArray("resources of alpha"));
        QVERIFY(QFileInfo::exists(DeviceFolder(kAlpha) + "/thumbnail/picture.png"));
        QVERIFY(!QFile::exists(ResourceDownloadMgr::PackageZipPath("alpha")));
        QCOMPARE(m_registry->GetDevice(kAlpha)->resourceProgress, 100.0f);
        QCOMPARE(m_registry->GetDevice(kAlpha)->resourcePkgUrl, m_server->BaseUrl() + "files/alpha.zip");
        QCOMPARE(State(kBeta), int(kResourceIdle));
        QCOMPARE(Told(answers).size(), 0);
    }

    void existingZip_data()
    {
        QTest::addColumn<bool>("matching");
        QTest::newRow("matching MD5: reused") << true;
        QTest::newRow("stale zip: downloaded again") << false;
    }
    void existingZip()
    {
        QFETCH(bool, matching);
        const QByteArray zip = ReadFile(m_root + "/files/alpha.zip");
        QVERIFY(WriteFile(ResourceDownloadMgr::PackageZipPath("alpha"), matching ? zip : zip.left(100)));
        m_mgr->Enqueue(kAlpha);
        QTRY_VERIFY_WITH_TIMEOUT(Settled(kAlpha), 30000);
        QCOMPARE(StatesOf(kAlpha), matching ? QList<int>({1, 2, 4, 5}) : QList<int>({1, 2, 3, 4, 5}));
        QCOMPARE(m_server->RequestCount("files/alpha.zip"), matching ? 0 : 1);
        QVERIFY(!QFile::exists(ResourceDownloadMgr::PackageZipPath("alpha")));
        QVERIFY(m_registry->GetDevice(kAlpha)->resourceComplete);
    }

    // Answers that end the device in 6 without any package request and without a box.
    void unusableAnswer_data()
    {
        QTest::addColumn<QByteArray>("answer");
        const QString url = "\"PkgUrl\":\"${BASE}files/alpha.zip\"";
        QTest::newRow("other version") << QString("{\"Version\":3,\"PkgMd5\":\"x\",%1}").arg(url).toUtf8();
        QTest::newRow("version as text") << QString("{\"Version\":\"2\",\"PkgMd5\":\"x\",%1}").arg(url).toUtf8();
        QTest::newRow("no md5") << QString("{\"Version\":2,%1}").arg(url).toUtf8();
        QTest::newRow("no url") << QByteArray("{\"Version\":2,\"PkgMd5\":\"x\"}");
        QTest::newRow("not json") << QByteArray("<html>busy</html>");
        QTest::newRow("file address") << QByteArray(
            "{\"Version\":2,\"PkgMd5\":\"x\",\"PkgUrl\":\"file:///etc/hostname\"}");
        QTest::newRow("ftp address") << QByteArray(
            "{\"Version\":2,\"PkgMd5\":\"x\",\"PkgUrl\":\"ftp://127.0.0.1/a.zip\"}");
    }
    void unusableAnswer()
    {
        QFETCH(QByteArray, answer);
        ScriptedModalAnswers answers;
        QVERIFY(WriteFile(m_root + "/device_resource/alpha.json", answer));
        m_mgr->Enqueue(kAlpha);
        QTRY_VERIFY_WITH_TIMEOUT(Settled(kAlpha), 30000);
        QCOMPARE(StatesOf(kAlpha), QList<int>({1, 2, 6}));
        QCOMPARE(m_server->Requests().size(), 1);
        QCOMPARE(Told(answers).size(), 0);
        QVERIFY(!QFile::exists(ResourceDownloadMgr::PackageZipPath("alpha")));
    }

    // A refused package address is logged with the reason the address rule gives, whichever it is.
    void refusedAddressNamesTheRulesReason_data()
    {
        QTest::addColumn<QString>("server");
        QTest::addColumn<QString>("package");
        QTest::addColumn<QString>("reason");
        QTest::newRow("https package, plain http server elsewhere")
            << "http://updates.example.com/"
            << "https://cdn.example.com/a.zip"
            << "the server http://updates.example.com/ is not https and not on this machine";
        QTest::newRow("plain http package from an https server")
            << "https://updates.example.com/"
            << "http://cdn.example.com/a.zip"
            << "plain http outside this machine: http://cdn.example.com/a.zip";
        QTest::newRow("not a web address") << "https://updates.example.com/"
                                           << "file:///etc/hostname"
                                           << "not an http(s) address: file:///etc/hostname";
    }
    void refusedAddressNamesTheRulesReason()
    {
        QFETCH(QString, server);
        QFETCH(QString, package);
        QFETCH(QString, reason);
        const QByteArray answer = QJsonDocument(QJsonObject{{"Version", 2}, {"PkgMd5", "x"}, {"PkgUrl", package}})
                                      .toJson(QJsonDocument::Compact);
        QString url, md5;
        const QString rejection = ResourceDownloadMgr::ReadResourceAnswer(answer, 2, server, &url, &md5);
        QVERIFY2(rejection.startsWith("refused, package address " + package + ": "), qPrintable(rejection));
        QVERIFY2(rejection.contains(reason), qPrintable(rejection));
        QVERIFY2(!rejection.contains("is not https: "), qPrintable(rejection));
        QVERIFY(url.isEmpty() && md5.isEmpty());
        // The same address from a server that allows it passes.
        QVERIFY(
            ResourceDownloadMgr::ReadResourceAnswer(
                QJsonDocument(QJsonObject{{"Version", 2}, {"PkgMd5", "x"}, {"PkgUrl", "https://cdn.example.com/a.zip"}})
                    .toJson(),
                2, "https://updates.example.com/", &url, &md5)
                .isEmpty());
    }

    // A downloader error shows one warning box per device; the queue goes on to the next device.
    void serverErrors_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("status");
        QTest::addColumn<QList<int>>("states");
        QTest::addColumn<int>("betaState");
        QTest::addColumn<int>("boxes");
        QTest::newRow("queries fail") << "device_resource" << 500 << QList<int>({1, 2, 6}) << int(kResourceFailed) << 2;
        QTest::newRow("package missing") << "files/alpha.zip" << 404 << QList<int>({1, 2, 3, 6}) << int(kResourceDone)
                                         << 1;
    }
    void serverErrors()
    {
        QFETCH(QString, path);
        QFETCH(int, status);
        QFETCH(QList<int>, states);
        QFETCH(int, betaState);
        QFETCH(int, boxes);
        Behaviour b;
        b.status = status;
        m_server->SetBehaviour(path, b);
        ScriptedModalAnswers answers;
        answers.Answer(2).Answer(2);
        m_mgr->Enqueue(kAlpha);
        m_mgr->Enqueue(kBeta);
        QTRY_VERIFY_WITH_TIMEOUT(Settled(kAlpha) && Settled(kBeta), 30000);
        QCOMPARE(StatesOf(kAlpha), states);
        QCOMPARE(State(kBeta), betaState);
        QCOMPARE(m_server->RequestCount("device_resource"), 2);
        QCOMPARE(Told(answers).size(), boxes);
        const ModalQuestion& box = Told(answers).first();
        QCOMPARE(box.title, QString("Download Error"));
        QVERIFY2(box.text.startsWith("An error occurred while downloading resource for device Alpha Headset: "
                                     "Network Error: "),
                 qPrintable(box.text));
        QCOMPARE(box.okText, QString("OK"));
        QVERIFY(box.cancelText.isEmpty());
        QCOMPARE(box.type, 1);
        QCOMPARE(box.focus, 1);
        QVERIFY(!QFile::exists(ResourceDownloadMgr::PackageZipPath("alpha")));
    }

    void wrongPackageMd5Fails()
    {
        ScriptedModalAnswers answers;
        const QJsonObject answer{{"Version", 2},
                                 {"PkgMd5", "00000000000000000000000000000000"},
                                 {"PkgUrl", "${BASE}files/alpha.zip"}};
        QVERIFY(WriteFile(m_root + "/device_resource/alpha.json", QJsonDocument(answer).toJson()));
        m_mgr->Enqueue(kAlpha);
        QTRY_VERIFY_WITH_TIMEOUT(Settled(kAlpha), 30000);
        QCOMPARE(StatesOf(kAlpha), QList<int>({1, 2, 3, 6}));
        QVERIFY(!QFileInfo::exists(DeviceFolder(kAlpha)));
        QCOMPARE(Told(answers).size(), 0);
    }

    void queueDedupAndCancel()
    {
        // Hold alpha's query answer so that alpha stays the current device.
        Behaviour hold;
        hold.pauseAfterBytes = 0;
        m_server->SetBehaviour("device_resource", hold);
        QSignalSpy paused(m_server.get(), &MakerServer::answerPaused);
        m_mgr->Enqueue(kAlpha);
        QVERIFY(paused.wait(10000));
        QCOMPARE(State(kAlpha), int(kResourceQuerying));

        m_steps.clear();
        m_mgr->Enqueue(kBeta);
        m_mgr->Enqueue(kBeta);
        QCOMPARE(m_steps, (QList<QPair<int, int>>{{kBeta, 1}}));
        m_mgr->Cancel(kAlpha); // running: not withdrawn
        QCOMPARE(State(kAlpha), int(kResourceQuerying));
        m_mgr->Cancel(kBeta);
        m_mgr->Cancel(kBeta);
        QCOMPARE(m_steps, (QList<QPair<int, int>>{{kBeta, 1}, {kBeta, 0}}));
        m_mgr->Enqueue(kBeta);
        QCOMPARE(State(kBeta), int(kResourceQueued));

        m_steps.clear();
        m_server->ClearBehaviours();
        m_server->Resume();
        QTRY_VERIFY_WITH_TIMEOUT(Settled(kAlpha) && Settled(kBeta), 30000);
        QCOMPARE(State(kAlpha), int(kResourceDone));
        QCOMPARE(State(kBeta), int(kResourceDone));
        QCOMPARE(m_server->RequestCount("device_resource"), 2);
        // Beta's query starts once alpha's package is downloaded, while alpha is still unpacking.
        QVERIFY(StepIndex(kAlpha, 4) < StepIndex(kBeta, 2));
        QVERIFY(StepIndex(kBeta, 2) < StepIndex(kAlpha, 5));
    }

    void progressInPercent()
    {
        // 2048 bytes in four pieces, spaced beyond the reply's progress throttle.
        const QByteArray zip = ziptest::Zip({{"pad.bin", QByteArray(2048 - 22 - 30 - 46 - 14, 'x')}});
        QCOMPARE(zip.size(), 2048);
        WriteFile(m_root + "/files/alpha.zip", zip);
        const QJsonObject answer{{"Version", 2}, {"PkgMd5", Md5(zip)}, {"PkgUrl", "${BASE}files/alpha.zip"}};
        WriteFile(m_root + "/device_resource/alpha.json", QJsonDocument(answer).toJson());
        Behaviour slow;
        slow.chunkBytes = 512;
        slow.chunkIntervalMs = 150;
        m_server->SetBehaviour("files/alpha.zip", slow);

        QList<float> seen;
        connect(m_mgr, &ResourceDownloadMgr::deviceResourceStateChanged, this, [&](int i) {
            if (i == kAlpha && State(kAlpha) == kResourceDownloading)
                seen << m_registry->GetDevice(kAlpha)->resourceProgress;
        });
        m_mgr->Enqueue(kAlpha);
        QTRY_VERIFY_WITH_TIMEOUT(Settled(kAlpha), 30000);
        QVERIFY(seen.contains(25.0f));
        QCOMPARE(seen.first(), 0.0f);
        QCOMPARE(seen.last(), 100.0f);
    }

    void interruptedRunReadsBackFailed()
    {
        Behaviour hold;
        hold.pauseAfterBytes = 100;
        m_server->SetBehaviour("files/alpha.zip", hold);
        QSignalSpy paused(m_server.get(), &MakerServer::answerPaused);
        ScriptedModalAnswers answers;
        m_mgr->Enqueue(kAlpha);
        m_mgr->Enqueue(kBeta);
        QVERIFY(paused.wait(10000));
        QCOMPARE(State(kAlpha), int(kResourceDownloading));
        QCOMPARE(State(kBeta), int(kResourceQueued));

        m_mgr->Stop();
        QCOMPARE(State(kAlpha), int(kResourceFailed));
        QCOMPARE(Told(answers).size(), 0);
        QVERIFY(!QFile::exists(ResourceDownloadMgr::PackageZipPath("alpha")));
        QCOMPARE(m_server->RequestCount("device_resource"), 1); // beta never started
        const QJsonObject saved = QJsonDocument::fromJson(ReadFile(m_mgr->StateFilePath())).object();
        QCOMPARE(saved, (QJsonObject{{"alpha", QJsonObject{{"download_state", 6}}},
                                     {"beta", QJsonObject{{"download_state", 6}}}}));
        EndRun();

        StartRun();
        QCOMPARE(State(kAlpha), int(kResourceFailed));
        QCOMPARE(State(kBeta), int(kResourceFailed));
        QVERIFY(m_steps.isEmpty());
    }

    // A state file that cannot be read is kept aside whole with a Warning, never read past its
    // ceiling, and the run starts from no state.
    void stateFileOnStart_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<int>("alpha");
        QTest::addColumn<int>("beta");
        QTest::addColumn<QString>("warning"); // the start of the first Warning line; empty: none
        QTest::addColumn<bool>("keptAside");
        const QString parse = "Parse file " + g_appDataDir + "/lastresourcedownload.json, error: ";
        const QString kept = "The resource download state " + g_appDataDir
                             + "/lastresourcedownload.json cannot be used (";
        QTest::newRow("not json") << QByteArray("{\"alpha\": {\"download_state\": 6") << 0 << 0 << parse << true;
        QTest::newRow("any integer") << QByteArray(R"({"alpha":{"download_state":3},"beta":{}})") << 3 << 0 << ""
                                     << false;
        QTest::newRow("unknown keys") << QByteArray(R"({"gamma":{"download_state":6}})") << 0 << 0 << "" << false;
        // Valid JSON, only too large: the ceiling comes before any parsing.
        const QByteArray large = "{\"alpha\":{\"download_state\":6},\"pad\":\"" + QByteArray(50 << 20, 'x') + "\"}";
        QTest::newRow("50 MB") << large << 0 << 0 << kept + QString::number(large.size()) + " bytes, more than "
                               << true;
    }
    void stateFileOnStart()
    {
        QFETCH(QByteArray, content);
        QFETCH(int, alpha);
        QFETCH(int, beta);
        QFETCH(QString, warning);
        QFETCH(bool, keptAside);
        EndRun();
        const QString path = g_appDataDir + "/lastresourcedownload.json";
        QVERIFY(WriteFile(path, content));
        LogCapture::Clear();
        StartRun();
        QCOMPARE(State(kAlpha), alpha);
        QCOMPARE(State(kBeta), beta);
        const QStringList lines = LogCapture::Lines(el::Level::Warning).filter("lastresourcedownload.json");
        QCOMPARE(lines.isEmpty(), warning.isEmpty());
        if (!warning.isEmpty())
            QVERIFY2(lines.first().startsWith(warning), qPrintable(lines.first().left(300)));
        const QStringList aside
            = QDir(g_appDataDir).entryList({QString("lastresourcedownload.json") + kDamagedSuffix + "*"});
        QCOMPARE(aside.size(), keptAside ? 1 : 0);
        if (keptAside) {
            QVERIFY(!QFile::exists(path));
            QVERIFY(ReadFile(g_appDataDir + "/" + aside[0]) == content);
            QFile::remove(g_appDataDir + "/" + aside[0]);
        }
    }

    // The package goes into the user's own folder of checked packages first; a shared folder
    // that cannot take it (another member's, here one that cannot be made at all) is logged and
    // changes nothing else: the device is done and the digest recorded for the own copy.
    void ownCopyWhenTheSharedFolderCannotTakeIt()
    {
        const QString shared = g_deviceResourceDir;
        QVERIFY(WriteFile(g_dataRootDir + "/a-file", "x"));
        g_deviceResourceDir = g_dataRootDir + "/a-file/deviceresource/";
        auto restore = qScopeGuard([&] {
            g_deviceResourceDir = shared;
            QFile::remove(g_dataRootDir + "/a-file");
        });
        m_mgr->Enqueue(kAlpha);
        QTRY_VERIFY_WITH_TIMEOUT(Settled(kAlpha), 30000);
        QCOMPARE(State(kAlpha), int(kResourceDone));
        const QString own = ResourceDownloadMgr::VerifiedResourceDir() + "alpha/";
        QVERIFY(QFileInfo::exists(own + "filelist.xml"));
        QCOMPARE(RecordedListMd5("alpha"), platform::FileMd5(own + "filelist.xml"));
        bool logged = false;
        for (const QString& w : LogCapture::Lines(el::Level::Warning))
            logged = logged || (w.startsWith("Resource package of alpha not shared: ") && w.endsWith("left as it is"));
        QVERIFY(logged);
        struct stat st {};
        QCOMPARE(::stat(QFile::encodeName(own).constData(), &st), 0);
        QCOMPARE(st.st_mode & 07777, mode_t(0700));
    }

    // A user without an own copy takes the shared one only when its list is the one this user
    // recorded himself and every listed file matches it; the copy is made and checked in the
    // private folder, regular files only, none past its listed size. Anything else is asked of
    // the server, and the own copy then holds the genuine package.
    void sharedCopyServesOnlyWhatTheUserRecorded_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<bool>("taken");
        QTest::newRow("the recorded package") << "none" << true;
        QTest::newRow("no digest recorded") << "unrecorded" << false;
        QTest::newRow("a file changed and listed again") << "relisted" << false;
        QTest::newRow("a listed file changed") << "changed" << false;
        QTest::newRow("a listed picture a FIFO") << "fifo" << false;
        QTest::newRow("a listed file far past its size") << "sparse" << false;
        QTest::newRow("a listed file a link") << "link" << false;
        QTest::newRow("the package folder a link") << "folderlink" << false;
        // Another member's digests, hard-linked as the user's own file: his word is not the user's.
        QTest::newRow("another member's digest file linked in") << "member's digests" << false;
    }
    void sharedCopyServesOnlyWhatTheUserRecorded()
    {
        QFETCH(QString, change);
        QFETCH(bool, taken);
        if (const QString why = seconduser::Unavailable(); change == "member's digests" && !why.isEmpty())
            QSKIP(qPrintable(why));
        m_mgr->Enqueue(kAlpha);
        QTRY_VERIFY_WITH_TIMEOUT(Settled(kAlpha), 30000);
        QCOMPARE(State(kAlpha), int(kResourceDone));
        EndRun();
        const qsizetype damagedBefore = QDir(g_appDataDir).entryList({"resourcedigests.json.damaged-*"}).size();
        const QString own = ResourceDownloadMgr::VerifiedResourceDir() + "alpha/";
        const QString shared = g_deviceResourceDir + "alpha/";
        QVERIFY(QDir(own).removeRecursively());
        QFile::remove(g_appDataDir + "/lastresourcedownload.json");
        const QString picture = shared + "thumbnail/picture.png";
        if (change == "unrecorded") {
            QVERIFY(RecordListMd5("alpha", QString()));
        } else if (change == "relisted" || change == "changed" || change == "member's digests") {
            QVERIFY(WriteFile(shared + "readme.txt", "someone else's"));
            if (change != "changed") {
                QByteArray list = ReadFile(shared + "filelist.xml");
                list.replace(Md5("resources of alpha").toLatin1(), Md5("someone else's").toLatin1());
                QVERIFY(WriteFile(shared + "filelist.xml", list));
            }
        } else if (change == "fifo") {
            QVERIFY(QFile::remove(picture));
            QCOMPARE(::mkfifo(QFile::encodeName(picture).constData(), 0666), 0);
        } else if (change == "sparse") {
            // 16 TiB where the file system takes it, else just below (ext4's limit).
            const QByteArray name = QFile::encodeName(picture);
            QVERIFY(::truncate(name.constData(), qint64(16) << 40) == 0
                    || ::truncate(name.constData(), (qint64(16) << 40) - (qint64(1) << 30)) == 0);
        } else if (change == "link") {
            QVERIFY(QFile::rename(picture, g_dataRootDir + "/picture.png"));
            QVERIFY(QFile::link(g_dataRootDir + "/picture.png", picture));
        } else if (change == "folderlink") {
            QVERIFY(QFile::rename(g_deviceResourceDir + "alpha", g_dataRootDir + "/alpha-elsewhere"));
            QVERIFY(QFile::link(g_dataRootDir + "/alpha-elsewhere", g_deviceResourceDir + "alpha"));
        }
        const QString digests = g_appDataDir + "/resourcedigests.json";
        const QString theirs = g_dataRootDir + "/x.json";
        QByteArray theirBytes;
        if (change == "member's digests") {
            const uid_t other = seconduser::FreeId();
            theirBytes = "{\"alpha\": \"" + platform::FileMd5(shared + "filelist.xml").toLatin1()
                         + "\", \"beta\": \"0123456789abcdef0123456789abcdef\"}";
            QVERIFY(WriteFile(theirs, theirBytes));
            QCOMPARE(::chown(QFile::encodeName(theirs).constData(), other, other), 0);
            QCOMPARE(::chmod(QFile::encodeName(theirs).constData(), 0666), 0);
            QVERIFY(QFile::remove(digests));
            QCOMPARE(::link(QFile::encodeName(theirs).constData(), QFile::encodeName(digests).constData()), 0);
        }
        auto restore = qScopeGuard([&] {
            QFile::remove(theirs);
            QFile::remove(g_dataRootDir + "/picture.png");
            QFile::remove(g_deviceResourceDir + "alpha");
            QDir(g_dataRootDir + "/alpha-elsewhere").removeRecursively();
        });
        m_server->ClearRecords();
        StartRun();
        QCOMPARE(State(kAlpha), int(kResourceIdle)); // the shared copy is not the user's
        QVERIFY(!m_registry->GetDevice(kAlpha)->resourceComplete);
        QElapsedTimer timer;
        timer.start();
        m_mgr->Enqueue(kAlpha);
        QTRY_VERIFY_WITH_TIMEOUT(Settled(kAlpha), 30000);
        QVERIFY2(timer.elapsed() < 20000, "the copy read a file past its listed size");
        QCOMPARE(State(kAlpha), int(kResourceDone));
        QVERIFY(m_registry->GetDevice(kAlpha)->resourceComplete);
        QCOMPARE(m_server->RequestCount("files/alpha.zip"), taken ? 0 : 1);
        QCOMPARE(ReadFile(own + "readme.txt"), QByteArray("resources of alpha"));
        QCOMPARE(ReadFile(own + "thumbnail/picture.png"), QByteArray(3000, 'p'));
        QCOMPARE(RecordedListMd5("alpha"), platform::FileMd5(own + "filelist.xml"));
        if (taken)
            QCOMPARE(StatesOf(kAlpha), QList<int>({kResourceQueued, kResourceInstalling, kResourceDone}));
        else if (change == "member's digests") {
            // Set aside as a damaged file is, his file left as it was, none of his entries taken.
            QCOMPARE(ReadFile(theirs), theirBytes);
            QVERIFY(!ReadFile(digests).contains("beta"));
            QCOMPARE(QDir(g_appDataDir).entryList({"resourcedigests.json.damaged-*"}).size(), damagedBefore + 1);
            struct stat st {};
            QCOMPARE(::stat(QFile::encodeName(digests).constData(), &st), 0);
            QCOMPARE(st.st_uid, ::geteuid());
            QCOMPARE(st.st_nlink, nlink_t(1));
        } else if (change != "unrecorded")
            QVERIFY(LogCapture::Count("Shared resource package of alpha not taken: ") == 1);
    }

    // The own copy's modes come from the package: data 0600, the installer its driver list names
    // 0700, whatever the archive says of its files or the shared copy's owner made of his.
    void ownCopyModesComeFromThePackage_data()
    {
        QTest::addColumn<QString>("from");
        QTest::newRow("downloaded, the archive's modes the wrong way round") << "download";
        QTest::newRow("the shared copy, its owner's modes the wrong way round") << "shared";
    }
    void ownCopyModesComeFromThePackage()
    {
        QFETCH(QString, from);
        QList<ziptest::Entry> entries = PackageEntries("alpha", 2);
        const QList<ziptest::Entry> more = {
            {"extrainfo.json", R"({"driver_installer":"setup.sh"})", 0100644},
            {"driver/setup.sh", "#!/bin/sh\nexit 0\n", from == "download" ? 0100644u : 0100755u},
        };
        QByteArray& list = entries[0].data;
        for (const ziptest::Entry& f : more) {
            list.replace("</filelist>", "  <file><name>" + f.name.toUtf8() + "</name><size>"
                                            + QByteArray::number(f.data.size()) + "</size><md5>"
                                            + Md5(f.data).toLatin1() + "</md5></file>\n</filelist>");
            entries.append(f);
        }
        for (ziptest::Entry& e : entries)
            if (e.name == "thumbnail/picture.png" && from == "download")
                e.mode = 0100755;
        Publish("alpha", entries);
        m_mgr->Enqueue(kAlpha);
        QTRY_VERIFY_WITH_TIMEOUT(Settled(kAlpha), 30000);
        QCOMPARE(State(kAlpha), int(kResourceDone));
        const QString own = ResourceDownloadMgr::VerifiedResourceDir() + "alpha/";
        if (from == "shared") {
            EndRun();
            QVERIFY(QDir(own).removeRecursively());
            QFile::remove(g_appDataDir + "/lastresourcedownload.json");
            const QString shared = g_deviceResourceDir + "alpha";
            const QString script = R"(chmod a-x "$1/driver/setup.sh" && chmod a+x "$1/thumbnail/picture.png")";
            const QString unavailable = seconduser::Unavailable();
            if (unavailable.isEmpty()) {
                // The shared copy is another member's, who changes the modes of his files.
                const uid_t other = seconduser::FreeId();
                QVERIFY(other != 0);
                QCOMPARE(QProcess::execute("chown", {"-R", QString("%1:%1").arg(other), shared}), 0);
                QList<QByteArray> opened;
                for (QString up = QFileInfo(shared).absolutePath(); up != "/"; up = QFileInfo(up).absolutePath()) {
                    struct stat st {};
                    QCOMPARE(::stat(QFile::encodeName(up).constData(), &st), 0);
                    if ((st.st_mode & S_IXOTH) == 0) {
                        opened << QFile::encodeName(up);
                        QVERIFY(::chmod(opened.last().constData(), (st.st_mode & 07777) | S_IXOTH) == 0);
                    }
                }
                const seconduser::Result r = seconduser::Run(other, script, {shared});
                for (const QByteArray& up : opened) {
                    struct stat st {};
                    QVERIFY(::stat(up.constData(), &st) == 0
                            && ::chmod(up.constData(), (st.st_mode & 07777) & ~S_IXOTH) == 0);
                }
                QVERIFY2(r.ran && r.exitCode == 0, qPrintable(r.output));
            } else {
                QCOMPARE(QProcess::execute("/bin/sh", {"-c", script, "sh", shared}), 0);
            }
            m_server->ClearRecords();
            StartRun();
            m_mgr->Enqueue(kAlpha);
            QTRY_VERIFY_WITH_TIMEOUT(Settled(kAlpha), 30000);
            QCOMPARE(State(kAlpha), int(kResourceDone));
            QCOMPARE(m_server->RequestCount("files/alpha.zip"), 0); // the shared copy was taken
        }
        const auto modeOf = [&](const QString& name) {
            struct stat st {};
            return ::lstat(QFile::encodeName(own + name).constData(), &st) == 0 ? int(st.st_mode & 07777) : -1;
        };
        QCOMPARE(modeOf("driver/setup.sh"), 0700);
        QCOMPARE(modeOf("thumbnail/picture.png"), 0600);
        QCOMPARE(modeOf("readme.txt"), 0600);
    }

    void completePackageShowsDone()
    {
        m_mgr->Enqueue(kAlpha);
        QTRY_VERIFY_WITH_TIMEOUT(Settled(kAlpha), 30000);
        QCOMPARE(State(kAlpha), int(kResourceDone));
        EndRun();
        QVERIFY(WriteFile(g_appDataDir + "/lastresourcedownload.json",
                          R"({"alpha":{"download_state":6},"beta":{"download_state":6}})"));
        StartRun();
        QCOMPARE(State(kAlpha), int(kResourceDone));
        QCOMPARE(State(kBeta), int(kResourceFailed));
        // Complete and idle devices are not written.
        m_registry->GetDevice(kBeta)->resourceState = kResourceIdle;
        m_mgr->SaveLastDownloadState();
        QCOMPARE(QJsonDocument::fromJson(ReadFile(m_mgr->StateFilePath())).object(), QJsonObject());
    }

    // Entries that would land outside the device folder refuse the package before anything is removed.
    void unsafeArchive_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<quint32>("mode");
        QTest::newRow("parent path") << "../escaped.txt" << quint32(0100644);
        QTest::newRow("nested parent path") << "thumbnail/../../escaped.txt" << quint32(0100644);
        QTest::newRow("backslash parent path") << "thumbnail\\..\\..\\escaped.txt" << quint32(0100644);
        QTest::newRow("absolute path") << "/tmp/escaped.txt" << quint32(0100644);
        QTest::newRow("symbolic link") << "thumbnail/link" << quint32(0120777);
    }
    void unsafeArchive()
    {
        QFETCH(QString, name);
        QFETCH(quint32, mode);
        QList<ziptest::Entry> entries = PackageEntries("alpha", 2);
        entries.append({name, mode == 0120777 ? QByteArray("/etc") : QByteArray("bad"), mode});
        Publish("alpha", entries);
        QVERIFY(WriteFile(DeviceFolder(kAlpha) + "/old.txt", "previous package"));

        m_mgr->Enqueue(kAlpha);
        QTRY_VERIFY_WITH_TIMEOUT(Settled(kAlpha), 30000);
        QCOMPARE(StatesOf(kAlpha), QList<int>({1, 2, 3, 4, 6}));
        QCOMPARE(ReadFile(DeviceFolder(kAlpha) + "/old.txt"), QByteArray("previous package"));
        QVERIFY(!QFileInfo::exists(DeviceFolder(kAlpha) + "/readme.txt"));
        QVERIFY(!QFileInfo::exists(g_deviceResourceDir + "escaped.txt"));
        QVERIFY(!QFileInfo::exists(g_dataRootDir + "/escaped.txt"));
        const QStringList errors = LogCapture::Errors().filter("refused, entries outside the device folder");
        QCOMPARE(errors.size(), 1);
        QVERIFY(errors.first().endsWith(name));
    }

    // A tar package (7-Zip goes by the content, not the zip name) lists its links in fields of its
    // own; each is refused before the device folder is touched. A tar without links installs.
    void tarPackage_data()
    {
        QTest::addColumn<char>("type");
        QTest::addColumn<QByteArray>("target");
        QTest::addColumn<bool>("refused");
        QTest::newRow("no link") << '0' << QByteArray() << false;
        QTest::newRow("symbolic link out") << '2' << QByteArray("/etc") << true;
        QTest::newRow("symbolic link inside") << '2' << QByteArray("readme.txt") << true;
        QTest::newRow("hard link") << '1' << QByteArray("readme.txt") << true;
        QTest::newRow("hard link out") << '1' << QByteArray("../../escaped.txt") << true;
    }
    void tarPackage()
    {
        QFETCH(char, type);
        QFETCH(QByteArray, target);
        QFETCH(bool, refused);
        QList<ziptest::TarEntry> entries;
        for (const ziptest::Entry& e : PackageEntries("alpha", 2))
            entries.append({e.name, e.data, '0', {}});
        if (type != '0')
            entries.append({"thumbnail/link", {}, type, target});
        PublishArchive("alpha", ziptest::Tar(entries));
        QVERIFY(WriteFile(DeviceFolder(kAlpha) + "/old.txt", "previous package"));

        m_mgr->Enqueue(kAlpha);
        QTRY_VERIFY_WITH_TIMEOUT(Settled(kAlpha), 30000);
        const QStringList errors = LogCapture::Errors().filter("refused, entries outside the device folder");
        if (!refused) {
            QCOMPARE(State(kAlpha), int(kResourceDone));
            QVERIFY(errors.isEmpty());
            QVERIFY(QFileInfo::exists(DeviceFolder(kAlpha) + "/readme.txt"));
            return;
        }
        QCOMPARE(StatesOf(kAlpha), QList<int>({1, 2, 3, 4, 6}));
        QCOMPARE(ReadFile(DeviceFolder(kAlpha) + "/old.txt"), QByteArray("previous package"));
        QVERIFY(!QFileInfo::exists(DeviceFolder(kAlpha) + "/thumbnail/link"));
        QCOMPARE(errors.size(), 1);
        QVERIFY(errors.first().endsWith("thumbnail/link"));
    }

    // Link entries as the other formats list them, from 7-Zip's technical listing.
    void linkEntriesInListings_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<bool>("unsafe");
        QTest::newRow("zip file") << "Attributes =  -rw-r--r--\nHost OS = Unix" << false;
        QTest::newRow("zip link") << "Attributes =  lrwxrwxrwx\nHost OS = Unix" << true;
        QTest::newRow("7z link") << "Attributes = A lrwxrwxrwx" << true;
        QTest::newRow("windows folder") << "Attributes = D" << false;
        QTest::newRow("windows reparse point") << "Attributes = AL" << true;
        QTest::newRow("tar file") << "Mode = -rw-r--r--\nSymbolic Link = \nHard Link = " << false;
        QTest::newRow("tar mode link") << "Mode = lrwxrwxrwx\nSymbolic Link = \nHard Link = " << true;
        QTest::newRow("tar symbolic link") << "Mode = -rw-r--r--\nSymbolic Link = x\nHard Link = " << true;
        QTest::newRow("tar hard link") << "Mode = -rw-r--r--\nSymbolic Link = \nHard Link = x" << true;
        QTest::newRow("wim file") << "Attributes = A\nLinks = 2\nLink = " << false;
        QTest::newRow("wim link") << "Attributes = A\nLinks = 1\nLink = C:\\x" << true;
    }
    void linkEntriesInListings()
    {
        QFETCH(QString, entry);
        QFETCH(bool, unsafe);
        // The entry under test sits between two plain files: only it is named.
        const QString listing = "Path = pkg\nType = tar\nMode = lrwxrwxrwx\n\n----------\n"
                                "Path = a.txt\nMode = -rw-r--r--\n\n"
                                "Path = entry\n"
                                + entry
                                + "\n\n"
                                  "Path = b.txt\nAttributes = A -rw-r--r--\n";
        QCOMPARE(ResourceDownloadMgr::UnsafeEntries(listing), unsafe ? QStringList{"entry"} : QStringList());
    }

    // The listing arrives from 7-Zip in pieces of any size, cut anywhere (inside a line, a CR LF
    // or a key): what is found does not depend on where.
    void listingInPieces_data()
    {
        QTest::addColumn<int>("piece");
        QTest::newRow("one byte") << 1;
        QTest::newRow("seven bytes") << 7;
        QTest::newRow("whole") << 100000;
    }
    void listingInPieces()
    {
        QFETCH(int, piece);
        const QByteArray listing
            = "Path = pkg.zip\r\nType = zip\r\nSize = 999999\r\n\r\n----------\r\n"
              "Path = a.txt\r\nSize = 10\r\nPacked Size = 99999\r\nAttributes = A -rw-r--r--\r\n\r\n"
              "Path = data\r\nFolder = +\r\nSize = \r\n\r\n"
              "Path = data/../../out\r\nSize = 4000000000\r\n\r\n"
              "Path = data/link\r\nSize = 5\r\nAttributes = A lrwxrwxrwx\r\n";
        platform::ArchiveListing reader;
        for (qsizetype at = 0; at < listing.size(); at += piece)
            reader.Feed(QByteArrayView(listing).sliced(at, std::min<qsizetype>(piece, listing.size() - at)));
        reader.Finish();
        QCOMPARE(reader.Entries(), qint64(4));
        QCOMPARE(reader.TotalBytes(), qint64(4000000015));
        QCOMPARE(reader.UnsafeCount(), qint64(2));
        QCOMPARE(reader.UnsafeNames(), QStringList({"data/../../out", "data/link"}));
        QVERIFY(!reader.Overlong());

        // A line no listing has: the rest of it is not kept, and the listing is not trusted.
        platform::ArchiveListing flooded;
        flooded.Feed("----------\nPath = ");
        const QByteArray block(64 * 1024, 'x');
        for (int i = 0; i < 17; ++i)
            flooded.Feed(block);
        flooded.Feed("\nSize = 3\n");
        flooded.Finish();
        QVERIFY(flooded.Overlong());
    }

    // Whatever stands at the device's folder name, another user's folder included, is replaced
    // as a whole: never followed, and nothing of it survives in the installed package.
    void plantedFolderIsReplaced_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("link to another folder") << "link";
        QTest::newRow("another user's sticky folder") << "foreign";
        QTest::newRow("a file") << "file";
    }
    void plantedFolderIsReplaced()
    {
        QFETCH(QString, kind);
        const QString outside = testenv::SandboxDir() + "/outside";
        QVERIFY(WriteFile(outside + "/precious.txt", "keep"));
        const QString folder = DeviceFolder(kAlpha);
        if (kind == "link") {
            QVERIFY(QFile::link(outside, folder));
        } else if (kind == "file") {
            QVERIFY(WriteFile(folder, "not a folder"));
        } else {
            QVERIFY(WriteFile(folder + "/planted.txt", "planted"));
            QVERIFY(WriteFile(folder + "/thumbnail/planted.png", "planted"));
            QCOMPARE(::chmod(qPrintable(folder), 01777), 0);
            if (seconduser::Unavailable().isEmpty()) {
                const uid_t other = seconduser::FreeId();
                for (const QString& p :
                     {folder, folder + "/planted.txt", folder + "/thumbnail", folder + "/thumbnail/planted.png"})
                    QCOMPARE(::chown(qPrintable(p), other, other), 0);
            }
        }
        m_mgr->Enqueue(kAlpha);
        QTRY_VERIFY_WITH_TIMEOUT(Settled(kAlpha), 30000);
        QCOMPARE(State(kAlpha), int(kResourceDone));
        QCOMPARE(ReadFile(outside + "/precious.txt"), QByteArray("keep"));
        QCOMPARE(EntriesOf(outside), QStringList{"precious.txt"});
        const QFileInfo installed(folder);
        QVERIFY(installed.isDir() && !installed.isSymLink());
        QCOMPARE(installed.ownerId(), ::geteuid());
        QCOMPARE(EntriesOf(folder), QStringList({"filelist.xml", "readme.txt", "thumbnail"}));
        QCOMPARE(EntriesOf(folder + "/thumbnail"), QStringList{"picture.png"});
        // Another user's folder is moved out of the way, never removed: it is his.
        QStringList left = EntriesOf(g_deviceResourceDir);
        QVERIFY(left.removeAll("alpha") == 1);
        const bool keptAside = kind == "foreign" && seconduser::Unavailable().isEmpty();
        QCOMPARE(left.size(), keptAside ? 1 : 0);
        if (keptAside) {
            QVERIFY2(left.first().startsWith(".alpha.new-"), qPrintable(left.first()));
            QCOMPARE(ReadFile(g_deviceResourceDir + left.first() + "/planted.txt"), QByteArray("planted"));
            QDir(g_deviceResourceDir + left.first()).removeRecursively();
        }
        QDir(outside).removeRecursively();
    }

    void unsafeModelKeyRemovesNothing_data()
    {
        QTest::addColumn<QString>("id");
        QTest::newRow("empty") << "";
        QTest::newRow("parent") << "..";
        QTest::newRow("path") << "alpha/../beta";
    }
    void unsafeModelKeyRemovesNothing()
    {
        QFETCH(QString, id);
        QVERIFY(WriteFile(g_deviceResourceDir + "beta/keep.txt", "keep"));
        const QString zip = testenv::SandboxDir() + "/pkg.zip";
        QVERIFY(WriteFile(zip, ReadFile(m_root + "/files/alpha.zip")));
        m_registry->GetDevice(kAlpha)->id = id;
        m_mgr->InstallResource(kAlpha, zip);
        QCOMPARE(StatesOf(kAlpha), QList<int>({4, 6}));
        QCOMPARE(ReadFile(g_deviceResourceDir + "beta/keep.txt"), QByteArray("keep"));
        QVERIFY(QFileInfo(g_deviceResourceDir).isDir());
        QVERIFY(QFile::exists(zip));
    }

    void sevenZipLookup()
    {
        QCOMPARE(QDir::cleanPath(ResourceDownloadMgr::SevenZipProgram()),
                 QDir::cleanPath(testenv::ProgramDir() + "/7z"));
        const QString empty = testenv::SandboxDir() + "/empty-program";
        QVERIFY(QDir().mkpath(empty));
        DeviceMgr::SetProgramFolder(empty);
        QCOMPARE(ResourceDownloadMgr::SevenZipProgram(), QStandardPaths::findExecutable("7z"));
        QVERIFY(!ResourceDownloadMgr::SevenZipProgram().isEmpty());
    }

    void unpackerThatCannotStart()
    {
        // An executable whose interpreter is missing: the start fails, the device fails.
        const QString folder = testenv::SandboxDir() + "/broken-program";
        QVERIFY(WriteFile(folder + "/7z", "#!/nonexistent/interpreter\n"));
        QFile(folder + "/7z").setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        DeviceMgr::SetProgramFolder(folder);
        QVERIFY(WriteFile(ResourceDownloadMgr::PackageZipPath("alpha"), ReadFile(m_root + "/files/alpha.zip")));
        m_mgr->Enqueue(kAlpha);
        QTRY_VERIFY_WITH_TIMEOUT(Settled(kAlpha), 30000);
        QCOMPARE(StatesOf(kAlpha), QList<int>({1, 2, 4, 6}));
        QVERIFY(LogCapture::Errors().contains("Failed to start zip process to extract resource package."));
        // The zip stays for the next attempt.
        QVERIFY(QFile::exists(ResourceDownloadMgr::PackageZipPath("alpha")));
    }

    void corruptZipFails()
    {
        const QByteArray junk(4096, 'j');
        WriteFile(m_root + "/files/alpha.zip", junk);
        const QJsonObject answer{{"Version", 2}, {"PkgMd5", Md5(junk)}, {"PkgUrl", "${BASE}files/alpha.zip"}};
        WriteFile(m_root + "/device_resource/alpha.json", QJsonDocument(answer).toJson());
        m_mgr->Enqueue(kAlpha);
        QTRY_VERIFY_WITH_TIMEOUT(Settled(kAlpha), 30000);
        QCOMPARE(StatesOf(kAlpha), QList<int>({1, 2, 3, 4, 6}));
        // Its digest matched: downloading it again would bring the same bytes.
        QVERIFY(!QFile::exists(ResourceDownloadMgr::PackageZipPath("alpha")));
        QCOMPARE(EntriesOf(ResourceDownloadMgr::DownloadFolder()), QStringList());
    }

    // Another package (consistent in itself) renamed over the checked zip, or a file of the
    // unpacked package changed before it is hashed: nothing of it is installed and the package is
    // downloaded once more; when that happens again, the device fails with nothing installed.
    void tamperedPackage_data()
    {
        QTest::addColumn<int>("step");
        QTest::addColumn<bool>("everyTime");
        const int zip = int(ResourceDownloadMgr::InstallStep::kZipChecked);
        const int unpacked = int(ResourceDownloadMgr::InstallStep::kUnpacked);
        QTest::newRow("zip swapped after its check") << zip << false;
        QTest::newRow("zip swapped after every check") << zip << true;
        QTest::newRow("file changed after unpacking") << unpacked << false;
        QTest::newRow("file changed after every unpacking") << unpacked << true;
    }
    void tamperedPackage()
    {
        QFETCH(int, step);
        QFETCH(bool, everyTime);
        QList<ziptest::Entry> other = PackageEntries("alpha", 2);
        other[1].data = "planted";
        other[0].data.replace(Md5("resources of alpha").toLatin1(), Md5("planted").toLatin1());
        const QByteArray otherZip = ziptest::Zip(other);
        const QByteArray genuineList = PackageEntries("alpha", 2).first().data;

        int tampered = 0;
        ResourceDownloadMgr::SetInstallStepHookForTests([&](ResourceDownloadMgr::InstallStep s, const QString& path) {
            if (int(s) != step || (!everyTime && tampered > 0))
                return;
            ++tampered;
            if (s == ResourceDownloadMgr::InstallStep::kZipChecked) {
                QVERIFY(WriteFile(path + ".other", otherZip));
                QCOMPARE(std::rename(qPrintable(path + ".other"), qPrintable(path)), 0);
            } else {
                QVERIFY(WriteFile(path + "/readme.txt", "planted"));
            }
        });
        m_mgr->Enqueue(kAlpha);
        QTRY_VERIFY_WITH_TIMEOUT(Settled(kAlpha), 30000);

        QCOMPARE(tampered, everyTime ? 2 : 1);
        QCOMPARE(m_server->RequestCount("files/alpha.zip"), 2);
        QCOMPARE(StatesOf(kAlpha), QList<int>({1, 2, 3, 4, 1, 2, 3, 4, everyTime ? 6 : 5}));
        QCOMPARE(LogCapture::Count("Resource package of alpha is downloaded again"), 1);
        if (everyTime) {
            QVERIFY(!QFileInfo::exists(DeviceFolder(kAlpha)));
            QCOMPARE(RecordedListMd5("alpha"), QString());
        } else {
            QCOMPARE(ReadFile(DeviceFolder(kAlpha) + "/readme.txt"), QByteArray("resources of alpha"));
            QCOMPARE(RecordedListMd5("alpha"), Md5(genuineList));
        }
        QCOMPARE(EntriesOf(ResourceDownloadMgr::DownloadFolder()), QStringList());
        QCOMPARE(EntriesOf(g_deviceResourceDir), everyTime ? QStringList() : QStringList{"alpha"});
    }

    // Packages over the limits are refused from their listing: nothing is unpacked, the package
    // in place stays, the zip goes.
    void packageOverLimits_data()
    {
        QTest::addColumn<QByteArray>("zip");
        QTest::addColumn<qint64>("maxBytes"); // 0: the default
        QTest::addColumn<QString>("error");

        QList<ziptest::Entry> many;
        for (int i = 0; i <= 10000; ++i)
            many.append({QString("f/%1").arg(i, 5, 10, QChar('0')), {}});
        QTest::newRow("10,001 entries") << ziptest::Zip(many) << qint64(0) << "it has 10001 entries, more than 10000";

        // A small zip of 8 MiB of zeros; a default-sized one would take seconds to make.
        QTemporaryDir work(testenv::SandboxDir() + "/bomb-XXXXXX");
        QFile zeros(work.filePath("zeros.bin"));
        QVERIFY(zeros.open(QIODevice::WriteOnly) && zeros.resize(8 * 1024 * 1024));
        zeros.close();
        QProcess packer;
        packer.setWorkingDirectory(work.path());
        packer.start(ResourceDownloadMgr::SevenZipProgram(), {"a", "-tzip", "-bd", "bomb.zip", "zeros.bin"});
        QVERIFY(packer.waitForFinished(60000) && packer.exitCode() == 0);
        const QByteArray bomb = ReadFile(work.filePath("bomb.zip"));
        QVERIFY(bomb.size() < 64 * 1024);
        QTest::newRow("8 MiB of zeros over 1 MiB")
            << bomb << qint64(1024 * 1024) << "its entries unpack to 8388608 bytes, more than 1048576";
    }
    void packageOverLimits()
    {
        QFETCH(QByteArray, zip);
        QFETCH(qint64, maxBytes);
        QFETCH(QString, error);
        if (maxBytes)
            g_settings->setValue(PackageUnpacker::kMaxBytesSetting, maxBytes);
        PublishArchive("alpha", zip);
        QVERIFY(WriteFile(DeviceFolder(kAlpha) + "/old.txt", "previous package"));
        bool unpacked = false;
        ResourceDownloadMgr::SetInstallStepHookForTests([&](ResourceDownloadMgr::InstallStep s, const QString&) {
            unpacked = unpacked || s == ResourceDownloadMgr::InstallStep::kUnpacked;
        });

        m_mgr->Enqueue(kAlpha);
        QTRY_VERIFY_WITH_TIMEOUT(Settled(kAlpha), 30000);
        QCOMPARE(StatesOf(kAlpha), QList<int>({1, 2, 3, 4, 6}));
        QVERIFY(!unpacked);
        const QStringList errors = LogCapture::Errors();
        QCOMPARE(errors.size(), 1);
        QVERIFY2(errors.first().endsWith("alpha.zip refused, " + error), qPrintable(errors.first()));
        QCOMPARE(EntriesOf(DeviceFolder(kAlpha)), QStringList{"old.txt"});
        QCOMPARE(EntriesOf(g_deviceResourceDir), QStringList{"alpha"});
        QCOMPARE(EntriesOf(ResourceDownloadMgr::DownloadFolder()), QStringList());
    }

    // What a package may take on a file system: the setting, less when the space is short; what
    // is kept free is a share of the file system's size, at most 64 MiB.
    void allowedBytes_data()
    {
        QTest::addColumn<qint64>("size"); // of the file system, -1: unknown
        QTest::addColumn<qint64>("free");
        QTest::addColumn<int>("copies");
        QTest::addColumn<qint64>("allowed");
        constexpr qint64 MiB = 1024 * 1024;
        constexpr qint64 GiB = 1024 * MiB;
        QTest::newRow("free space unknown") << 100 * GiB << qint64(-1) << 1 << 512 * MiB;
        QTest::newRow("plenty") << 200 * GiB << 100 * GiB << 2 << 512 * MiB;
        QTest::newRow("short") << 200 * GiB << (64 + 100) * MiB << 1 << 100 * MiB;
        QTest::newRow("short, written twice") << 200 * GiB << (64 + 100) * MiB << 2 << 50 * MiB;
        QTest::newRow("no more than the margin") << 200 * GiB << 10 * MiB << 1 << qint64(0);
        QTest::newRow("size unknown: the whole margin") << qint64(-1) << 100 * MiB << 1 << 36 * MiB;
        // 5 % of 64 MiB is 3355443 bytes.
        QTest::newRow("a 64 MiB home, empty") << 64 * MiB << 64 * MiB << 1 << 64 * MiB - 3355443;
        QTest::newRow("a 64 MiB home, its share left") << 64 * MiB << qint64(3355443) << 1 << qint64(0);
        QTest::newRow("a 1 GiB file system") << GiB << 100 * MiB << 2 << (100 * MiB - GiB * 5 / 100) / 2;
    }
    void allowedBytes()
    {
        QFETCH(qint64, size);
        QFETCH(qint64, free);
        QFETCH(int, copies);
        QFETCH(qint64, allowed);
        QCOMPARE(PackageUnpacker::AllowedBytes(PackageUnpacker::kDefaultMaxBytes, free, copies,
                                               PackageUnpacker::KeptFree(size)),
                 allowed);
    }

    // A small home (a 64 MiB file system) takes a small package; one left with less than the
    // share it keeps free does not, and the device's record says that room was wanting.
    void smallFileSystemKeepsAShareFree_data()
    {
        QTest::addColumn<qint64>("leftFree"); // -1: the file system empty
        QTest::newRow("an empty 64 MiB file system") << qint64(-1);
        QTest::newRow("less than its share left") << qint64(3 * 1024 * 1024);
    }
    void smallFileSystemKeepsAShareFree()
    {
        QFETCH(qint64, leftFree);
        if (const QString why = fulldisk::Unavailable(); !why.isEmpty())
            QSKIP(qPrintable(why));
        EndRun();
        constexpr qint64 kHomeBytes = 64 * 1024 * 1024;
        fulldisk::Disk disk(ResourceDownloadMgr::DownloadFolder(), kHomeBytes);
        QVERIFY2(disk.Error().isEmpty(), qPrintable(disk.Error()));
        if (leftFree >= 0)
            QVERIFY(disk.Fill() && disk.LeaveFree(leftFree));
        StartRun();
        const auto end = qScopeGuard([&] { EndRun(); }); // before the file system goes
        m_mgr->Enqueue(kAlpha);
        QTRY_VERIFY_WITH_TIMEOUT(Settled(kAlpha), 30000);
        const auto rec = m_registry->GetDevice(kAlpha);
        if (leftFree < 0) {
            QCOMPARE(State(kAlpha), int(kResourceDone));
            QVERIFY(rec->resourceComplete);
            QVERIFY(!rec->resourceNoRoom);
            QVERIFY(LogCapture::Errors().isEmpty());
            return;
        }
        QCOMPARE(State(kAlpha), int(kResourceFailed));
        QVERIFY(rec->resourceNoRoom);
        const QStringList errors = LogCapture::Errors();
        QCOMPARE(errors.size(), 1);
        QVERIFY2(errors.first().contains(QString(" bytes free (%1 kept free)").arg(kHomeBytes * 5 / 100)),
                 qPrintable(errors.first()));
        QVERIFY(!QFile::exists(ResourceDownloadMgr::PackageZipPath("alpha")));
        // Room made, it is taken the next time, and the record no longer says room was wanting.
        disk.Free();
        m_mgr->Enqueue(kAlpha);
        QTRY_COMPARE_WITH_TIMEOUT(State(kAlpha), int(kResourceDone), 30000);
        QVERIFY(!rec->resourceNoRoom);
    }

    // What a run ended in the middle of an install left behind goes at the next start; nothing
    // else in the folders, and nothing of another user's.
    void leftoversOfAnInterruptedRun()
    {
        EndRun();
        const QString download = ResourceDownloadMgr::DownloadFolder();
        QVERIFY(WriteFile(download + "alpha.unpack-a1B2c3/readme.txt", "half"));
        QVERIFY(WriteFile(download + "alpha.zip", "zip"));
        QVERIFY(WriteFile(g_deviceResourceDir + ".alpha.new-3f2a/readme.txt", "half"));
        QVERIFY(QDir().mkpath(g_deviceResourceDir + ".alpha.old-9c1d/thumbnail"));
        QVERIFY(QFile::link(testenv::SandboxDir(), g_deviceResourceDir + ".beta.old-77")); // removed as a link
        QVERIFY(WriteFile(g_deviceResourceDir + "alpha/readme.txt", "installed"));
        const bool asOther = seconduser::Unavailable().isEmpty();
        if (asOther) {
            QVERIFY(WriteFile(g_deviceResourceDir + ".beta.new-5e/x", "theirs"));
            QCOMPARE(::chown(qPrintable(g_deviceResourceDir + ".beta.new-5e"), seconduser::FreeId(), 0), 0);
        }
        StartRun();
        QCOMPARE(EntriesOf(download), QStringList{"alpha.zip"});
        // Off the start's path, on the worker that places packages.
        QTRY_COMPARE(EntriesOf(g_deviceResourceDir),
                     asOther ? QStringList({".beta.new-5e", "alpha"}) : QStringList{"alpha"});
        QCOMPARE(ReadFile(g_deviceResourceDir + "alpha/readme.txt"), QByteArray("installed"));
        QVERIFY(QFileInfo(testenv::SandboxDir()).isDir());
        QDir(g_deviceResourceDir + ".beta.new-5e").removeRecursively();
    }

    // Another member puts a link to this user's home, a file or a folder of his own where the shared
    // package folder belongs: nothing is listed, removed or placed through it, the program keeps to
    // its own folder and says so, and the packages still install.
    void untrustedSharedFolder_data()
    {
        QTest::addColumn<QString>("attack");
        QTest::addColumn<QString>("logged");
        QTest::newRow("a link to the user's home") << "ln -s \"$2\" \"$1/deviceresource\""
                                                   << "is a link";
        QTest::newRow("a file") << ": > \"$1/deviceresource\""
                                << "is no folder";
        QTest::newRow("another member's folder")
            << "mkdir \"$1/deviceresource\" && mkdir \"$1/deviceresource/.alpha.old-1\" && : > "
               "\"$1/deviceresource/.beta.new-2\""
            << "belongs to user";
    }
    void untrustedSharedFolder()
    {
        QFETCH(QString, attack);
        QFETCH(QString, logged);
        if (!seconduser::Unavailable().isEmpty())
            QSKIP(qPrintable(seconduser::Unavailable()));
        const uid_t member = seconduser::FreeId();
        QTemporaryDir base(QStringLiteral("/tmp/arvelo-shared-XXXXXX"));
        QVERIFY(base.isValid());
        QCOMPARE(::chmod(qPrintable(base.path()), 0755), 0);
        const QString root = base.path() + "/ARVELO";
        const QString home = base.path() + "/home";
        QVERIFY(QDir().mkpath(root));
        QCOMPARE(::chown(qPrintable(root), 0, member), 0);
        QCOMPARE(::chmod(qPrintable(root), 03775), 0);
        // The user's own files that look like what an interrupted run leaves.
        QVERIFY(WriteFile(home + "/.x.old-1", "mine"));
        QVERIFY(WriteFile(home + "/.y.new-2", "mine too"));
        QVERIFY(WriteFile(home + "/.z.old-3/notes.txt", "kept"));
        const QStringList homeBefore = EntriesOf(home);
        const seconduser::Result planted = seconduser::Run(member, attack, {root, home}, {member});
        QVERIFY2(planted.ran && planted.exitCode == 0, qPrintable(planted.output));
        const QStringList plantedBefore = EntriesOf(root + "/deviceresource");

        EndRun();
        const QByteArray savedRoot = qgetenv("ARVELO_DATA_ROOT");
        const auto restore = qScopeGuard([&] {
            EndRun();
            qputenv("ARVELO_DATA_ROOT", savedRoot);
            testenv::InitPathsInSandbox();
            TakeStartupWarnings();
            StartRun();
        });
        qputenv("ARVELO_DATA_ROOT", root.toUtf8());
        testenv::InitPathsInSandbox();
        const QStringList warnings = TakeStartupWarnings();
        QCOMPARE(g_deviceResourceDir, ResourceDownloadMgr::VerifiedResourceDir());
        QCOMPARE(warnings.filter(logged).size(), 1);
        QVERIFY2(warnings.filter(logged).first().contains(root + "/deviceresource"), qPrintable(warnings.join("\n")));
        StartRun();
        m_mgr->Enqueue(kAlpha);
        QTRY_VERIFY_WITH_TIMEOUT(Settled(kAlpha), 30000);
        QCOMPARE(State(kAlpha), int(kResourceDone));
        // The clean-up ran before the package was placed, on the same worker: all is done now.
        QCOMPARE(EntriesOf(home), homeBefore);
        QCOMPARE(ReadFile(home + "/.x.old-1"), QByteArray("mine"));
        QCOMPARE(ReadFile(home + "/.z.old-3/notes.txt"), QByteArray("kept"));
        QCOMPARE(EntriesOf(root + "/deviceresource"), plantedBefore);
        QVERIFY(QFileInfo(ResourceDownloadMgr::VerifiedResourceDir() + "alpha/filelist.xml").isFile());
    }

    // SIGTERM during the removal of a large old tree: the removal ends at once, what is left of it
    // stays under its dotted name, and the next start removes it off its path.
    void stopEndsTheRemovalOfAnOldTree()
    {
        m_mgr->Enqueue(kAlpha);
        QTRY_VERIFY_WITH_TIMEOUT(Settled(kAlpha), 30000);
        QCOMPARE(State(kAlpha), int(kResourceDone));
        const QString own = ResourceDownloadMgr::VerifiedResourceDir();
        for (int i = 0; i < 200; ++i)
            QVERIFY(WriteFile(own + "alpha/bulk/" + QString::number(i), "x"));

        std::atomic<bool> removing{false};
        std::atomic<bool> sawCancel{false};
        platform::SetOldTreeRemovalHookForTests([&](const std::atomic<bool>* cancel) {
            if (removing.exchange(true))
                return;
            // Held here until Stop cancels: nothing more of the tree goes before that.
            QDeadlineTimer deadline(20000);
            while (!(cancel && cancel->load()) && !deadline.hasExpired())
                QThread::yieldCurrentThread();
            sawCancel = cancel && cancel->load();
        });
        const auto unhook = qScopeGuard([] { platform::SetOldTreeRemovalHookForTests({}); });
        m_mgr->Enqueue(kAlpha);
        QTRY_VERIFY_WITH_TIMEOUT(removing.load(), 30000);
        QElapsedTimer stopping;
        stopping.start();
        m_mgr->Stop();
        QVERIFY2(stopping.elapsed() < 10000, qPrintable(QString::number(stopping.elapsed())));
        QVERIFY(sawCancel.load());
        const QStringList left = EntriesOf(own).filter(QRegularExpression("^\\.alpha\\.(new|old)-"));
        QCOMPARE(left.size(), 1);
        QCOMPARE(EntriesOf(own + left.first() + "/bulk").size(), 200);
        QCOMPARE(EntriesOf(own + "alpha/bulk").size(), 0); // the new copy is in place

        EndRun();
        StartRun();
        QTRY_COMPARE(EntriesOf(own).filter(QRegularExpression("^\\.alpha\\.")), QStringList());
    }

    // The download folder is this user's alone; one that is not cannot be made so and is refused.
    void downloadFolder_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("usable");
        QTest::newRow("missing") << "missing" << true;
        QTest::newRow("open to everyone") << "open" << true;
        QTest::newRow("link") << "link" << false;
        QTest::newRow("another user's") << "foreign" << false;
    }
    void downloadFolder()
    {
        QFETCH(QString, kind);
        QFETCH(bool, usable);
        const QString folder = QDir::cleanPath(ResourceDownloadMgr::DownloadFolder());
        const QString elsewhere = testenv::SandboxDir() + "/elsewhere";
        QDir(elsewhere).removeRecursively();
        QVERIFY(QDir().mkpath(elsewhere));
        if (kind == "open") {
            QVERIFY(QDir().mkpath(folder));
            QCOMPARE(::chmod(qPrintable(folder), 0777), 0);
        } else if (kind == "link") {
            QVERIFY(QFile::link(elsewhere, folder));
        } else if (kind == "foreign") {
            if (!seconduser::Unavailable().isEmpty())
                QSKIP(qPrintable(seconduser::Unavailable()));
            QVERIFY(QDir().mkpath(folder));
            QCOMPARE(::chown(qPrintable(folder), seconduser::FreeId(), seconduser::FreeId()), 0);
        }
        m_mgr->Enqueue(kAlpha);
        QTRY_VERIFY_WITH_TIMEOUT(Settled(kAlpha), 30000);
        if (usable) {
            QCOMPARE(State(kAlpha), int(kResourceDone));
            struct stat st {};
            QCOMPARE(::lstat(qPrintable(folder), &st), 0);
            QCOMPARE(st.st_mode & 07777, mode_t(0700));
            return;
        }
        QCOMPARE(StatesOf(kAlpha), QList<int>({1, 2, 6}));
        QCOMPARE(m_server->RequestCount("files/alpha.zip"), 0);
        QCOMPARE(LogCapture::Errors().filter("Resource package of alpha not downloaded: ").size(), 1);
        QCOMPARE(EntriesOf(elsewhere), QStringList());
        QFile::remove(folder);
        QDir(folder).removeRecursively();
    }
};

QTEST_MAIN(TestResourceDownload)
#include "tst_resource_download.moc"
