// The profile store over a temporary folder: listing and the default profile, the old table form,
// reading back damaged files, the backup copy, failures of the database, refused keys and names, and
// profiles that survive a writer killed at random points.
#include "../pages/profiles/ProfileFixture.h"

#include "common/ProcessPaths.h"
#include "device/registry/DeviceMgr.h"
#include "profiles/ConfigMgr.h"
#include "support/LogCapture.h"
#include "support/TestEnv.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QProcess>
#include <QRandomGenerator>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>
#include <memory>

using namespace proffix;

namespace {
const QJsonObject kGood{{"Volume", 40}, {"EQ_open", false}};
const QJsonObject kOlder{{"Volume", 10}};

QString ProgramFolder() { return testenv::SandboxDir() + "/program"; }

// The child of the crash-safety test: saves the given profiles in turn, forever, reporting each
// finished save on its standard output.
int RunSaveLoop(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 5 || !StartRegistry(ProgramFolder()))
        return 2;
    ConfigMgr store(QString::fromLocal8Bit(argv[2]), "saveloop");
    qint64 k = QByteArray(argv[3]).toLongLong();
    const QList<QByteArray> ids = QByteArray(argv[4]).split(',');
    const QString padding(4000, QChar('x')); // several pages, so a kill can land inside a write
    for (;; ++k) {
        ConfigFileInfo info;
        info.deviceIndex = kHeadset;
        info.id = ids[k % ids.size()].toInt();
        if (!store.SaveConfigFile(info, QJsonObject{{"n", k}, {"pad", padding}}))
            return 3;
        std::printf("saved %lld\n", static_cast<long long>(k));
        std::fflush(stdout);
    }
}
} // namespace

class TestProfileStore : public QObject {
    Q_OBJECT
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<ConfigMgr> m_store;
    int m_connections = 0;

    QString Folder() const { return m_dir->path() + "/Configurations/"; }
    QString PathOf(const ConfigFileInfo& info) const { return Folder() + info.filename + ".json"; }
    QSqlQuery Sql() const { return QSqlQuery(QSqlDatabase::database(QString("store%1").arg(m_connections))); }

    // A profile as the selector makes one: after a listing, which creates the device's table.
    ConfigFileInfo Added(const QString& name, const QJsonObject& content)
    {
        QList<ConfigFileInfo> list;
        m_store->GetConfigFiles(kHeadset, list);
        ConfigFileInfo info;
        info.deviceIndex = kHeadset;
        info.name = name;
        QJsonObject body = content;
        if (!m_store->CopyConfigFile(info, body))
            qWarning("CopyConfigFile failed");
        return info;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(StartRegistry(ProgramFolder()));
        LogCapture::Install();
    }

    void init()
    {
        m_store.reset();
        m_dir = std::make_unique<QTemporaryDir>();
        ++m_connections;
        m_store = std::make_unique<ConfigMgr>(Folder(), QString("store%1").arg(m_connections));
        QVERIFY(m_store->IsOpen());
        QVERIFY(SetDefaultConfiguration(kHeadset, QJsonDocument(kGood).toJson()));
        LogCapture::Clear();
    }

    void cleanupTestCase()
    {
        m_store.reset();
        DeviceMgr::Instance()->Shutdown();
    }

