// Resource packages against their file lists and driver lists, the aggregate driver state and
// the driver-store listing search.
#include "DeviceConnecter/HIDMgr.h"
#include "common/StoredFile.h"
#include "device/PackageDigests.h"
#include "platform/ProcessRunner.h"
#include "platform/SystemTools.h"
#include "registry/DeviceMgr.h"
#include "support/ScriptedNotifier.h"
#include "support/TestEnv.h"

#include "DriverTestSupport.h"

#include <QDir>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSemaphore>
#include <QTemporaryDir>
#include <QTest>
#include <QTranslator>

#include <memory>
#include <unistd.h>

using namespace drvtest;

namespace {
const QString kId = "pkgdev";
const QString kName = "Pkg Device";
const QByteArray kFileA = "first file of the package\n";
const QByteArray kFileB = "second file, in a sub-folder\n";

QString Incomplete(const QString& error)
{
    return "The resource files are incomplete, please redownload the resource for " + kName + ".\n" + error;
}
const QString kModified = "The resource files are modified, please redownload the resource for " + kName + ".\n";

QByteArray Descriptor(const QString& id, const QString& name, int resourceVersion)
{
    return QJsonDocument(QJsonObject{{"id", id},
                                     {"displayName", name},
                                     {"category", "HeadSet"},
                                     {"resource_version", resourceVersion}})
        .toJson();
}

QByteArray ExtraInfo()
{
    const QJsonArray drivers{
        QJsonObject{{"finename", "x.inf"},
                    {"path", "x"},
                    {"provider", "Vendor"},
                    {"version", "1,2"},
                    {"guid", "{4d36e96c-e325-11ce-bfc1-08002be10318}"}},
        "not an object",
        QJsonObject{{"finename", "y.inf"}, {"guid", "no uuid"}, {"version", 7}},
    };
    return QJsonDocument(QJsonObject{{"drivers", drivers}, {"driver_installer", "setup.exe"}}).toJson();
}
} // namespace

class TestResourceVerification : public QObject {
    Q_OBJECT

    QTemporaryDir m_descriptors;
    std::unique_ptr<DeviceMgr> m_mgr;
    QString m_outside; // a file beside the device folders

    std::shared_ptr<DeviceMgr::DeviceIdInfo> Rec() { return m_mgr->GetDevice(0); }
    static QStringList loadedList() { return {"x.inf", "y.inf"}; }

    static QStringList Finenames(const DeviceMgr::DeviceIdInfo& rec)
    {
        QStringList names;
        for (const auto& d : rec.drivers)
            names << d->finename;
        return names;
    }

private slots:
    void initTestCase()
    {
        testenv::InitPathsInSandbox();
        QVERIFY(HIDMgr::SetBackendForTesting(std::make_shared<NoDevicesBackend>()));
        LogCapture::Install();
        QVERIFY(WriteFile(m_descriptors.filePath("001_pkgdev.json"), Descriptor(kId, kName, 2)));
        m_outside = DeviceMgr::PackageFolder("other") + "secret.bin";
        QVERIFY(WriteFile(m_outside, kFileA));

        // A device without a package: no box while the registry is built.
        ScriptedNotifier answers;
        m_mgr = std::make_unique<DeviceMgr>(m_descriptors.path() + "/");
        m_mgr->WaitForVerifications(); // packages are verified on a worker
        QCOMPARE(answers.Told().size(), 0);
        QCOMPARE(Rec()->resourceComplete, false);
        QCOMPARE(Rec()->installedResourceVersion, 0);
    }

