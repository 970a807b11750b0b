// The macro files: the format byte for byte, the clamps and paddings of reading, the folder
// listing, renames and deletes, and the guard that keeps macro names inside the folder.
#include "pages/macro/MacroFile.h"
#include "support/FullDisk.h"
#include "support/SecondUser.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

#include <cstring>

#include <sys/stat.h>
#include <unistd.h>

namespace {

MacroKey Zero()
{
    MacroKey k;
    std::memset(&k, 0, sizeof k);
    return k;
}

MacroKey Abc()
{
    MacroKey k = Zero();
    k.nameLength = 3;
    std::memcpy(k.name, "abc", 3);
    k.contextCount = 2;
    k.context[0] = KeyAction{0, 1, 4, 0, 50};
    k.context[1] = KeyAction{1, 1, 4, 0, 80};
    return k;
}

bool Put(const QString& path, const QByteArray& content)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(content) == content.size();
}

QByteArray Get(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

class TestMacroFile : public QObject {
    Q_OBJECT
private slots:
    void golden()
    {
        const QByteArray expected = "{\n"
                                    "    \"PlayType\": 1,\n"
                                    "    \"context\": [\n"
                                    "        {\n"
                                    "            \"delay\": 50,\n"
                                    "            \"keyState\": 0,\n"
                                    "            \"type\": 1,\n"
                                    "            \"value_0\": 4,\n"
                                    "            \"value_1\": 0\n"
                                    "        },\n"
                                    "        {\n"
                                    "            \"delay\": 80,\n"
                                    "            \"keyState\": 1,\n"
                                    "            \"type\": 1,\n"
                                    "            \"value_0\": 4,\n"
                                    "            \"value_1\": 0\n"
                                    "        }\n"
                                    "    ],\n"
                                    "    \"contextCount\": 2,\n"
                                    "    \"name\": [\n"
                                    "        97,\n"
                                    "        98,\n"
                                    "        99\n"
                                    "    ],\n"
                                    "    \"nameLenth\": 3\n"
                                    "}\n";
        QTemporaryDir dir;
        MacroFile file;
        file.SetFolder(dir.path() + "/Configurations/test_mouse/");
        file.SetName("abc");
        const MacroKey k = Abc();
        QVERIFY(file.Write(&k, 1)); // creates the folder
        QCOMPARE(Get(dir.path() + "/Configurations/test_mouse/abc.mac"), expected);
        QVERIFY(file.WriteTo(&k, 1, dir.path() + "/export.mac"));
        QCOMPARE(Get(dir.path() + "/export.mac"), expected);

        MacroKey back = Zero();
        int play = 0;
        QVERIFY(file.ReadFrom(&back, &play, dir.path() + "/export.mac"));
        QCOMPARE(play, 1);
        QCOMPARE(std::memcmp(&back, &k, sizeof k), 0);
    }

    void writeClampsCounts()
    {
        MacroKey k = Zero();
        k.nameLength = 40;
        std::memset(k.name, 'x', sizeof k.name);
        k.contextCount = 90;
        const QJsonObject o = QJsonDocument::fromJson(MacroFile::Serialize(k, 5)).object();
        QCOMPARE(o.value("nameLenth").toInt(), 30);
        QCOMPARE(o.value("name").toArray().size(), 30);
        QCOMPARE(o.value("contextCount").toInt(), 70);
        QCOMPARE(o.value("context").toArray().size(), 70);
        QCOMPARE(o.value("PlayType").toInt(), 5);
    }

    // Reading pads up to the counts, clamps them and truncates the elements.
    void readRules_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<int>("nameLength");
        QTest::addColumn<QByteArray>("name");
        QTest::addColumn<int>("contextCount");
        QTest::addColumn<qint64>("delay0");
        QTest::addColumn<int>("play");
        QTest::newRow("short name padded") << QByteArray("{\"nameLenth\":5,\"name\":[97,98,99],\"PlayType\":3}") << 5
                                           << QByteArray("abc\0\0", 5) << 0 << qint64(-1) << 3;
        QTest::newRow("byte 300 is 44") << QByteArray("{\"nameLenth\":1,\"name\":[300]}") << 1 << QByteArray(",") << 0
                                        << qint64(-1) << 0;
        QTest::newRow("negative count is 0") << QByteArray("{\"contextCount\":-4,\"context\":[{\"delay\":9}]}") << 0
                                             << QByteArray() << 0 << qint64(-1) << 0;
        QTest::newRow("count 200 is 70, padded")
            << QByteArray("{\"contextCount\":200,\"context\":[{\"delay\":9,\"type\":1}]}") << 0 << QByteArray() << 70
            << qint64(9) << 0;
        QTest::newRow("delay max kept") << QByteArray("{\"contextCount\":1,\"context\":[{\"delay\":4294967295}]}") << 0
                                        << QByteArray() << 1 << qint64(4294967295) << 0;
        QTest::newRow("delay 2^32 is 0") << QByteArray("{\"contextCount\":1,\"context\":[{\"delay\":4294967296}]}") << 0
                                         << QByteArray() << 1 << qint64(0) << 0;
        QTest::newRow("fraction count is 0")
            << QByteArray("{\"nameLenth\":2.5,\"name\":[1,2]}") << 0 << QByteArray() << 0 << qint64(-1) << 0;
    }
    void readRules()
    {
        QFETCH(QByteArray, json);
        QFETCH(int, nameLength);
        QFETCH(QByteArray, name);
        QFETCH(int, contextCount);
        QFETCH(qint64, delay0);
        QFETCH(int, play);
        MacroKey k;
        std::memset(&k, 0x5A, sizeof k); // what lies beyond the counts stays
        int p = -7;
        QVERIFY(MacroFile::Parse(json, &k, &p, true));
        QCOMPARE(int(k.nameLength), nameLength);
        QCOMPARE(QByteArray(k.name, k.nameLength), name);
        QCOMPARE(uint8_t(k.name[nameLength]), uint8_t(0x5A));
        QCOMPARE(int(k.contextCount), contextCount);
        if (delay0 >= 0)
            QCOMPARE(qint64(k.context[0].delay), delay0);
        if (contextCount > 1) {
            QCOMPARE(k.context[contextCount - 1].type, uint8_t(0));
            QCOMPARE(k.context[contextCount - 1].delay, 0u);
        }
        if (contextCount < 70)
            QCOMPARE(k.context[contextCount].keyState, uint8_t(0x5A));
        QCOMPARE(p, play);
    }

    void importRefusals_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::newRow("not json") << QByteArray("{\"nameLenth\": 3,");
        QTest::newRow("empty array") << QByteArray("[]");
        QTest::newRow("empty object") << QByteArray("{}");
        QTest::newRow("too large") << QByteArray("{\"PlayType\":2,\"pad\":\"") + QByteArray(1024 * 1024, 'a')
                                          + QByteArray("\"}");
    }
    void importRefusals()
    {
        QFETCH(QByteArray, content);
        QTemporaryDir dir;
        QVERIFY(Put(dir.path() + "/x.mac", content));
        MacroFile file;
        MacroKey k = Abc();
        int play = 9;
        QVERIFY(!file.ReadFrom(&k, &play, dir.path() + "/x.mac"));
        QCOMPARE(play, 9);
        const MacroKey abc = Abc();
        QCOMPARE(std::memcmp(&k, &abc, sizeof k), 0);
        QVERIFY(!file.ReadFrom(&k, &play, dir.path() + "/missing.mac"));
        QVERIFY(!file.ReadFrom(nullptr, &play, dir.path() + "/x.mac"));
    }

    void readAllOrderAndRules()
    {
        QTemporaryDir dir;
        const QString f = dir.path() + "/";
        QVERIFY(Put(f + "b.mac", "{\"nameLenth\":1,\"name\":[98],\"PlayType\":2}"));
        QVERIFY(Put(f + "A.mac", "{\"nameLenth\":1,\"name\":[65],\"PlayType\":1}"));
        QVERIFY(Put(f + "c.MAC", "[]"));
        QVERIFY(Put(f + "broken.mac", "{"));
        QVERIFY(Put(f + "big.mac", QByteArray(1024 * 1024 + 1, ' ')));
        QVERIFY(Put(f + "other.txt", "{\"nameLenth\":1,\"name\":[120]}"));
        QVERIFY(QDir().mkpath(f + "dir.mac"));
        MacroFile file;
        file.SetFolder(f);
        QList<MacroKey> keys;
        QList<int> plays{42};
        QList<MacroKey> before{Abc()};
        keys = before;
        file.ReadAll(keys, plays);
        QCOMPARE(keys.size(), 4);
        QCOMPARE(plays, (QList<int>{42, 1, 2, 0}));
        QCOMPARE(keys[1].name[0], 'A');
        QCOMPARE(keys[2].name[0], 'b');
        const MacroKey zero = Zero();
        QCOMPARE(std::memcmp(&keys[3], &zero, sizeof zero), 0); // c.MAC's []
    }

    void renameAndDelete()
    {
        QTemporaryDir dir;
        MacroFile file;
        file.SetFolder(dir.path() + "/");
        const MacroKey k = Abc();
        file.SetName("one");
        QVERIFY(file.Write(&k, 1));
        file.SetName("two");
        QVERIFY(file.Write(&k, 2));
        const QByteArray two = Get(dir.path() + "/two.mac");

        file.SetName("one");
        QVERIFY(!file.FileRename("two")); // never overwrites
        QCOMPARE(Get(dir.path() + "/two.mac"), two);
        QVERIFY(QFile::exists(dir.path() + "/one.mac"));
        QVERIFY(file.FileRename("three"));
        QCOMPARE(file.Name(), QString("one"));
        QVERIFY(!QFile::exists(dir.path() + "/one.mac"));
        QVERIFY(QFile::exists(dir.path() + "/three.mac"));
        QVERIFY(!file.FileRename("four")); // source gone

        file.Delete("three");
        QVERIFY(!QFile::exists(dir.path() + "/three.mac"));
        file.Delete("three"); // missing: no effect
    }

    // A write cut short leaves its temporary beside the macro files: setting the folder removes
    // it, and only it.
    void staleTemporariesAreRemoved()
    {
        QTemporaryDir dir;
        const QString folder = dir.path() + "/";
        QVERIFY(Put(folder + "one.mac", MacroFile::Serialize(Abc(), 1)));
        QVERIFY(Put(folder + "one.mac.Ab3dEf", "{\n    \"PlayType\"")); // cut off mid-write
        QVERIFY(Put(folder + "two words.mac.xYz012", ""));
        QVERIFY(Put(folder + QString::fromUtf8("宏.mac.Q1w2E3"), ""));
        // The stored-file writer's own temporaries.
        QVERIFY(Put(folder + ".one.mac.3k9z0a1.tmp", "{\n"));
        QVERIFY(Put(folder + QString::fromUtf8(".宏.mac.z.tmp"), ""));
        const QStringList others = {"notes.mac.txt",        ".notes.txt.3k9z0a1.tmp",
                                    ".a.b.mac.3k9z0a1.tmp", ".one.mac.3K9Z.tmp",
                                    "one.mac.toolong",      "one.mac.abc",
                                    "one.json.Ab3dEf",      "a.b.mac.Ab3dEf",
                                    "one.mac.bak",          ".mac.Ab3dEf",
                                    "one.MAC.Ab3dEf",       "one.mac.Ab3dEf\n",
                                    "one.mac.Ab3dE\n",      QString::fromUtf8("one.mac.Ab3déf")};
        for (const QString& name : others)
            QVERIFY(Put(folder + name, "keep"));
        const QStringList kept = QStringList{"one.mac"} + others;

        MacroFile file;
        file.SetFolder(folder);
        QStringList left = QDir(folder).entryList(QDir::Files | QDir::Hidden);
        QStringList expected = kept;
        left.sort();
        expected.sort();
        QCOMPARE(left, expected);
        QCOMPARE(MacroFile::RemoveStaleTemporaries(folder), 0);

        QList<MacroKey> keys;
        QList<int> playTypes;
        file.ReadAll(keys, playTypes);
        QCOMPARE(keys.size(), 1);
    }

    // Names that are not plain never reach a path: the rule of the name editor, applied to every
    // operation that turns a name into a file.
    void nameGuard_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("plain");
        QTest::newRow("letters") << "Macro 1" << true;
        QTest::newRow("dash underscore") << "a-b_c" << true;
        QTest::newRow("cjk") << QString::fromUtf8("宏一") << true;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("hash") << "a#b" << false;
        QTest::newRow("slash") << "../evil" << false;
        QTest::newRow("dots") << ".." << false;
        QTest::newRow("leading dot") << ".hidden" << false;
        QTest::newRow("backslash") << "a\\b" << false;
        QTest::newRow("nul") << QString("a") + QChar(0) << false;
        QTest::newRow("cjk beyond range") << QString::fromUtf8("\u9FA6") << false;
        QTest::newRow("fullwidth letter") << QString::fromUtf8("\uFF21") << false;
    }
    void nameGuard()
    {
        QFETCH(QString, name);
        QFETCH(bool, plain);
        QCOMPARE(MacroFile::IsPlainName(name), plain);
        if (plain)
            return;
        QTemporaryDir dir;
        const QString inner = dir.path() + "/inner/";
        QVERIFY(QDir().mkpath(inner));
        QVERIFY(Put(dir.path() + "/evil.mac", "{}"));
        QVERIFY(Put(inner + "ok.mac", "{}"));
        MacroFile file;
        file.SetFolder(inner);
        const MacroKey k = Abc();
        file.SetName(name);
        QVERIFY(!file.Write(&k, 1));
        file.SetName("ok");
        QVERIFY(!file.FileRename(name));
        file.Delete(name);
        QVERIFY(QFile::exists(dir.path() + "/evil.mac"));
        QVERIFY(QFile::exists(inner + "ok.mac"));
        QCOMPARE(QDir(inner).entryList(QDir::Files | QDir::Hidden).size(), 1);
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 1);
    }

    // The old file stays whole when the new one cannot be written.
    void writeFailureKeepsFile()
    {
        QTemporaryDir dir;
        MacroFile file;
        file.SetFolder(dir.path() + "/");
        file.SetName("m");
        const MacroKey k = Abc();
        QVERIFY(file.Write(&k, 1));
        const QByteArray before = Get(dir.path() + "/m.mac");
        QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::ExeOwner);
        MacroKey other = Zero();
        const bool wrote = file.Write(&other, 3);
        QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        if (wrote)
            QSKIP("running with rights that ignore folder permissions");
        QCOMPARE(Get(dir.path() + "/m.mac"), before);
    }

    // A damaged macro that is the user's own link, whose copy aside fails as the macro folder is
    // full, is left as it is: saving a macro of that name writes nothing through the link. Root
    // follows no link, so the user is one without an account.
    void damagedLinkedMacroBehindAFullFolderIsNotWritten()
    {
        if (const QString why = seconduser::Unavailable(); !why.isEmpty())
            QSKIP(qPrintable(why));
        if (const QString why = fulldisk::Unavailable(); !why.isEmpty())
            QSKIP(qPrintable(why));
        const uid_t user = seconduser::FreeId();
        QVERIFY(user != 0);
        const auto own = [user](const QString& p) {
            return ::chown(QFile::encodeName(p).constData(), user, user) == 0
                   && ::chmod(QFile::encodeName(p).constData(), 0700) == 0;
        };
        QTemporaryDir base;
        QTemporaryDir dotfiles;
        const QString folder = base.filePath("macros");
        fulldisk::Disk disk(folder);
        QVERIFY2(disk.Error().isEmpty(), qPrintable(disk.Error()));
        QVERIFY(own(base.path()) && own(folder) && own(dotfiles.path()));
        const QString target = dotfiles.filePath("m.mac");
        const QByteArray damaged(5 << 20, '\x9c');
        QVERIFY(Put(target, damaged) && own(target));
        {
            seconduser::ActingAs acting(user);
            QVERIFY(QFile::link(target, folder + "/m.mac"));
        }
        QVERIFY(disk.Fill());

        seconduser::ActingAs acting(user);
        MacroFile file;
        file.SetFolder(folder + "/");
        QList<MacroKey> keys;
        QList<int> plays;
        QStringList kept;
        file.ReadAll(keys, plays, nullptr, &kept);
        QCOMPARE(kept, QStringList());
        QVERIFY(keys.isEmpty());
        file.SetName("m");
        const MacroKey k = Abc();
        QString error;
        QVERIFY(!file.Write(&k, 1, &error));
        QVERIFY2(error.contains("could not be moved aside"), qPrintable(error));
        QCOMPARE(QFileInfo(folder + "/m.mac").symLinkTarget(), target);
        QVERIFY(Get(target) == damaged);
    }
};

QTEST_GUILESS_MAIN(TestMacroFile)
#include "tst_macro_file.moc"
