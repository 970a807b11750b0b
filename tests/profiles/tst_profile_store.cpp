// The profile store over a temporary folder: listing and the default profile, the old table form,
// reading back damaged files, the backup copy, failures of the database, damaged and odd stores,
// refused keys and names, and profiles that survive a writer killed at random points.
#include "../pages/profiles/ProfileFixture.h"

#include "common/ProcessPaths.h"
#include "common/StoredFile.h"
#include "platform/OwnFolders.h"
#include "platform/SafeFile.h"
#include "profiles/ConfigMgr.h"
#include "profiles/GlobalCfgInfo.h"
#include "registry/DeviceMgr.h"
#include "support/LogCapture.h"
#include "support/ScriptedNotifier.h"
#include "support/SecondUser.h"
#include "support/TestEnv.h"
#include "support/TestFiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QMap>
#include <QProcess>
#include <QRandomGenerator>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <cstdio>
#include <memory>

#include <sys/stat.h>
#include <unistd.h>

using namespace proffix;

namespace {
const QJsonObject kGood{{"Volume", 40}, {"EQ_open", false}};
const QJsonObject kOlder{{"Volume", 10}};

QString ProgramFolder() { return testenv::SandboxDir() + "/program"; }

QStringList g_qtMessages;
void KeepQtMessage(QtMsgType, const QMessageLogContext&, const QString& message) { g_qtMessages << message; }

enum Damage { kGarbage, kCut, kHuge, kWrongTypes, kExtraTable };

// A hot rollback journal for the store `db` (its header and one page record, in SQLite's
// journal format): rolled in, it puts bytes of 0xAB over the store's second page.
QByteArray HotJournal(const QByteArray& db)
{
    const auto put = [](QByteArray& bytes, qsizetype at, quint32 value) {
        for (int i = 0; i < 4; ++i)
            bytes[at + i] = char(value >> (24 - 8 * i));
    };
    const quint32 raw = quint32(uchar(db.at(16))) << 8 | uchar(db.at(17));
    const quint32 pageSize = raw == 1 ? 65536 : raw;
    constexpr quint32 kSector = 512, kNonce = 0x5eed1234;
    QByteArray journal(kSector, '\0');
    const char magic[] = {'\xd9', '\xd5', '\x05', '\xf9', '\x20', '\xa1', '\x63', '\xd7'};
    journal.replace(0, 8, QByteArray(magic, 8));
    put(journal, 8, 1); // one record
    put(journal, 12, kNonce);
    put(journal, 16, quint32(db.size() / pageSize));
    put(journal, 20, kSector);
    put(journal, 24, pageSize);
    const QByteArray page(pageSize, '\xab');
    QByteArray record(4, '\0');
    put(record, 0, 2);
    record += page;
    quint32 sum = kNonce;
    for (qsizetype i = pageSize - 200; i > 0; i -= 200)
        sum += uchar(page.at(i));
    QByteArray tail(4, '\0');
    put(tail, 0, sum);
    return journal + record + tail;
}

QByteArray Garbage(qsizetype size, quint32 seed)
{
    QByteArray bytes(size, Qt::Uninitialized);
    QRandomGenerator(seed).fillRange(reinterpret_cast<quint32*>(bytes.data()), size / 4);
    return bytes;
}

// Every file under `root` but the store itself and its kept copies, by relative path.
QMap<QString, QByteArray> FilesBeside(const QString& root)
{
    QMap<QString, QByteArray> files;
    QDirIterator it(root, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        if (!it.fileName().startsWith("config.db"))
            files.insert(QDir(root).relativeFilePath(path), ReadBytes(path));
    }
    return files;
}

// Each profile table's rows with the type of every value, for comparing a store before and after.
QStringList DumpRows(const QString& dbPath)
{
    QStringList rows;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "dump");
        db.setDatabaseName(dbPath);
        QSqlQuery q(db);
        if (db.open() && q.exec("select name from sqlite_master where type = 'table' order by name")) {
            QStringList tables;
            while (q.next())
                tables << q.value(0).toString();
            for (const QString& table : tables) {
                if (!q.exec(QString("select * from \"%1\"").arg(table)))
                    rows << table + ": " + q.lastError().text();
                while (q.next()) {
                    QString row = table;
                    for (int i = 0; i < q.record().count(); ++i)
                        row += QString(" %1:%2").arg(q.value(i).typeName(), q.value(i).toString());
                    rows << row;
                }
            }
        }
    }
    QSqlDatabase::removeDatabase("dump");
    return rows;
}