    void verification_data()
    {
        QTest::addColumn<QStringList>("files"); // "name=content", "name->target" for a link, "name/" a folder
        QTest::addColumn<QString>("filelist");  // "{md5:a.bin}" stands for the MD5 of that file; empty: no list
        QTest::addColumn<QString>("box");       // expected box text, empty: no box
        QTest::addColumn<int>("installed");
        QTest::addColumn<bool>("complete");
        QTest::addColumn<QStringList>("drivers"); // "previous.inf" is the list from before

        const QString a = FileEntry("a.bin", "{md5:a.bin}");
        const QString b = FileEntry("sub/b.bin", "{md5:sub/b.bin}");
        const QString info = FileEntry("extrainfo.json", "{md5:extrainfo.json}");
        const QStringList files{"a.bin=" + kFileA, "sub/b.bin=" + kFileB, "extrainfo.json=" + ExtraInfo()};
        const QStringList loaded{"x.inf", "y.inf"};
        const QStringList previous{"previous.inf"};

        QTest::newRow("good, entries nested below the root")
            << files << FileList(kId, "2", a + "<group>" + b + "</group>" + info) << "" << 2 << true << loaded;
        QTest::newRow("device in another letter case")
            << files << FileList("PkgDev", "2", a + b)
            << Incomplete("Filelist device error: PkgDev not match with pkgdev") << 0 << false << previous;
        QTest::newRow("version 0") << files << FileList(kId, "0", a) << Incomplete("Filelist version error") << 0
                                   << false << previous;
        QTest::newRow("version x") << files << FileList(kId, "x", a) << Incomplete("Filelist version error") << 0
                                   << false << previous;
        QTest::newRow("two files missing: the first is named")
            << files << FileList(kId, "2", a + FileEntry("gone1.bin", "0") + b + FileEntry("gone2.bin", "0"))
            << Incomplete("File miss: gone1.bin") << 0 << false << previous;
        QTest::newRow("upper-case md5: modified, still complete")
            << files << FileList(kId, "2", FileEntry("a.bin", "{MD5:a.bin}") + b + info) << kModified << 2 << true
            << loaded;
        QTest::newRow("newer version than expected")
            << files << FileList(kId, "3", a + b + info) << "" << 3 << false << loaded;
        QTest::newRow("malformed extrainfo.json: empty driver list")
            << QStringList{"a.bin=" + kFileA, "extrainfo.json={\"drivers\": [ {"} << FileList(kId, "2", a) << "" << 2
            << true << QStringList();
        QTest::newRow("modified file") << QStringList{"a.bin=changed after packing", "sub/b.bin=" + kFileB}
                                       << FileList(kId, "2", FileEntry("a.bin", Md5(kFileA)) + b) << kModified << 2
                                       << true << previous;
        // A listed entry that cannot be read hashes to nothing: an empty listed digest must not match it.
        QTest::newRow("unreadable entry with an empty digest: modified")
            << QStringList{"a.bin/", "sub/b.bin=" + kFileB} << FileList(kId, "2", FileEntry("a.bin", "") + b)
            << kModified << 2 << true << previous;
        // No file is read past its listed size: one byte more, or no size at all, is a changed file.
        QTest::newRow("one byte longer than listed: modified")
            << files
            << FileList(kId, "2",
                        "<file><name>a.bin</name><size>{size-1:a.bin}</size><md5>{md5:a.bin}</md5></file>" + b)
            << kModified << 2 << true << loaded;
        QTest::newRow("no listed size: modified")
            << files << FileList(kId, "2", "<file><name>a.bin</name><size>many</size><md5>{md5:a.bin}</md5></file>" + b)
            << kModified << 2 << true << loaded;
        QTest::newRow("no file list") << files << ""
                                      << "" << 0 << false << previous;
        QTest::newRow("not well-formed") << files << "<filelist Device=\"pkgdev\" Version=\"2\"><file>"
                                         << Incomplete("Filelist parse failed. #1") << 0 << false << previous;
        QTest::newRow("foreign root") << files << "<files Device=\"pkgdev\" Version=\"2\"/>"
                                      << Incomplete("Filelist parse failed. #2") << 0 << false << previous;
        QTest::newRow("no Device") << files << "<filelist Version=\"2\"/>" << Incomplete("Filelist device unknown") << 0
                                   << false << previous;
        QTest::newRow("no Version") << files << "<filelist Device=\"pkgdev\"/>"
                                    << Incomplete("Filelist version unknown") << 0 << false << previous;
        QTest::newRow("entry without md5 is skipped")
            << files << FileList(kId, "2", a + "<file><name>gone.bin</name><size>1</size></file>") << "" << 2 << true
            << loaded;
        QTest::newRow("no extrainfo.json keeps the list")
            << QStringList{"a.bin=" + kFileA} << FileList(kId, "2", a) << "" << 2 << true << previous;
        QTest::newRow("extrainfo.json unreadable keeps the list")
            << QStringList{"a.bin=" + kFileA, "extrainfo.json/"} << FileList(kId, "2", a) << "" << 0 << false
            << previous;
        QTest::newRow("backslash separators inside the folder")
            << files << FileList(kId, "2", a + FileEntry("sub\\b.bin", "{md5:sub/b.bin}") + info) << "" << 2 << true
            << loaded;

        // Names that would leave the device folder count as missing, also when the file exists.
        const QString outsideMd5 = Md5(kFileA);
        QTest::newRow("parent step") << files << FileList(kId, "2", a + FileEntry("../other/secret.bin", outsideMd5))
                                     << Incomplete("File miss: ../other/secret.bin") << 0 << false << previous;
        QTest::newRow("parent step, backslashes")
            << files << FileList(kId, "2", FileEntry("sub\\..\\..\\other\\secret.bin", outsideMd5))
            << Incomplete("File miss: sub\\..\\..\\other\\secret.bin") << 0 << false << previous;
        QTest::newRow("leading separator") << files << FileList(kId, "2", FileEntry("/a.bin", "{md5:a.bin}"))
                                           << Incomplete("File miss: /a.bin") << 0 << false << previous;
        QTest::newRow("leading backslash") << files << FileList(kId, "2", FileEntry("\\a.bin", "{md5:a.bin}"))
                                           << Incomplete("File miss: \\a.bin") << 0 << false << previous;
        QTest::newRow("absolute path") << files << FileList(kId, "2", FileEntry("{outside}", outsideMd5))
                                       << Incomplete("File miss: {outside}") << 0 << false << previous;
        QTest::newRow("link to a file outside") << QStringList{"a.bin=" + kFileA, "link.bin->{outside}"}
                                                << FileList(kId, "2", a + FileEntry("link.bin", outsideMd5))
                                                << Incomplete("File miss: link.bin") << 0 << false << previous;
    }