    void firstListingCreatesTheDefault_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QJsonObject>("body");
        QTest::newRow("good") << QJsonDocument(kGood).toJson() << kGood;
        QTest::newRow("missing") << QByteArray() << QJsonObject();
        QTest::newRow("blank") << QByteArray(" \n\t ") << QJsonObject();
        QTest::newRow("invalid") << QByteArray("{\"Volume\": ") << QJsonObject();
        QTest::newRow("array") << QByteArray("[1, 2]") << QJsonObject();
    }
    void firstListingCreatesTheDefault()
    {
        QFETCH(QByteArray, file);
        QFETCH(QJsonObject, body);
        QVERIFY(SetDefaultConfiguration(kHeadset, file));
        QList<ConfigFileInfo> list;
        m_store->GetConfigFiles(kHeadset, list);
        QCOMPARE(list.size(), 1);
        QVERIFY(list[0].is_default);
        QVERIFY(list[0].id > 0);
        QCOMPARE(list[0].name, QString("Default"));
        QVERIFY(ConfigMgr::IsValidFileName(list[0].filename));
        QCOMPARE(ReadObject(PathOf(list[0])), body);
        QCOMPARE(LogCapture::Count("Db handle error"), 0);

        // A second listing finds it and makes no other.
        QList<ConfigFileInfo> again;
        m_store->GetConfigFiles(kHeadset, again);
        QCOMPARE(again.size(), 1);
        QCOMPARE(again[0].id, list[0].id);
        QCOMPARE(again[0].filename, list[0].filename);
    }

    void multiDeviceListingCreatesNothing()
    {
        QList<ConfigFileInfo> list{ConfigFileInfo()};
        m_store->GetConfigFiles(-1, list);
        QVERIFY(list.isEmpty());
        QCOMPARE(QDir(Folder()).entryList({"*.json"}).size(), 0);
    }

    void oldTableIsMigrated()
    {
        QSqlQuery q = Sql();
        QVERIFY(q.exec("create table headset (id INTEGER PRIMARY KEY AUTOINCREMENT, name varchar(100) NOT NULL, "
                       "filename varchar(40) NOT NULL)"));
        QVERIFY(q.exec("insert into headset (name, filename) values ('Old one', '0123456789abcdef0123456789abcdef')"));
        QVERIFY(q.exec("insert into headset (name, filename) values ('Old two', 'fedcba9876543210fedcba9876543210')"));
        QList<ConfigFileInfo> list;
        m_store->GetConfigFiles(kHeadset, list);
        QCOMPARE(list.size(), 3);
        QVERIFY(list[0].is_default);
        QCOMPARE(list[1].name, QString("Old one"));
        QCOMPARE(list[2].name, QString("Old two"));
        QVERIFY(!list[1].is_default && !list[2].is_default);
        QVERIFY(q.exec("select count(*) from headset where is_default = 0"));
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toInt(), 2);
    }

    void failedDefaultIsReportedAndRetried()
    {
        QList<ConfigFileInfo> list;
        m_store->GetConfigFiles(kHeadset, list); // makes the table and a default
        QSqlQuery q = Sql();
        QVERIFY(q.exec("delete from headset"));
        QVERIFY(q.exec("create trigger refuse before insert on headset begin select raise(abort, 'refused'); end"));
        m_store->GetConfigFiles(kHeadset, list);
        QCOMPARE(list.size(), 1);
        QCOMPARE(list[0].id, 0); // listed, but with no row behind it
        QVERIFY(LogCapture::Contains("creating the default profile failed for headset"));
        QVERIFY(!QFile::exists(PathOf(list[0])));

        QVERIFY(q.exec("drop trigger refuse"));
        m_store->GetConfigFiles(kHeadset, list);
        QCOMPARE(list.size(), 1);
        QVERIFY(list[0].id > 0);
        QVERIFY(list[0].is_default);
    }

    void loadRecovers_data()
    {
        QTest::addColumn<QByteArray>("main");
        QTest::addColumn<QByteArray>("backup"); // null: no backup file
        QTest::addColumn<bool>("loads");
        QTest::addColumn<bool>("rewritten");
        const QByteArray good = QJsonDocument(kGood).toJson();
        QTest::newRow("bad JSON, good backup") << QByteArray("{\"Volume\":") << good << true << true;
        QTest::newRow("array, good backup") << QByteArray("[]") << good << true << true;
        QTest::newRow("zero length, good backup") << QByteArray("") << good << true << true;
        QTest::newRow("blanks only, good backup") << QByteArray("  \n") << good << false << false;
        QTest::newRow("bad JSON, no backup") << QByteArray("{") << QByteArray() << false << false;
        QTest::newRow("bad JSON, bad backup") << QByteArray("{") << QByteArray("{") << false << false;
        QTest::newRow("zero length, no backup") << QByteArray("") << QByteArray() << false << false;
    }
    void loadRecovers()
    {
        QFETCH(QByteArray, main);
        QFETCH(QByteArray, backup);
        QFETCH(bool, loads);
        QFETCH(bool, rewritten);
        const ConfigFileInfo info = Added("P", kOlder);
        QVERIFY(WriteBytes(PathOf(info), main));
        QFile::remove(PathOf(info) + ".bak");
        if (!backup.isNull())
            QVERIFY(WriteBytes(PathOf(info) + ".bak", backup));
        QJsonObject out{{"untouched", true}};
        QCOMPARE(m_store->LoadConfigFile(info, out), loads);
        if (loads) {
            QCOMPARE(out, kGood);
            QVERIFY(LogCapture::Contains("LoadConfigFile: recovered from backup: " + PathOf(info) + ".bak"));
        }
        QCOMPARE(ReadObject(PathOf(info)) == kGood, rewritten);
        if (!backup.isNull())
            QCOMPARE(ReadBytes(PathOf(info) + ".bak"), backup); // the backup is never spent
    }

    void backupHoldsThePreviousSave()
    {
        ConfigFileInfo info = Added("P", kOlder);
        const QJsonObject first{{"Volume", 1}};
        const QJsonObject second{{"Volume", 2}};
        QVERIFY(m_store->SaveConfigFile(info, first));
        QVERIFY(m_store->SaveConfigFile(info, second));
        QCOMPARE(ReadObject(PathOf(info)), second);
        QCOMPARE(ReadObject(PathOf(info) + ".bak"), first);

        // A damaged main file does not replace the good copy when the next save goes through.
        QVERIFY(WriteBytes(PathOf(info), "{garbage"));
        QVERIFY(m_store->SaveConfigFile(info, QJsonObject{{"Volume", 3}}));
        QCOMPARE(ReadObject(PathOf(info) + ".bak"), first);

        // Only the stored row counts: another id or name in the caller's record changes nothing.
        info.name = "ignored";
        QJsonObject out;
        QVERIFY(m_store->LoadConfigFile(info, out));
        QCOMPARE(out.value("Volume").toInt(), 3);
    }

    void addKeepsAnExistingFileAndRemovesItOnFailure()
    {
        QList<ConfigFileInfo> list;
        m_store->GetConfigFiles(kHeadset, list);
        ConfigFileInfo info;
        info.deviceIndex = kHeadset;
        info.name = "Kept";
        info.filename = ConfigMgr::NewFileName();
        QVERIFY(WriteBytes(PathOf(info), QJsonDocument(kOlder).toJson()));
        QVERIFY(m_store->AddConfigFile(info));
        QJsonObject out;
        QVERIFY(m_store->LoadConfigFile(info, out));
        QCOMPARE(out, kOlder);
        ConfigFileInfo row;
        QVERIFY(m_store->GetConfigFile(kHeadset, info.id, row));
        QCOMPARE(row.name, QString("Kept"));

        QSqlQuery q = Sql();
        QVERIFY(q.exec("create trigger refuse before insert on headset begin select raise(abort, 'refused'); end"));
        ConfigFileInfo failing;
        failing.deviceIndex = kHeadset;
        failing.name = "Fails";
        QVERIFY(!m_store->AddConfigFile(failing));
        QVERIFY(!failing.filename.isEmpty());
        QVERIFY(!QFile::exists(PathOf(failing)));
        QVERIFY(LogCapture::Contains("Db handle error: INSERT INTO \"headset\""));
    }

    void renameAndDelete()
    {
        ConfigFileInfo info = Added("Before", kOlder);
        QVERIFY(m_store->SaveConfigFile(info, kGood)); // makes the backup
        info.name = "After";
        QVERIFY(m_store->RenameConfigFile(info));
        ConfigFileInfo row;
        QVERIFY(m_store->GetConfigFile(kHeadset, info.id, row));
        QCOMPARE(row.name, QString("After"));

        ConfigFileInfo missing = info;
        missing.id = 4711;
        QVERIFY(m_store->RenameConfigFile(missing)); // ran, changed nothing
        QVERIFY(!m_store->DeleteConfigFile(missing));

        QVERIFY(m_store->DeleteConfigFile(info));
        QVERIFY(!QFile::exists(PathOf(info)));
        QVERIFY(!QFile::exists(PathOf(info) + ".bak"));
        QVERIFY(!m_store->GetConfigFile(kHeadset, info.id, row));
    }

    // Files a crash left between a profile's file and its row go when the store opens; files of
    // any other name stay, and so does everything when a table cannot be read.
    void orphanFilesGoAtOpen_data()
    {
        QTest::addColumn<bool>("tablesReadable");
        QTest::newRow("all tables read") << true;
        QTest::newRow("a table without file names") << false;
    }
    void orphanFilesGoAtOpen()
    {
        QFETCH(bool, tablesReadable);
        const ConfigFileInfo kept = Added("Kept", kOlder);
        QVERIFY(m_store->SaveConfigFile(kept, kGood)); // and its backup
        QList<ConfigFileInfo> sharedList;
        m_store->GetConfigFiles(-1, sharedList); // creates the multi-device table
        ConfigFileInfo shared;
        shared.name = "Shared";
        QJsonObject body = kGood;
        QVERIFY(m_store->CopyConfigFile(shared, body));
        if (!tablesReadable)
            QVERIFY(Sql().exec("create table other (x INTEGER)"));

        const QString orphan = ConfigMgr::NewFileName();
        const QStringList orphans = {orphan + ".json",
                                     orphan + ".json.bak",
                                     ConfigMgr::NewFileName() + ".json.bak",
                                     ConfigMgr::NewFileName().toUpper() + ".json",
                                     kept.filename + ".json.Ab3dEf",
                                     ConfigMgr::NewFileName() + ".json.xY12z9",
                                     kept.filename + ".json.bak.Q1w2E3",
                                     kept.filename + ".json.bakxyz"}; // a temporary whose letters spell "bak"
        const QStringList others = {"notes.txt",
                                    "mine.json",
                                    "0123abcd.json",
                                    orphan + ".json.old",
                                    orphan + ".txt",
                                    orphan,
                                    orphan + ".json\n",
                                    orphan + ".json.bak\n",
                                    orphan + ".json.abcde",
                                    orphan + ".json.abcdefg",
                                    orphan + ".json.bak.bak",
                                    orphan + QString::fromUtf8(".json.abcd٣e"),
                                    orphan.left(31) + QString::fromUtf8("٣.json")};
        for (const QString& name : orphans + others)
            QVERIFY(WriteBytes(Folder() + name, "{}"));
        QStringList before = QDir(Folder()).entryList(QDir::Files);

        m_store.reset();
        ++m_connections;
        m_store = std::make_unique<ConfigMgr>(Folder(), QString("store%1").arg(m_connections));
        QVERIFY(m_store->IsOpen());

        QStringList after = QDir(Folder()).entryList(QDir::Files);
        if (tablesReadable) {
            for (const QString& name : orphans)
                before.removeAll(name);
            QCOMPARE(LogCapture::Count("which no profile names"), orphans.size());
        } else {
            QVERIFY(LogCapture::Contains("Db handle error: select filename from \"other\""));
        }
        before.sort();
        after.sort();
        QCOMPARE(after, before);
        for (const ConfigFileInfo& info : {kept, shared}) {
            QVERIFY(QFile::exists(PathOf(info)));
            QJsonObject out;
            QVERIFY(m_store->LoadConfigFile(info, out));
        }
        QVERIFY(QFile::exists(PathOf(kept) + ".bak"));
    }

    void closedDatabaseFailsEverything()
    {
        QTemporaryDir dir;
        // A folder where the database file should be: SQLite cannot open it.
        QVERIFY(QDir(dir.path()).mkpath("Configurations/config.db"));
        ConfigMgr closed(dir.path() + "/Configurations/", "closedstore");
        QVERIFY(!closed.IsOpen());
        QVERIFY(LogCapture::Contains("Failed to connect config.db: "));
        ConfigFileInfo info;
        info.deviceIndex = kHeadset;
        info.id = 1;
        info.name = "X";
        QList<ConfigFileInfo> list{info};
        closed.GetConfigFiles(kHeadset, list);
        QCOMPARE(list.size(), 1); // untouched
        QJsonObject body;
        QVERIFY(!closed.GetConfigFile(kHeadset, 1, info));
        QVERIFY(!closed.LoadConfigFile(info, body));
        QVERIFY(!closed.SaveConfigFile(info, body));
        QVERIFY(!closed.RenameConfigFile(info));
        QVERIFY(!closed.DeleteConfigFile(info));
        ConfigFileInfo added;
        added.deviceIndex = kHeadset;
        QVERIFY(!closed.AddConfigFile(added));
        QVERIFY(!closed.CopyConfigFile(added, body));
        QCOMPARE(QDir(dir.path() + "/Configurations").entryList({"*.json"}).size(), 0);
    }

    void tableNames_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("table");
        QTest::newRow("plain") << "ravosk_oversea"
                               << "\"ravosk_oversea\"";
        QTest::newRow("blanks") << "my device 2"
                                << "\"my_device_2\"";
        QTest::newRow("statement") << "x; drop table headset"
                                   << "";
        QTest::newRow("quote") << "a\"b"
                               << "";
        QTest::newRow("hyphen") << "a-b"
                                << "";
        QTest::newRow("dot") << "a.b"
                             << "";
        QTest::newRow("empty") << ""
                               << "";
        QTest::newRow("non-latin") << QString::fromUtf8("gerät") << "";
        QTest::newRow("arabic digit") << QString::fromUtf8("key٣") << "";
        QTest::newRow("trailing line end") << "headset\n"
                                           << "";
        QTest::newRow("line end inside") << "head\nset"
                                         << "";
    }
    void tableNames()
    {
        QFETCH(QString, key);
        QFETCH(QString, table);
        QCOMPARE(ConfigMgr::TableName(key), table);
        QCOMPARE(LogCapture::Count("device key refused"), table.isEmpty() ? 1 : 0);
    }

    void fileNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("valid");
        QTest::newRow("made up by the store") << ConfigMgr::NewFileName() << true;
        QTest::newRow("upper case") << "0123456789ABCDEF0123456789ABCDEF" << true;
        QTest::newRow("31 digits") << "0123456789abcdef0123456789abcde" << false;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("trailing line end") << "0123456789abcdef0123456789abcdef\n" << false;
        QTest::newRow("fullwidth digit") << QString::fromUtf8("0123456789abcdef0123456789abcde０") << false;
        QTest::newRow("with its suffix") << "0123456789abcdef0123456789abcdef.json" << false;
    }
    void fileNames()
    {
        QFETCH(QString, name);
        QFETCH(bool, valid);
        QCOMPARE(ConfigMgr::IsValidFileName(name), valid);
    }

    void storedFileNamesMustBeOurOwn_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("parent") << "../victim";
        QTest::newRow("absolute") << "/tmp/victim";
        QTest::newRow("short") << "abc";
        QTest::newRow("33 digits") << "0123456789abcdef0123456789abcdef0";
        QTest::newRow("not hex") << "0123456789abcdef0123456789abcdeg";
        QTest::newRow("trailing line end") << "0123456789abcdef0123456789abcdef\n";
        QTest::newRow("arabic digit") << QString::fromUtf8("0123456789abcdef0123456789abcde٣");
    }
    void storedFileNamesMustBeOurOwn()
    {
        QFETCH(QString, name);
        QList<ConfigFileInfo> list;
        m_store->GetConfigFiles(kHeadset, list);
        // A file the hostile name points at, from the store folder.
        const QString victim = QDir::cleanPath(Folder() + name + ".json");
        QDir().mkpath(QFileInfo(victim).absolutePath());
        const bool madeVictim = WriteBytes(victim, "{}");
        QSqlQuery q = Sql();
        q.prepare("insert into headset (name, filename, is_default) values ('Hostile', :f, 0)");
        q.bindValue(":f", name);
        QVERIFY(q.exec());
        ConfigFileInfo info;
        info.deviceIndex = kHeadset;
        info.id = q.lastInsertId().toInt();
        QJsonObject body;
        QVERIFY(!m_store->LoadConfigFile(info, body));
        QVERIFY(!m_store->SaveConfigFile(info, kGood));
        QVERIFY(m_store->DeleteConfigFile(info)); // the row goes, no file is touched
        if (madeVictim) {
            QCOMPARE(ReadBytes(victim), QByteArray("{}"));
            QFile::remove(victim);
        }
        QVERIFY(LogCapture::Contains("file name refused"));

        ConfigFileInfo added;
        added.deviceIndex = kHeadset;
        added.filename = name;
        QVERIFY(!m_store->AddConfigFile(added));
    }

    void thxLocalEqualiserIsNormalised()
    {
        QList<ConfigFileInfo> list;
        m_store->GetConfigFiles(kThx, list);
        ConfigFileInfo info;
        info.deviceIndex = kThx;
        info.name = "THX";
        QJsonObject body{{"Multi_eq_enabled", true}, {"EQ_open", false}};
        QVERIFY(m_store->CopyConfigFile(info, body));
        QJsonObject out;
        QVERIFY(m_store->LoadConfigFile(info, out));
        QCOMPARE(out.value("Multi_eq_enabled"), QJsonValue(false));
        QCOMPARE(out.value("EQ_open"), QJsonValue(true));
        QCOMPARE(ReadObject(PathOf(info)), body); // only the object in memory changes

        // Other devices keep what they stored.
        ConfigFileInfo plain = Added("plain", body);
        QVERIFY(m_store->LoadConfigFile(plain, out));
        QCOMPARE(out, body);
    }

    // A writer killed at random points never costs a profile: each reads back as the content of its
    // last finished save or of the save under way.
    void profilesSurviveAKilledWriter()
    {
        constexpr int kProfiles = 3;
        QList<ConfigFileInfo> infos;
        QStringList ids;
        QList<qint64> last;
        for (int i = 0; i < kProfiles; ++i) {
            infos.append(Added(QString("P%1").arg(i), QJsonObject{{"n", -1}}));
            ids.append(QString::number(infos[i].id));
            last.append(-1);
        }
        qint64 next = 0;
        // Fifty rounds on a quiet machine; on a loaded one each sanitizer child takes seconds to
        // start, so the rounds end after a minute (at least ten are always run).
        QElapsedTimer spent;
        spent.start();
        for (int round = 0; round < 50 && (round < 10 || spent.elapsed() < 60000); ++round) {
            QProcess child;
            child.setProgram(QCoreApplication::applicationFilePath());
            child.setArguments({"--save-loop", Folder(), QString::number(next), ids.join(',')});
            child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
            child.start();
            QVERIFY(child.waitForStarted());
            // Let it finish a random number of saves, then kill it wherever it is.
            const int wanted = QRandomGenerator::global()->bounded(1, 12);
            QByteArray output;
            // The console log shares the output: reports are the lines that start with "saved ".
            while (output.count("saved ") < wanted && child.state() == QProcess::Running) {
                child.waitForReadyRead(10000);
                output += child.readAllStandardOutput();
            }
            QCOMPARE(child.state(), QProcess::Running);
            child.kill();
            QVERIFY(child.waitForFinished(10000));
            output += child.readAllStandardOutput();
            qint64 reported = next - 1;
            for (const QByteArray& line : output.split('\n')) {
                if (line.startsWith("saved ")) {
                    reported = line.mid(6).toLongLong();
                    last[reported % kProfiles] = reported;
                }
            }
            const qint64 underWay = reported + 1;
            for (int p = 0; p < kProfiles; ++p) {
                QJsonObject out;
                QVERIFY2(m_store->LoadConfigFile(infos[p], out),
                         qPrintable(QString("round %1 profile %2").arg(round).arg(p)));
                const qint64 n = out.value("n").toInteger(-2);
                const bool expected = n == last[p] || (underWay % kProfiles == p && n == underWay);
                QVERIFY2(expected,
                         qPrintable(QString("round %1 profile %2: %3, last %4").arg(round).arg(p).arg(n).arg(last[p])));
                last[p] = n;
            }
            next = underWay + 1;
        }
    }
};

int main(int argc, char** argv)
{
    if (argc >= 2 && qstrcmp(argv[1], "--save-loop") == 0)
        return RunSaveLoop(argc, argv);
    QCoreApplication app(argc, argv);
    TestProfileStore test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_profile_store.moc"