// Runs statements on a store file from outside, as another writer would.
bool RunSql(const QString& dbPath, const QStringList& statements)
{
    bool ok = true;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "writer");
        db.setDatabaseName(dbPath);
        ok = db.open();
        QSqlQuery q(db);
        for (const QString& statement : statements) {
            if (ok && !q.exec(statement)) {
                qWarning("%s: %s", qPrintable(statement), qPrintable(q.lastError().text()));
                ok = false;
            }
        }
    }
    QSqlDatabase::removeDatabase("writer");
    return ok;
}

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
    static QString PathOf(const QString& data, const ConfigFileInfo& info)
    {
        return data + "/Configurations/" + info.filename + ".json";
    }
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
        g_qtMessages.clear();
        const QtMessageHandler previous = qInstallMessageHandler(KeepQtMessage);
        m_store->GetConfigFiles(kHeadset, list);
        qInstallMessageHandler(previous);
        // A new table is made with every column: no column is added, and no failure written.
        QVERIFY2(g_qtMessages.isEmpty(), qPrintable(g_qtMessages.join('\n')));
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

    // The store in the program's own data folder, its folder renamed while the store is open and
    // another put at the old place, holding a hot journal and a link to the moved store: the
    // store's journal is made and removed in the folder it holds, and nothing at the old place is
    // read, rolled in or changed.
    void storeBoundToItsFolder()
    {
        QTemporaryDir tmp;
        const QString data = tmp.path() + "/data";
        QVERIFY(QDir().mkpath(data));
        QVERIFY(platform::KeepOwnFolder(data, false).isEmpty());
        const QString folder = data + "/Configurations";
        const QString moved = data + "/Moved";
        const QString connection = "bound-store";
        {
            ConfigMgr store(folder + "/", connection);
            QVERIFY(store.IsOpen());
            QList<ConfigFileInfo> list;
            store.GetConfigFiles(kHeadset, list);
            QCOMPARE(list.size(), 1);
            QVERIFY(QFileInfo(folder + "/config.db").isFile());

            QCOMPARE(::rename(QFile::encodeName(folder).constData(), QFile::encodeName(moved).constData()), 0);
            const QByteArray journal = HotJournal(testenv::ReadFile(moved + "/config.db"));
            QVERIFY(QDir().mkpath(folder));
            QVERIFY(QFile::link(moved + "/config.db", folder + "/config.db"));
            QVERIFY(testenv::WriteFile(folder + "/config.db-journal", journal));
            const QStringList planted = QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);

            // A read, then a transaction held open: its journal stands beside the store.
            QList<ConfigFileInfo> again;
            store.GetConfigFiles(kHeadset, again);
            QCOMPARE(again.size(), 1);
            QSqlDatabase db = QSqlDatabase::database(connection);
            QVERIFY(db.transaction());
            QSqlQuery q(db);
            QVERIFY2(q.exec("create table probe(x)"), qPrintable(q.lastError().text()));
            QVERIFY(q.exec("insert into probe values (1)"));
            QVERIFY(QFileInfo(moved + "/config.db-journal").isFile());
            QVERIFY(db.commit());
            QVERIFY(!QFileInfo::exists(moved + "/config.db-journal"));
            ConfigFileInfo info = again.at(0);
            info.name = "Renamed";
            QVERIFY(store.RenameConfigFile(info));

            QCOMPARE(QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), planted);
            QCOMPARE(testenv::ReadFile(folder + "/config.db-journal"), journal);
            QVERIFY(q.exec("PRAGMA quick_check") && q.next());
            QCOMPARE(q.value(0).toString(), QString("ok"));
            QVERIFY(q.exec("select x from probe") && q.next());
            QCOMPARE(q.value(0).toInt(), 1);
            QList<ConfigFileInfo> after;
            store.GetConfigFiles(kHeadset, after);
            QCOMPARE(after.size(), 1);
            QCOMPARE(after.at(0).filename, info.filename);
        }
    }

    // The data folder removed, or replaced by an older copy (a backup put back), while the store
    // is open: the store is opened again where the next start reads it. A folder made anew gets the
    // run's profiles, which go on being saved; a copy's older store is used as it is. A new profile
    // is saved there, not in the folder moved away.
    void storeFollowsItsDataFolder_data()
    {
        QTest::addColumn<bool>("replaced");
        QTest::newRow("removed") << false;
        QTest::newRow("replaced by a copy") << true;
    }
    void storeFollowsItsDataFolder()
    {
        QFETCH(bool, replaced);
        QTemporaryDir tmp;
        const QString data = tmp.path() + "/data";
        const QString old = tmp.path() + "/old";
        const QString copy = tmp.path() + "/copy";
        QVERIFY(QDir().mkpath(data));
        QVERIFY(platform::KeepOwnFolder(data, true, {"Configurations"}).isEmpty());
        ConfigMgr store(data + "/Configurations/", QString("following-%1").arg(replaced));
        QVERIFY(store.IsOpen());
        QList<ConfigFileInfo> before;
        store.GetConfigFiles(kHeadset, before);
        QCOMPARE(before.size(), 1);
        // The copy is taken now; the running store goes on.
        QVERIFY(QDir().mkpath(copy + "/Configurations"));
        QVERIFY(QFile::copy(data + "/Configurations/config.db", copy + "/Configurations/config.db"));
        QVERIFY(QFile::copy(PathOf(data, before.at(0)), PathOf(copy, before.at(0))));
        ConfigFileInfo between;
        between.deviceIndex = kHeadset;
        between.name = "Between";
        QJsonObject body = kGood;
        QVERIFY(store.CopyConfigFile(between, body));
        if (replaced) {
            QCOMPARE(::rename(QFile::encodeName(data).constData(), QFile::encodeName(old).constData()), 0);
            QCOMPARE(::rename(QFile::encodeName(copy).constData(), QFile::encodeName(data).constData()), 0);
        } else {
            QVERIFY(QDir(data).removeRecursively());
        }

        ConfigFileInfo after;
        after.deviceIndex = kHeadset;
        after.name = "After";
        body = kOlder;
        QVERIFY(store.CopyConfigFile(after, body));
        QVERIFY(store.IsOpen());
        QCOMPARE(ReadObject(PathOf(data, after)), kOlder);
        QVERIFY(store.SaveConfigFile(before.at(0), kOlder));
        QCOMPARE(ReadObject(PathOf(data, before.at(0))), kOlder);
        QList<ConfigFileInfo> listed;
        store.GetConfigFiles(kHeadset, listed);
        QStringList names;
        for (const ConfigFileInfo& profile : std::as_const(listed))
            names << profile.name;
        QCOMPARE(names, replaced ? QStringList({"Default", "After"}) : QStringList({"Default", "Between", "After"}));
        if (replaced) {
            QVERIFY(!QFileInfo::exists(PathOf(old, after)));
            QCOMPARE(ReadObject(PathOf(old, before.at(0))), kGood);
        }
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
        ScriptedNotifier notifier;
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
        // Told once, with the store's reason; the next failure is not told again.
        m_store->GetConfigFiles(kHeadset, list);
        QCOMPARE(notifier.Told().size(), 1);
        QVERIFY(notifier.Told()[0].text.startsWith("The configuration could not be made: refused"));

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
        QTest::addColumn<bool>("keptAside"); // the damaged main file, under a name of its own
        QTest::addColumn<QString>("told");   // how the message starts; empty: none
        const QByteArray good = QJsonDocument(kGood).toJson();
        // What is used in the file's place is what the user reads: never a silent older state.
        const QString unreadable = "A configuration file could not be read: ";
        const QString emptyFile = "The configuration file ";
        QTest::newRow("bad JSON, good backup")
            << QByteArray("{\"Volume\":") << good << true << true << true << unreadable;
        QTest::newRow("array, good backup") << QByteArray("[]") << good << true << true << true << unreadable;
        QTest::newRow("zero length, good backup") << QByteArray("") << good << true << true << false << emptyFile;
        QTest::newRow("blanks only, good backup") << QByteArray("  \n") << good << false << false << false << QString();
        QTest::newRow("bad JSON, no backup") << QByteArray("{") << QByteArray() << false << false << true << unreadable;
        QTest::newRow("bad JSON, bad backup")
            << QByteArray("{") << QByteArray("{") << false << false << true << unreadable;
        QTest::newRow("zero length, no backup")
            << QByteArray("") << QByteArray() << false << false << false << QString();
        QTest::newRow("50 MB of garbage, no backup")
            << Garbage(50 << 20, 4) << QByteArray() << false << false << true << unreadable;
    }
    void loadRecovers()
    {
        QFETCH(QByteArray, main);
        QFETCH(QByteArray, backup);
        QFETCH(bool, loads);
        QFETCH(bool, rewritten);
        QFETCH(bool, keptAside);
        QFETCH(QString, told);
        ScriptedNotifier notifier;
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
        const QStringList kept = QDir(Folder()).entryList({info.filename + ".json" + kDamagedSuffix + "*"});
        QCOMPARE(kept.size(), keptAside ? 1 : 0);
        if (keptAside)
            QVERIFY(ReadBytes(Folder() + kept[0]) == main);
        else
            QVERIFY(ReadBytes(PathOf(info)) == main || rewritten);
        const QList<UserMessage> messages = notifier.Told();
        QCOMPARE(messages.size(), told.isEmpty() ? 0 : 1);
        if (!told.isEmpty()) {
            QVERIFY2(messages[0].text.startsWith(told), qPrintable(messages[0].text));
            // Nothing of the file is said to be used when nothing of it was.
            QVERIFY(!messages[0].text.contains("what could be read is used"));
            QCOMPARE(messages[0].text.contains("backup from an earlier save is used"), loads);
            if (keptAside)
                QVERIFY(messages[0].text.contains(QDir::toNativeSeparators(Folder() + kept[0])));
        }
        if (!told.isEmpty() && !loads) {
            // The next save writes a new file and leaves the kept one alone.
            QVERIFY(m_store->SaveConfigFile(info, kGood));
            QCOMPARE(ReadObject(PathOf(info)), kGood);
            QVERIFY(ReadBytes(Folder() + kept[0]) == main);
        }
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

        // A damaged main file does not replace the good copy when the next save goes through, and
        // is kept aside rather than written over.
        QVERIFY(WriteBytes(PathOf(info), "{garbage"));
        QVERIFY(m_store->SaveConfigFile(info, QJsonObject{{"Volume", 3}}));
        QCOMPARE(ReadObject(PathOf(info) + ".bak"), first);
        const QStringList keptMain = QDir(Folder()).entryList({info.filename + ".json.damaged-*"});
        QCOMPARE(keptMain.size(), 1);
        QCOMPARE(ReadBytes(Folder() + keptMain[0]), QByteArray("{garbage"));

        // A damaged backup is kept aside too when the next save makes a new one.
        QVERIFY(WriteBytes(PathOf(info) + ".bak", "{bad"));
        QVERIFY(m_store->SaveConfigFile(info, QJsonObject{{"Volume", 4}}));
        QCOMPARE(ReadObject(PathOf(info) + ".bak").value("Volume").toInt(), 3);
        const QStringList keptBackup = QDir(Folder()).entryList({info.filename + ".json.bak.damaged-*"});
        QCOMPARE(keptBackup.size(), 1);
        QCOMPARE(ReadBytes(Folder() + keptBackup[0]), QByteArray("{bad"));
        QVERIFY(m_store->SaveConfigFile(info, QJsonObject{{"Volume", 3}}));

        // Only the stored row counts: another id or name in the caller's record changes nothing.
        info.name = "ignored";
        QJsonObject out;
        QVERIFY(m_store->LoadConfigFile(info, out));
        QCOMPARE(out.value("Volume").toInt(), 3);
    }

    void addKeepsAnExistingFileAndRemovesItOnFailure()
    {
        ScriptedNotifier notifier;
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
        // A file that was there before keeps its bytes when its row is refused.
        ConfigFileInfo adopted;
        adopted.deviceIndex = kHeadset;
        adopted.name = "Adopted";
        adopted.filename = ConfigMgr::NewFileName();
        QVERIFY(WriteBytes(PathOf(adopted), QJsonDocument(kOlder).toJson()));
        QVERIFY(!m_store->AddConfigFile(adopted));
        QCOMPARE(ReadObject(PathOf(adopted)), kOlder);
        // The user hears why no configuration came, at each of the two.
        QCOMPARE(notifier.Told().size(), 2);
        for (const UserMessage& m : notifier.Told())
            QVERIFY2(m.text.startsWith("The configuration could not be made: refused"), qPrintable(m.text));
    }

    // A multi-device body keeps the devices of the right form; the file as it was is kept aside.
    void multiDeviceBodyKeepsWellFormedDevices_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QByteArray>("loaded");
        QTest::addColumn<bool>("keptAside");
        const QByteArray plain = R"({"Devices":[{"device_type":0,"config_id":2},{"device_type":1.5,"config_id":3}]})";
        QTest::newRow("well formed") << plain << plain << false;
        QTest::newRow("without devices") << QByteArray(R"({"Other":1})") << QByteArray(R"({"Other":1})") << false;
        QTest::newRow("elements of the wrong form")
            << QByteArray(
                   R"({"Devices":[{"device_type":1,"config_id":"2"},7,{"device_type":3,"config_id":4}],"Note":"x"})")
            << QByteArray(R"({"Devices":[{"device_type":3,"config_id":4}],"Note":"x"})") << true;
        QTest::newRow("not an array") << QByteArray(R"({"Devices":{"device_type":1,"config_id":2}})")
                                      << QByteArray(R"({"Devices":[]})") << true;
    }
    void multiDeviceBodyKeepsWellFormedDevices()
    {
        QFETCH(QByteArray, body);
        QFETCH(QByteArray, loaded);
        QFETCH(bool, keptAside);
        ScriptedNotifier notifier;
        QList<ConfigFileInfo> list;
        m_store->GetConfigFiles(-1, list);
        ConfigFileInfo info;
        info.name = "Shared";
        QJsonObject empty;
        QVERIFY(m_store->CopyConfigFile(info, empty));
        QVERIFY(WriteBytes(PathOf(info), body));
        const QJsonObject expected = QJsonDocument::fromJson(loaded).object();
        for (int round = 0; round < 2; ++round) {
            QJsonObject out;
            QVERIFY(m_store->LoadConfigFile(info, out));
            QCOMPARE(out, expected);
            QCOMPARE(ReadObject(PathOf(info)), expected);
        }
        const QStringList kept = QDir(Folder()).entryList({info.filename + ".json.damaged-*"});
        QCOMPARE(kept.size(), keptAside ? 1 : 0);
        if (keptAside) {
            QCOMPARE(ReadBytes(Folder() + kept[0]), body);
            QVERIFY(LogCapture::Contains("lists devices of the wrong form"));
        } else {
            QCOMPARE(ReadBytes(PathOf(info)), body);
        }
        QCOMPARE(notifier.Told().size(), keptAside ? 1 : 0);
    }

    // A profile that is the user's own link into a folder of his alone stays a link when it is
    // damaged: what it led to is kept as a copy beside it, under the dated name any damaged file
    // gets, and the content in use is written through the link. A link into a folder others can
    // write is not followed: the link itself is kept aside, the target left alone, the user told.
    void linkedProfileKeepsItsLink_data()
    {
        QTest::addColumn<QString>("damage");
        QTest::addColumn<int>("targetMode");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QByteArray>("loaded"); // empty: the load fails
        QTest::newRow("devices of the wrong form")
            << "form" << 0700 << QByteArray(R"({"Devices":{"device_type":1,"config_id":2}})")
            << QByteArray(R"({"Devices":[]})");
        QTest::newRow("not JSON, with a good backup")
            << "backup" << 0700 << QByteArray("{\"Devices\": [") << QJsonDocument(kGood).toJson();
        QTest::newRow("not JSON, without a backup") << "none" << 0700 << QByteArray("{\"Devices\": [") << QByteArray();
        QTest::newRow("a good profile linked into a 1777 folder")
            << "none" << 01777 << QJsonDocument(kOlder).toJson() << QByteArray();
    }
    void linkedProfileKeepsItsLink()
    {
        QFETCH(QString, damage);
        QFETCH(int, targetMode);
        QFETCH(QByteArray, body);
        QFETCH(QByteArray, loaded);
        // Root follows no link: the store works as the user.
        if (const QString why = seconduser::Unavailable(); !why.isEmpty())
            QSKIP(qPrintable(why));
        const uid_t me = seconduser::FreeId();
        const bool followed = targetMode == 0700;
        ScriptedNotifier notifier;
        QList<ConfigFileInfo> list;
        m_store->GetConfigFiles(-1, list);
        ConfigFileInfo info;
        info.name = "Linked";
        QJsonObject empty;
        QVERIFY(m_store->CopyConfigFile(info, empty));
        const QString dots = m_dir->path() + "/dots";
        QVERIFY(QDir().mkpath(dots));
        for (const QString& entry : QDir(Folder()).entryList(QDir::Files | QDir::Hidden))
            QVERIFY(::chown(QFile::encodeName(Folder() + entry).constData(), me, me) == 0);
        for (const QString& folder : {m_dir->path(), Folder(), dots})
            QVERIFY(::chown(QFile::encodeName(folder).constData(), me, me) == 0);
        QVERIFY(::chmod(QFile::encodeName(dots).constData(), static_cast<mode_t>(targetMode)) == 0);
        const QString path = PathOf(info);
        const QString target = dots + "/" + info.filename + ".json";
        seconduser::ActingAs user(me);
        QVERIFY(QFile::remove(path));
        QFile::remove(path + ".bak");
        QVERIFY(WriteBytes(target, body));
        QVERIFY(QFile::link(target, path));
        if (damage == "backup")
            QVERIFY(WriteBytes(path + ".bak", QJsonDocument(kGood).toJson()));
        LogCapture::Clear();

        QJsonObject out;
        QCOMPARE(m_store->LoadConfigFile(info, out), !loaded.isEmpty());
        if (!loaded.isEmpty())
            QCOMPARE(out, QJsonDocument::fromJson(loaded).object());
        const QStringList kept = QDir(Folder()).entryList({info.filename + ".json" + kDamagedSuffix + "*"},
                                                          QDir::AllEntries | QDir::System);
        QCOMPARE(kept.size(), 1);
        QCOMPARE(notifier.Told().size(), 1);
        if (followed) {
            QVERIFY(QFileInfo(path).isSymLink());
            QCOMPARE(QFileInfo(path).symLinkTarget(), target);
            QVERIFY(!QFileInfo(Folder() + kept[0]).isSymLink());
            QCOMPARE(ReadBytes(Folder() + kept[0]), body);
            if (!loaded.isEmpty())
                QCOMPARE(ReadObject(target), QJsonDocument::fromJson(loaded).object());
            QVERIFY2(notifier.Told()[0].text.contains(QDir::toNativeSeparators(Folder() + kept[0])),
                     qPrintable(notifier.Told()[0].text));
        } else {
            QVERIFY(QFileInfo(Folder() + kept[0]).isSymLink());
            QCOMPARE(ReadBytes(target), body);
            QVERIFY2(notifier.Told()[0].text.contains("a symbolic link not followed: other users can write in " + dots),
                     qPrintable(notifier.Told()[0].text));
        }
        // What the user saves next reaches his own copy through the link.
        QVERIFY(m_store->SaveConfigFile(info, kOlder));
        QCOMPARE(QFileInfo(path).isSymLink(), followed);
        QCOMPARE(ReadObject(path), kOlder);
        QCOMPARE(ReadBytes(target), followed ? QJsonDocument(kOlder).toJson() : body);
        QCOMPARE(QDir(Folder()).entryList({info.filename + ".json" + kDamagedSuffix + "*"},
                                          QDir::AllEntries | QDir::System),
                 kept);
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

    // Files a crash left between a profile's file and its row are moved aside when the store opens,
    // and the killed writers' temporaries removed; files of any other name stay, and so does
    // everything when the store holds anything odd.
    void orphanFilesGoAtOpen_data()
    {
        QTest::addColumn<QString>("oddity"); // a statement, or a file name made beside the store
        QTest::addColumn<QString>("logged");
        QTest::newRow("all tables read") << ""
                                         << "";
        QTest::newRow("a table that is not the store's") << "create table other (x INTEGER)"
                                                         << "table other is not a profile table";
        QTest::newRow("a file name of another form")
            << "insert into headset (name, filename) values ('Odd', 'not-ours')"
            << "names a file not of the store's form (text not-ours)";
        QTest::newRow("a file name stored as bytes") << "insert into headset (name, filename) values ('Odd', x'3132')"
                                                     << "names a file not of the store's form (blob";
        QTest::newRow("a damaged store kept beside it") << "config.db.damaged-20261201-101010"
                                                        << "a damaged store is kept beside it";
    }
    void orphanFilesGoAtOpen()
    {
        QFETCH(QString, oddity);
        QFETCH(QString, logged);
        const bool tidies = oddity.isEmpty();
        const ConfigFileInfo kept = Added("Kept", kOlder);
        QVERIFY(m_store->SaveConfigFile(kept, kGood)); // and its backup
        QList<ConfigFileInfo> sharedList;
        m_store->GetConfigFiles(-1, sharedList); // creates the multi-device table
        ConfigFileInfo shared;
        shared.name = "Shared";
        QJsonObject body = kGood;
        QVERIFY(m_store->CopyConfigFile(shared, body));
        if (oddity.startsWith("config.db"))
            QVERIFY(WriteBytes(Folder() + oddity, "old store"));
        else if (!tidies)
            QVERIFY(Sql().exec(oddity));

        const QString orphan = ConfigMgr::NewFileName();
        const QStringList unnamed = {orphan + ".json", orphan + ".json.bak", ConfigMgr::NewFileName() + ".json.bak",
                                     ConfigMgr::NewFileName().toUpper() + ".json"};
        const QStringList temporaries = {kept.filename + ".json.Ab3dEf",
                                         ConfigMgr::NewFileName() + ".json.xY12z9",
                                         kept.filename + ".json.bak.Q1w2E3",
                                         kept.filename + ".json.bakxyz", // a temporary whose letters spell "bak"
                                         "." + kept.filename + ".json.3w5e11264sgsf.tmp",
                                         "." + orphan + ".json.bak.0.tmp"};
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
                                    orphan.left(31) + QString::fromUtf8("٣.json"),
                                    "." + orphan + ".json.ABC.tmp",
                                    "." + orphan + ".json.tmp",
                                    "." + orphan + ".json.3w5e11264sgsf0z.tmp",
                                    "." + orphan + ".txt.abc.tmp",
                                    ".notes.abc.tmp"};
        for (const QString& name : unnamed + temporaries + others)
            QVERIFY(WriteBytes(Folder() + name, name.toUtf8()));
        QStringList before = QDir(Folder()).entryList(QDir::Files | QDir::Hidden);
        ScriptedNotifier notifier;

        m_store.reset();
        ++m_connections;
        m_store = std::make_unique<ConfigMgr>(Folder(), QString("store%1").arg(m_connections));
        QVERIFY(m_store->IsOpen());

        QStringList after = QDir(Folder()).entryList(QDir::Files | QDir::Hidden);
        const QList<UserMessage> told = notifier.Told();
        if (tidies) {
            for (const QString& name : unnamed + temporaries)
                before.removeAll(name);
            QCOMPARE(LogCapture::Count("removed the save temporary"), temporaries.size());
            // Moved aside whole, under the dated name, never removed.
            for (const QString& name : unnamed) {
                const QStringList aside = QDir(Folder()).entryList({name + kDamagedSuffix + "*"}, QDir::Files);
                QCOMPARE(aside.size(), 1);
                QCOMPARE(ReadBytes(Folder() + aside[0]), name.toUtf8());
                after.removeAll(aside[0]);
            }
            QCOMPARE(told.size(), 1);
            QVERIFY2(told[0].text.startsWith(
                         "Configuration files that no configuration in the store names were kept in "
                         + QDir::toNativeSeparators(QDir::cleanPath(Folder()))),
                     qPrintable(told[0].text));
            QVERIFY(told[0].text.contains(orphan + ".json" + kDamagedSuffix));
        } else {
            QVERIFY(LogCapture::Contains(logged));
            QCOMPARE(LogCapture::Count("save temporary"), 0);
            QCOMPARE(LogCapture::Count("cannot be used"), 0);
            QVERIFY(told.isEmpty());
        }
        QCOMPARE(LogCapture::Count("Db handle error"), 0);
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

    // A store lost, emptied or replaced names no profile: it is no evidence about the files beside
    // it, so every profile file and backup stays as it is, the user is told, and new profiles work.
    // At the start after, the store names only its new defaults: the old files are moved aside,
    // still whole. A folder in the store's place is moved aside and a new store started.
    // A new store is the user's alone whatever the umask: its folder 0700, the store 0600.
    void newStoreIsPrivate()
    {
        QTemporaryDir home;
        const QString folder = home.path() + "/Configurations/";
        const mode_t before = ::umask(022);
        {
            ConfigMgr store(folder, "private-modes");
            QList<ConfigFileInfo> list;
            store.GetConfigFiles(kHeadset, list);
        }
        ::umask(before);
        struct stat st {};
        QCOMPARE(::stat(QFile::encodeName(folder).constData(), &st), 0);
        QCOMPARE(st.st_mode & 07777, mode_t(0700));
        QCOMPARE(::stat(QFile::encodeName(folder + "config.db").constData(), &st), 0);
        QCOMPARE(st.st_mode & 07777, mode_t(0600));
    }

    void lostStoreKeepsEveryFile_data()
    {
        QTest::addColumn<QString>("loss");
        QTest::addColumn<QString>("told");
        const QString none = "The configuration store %1 names no configuration, so the configuration files";
        QTest::newRow("removed") << "removed" << none;
        QTest::newRow("0 bytes") << "empty" << none;
        QTest::newRow("without tables") << "tables" << none;
        QTest::newRow("without rows") << "rows" << none;
        QTest::newRow("a folder in its place")
            << "folder"
            << "The configuration store %1 could not be opened: it is a folder, not a file. What stood there "
               "was kept as ";
    }
    void lostStoreKeepsEveryFile()
    {
        QFETCH(QString, loss);
        QFETCH(QString, told);
        QTemporaryDir home;
        const QString folder = home.path() + "/Configurations/";
        const QString db = folder + "config.db";
        const QString connection = "lost-" + loss;
        {
            ConfigMgr store(folder, connection + "-made");
            QList<ConfigFileInfo> list;
            store.GetConfigFiles(kHeadset, list);
            store.GetConfigFiles(kThx, list);
            store.GetConfigFiles(-1, list);
            for (int i = 0; i < 3; ++i) {
                ConfigFileInfo info;
                info.deviceIndex = i == 0 ? kHeadset : i == 1 ? kThx : -1;
                info.name = QString("Mine %1").arg(i);
                QJsonObject body{{"Volume", i}};
                QVERIFY(store.CopyConfigFile(info, body));
                QVERIFY(store.SaveConfigFile(info, QJsonObject{{"Volume", i + 10}})); // and its backup
            }
        }
        const auto profileFiles = [&] {
            QMap<QString, QByteArray> files;
            for (const QString& name : QDir(folder).entryList({"*.json", "*.json.bak"}, QDir::Files))
                files.insert(name, ReadBytes(folder + name));
            return files;
        };
        const QMap<QString, QByteArray> before = profileFiles();
        QCOMPARE(before.size(), 8); // two defaults, and three profiles each with its backup
        if (loss == "removed") {
            QVERIFY(QFile::remove(db));
        } else if (loss == "empty") {
            QVERIFY(WriteBytes(db, QByteArray()));
        } else if (loss == "tables") {
            QVERIFY(QFile::remove(db));
            QVERIFY(RunSql(db, {"create table gone (x INTEGER)", "drop table gone"}));
            QVERIFY(QFileInfo(db).size() > 0);
        } else if (loss == "rows") {
            QVERIFY(RunSql(db, {"delete from headset", "delete from thxset", "delete from device_any"}));
        } else {
            QVERIFY(QFile::remove(db));
            QVERIFY(QDir().mkpath(db));
            QVERIFY(WriteBytes(db + "/inside", "kept"));
        }
        ScriptedNotifier notifier;
        LogCapture::Clear();
        {
            ConfigMgr store(folder, connection);
            QVERIFY(store.IsOpen());
            QList<ConfigFileInfo> list;
            store.GetConfigFiles(kHeadset, list);
            QCOMPARE(list.size(), 1);
            QVERIFY(list[0].is_default && list[0].id > 0);
        }
        const QMap<QString, QByteArray> after = profileFiles();
        for (auto it = before.begin(); it != before.end(); ++it)
            QVERIFY2(after.value(it.key()) == it.value(), qPrintable(it.key()));
        QCOMPARE(after.size(), before.size() + 1); // the new default
        QCOMPARE(LogCapture::Count("which no profile names"), 0);
        const QList<UserMessage> messages = notifier.Told();
        QCOMPARE(messages.size(), 1);
        QVERIFY2(messages[0].text.startsWith(told.arg(QDir::toNativeSeparators(db))), qPrintable(messages[0].text));
        if (loss == "folder") {
            const QStringList aside = QDir(folder).entryList({QString("config.db") + kDamagedSuffix + "*"}, QDir::Dirs);
            QCOMPARE(aside.size(), 1);
            QCOMPARE(ReadBytes(folder + aside[0] + "/inside"), QByteArray("kept"));
        }

        // The next start: whatever the store does not name is still on disk, whole.
        {
            ConfigMgr store(folder, connection + "-next");
            QVERIFY(store.IsOpen());
        }
        for (auto it = before.begin(); it != before.end(); ++it) {
            const QStringList aside = QDir(folder).entryList({it.key() + kDamagedSuffix + "*"}, QDir::Files);
            const bool whole = ReadBytes(folder + it.key()) == it.value()
                               || (aside.size() == 1 && ReadBytes(folder + aside[0]) == it.value());
            QVERIFY2(whole, qPrintable(it.key()));
        }
        // Where old files were moved aside at that start, the user is told where.
        const QList<UserMessage> next = notifier.Told().mid(1);
        QCOMPARE(next.size(), loss == "folder" ? 0 : 1);
        if (!next.isEmpty())
            QVERIFY(
                next[0].text.startsWith("Configuration files that no configuration in the store names were kept in "));
    }

    // A store that every statement fails on, or that another writer left odd, in a fresh home: the
    // store opens, keeps every file it did not make, and says what happened.
    void damagedStores_data()
    {
        QTest::addColumn<int>("damage");
        QTest::addColumn<bool>("movedAside");
        QTest::addColumn<QString>("warning"); // part of a Warning line; empty: none expected
        QTest::addColumn<QString>("told");    // the start of what the user is told; empty: nothing
        const QString rebuilt = "The configuration store could not be read. It was kept as ";
        QTest::newRow("garbage") << int(kGarbage) << true << "cannot be used" << rebuilt;
        QTest::newRow("cut in half") << int(kCut) << true << "cannot be used" << rebuilt;
        QTest::newRow("50 MB of garbage") << int(kHuge) << true << "cannot be used" << rebuilt;
        QTest::newRow("every field of the wrong type")
            << int(kWrongTypes) << false << "skipped, a field has the wrong type"
            << "Some configurations in the configuration store could not be read.";
        QTest::newRow("extra table") << int(kExtraTable) << false << ""
                                     << "";
    }
    void damagedStores()
    {
        QFETCH(int, damage);
        QFETCH(bool, movedAside);
        QFETCH(QString, warning);
        QFETCH(QString, told);
        ScriptedNotifier notifier;
        QTemporaryDir home;
        const QString folder = home.path() + "/Configurations/";
        const QString db = folder + "config.db";
        const QString connection = QString("damaged%1").arg(damage);
        {
            // Profiles of both devices and a multi-device one, each with its file.
            ConfigMgr store(folder, connection + "-made");
            QList<ConfigFileInfo> list;
            store.GetConfigFiles(kHeadset, list);
            store.GetConfigFiles(kThx, list);
            store.GetConfigFiles(-1, list);
            for (int i = 0; i < 4; ++i) {
                ConfigFileInfo info;
                info.deviceIndex = i < 2 ? kHeadset : i < 3 ? kThx : -1;
                info.name = QString("Mine %1").arg(i);
                QJsonObject body{{"Volume", i}};
                QVERIFY(store.CopyConfigFile(info, body));
                QVERIFY(store.SaveConfigFile(info, QJsonObject{{"Volume", i + 10}})); // and its backup
            }
        }
        QCOMPARE(QDir(folder).entryList({"*.json"}).size(), 6);
        // Beside them: a file no row names, a macro, a note, and a file outside the store's folder.
        QVERIFY(WriteBytes(folder + ConfigMgr::NewFileName() + ".json", "{}"));
        QVERIFY(QDir(folder).mkpath("headset"));
        QVERIFY(WriteBytes(folder + "headset/Fire.mac", "macro"));
        QVERIFY(WriteBytes(folder + "notes.txt", "notes"));
        QVERIFY(WriteBytes(home.path() + "/setting.ini", "[General]\n"));

        switch (Damage(damage)) {
        case kGarbage: QVERIFY(WriteBytes(db, Garbage(4096, 1))); break;
        case kCut: {
            const QByteArray whole = ReadBytes(db);
            QVERIFY(whole.size() >= 4 * 4096);
            QVERIFY(WriteBytes(db, whole.left(whole.size() / 2)));
            break;
        }
        case kHuge: QVERIFY(WriteBytes(db, Garbage(50 << 20, 2))); break;
        case kWrongTypes: {
            // As a writer without declared column types leaves them: the values keep their own types.
            QStringList statements;
            for (const char* table : {"headset", "thxset", "device_any"})
                statements << QString("alter table %1 rename to old_%1").arg(table)
                           << QString("create table %1 (id INTEGER PRIMARY KEY AUTOINCREMENT, name, filename, "
                                      "is_default)")
                                  .arg(table)
                           << QString("insert into %1 select id, 12345, 12345, 'text' from old_%1").arg(table)
                           << QString("drop table old_%1").arg(table);
            QVERIFY(RunSql(db, statements));
            break;
        }
        case kExtraTable:
            QVERIFY(RunSql(db, {"create table zz_pad (x INTEGER)", "insert into zz_pad values (1)"}));
            break;
        }
        const QByteArray damaged = ReadBytes(db);
        const QStringList rowsBefore = movedAside ? QStringList() : DumpRows(db);
        const QMap<QString, QByteArray> before = FilesBeside(home.path());
        LogCapture::Clear();

        QList<ConfigFileInfo> listed;
        QList<ConfigFileInfo> thxListed;
        QStringList keptCopies;
        {
            ConfigMgr store(folder, connection);
            QVERIFY(store.IsOpen());
            store.GetConfigFiles(kHeadset, listed);
            store.GetConfigFiles(kThx, thxListed);
            keptCopies = QDir(folder).entryList({QString("config.db") + kDamagedSuffix + "*"});
            if (movedAside) {
                // A new store, in which new profiles work.
                QCOMPARE(listed.size(), 1);
                QVERIFY(listed[0].is_default && listed[0].id > 0);
                ConfigFileInfo added;
                added.deviceIndex = kHeadset;
                added.name = "New";
                QVERIFY(store.AddConfigFile(added));
                QJsonObject out;
                QVERIFY(store.LoadConfigFile(added, out));
                QCOMPARE(out, kGood);
            } else if (damage == kWrongTypes) {
                // Nothing is shown for rows that cannot be read, and no default is added beside them.
                QVERIFY(listed.isEmpty());
                QVERIFY(thxListed.isEmpty());
            } else {
                QCOMPARE(listed.size(), 3);
                QCOMPARE(thxListed.size(), 2);
                for (const ConfigFileInfo& info : listed + thxListed) {
                    QJsonObject out;
                    QVERIFY(store.LoadConfigFile(info, out));
                }
            }
        }

        if (movedAside) {
            QCOMPARE(keptCopies.size(), 1);
            QVERIFY(ReadBytes(folder + keptCopies[0]) == damaged);
        } else {
            QVERIFY(keptCopies.isEmpty());
            QCOMPARE(DumpRows(db), rowsBefore); // never rewritten, nothing added
        }
        if (warning.isEmpty())
            QVERIFY(LogCapture::Lines(el::Level::Warning).isEmpty());
        else
            QVERIFY(LogCapture::Lines(el::Level::Warning).filter(warning).size() >= 1);
        QCOMPARE(LogCapture::Count("Db handle error"), 0);
        QCOMPARE(LogCapture::Count("no such column"), 0);

        // Every other stored file is as it was; only a rebuilt store's new profiles are added.
        const QMap<QString, QByteArray> after = FilesBeside(home.path());
        for (auto it = before.begin(); it != before.end(); ++it)
            QVERIFY2(after.value(it.key()) == it.value(), qPrintable(it.key()));
        QCOMPARE(after.size() - before.size(), movedAside ? 3 : 0); // both new defaults and "New"

        const QList<UserMessage> messages = notifier.Told();
        QCOMPARE(messages.size(), told.isEmpty() ? 0 : 1);
        if (!told.isEmpty()) {
            QVERIFY2(messages[0].text.startsWith(told), qPrintable(messages[0].text));
            QCOMPARE(messages[0].type, 1);
            if (movedAside)
                QVERIFY(messages[0].text.contains(QDir::toNativeSeparators(folder + keptCopies[0])));
        }
    }

    // A store file the driver cannot open at all is no store: it is kept aside like a damaged one.
    void unopenableStoreIsKeptAside()
    {
        ScriptedNotifier notifier;
        QTemporaryDir home;
        const QString folder = home.path() + "/Configurations/";
        QVERIFY(QDir().mkpath(folder));
        QVERIFY(WriteBytes(folder + "config.db", "SQLite format 3"));
        QVERIFY(WriteBytes(folder + "config.db-journal", Garbage(512, 3)));
        QVERIFY(QFile::setPermissions(folder + "config.db", QFileDevice::Permissions()));
        if (QFile(folder + "config.db").open(QIODevice::ReadOnly))
            QSKIP("files without permissions still open (running as root)");
        {
            ConfigMgr store(folder, "unopenable");
            QVERIFY(store.IsOpen());
            QList<ConfigFileInfo> list;
            store.GetConfigFiles(kHeadset, list);
            QCOMPARE(list.size(), 1);
            QVERIFY(list[0].id > 0);
        }
        QDir dir(folder);
        QCOMPARE(dir.entryList({"config.db.damaged-*"}).size(), 1);
        // The journal goes with the store it belongs to, or it would be played into the new one.
        QCOMPARE(dir.entryList({"config.db-journal.damaged-*"}).size(), 1);
        QCOMPARE(notifier.Told().size(), 1);
    }

    // What stands where the store belongs and cannot be used is moved aside and a new store started;
    // the user is told once, with the path and the reason.
    void unusableStorePlaceIsMovedAside_data()
    {
        QTest::addColumn<QString>("place");
        QTest::addColumn<QString>("told"); // %1: the path
        QTest::newRow("config.db is a folder") << "db folder"
                                               << "The configuration store %1 could not be opened: it is a folder, not "
                                                  "a file. What stood there was kept as ";
        QTest::newRow("config.db is a FIFO") << "db fifo"
                                             << "The configuration store %1 could not be opened: it is not a regular "
                                                "file. What stood there was kept as ";
        QTest::newRow("Configurations is a file")
            << "folder file"
            << "The configuration folder %1 could not be used: it is a file, not a folder. It was kept as ";
        QTest::newRow("Configurations without rights")
            << "folder rights"
            << "The configuration folder %1 could not be used: the program has no rights to read and write in it. It "
               "was kept as ";
    }
    void unusableStorePlaceIsMovedAside()
    {
        QFETCH(QString, place);
        QFETCH(QString, told);
        QTemporaryDir home;
        const QString folder = home.path() + "/Configurations";
        const QString db = folder + "/config.db";
        QString standing = db;
        if (place == "db folder") {
            QVERIFY(QDir().mkpath(db));
        } else if (place == "db fifo") {
            QVERIFY(QDir().mkpath(folder));
            QCOMPARE(::mkfifo(QFile::encodeName(db).constData(), 0600), 0);
        } else if (place == "folder file") {
            QVERIFY(WriteBytes(folder, "not a folder"));
            standing = folder;
        } else {
            QVERIFY(QDir().mkpath(folder));
            QVERIFY(WriteBytes(folder + "/" + ConfigMgr::NewFileName() + ".json", "{}"));
            QVERIFY(QFile::setPermissions(folder, QFileDevice::Permissions()));
            if (::access(QFile::encodeName(folder).constData(), W_OK) == 0) {
                QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
                QSKIP("folders without permissions are still written (running as root)");
            }
            standing = folder;
        }
        ScriptedNotifier notifier;
        {
            ConfigMgr store(folder + "/", "place-" + place);
            QVERIFY(store.IsOpen());
            QList<ConfigFileInfo> list;
            store.GetConfigFiles(kHeadset, list);
            QCOMPARE(list.size(), 1);
            QVERIFY(list[0].id > 0);
            ConfigFileInfo added;
            added.deviceIndex = kHeadset;
            added.name = "New";
            QVERIFY(store.AddConfigFile(added));
        }
        const QFileInfo parent(standing);
        const QStringList aside = parent.dir().entryList({parent.fileName() + kDamagedSuffix + "*"},
                                                         QDir::AllEntries | QDir::System);
        QCOMPARE(aside.size(), 1);
        const QString kept = parent.dir().filePath(aside[0]);
        if (place == "folder file")
            QCOMPARE(ReadBytes(kept), QByteArray("not a folder"));
        if (place == "folder rights") {
            QFile::setPermissions(kept, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
            QCOMPARE(QDir(kept).entryList({"*.json"}).size(), 1);
        }
        const QList<UserMessage> messages = notifier.Told();
        QCOMPARE(messages.size(), 1);
        QVERIFY2(messages[0].text.startsWith(told.arg(QDir::toNativeSeparators(standing))),
                 qPrintable(messages[0].text));
        QVERIFY(messages[0].text.contains(QDir::toNativeSeparators(kept)));
        QCOMPARE(messages[0].type, 1);
    }

    // Where nothing can be moved aside or made, the store stays closed for the run: the user is told
    // once why, every operation fails, and a new profile is refused with a message, never silently.
    void closedStoreFailsEverything_data()
    {
        QTest::addColumn<QString>("place");
        QTest::addColumn<QString>("told"); // %1: the path
        QTest::newRow("the folder cannot be made") << "unmakeable"
                                                   << "The configuration store %1 could not be opened: the folder "
                                                      "cannot be made. Configurations cannot be used";
        QTest::newRow("a file in its place that cannot be moved")
            << "stuck"
            << "The configuration store %1 could not be opened: it is a file, not a folder. What stands there "
               "could not be moved aside";
    }
    void closedStoreFailsEverything()
    {
        QFETCH(QString, place);
        QFETCH(QString, told);
        QTemporaryDir home;
        QString folder;
        if (place == "unmakeable") {
            folder = "/proc/self/Configurations"; // no process may make a folder there
        } else {
            folder = home.path() + "/locked/Configurations";
            QVERIFY(QDir().mkpath(home.path() + "/locked"));
            QVERIFY(WriteBytes(folder, "not a folder"));
            QVERIFY(QFile::setPermissions(home.path() + "/locked", QFileDevice::ReadOwner | QFileDevice::ExeOwner));
            if (::access(QFile::encodeName(home.path() + "/locked").constData(), W_OK) == 0) {
                QFile::setPermissions(home.path() + "/locked",
                                      QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
                QSKIP("read-only folders are still written (running as root)");
            }
        }
        ScriptedNotifier notifier;
        {
            ConfigMgr closed(folder + "/", "closed-" + place);
            QVERIFY(!closed.IsOpen());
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
            const QList<UserMessage> atStart = notifier.Told();
            QCOMPARE(atStart.size(), 1);
            const QString shown = QDir::toNativeSeparators(QDir::cleanPath(folder));
            QVERIFY2(atStart[0].text.startsWith(told.arg(shown)), qPrintable(atStart[0].text));
            ConfigFileInfo added;
            added.deviceIndex = kHeadset;
            QVERIFY(!closed.AddConfigFile(added));
            QVERIFY(!closed.CopyConfigFile(added, body));
            const QList<UserMessage> refusals = notifier.Told().mid(1);
            QCOMPARE(refusals.size(), 2);
            for (const UserMessage& m : refusals)
                QVERIFY2(m.text.startsWith("The configuration cannot be made: the configuration store "),
                         qPrintable(m.text));
        }
        if (place == "stuck") {
            QFile::setPermissions(home.path() + "/locked",
                                  QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
            QCOMPARE(ReadBytes(folder), QByteArray("not a folder"));
        }
    }

    // Fields of another type than the device's default configuration gives them take the defaults;
    // the file as it was is kept aside, a Warning names the fields, the user is told once.
    void wrongTypedFieldsTakeDefaults_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QByteArray>("loaded");
        QTest::addColumn<QString>("fields"); // empty: all of the right type
        QTest::newRow("all of the right type")
            << QByteArray(R"({"Volume":5,"EQ_open":true,"EQ1":-3.5,"Other":[1],"Light":{"Mode":2}})")
            << QByteArray(R"({"Volume":5,"EQ_open":true,"EQ1":-3.5,"Other":[1],"Light":{"Mode":2}})") << "";
        QTest::newRow("a number for a switch, a bool for a level")
            << QByteArray(R"({"EQ_open":1,"Volume":true})") << QByteArray(R"({"EQ_open":1,"Volume":true})") << "";
        QTest::newRow("a string for a number and for a bool")
            << QByteArray(R"({"Volume":70,"EQ1":"0x","EQ_open":"yes","Extra":"kept"})")
            << QByteArray(R"({"Volume":70,"EQ1":0,"EQ_open":false,"Extra":"kept"})") << "EQ1, EQ_open";
        QTest::newRow("inside an object")
            << QByteArray(R"({"Light":{"Mode":"2","Color":128,"More":true},"Volume":1})")
            << QByteArray(R"({"Light":{"Mode":1,"Color":128,"More":true},"Volume":1})") << "Light.Mode";
        QTest::newRow("object, array and null for plain values")
            << QByteArray(R"({"Volume":{"x":1},"EQ1":[0],"Name":null,"Light":7})")
            << QByteArray(R"({"Volume":40,"EQ1":0,"Name":"x","Light":{"Mode":1,"Color":255}})")
            << "EQ1, Light, Name, Volume";
    }
    void wrongTypedFieldsTakeDefaults()
    {
        QFETCH(QByteArray, file);
        QFETCH(QByteArray, loaded);
        QFETCH(QString, fields);
        QVERIFY(SetDefaultConfiguration(
            kHeadset, R"({"Volume":40,"EQ_open":false,"EQ1":0,"Name":"x","Light":{"Mode":1,"Color":255}})"));
        ScriptedNotifier notifier;
        const ConfigFileInfo info = Added("P", kOlder);
        QVERIFY(WriteBytes(PathOf(info), file));
        const QByteArray backup = ReadBytes(PathOf(info) + ".bak");
        LogCapture::Clear();
        const QJsonObject expected = QJsonDocument::fromJson(loaded).object();
        for (int round = 0; round < 2; ++round) {
            QJsonObject out;
            QVERIFY(m_store->LoadConfigFile(info, out));
            QCOMPARE(out, expected);
        }
        const QStringList kept = QDir(Folder()).entryList({info.filename + ".json" + kDamagedSuffix + "*"});
        QCOMPARE(ReadBytes(PathOf(info) + ".bak"), backup);
        if (fields.isEmpty()) {
            QVERIFY(kept.isEmpty());
            QCOMPARE(ReadBytes(PathOf(info)), file);
            QVERIFY(LogCapture::Lines(el::Level::Warning).isEmpty());
            QVERIFY(notifier.Told().isEmpty());
            return;
        }
        QCOMPARE(kept.size(), 1);
        QCOMPARE(ReadBytes(Folder() + kept[0]), file);
        QCOMPARE(ReadObject(PathOf(info)), expected); // what is used is what the next load finds
        QCOMPARE(LogCapture::Count("has fields of the wrong type (" + fields + "); their defaults are used"), 1);
        const QList<UserMessage> messages = notifier.Told();
        QCOMPARE(messages.size(), 1);
        QVERIFY(messages[0].text.startsWith("A configuration file could not be read in full."));
        QVERIFY(messages[0].text.contains(QDir::toNativeSeparators(Folder() + kept[0])));
    }

    // A profile file of either kind over the ceiling, or no regular file at all, is never read: it is
    // kept aside, its backup used where there is one, and the user told.
    void oversizedOrOddProfileIsKeptAside_data()
    {
        QTest::addColumn<int>("device");
        QTest::addColumn<QString>("kind"); // "large" or "fifo"
        QTest::addColumn<bool>("backup");
        QTest::newRow("device profile over the ceiling") << int(kHeadset) << "large" << false;
        QTest::newRow("device profile over the ceiling, good backup") << int(kHeadset) << "large" << true;
        QTest::newRow("multi-device profile over the ceiling") << -1 << "large" << false;
        QTest::newRow("a FIFO in a profile's place") << int(kHeadset) << "fifo" << false;
    }
    void oversizedOrOddProfileIsKeptAside()
    {
        QFETCH(int, device);
        QFETCH(QString, kind);
        QFETCH(bool, backup);
        ScriptedNotifier notifier;
        QList<ConfigFileInfo> list;
        m_store->GetConfigFiles(device, list);
        ConfigFileInfo info;
        info.deviceIndex = device;
        info.name = "Large";
        QJsonObject body = kOlder;
        QVERIFY(m_store->CopyConfigFile(info, body));
        QFile::remove(PathOf(info) + ".bak");
        if (backup)
            QVERIFY(WriteBytes(PathOf(info) + ".bak", QJsonDocument(kGood).toJson()));
        QVERIFY(QFile::remove(PathOf(info)));
        if (kind == "large") {
            // Valid JSON, only too large: the ceiling comes before any parsing.
            QByteArray large = "{\"pad\": \"" + QByteArray(kMaxProfileFileSize, 'x') + "\"}";
            QVERIFY(WriteBytes(PathOf(info), large));
        } else {
            QCOMPARE(::mkfifo(QFile::encodeName(PathOf(info)).constData(), 0600), 0);
        }
        QJsonObject out;
        QCOMPARE(m_store->LoadConfigFile(info, out), backup);
        if (backup)
            QCOMPARE(out, kGood);
        const QStringList kept = QDir(Folder()).entryList({info.filename + ".json" + kDamagedSuffix + "*"},
                                                          QDir::AllEntries | QDir::System);
        QCOMPARE(kept.size(), 1);
        QVERIFY(LogCapture::Contains(kind == "large" ? QString("more than %1").arg(kMaxProfileFileSize) : "a FIFO"));
        // Told either way: the backup is an older state than the file it replaces.
        QCOMPARE(notifier.Told().size(), 1);
        QVERIFY(notifier.Told()[0].text.contains(backup ? "its backup from an earlier save is used"
                                                        : "default settings are used"));
        // The next save starts a new file beside the kept one.
        QVERIFY(m_store->SaveConfigFile(info, kGood));
        QCOMPARE(ReadObject(PathOf(info)), kGood);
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

    // Why a statement failed, once: a full store in the user's language, else SQLite's own text
    // without the driver's words after it.
    void statementReasons()
    {
        QTemporaryDir dir;
        {
            QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "reasons");
            db.setDatabaseName(dir.filePath("r.db"));
            QVERIFY(db.open());
            QSqlQuery q(db);
            QVERIFY(q.exec("create table t (v blob)"));
            QVERIFY(q.exec("create trigger refuse before update on t begin select raise(abort, 'refused'); end"));
            QVERIFY(q.exec("insert into t values (1)"));
            QVERIFY(!q.exec("update t set v = 2"));
            QCOMPARE(ConfigMgr::DbReason(q.lastError()), QString("refused"));
            QVERIFY(q.exec("pragma page_count") && q.next());
            QVERIFY(q.exec(QString("pragma max_page_count = %1").arg(q.value(0).toInt())));
            QVERIFY(!q.exec("insert into t values (zeroblob(100000))"));
            QCOMPARE(ConfigMgr::DbReason(q.lastError()), QString("the disk is full"));
        }
        QSqlDatabase::removeDatabase("reasons");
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

    // A save the disk does not take keeps the profile and its backup as they were, answers false
    // and tells the user at each save, with the reason.
    void failedSaveKeepsTheProfileAndIsTold()
    {
        const ConfigFileInfo info = Added("kept", kGood);
        QVERIFY(m_store->SaveConfigFile(info, QJsonObject{{"Volume", 41}}));
        const QByteArray profile = ReadBytes(PathOf(info));
        const QByteArray backup = ReadBytes(PathOf(info) + ".bak");
        QVERIFY(!backup.isEmpty());
        const QStringList before = QDir(Folder()).entryList(QDir::Files | QDir::Hidden);
        ScriptedNotifier notifier;
        platform::SetWriteFunctionForTests([](int, const void*, size_t) -> ssize_t {
            errno = ENOSPC;
            return -1;
        });
        const bool first = m_store->SaveConfigFile(info, QJsonObject{{"Volume", 42}});
        const bool second = m_store->SaveConfigFile(info, QJsonObject{{"Volume", 43}});
        platform::SetWriteFunctionForTests(nullptr);
        QVERIFY(!first && !second);
        QCOMPARE(ReadBytes(PathOf(info)), profile);
        QCOMPARE(ReadBytes(PathOf(info) + ".bak"), backup);
        QCOMPARE(QDir(Folder()).entryList(QDir::Files | QDir::Hidden), before);
        const QList<UserMessage> told = notifier.Told();
        QCOMPARE(told.size(), 2);
        for (const UserMessage& m : told)
            QVERIFY2(m.text.contains("could not be saved") && m.text.contains("No space left"), qPrintable(m.text));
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