    void verification()
    {
        QFETCH(QStringList, files);
        QFETCH(QString, filelist);
        QFETCH(QString, box);
        QFETCH(int, installed);
        QFETCH(bool, complete);
        QFETCH(QStringList, drivers);

        const QString folder = PackageFolder(kId);
        QDir(folder).removeRecursively();
        QMap<QString, QByteArray> contents;
        for (const QString& entry : files) {
            if (entry.endsWith('/')) {
                QVERIFY(QDir().mkpath(folder + entry));
            } else if (entry.contains("->")) {
                const QString target = entry.section("->", 1).replace("{outside}", m_outside);
                QVERIFY(QDir().mkpath(folder));
                QVERIFY(QFile::link(target, folder + entry.section("->", 0, 0)));
            } else {
                const QString name = entry.section('=', 0, 0);
                contents[name] = entry.mid(entry.indexOf('=') + 1).toUtf8();
                QVERIFY(WriteFile(folder + name, contents[name]));
            }
        }
        filelist.replace("{outside}", m_outside);
        box.replace("{outside}", m_outside);
        for (auto it = contents.cbegin(); it != contents.cend(); ++it) {
            filelist.replace("{md5:" + it.key() + "}", Md5(it.value()));
            filelist.replace("{MD5:" + it.key() + "}", Md5(it.value()).toUpper());
            filelist.replace("{size:" + it.key() + "}", QString::number(it.value().size()));
            filelist.replace("{size-1:" + it.key() + "}", QString::number(it.value().size() - 1));
        }
        filelist.replace(QRegularExpression("\\{size:[^<]*\\}"), "0"); // files that are not there
        if (!filelist.isEmpty())
            QVERIFY(WriteFile(folder + "filelist.xml", filelist.toUtf8()));

        auto previousEntry = std::make_shared<DeviceMgr::DriverInfo>();
        previousEntry->finename = "previous.inf";
        Rec()->drivers = {previousEntry};
        Rec()->driver_installer = "previous.exe";
        Rec()->resourceComplete = !complete;
        Rec()->installedResourceVersion = 99;
        LogCapture::Clear();

        ScriptedNotifier answers;
        answers.SetAnswer(2);
        QCOMPARE(m_mgr->CheckResorceCompleted(0), complete);
        QCOMPARE(answers.Delivered().size(), 0); // told from the event loop, after the check returned

        QCOMPARE(answers.Told().size(), box.isEmpty() ? 0 : 1);
        if (!box.isEmpty()) {
            const UserMessage& q = answers.Told().first();
            QCOMPARE(q.title, QString("Warning"));
            QCOMPARE(q.text, box);
            QCOMPARE(q.okText, QString("OK"));
            QCOMPARE(q.cancelText, QString());
            QCOMPARE(q.type, 1);
            QCOMPARE(q.focus, 1);
        }
        QCOMPARE(Rec()->installedResourceVersion, installed);
        QCOMPARE(Rec()->resourceComplete, complete);
        QCOMPARE(Finenames(*Rec()), drivers);
        const QString installer = drivers == loadedList() ? QString("setup.exe")
                                  : drivers.isEmpty()     ? QString()
                                                          : QString("previous.exe");
        QCOMPARE(Rec()->driver_installer, installer);

        if (QTest::currentDataTag() == QByteArray("extrainfo.json unreadable keeps the list")) {
            const QString path = folder + "extrainfo.json";
            QCOMPARE(LogCapture::Lines(el::Level::Error),
                     QStringList{"Error loading driver file: " + path + ", Failed to parse driver file: " + path});
        }
    }

    // In a Chinese box the check's own reason is Chinese too; the names from the list stay.
    void incompleteBoxInTheUsersLanguage()
    {
        const QString folder = PackageFolder(kId);
        QDir(folder).removeRecursively();
        QVERIFY(WriteFile(folder + "a.bin", kFileA));
        QVERIFY(WriteFile(folder + "filelist.xml",
                          FileList(kId, "2", FileEntry("a.bin", Md5(kFileA)) + FileEntry("gone.bin", "0")).toUtf8()));
        QTranslator translator;
        QVERIFY(translator.load(":/Translation/zh-CN"));
        QCoreApplication::installTranslator(&translator);
        const auto restore = qScopeGuard([&translator] { QCoreApplication::removeTranslator(&translator); });
        ScriptedNotifier answers;
        answers.SetAnswer(2);
        QVERIFY(!m_mgr->CheckResorceCompleted(0));
        QCOMPARE(answers.Told().size(), 1);
        const QString text = answers.Told().first().text;
        QVERIFY2(text.endsWith(QString::fromUtf8("\n缺少文件：gone.bin")), qPrintable(text));
        QVERIFY2(!text.contains("resource files"), qPrintable(text));
    }

    void driverEntriesFromExtraInfo()
    {
        const QString folder = PackageFolder(kId);
        QDir(folder).removeRecursively();
        QVERIFY(WriteFile(folder + "extrainfo.json", ExtraInfo()));
        QVERIFY(WriteFile(folder + "filelist.xml", FileList(kId, "2", EntriesOfFolder(kId)).toUtf8()));
        ScriptedNotifier answers;
        QVERIFY(m_mgr->CheckResorceCompleted(0));
        QCOMPARE(answers.Told().size(), 0);

        const auto& d = Rec()->drivers;
        QCOMPARE(d.size(), size_t(2));
        QCOMPARE(d[0]->state.load(), 0);
        QCOMPARE(d[0]->finename, QString("x.inf"));
        QCOMPARE(d[0]->path, QString("x"));
        QCOMPARE(d[0]->provider, QString("Vendor"));
        QCOMPARE(d[0]->version, QString("1,2"));
        QCOMPARE(d[0]->guid, QUuid("{4d36e96c-e325-11ce-bfc1-08002be10318}"));
        QCOMPARE(d[1]->state.load(), 0);
        QCOMPARE(d[1]->path, QString());
        QCOMPARE(d[1]->provider, QString());
        QCOMPARE(d[1]->version, QString()); // a number is no text
        QVERIFY(d[1]->guid.isNull());

        // A second reading replaces the entries wholesale, in state 0 again.
        d[0]->state = 3;
        const auto old = d[0];
        QVERIFY(m_mgr->CheckResorceCompleted(0));
        QVERIFY(Rec()->drivers[0] != old);
        QCOMPARE(Rec()->drivers[0]->state.load(), 0);
    }

    // The registry verifies every package while it is built, in index order, and tells of each damaged one from the
    // event loop.
    void constructionVerifiesEveryDevice()
    {
        QTemporaryDir descriptors;
        QVERIFY(WriteFile(descriptors.filePath("001_first.json"), Descriptor("first", "First", 1)));
        QVERIFY(WriteFile(descriptors.filePath("002_second.json"), Descriptor("second", "Second", 1)));
        QVERIFY(WriteFile(descriptors.filePath("003_third.json"), Descriptor("third", "Third", 1)));
        QVERIFY(WriteFile(PackageFolder("first") + "filelist.xml",
                          FileList("first", "1", FileEntry("gone", "0")).toUtf8()));
        QVERIFY(WriteFile(PackageFolder("third") + "a.bin", kFileA));
        QVERIFY(WriteFile(PackageFolder("third") + "filelist.xml",
                          FileList("third", "1", FileEntry("a.bin", Md5("other"))).toUtf8()));

        ScriptedNotifier answers;
        DeviceMgr mgr(descriptors.path() + "/");
        QCOMPARE(answers.Delivered().size(), 0);             // nothing shown inside the construction
        QCOMPARE(mgr.GetDevice(2)->resourceComplete, false); // hashed on a worker, applied afterwards
        QTRY_COMPARE_WITH_TIMEOUT(answers.Told().size(), 2, 10000);
        QTRY_VERIFY_WITH_TIMEOUT(mgr.GetDevice(2)->resourceComplete, 10000);
        QCOMPARE(answers.Told()[0].text,
                 QString(
                     "The resource files are incomplete, please redownload the resource for First.\nFile miss: gone"));
        QCOMPARE(answers.Told()[1].text,
                 QString("The resource files are modified, please redownload the resource for Third.\n"));
        QCOMPARE(mgr.GetDevice(0)->resourceComplete, false);
        QCOMPARE(mgr.GetDevice(1)->resourceComplete, false);
        QCOMPARE(mgr.GetDevice(2)->resourceComplete, true);
        QCOMPARE(mgr.GetDevice(2)->installedResourceVersion, 1);
    }

    // A check under way when the registry goes ends at its next read: the end never waits for a
    // package, however large the file its list names.
    void endingRegistryCancelsTheRunningCheck()
    {
        QTemporaryDir descriptors;
        QVERIFY(WriteFile(descriptors.filePath("001_huge.json"), Descriptor("huge", "Huge", 1)));
        const QString file = PackageFolder("huge") + "zeros.bin";
        QVERIFY(WriteFile(file, QByteArray()));
        const qint64 size = qint64(1) << 40;
        QCOMPARE(::truncate(QFile::encodeName(file).constData(), size), 0);
        QVERIFY(WriteFile(PackageFolder("huge") + "filelist.xml",
                          FileList("huge", "1", FileEntry("zeros.bin", Md5("never read"), size)).toUtf8()));
        QSemaphore started;
        DeviceMgr::SetResourceCheckGateForTests([&started] { started.release(); });
        auto mgr = std::make_unique<DeviceMgr>(descriptors.path() + "/");
        QVERIFY(started.tryAcquire(1, 10000));
        DeviceMgr::SetResourceCheckGateForTests({});
        QTest::qWait(100); // hashing zeros by now
        QElapsedTimer t;
        t.start();
        mgr.reset();
        QVERIFY2(t.elapsed() < 5000, qPrintable(QString::number(t.elapsed())));
        QDir(PackageFolder("huge")).removeRecursively();
    }

    void outsideIndexChangesNothing()
    {
        ScriptedNotifier answers;
        QCOMPARE(m_mgr->CheckResorceCompleted(-1), false);
        QCOMPARE(m_mgr->CheckResorceCompleted(1), false);
        QCOMPARE(answers.Told().size(), 0);
    }

    void aggregate_data()
    {
        QTest::addColumn<QList<int>>("states");
        QTest::addColumn<int>("aggregate");
        QTest::newRow("no driver") << QList<int>{} << 3;
        QTest::newRow("3 and 4") << QList<int>{3, 4} << 4;
        QTest::newRow("0 and 4") << QList<int>{0, 4} << 0;
        QTest::newRow("2 and 0") << QList<int>{2, 0} << 2;
        QTest::newRow("all installed") << QList<int>{3, 3} << 3;
        QTest::newRow("one of each") << QList<int>{3, 4, 0, 2} << 2;
        QTest::newRow("unknown state only") << QList<int>{1} << 3;
        QTest::newRow("unknown state and 4") << QList<int>{7, 4, 3} << 4;
    }

    void aggregate()
    {
        QFETCH(QList<int>, states);
        QFETCH(int, aggregate);
        Rec()->drivers.clear();
        for (int s : states) {
            auto d = std::make_shared<DeviceMgr::DriverInfo>();
            d->state = s;
            Rec()->drivers.push_back(d);
        }
        QCOMPARE(m_mgr->GetDriverState(0), aggregate);
    }

    void listingSearch_data()
    {
        QTest::addColumn<QString>("listing");
        QTest::addColumn<QString>("stderrText");
        QTest::addColumn<QStringList>("driver"); // finename, provider, version
        QTest::addColumn<bool>("found");

        const QString header = "Microsoft PnP Utility\r\n\r\n";
        const QString blockA = "Published Name:     oem3.inf\r\nOriginal Name:      headset.inf\r\n"
                               "Provider Name:      Vendor Inc\r\nDriver Version:     05/20/2021 1.2.3.4\r\n";
        const QString blockB = "Published Name:     oem7.inf\r\nOriginal Name:      other.inf\r\n"
                               "Provider Name:      Somebody\r\nDriver Version:     01/01/2020 9.9.9.9\r\n";
        const QStringList driver{"HeadSet.INF", "vendor inc", "05/20/2021,1.2.3.4"};

        QTest::newRow("marks from three lines of one block")
            << header + blockB + "\r\n" + blockA << "" << driver << true;
        QTest::newRow("other version does not count")
            << header + QString(blockA).replace("1.2.3.4", "1.2.3.5") << "" << driver << false;
        QTest::newRow("marks spread over two blocks")
            << header + "Original Name: headset.inf\r\nProvider Name: Vendor Inc\r\n\r\nDriver Version: 05/20/2021 1.2.3.4\r\n"
            << "" << driver << false;
        QTest::newRow("upper-case listing") << header + blockA.toUpper() << "" << driver << true;
        QTest::newRow("empty provider matches any line")
            << header + blockA << "" << QStringList{"headset.inf", "", "05/20/2021,1.2.3.4"} << true;
        QTest::newRow("empty listing") << QString() << "" << driver << false;
        QTest::newRow("error text, output still read") << header + blockA << "Access is denied." << driver << true;
    }

    void listingSearch()
    {
        QFETCH(QString, listing);
        QFETCH(QString, stderrText);
        QFETCH(QStringList, driver);
        QFETCH(bool, found);

        QTemporaryDir tools;
        QVERIFY(WriteFile(tools.filePath("pnputil"), "#!/bin/sh\n"));
        platform::SetToolsDirForTests(tools.path());
        platform::RecordingProcessRunner runner;
        runner.QueueResult(platform::ProcessResult::Exited(0, listing.toUtf8(), stderrText.toUtf8()));
        platform::ProcessRunner::SetInstanceForTests(&runner);
        LogCapture::Clear();

        DeviceMgr::DriverInfo info;
        info.finename = driver[0];
        info.provider = driver[1];
        info.version = driver[2];
        const bool result = m_mgr->CheckDriver(info);
        platform::ProcessRunner::SetInstanceForTests(nullptr);
        platform::SetToolsDirForTests(QString());
        QCOMPARE(result, found);

        const auto requests = runner.Requests();
        QCOMPARE(requests.size(), 1);
        QCOMPARE(requests[0].program, tools.filePath("pnputil"));
        QCOMPARE(requests[0].arguments, QStringList{"/enum-drivers"});
        QCOMPARE(requests[0].elevated, false);
        QCOMPARE(requests[0].startTimeoutMs, 30000);
        QCOMPARE(requests[0].finishTimeoutMs, 30000);
        const QStringList warnings = LogCapture::Lines(el::Level::Warning);
        if (stderrText.isEmpty())
            QCOMPARE(warnings, QStringList());
        else
            QCOMPARE(warnings, QStringList{"Call PnPUtil failed: " + tools.filePath("pnputil") + " " + stderrText});
    }

    void listingToolMissingOrNotStarted()
    {
        QTemporaryDir tools;
        platform::SetToolsDirForTests(tools.path());
        platform::RecordingProcessRunner runner;
        platform::ProcessRunner::SetInstanceForTests(&runner);
        LogCapture::Clear();
        DeviceMgr::DriverInfo info;
        info.finename = "headset.inf";
        const QString tool = tools.filePath("pnputil");
        QVERIFY(!m_mgr->CheckDriver(info));
        QCOMPARE(runner.Requests().size(), 0);
        QCOMPARE(LogCapture::Lines(el::Level::Warning), QStringList{"File not exist: " + tool});

        QVERIFY(WriteFile(tool, ""));
        LogCapture::Clear();
        runner.QueueResult(platform::ProcessResult::NotStarted(13, "Permission denied"));
        QVERIFY(!m_mgr->CheckDriver(info));
        QCOMPARE(LogCapture::Lines(el::Level::Warning), QStringList{"waitForStarted PnPUtil failed: " + tool});

        platform::ProcessRunner::SetInstanceForTests(nullptr);
        platform::SetToolsDirForTests(QString());
    }

    // The digest file is read like every stored file: what cannot be used is kept aside, named in
    // a Warning, and the digests of the right type go on being known.
    void damagedDigestFile_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<bool>("keptEntry"); // "kept" survives with its digest
        const QByteArray good
            = R"({"kept": "0123456789abcdef0123456789abcdef", "other": "fedcba9876543210fedcba9876543210"})";
        QTest::newRow("garbage") << QByteArray("\x89PNG\r\n\x1a\n\x00\x00garbage") << false;
        QTest::newRow("cut in half") << good.left(good.size() / 2) << false;
        QTest::newRow("array") << QByteArray(R"(["0123456789abcdef0123456789abcdef"])") << false;
        QTest::newRow("too large") << QByteArray(2 * 1024 * 1024, ' ') + good << false;
        QTest::newRow("wrong types") << QByteArray(R"({"kept": "0123456789abcdef0123456789abcdef", "other": 12345,)"
                                                   R"( "third": {"md5": "x"}})")
                                     << true;
    }
    void damagedDigestFile()
    {
        QFETCH(QByteArray, content);
        QFETCH(bool, keptEntry);
        const QString path = g_appDataDir + "/resourcedigests.json";
        for (const QString& old : QDir(g_appDataDir).entryList({"resourcedigests.json*"}))
            QFile::remove(g_appDataDir + "/" + old);
        QVERIFY(WriteFile(path, content));
        LogCapture::Clear();

        QCOMPARE(RecordedListMd5("kept"), keptEntry ? QString("0123456789abcdef0123456789abcdef") : QString());
        QCOMPARE(RecordedListMd5("other"), QString());
        const QStringList aside
            = QDir(g_appDataDir).entryList({QString("resourcedigests.json") + kDamagedSuffix + "*"});
        QCOMPARE(aside.size(), 1);
        QFile kept(g_appDataDir + "/" + aside.first());
        QVERIFY(kept.open(QIODevice::ReadOnly));
        QCOMPARE(kept.readAll(), content);
        const QStringList warnings = LogCapture::Lines(el::Level::Warning).filter(aside.first());
        QCOMPARE(warnings.size(), 1);
        QVERIFY2(warnings.first().contains("package digest file"), qPrintable(warnings.first()));

        // Recording goes on from what was kept; the copy aside is never written.
        RecordListMd5("new", "00112233445566778899aabbccddeeff");
        QCOMPARE(RecordedListMd5("new"), QString("00112233445566778899aabbccddeeff"));
        QCOMPARE(RecordedListMd5("kept"), keptEntry ? QString("0123456789abcdef0123456789abcdef") : QString());
        QCOMPARE(QDir(g_appDataDir).entryList({QString("resourcedigests.json") + kDamagedSuffix + "*"}), aside);
        QCOMPARE(LogCapture::Lines(el::Level::Warning).size(), 1);
        QCOMPARE(QFile(path).permissions() & (QFile::ReadGroup | QFile::ReadOther), QFile::Permissions());
        QFile::remove(path);
        QFile::remove(kept.fileName());
    }

    void cleanupTestCase() { m_mgr.reset(); }
};

QTEST_MAIN(TestResourceVerification)
#include "tst_resource_verification.moc"
