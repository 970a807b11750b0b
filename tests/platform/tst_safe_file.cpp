// The stored-file writer and the careful reader: a failed write keeps the old bytes and leaves no
// temporary; the reader never blocks on a FIFO, never follows a link and stops at its ceiling.
#include "platform/SafeFile.h"
#include "tests/support/FullDisk.h"
#include "tests/support/SecondUser.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <memory>
#include <utility>

#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace platform;

namespace {
QByteArray Slurp(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
}

bool Put(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// A disk that takes a few bytes and then is full, and one that fails outright.
ssize_t HalfThenFull(int fd, const void* data, size_t size)
{
    static thread_local bool wrote = false;
    if (!wrote && size > 1) {
        wrote = true;
        return ::write(fd, data, size / 2);
    }
    wrote = false;
    errno = ENOSPC;
    return -1;
}
ssize_t HalfThenZero(int fd, const void* data, size_t size)
{
    static thread_local bool wrote = false;
    if (!wrote && size > 1) {
        wrote = true;
        return ::write(fd, data, size / 2);
    }
    wrote = false;
    return 0;
}
ssize_t IoError(int, const void*, size_t)
{
    errno = EIO;
    return -1;
}

bool Mode(const QString& path, mode_t mode) { return ::chmod(QFile::encodeName(path).constData(), mode) == 0; }

QStringList Leftovers(const QString& folder, const QString& keep)
{
    QStringList names = QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    names.removeAll(keep);
    return names;
}
} // namespace

class TestSafeFile : public QObject {
    Q_OBJECT
private slots:
    void cleanup()
    {
        SetWriteFunctionForTests(nullptr);
        SetRenameFunctionForTests(nullptr);
    }

    void failedWriteKeepsTheOldFile_data()
    {
        QTest::addColumn<QString>("failure");
        QTest::addColumn<int>("code");
        QTest::newRow("disk full after part of the bytes") << "half then full" << ENOSPC;
        QTest::newRow("input/output error") << "io error" << EIO;
        QTest::newRow("a file system with no byte left") << "full file system" << ENOSPC;
        // write(2) answering 0 wrote nothing: taken as done, the file would be short.
        QTest::newRow("a write that takes nothing") << "zero" << ENOSPC;
        QTest::newRow("a write that takes part, then nothing") << "half then zero" << ENOSPC;
        QTest::newRow("the rename fails") << "rename" << EIO;
    }
    void failedWriteKeepsTheOldFile()
    {
        QFETCH(QString, failure);
        QFETCH(int, code);
        QTemporaryDir dir;
        std::unique_ptr<fulldisk::Disk> disk;
        QString folder = dir.path();
        if (failure == "full file system") {
            if (const QString why = fulldisk::Unavailable(); !why.isEmpty())
                QSKIP(qPrintable(why));
            disk = std::make_unique<fulldisk::Disk>(dir.filePath("full"));
            QVERIFY2(disk->Error().isEmpty(), qPrintable(disk->Error()));
            folder = disk->Folder();
        }
        const QString path = folder + "/setting.ini";
        QVERIFY(Put(path, "old content\n"));
        if (disk)
            QVERIFY(disk->Fill());
        else if (failure == "half then full")
            SetWriteFunctionForTests(HalfThenFull);
        else if (failure == "io error")
            SetWriteFunctionForTests(IoError);
        else if (failure == "zero")
            SetWriteFunctionForTests([](int, const void*, size_t) -> ssize_t { return 0; });
        else if (failure == "half then zero")
            SetWriteFunctionForTests(HalfThenZero);
        else if (failure == "rename")
            SetRenameFunctionForTests([](int, const char*, int, const char*) {
                errno = EIO;
                return -1;
            });
        QString error;
        QVERIFY(!WriteFileAtomically(path, QByteArray(4096, 'n'), 0600, &error));
        QCOMPARE(Slurp(path), QByteArray("old content\n"));
        QVERIFY2(error.contains(path), qPrintable(error));
        QVERIFY2(error.contains(QString::fromLocal8Bit(strerror(code))), qPrintable(error));
        if (disk)
            QCOMPARE(disk->Entries(), QStringList{"setting.ini"});
        else
            QCOMPARE(Leftovers(dir.path(), "setting.ini"), QStringList());
    }

    // The streaming form: nothing is at the target until the commit, and a writer given up or
    // failed leaves no temporary.
    void streamingWriter_data()
    {
        QTest::addColumn<QString>("end");
        QTest::addColumn<QByteArray>("expected");
        QTest::newRow("committed") << "commit" << QByteArray("part one, part two");
        QTest::newRow("discarded") << "discard" << QByteArray("old");
        QTest::newRow("destroyed unfinished") << "destroy" << QByteArray("old");
        QTest::newRow("a write fails") << "fail" << QByteArray("old");
    }
    void streamingWriter()
    {
        QFETCH(QString, end);
        QFETCH(QByteArray, expected);
        QTemporaryDir dir;
        const QString path = dir.filePath("package.zip");
        QVERIFY(Put(path, "old"));
        {
            AtomicFileWriter writer;
            QString error;
            QVERIFY2(writer.Open(path, 0600, &error, ".part"), qPrintable(error));
            QVERIFY(writer.TemporaryPath().endsWith(".part"));
            QVERIFY(QFileInfo::exists(writer.TemporaryPath()));
            QVERIFY(writer.Write(QByteArray("part one, "), &error));
            QCOMPARE(Slurp(path), QByteArray("old"));
            if (end == "fail") {
                SetWriteFunctionForTests(IoError);
                QVERIFY(!writer.Write(QByteArray("part two"), &error));
                QVERIFY2(error.contains(path), qPrintable(error));
                QVERIFY(!writer.IsOpen());
                QVERIFY(!writer.Commit(&error));
            } else {
                QVERIFY(writer.Write(QByteArray("part two"), &error));
            }
            if (end == "commit")
                QVERIFY2(writer.Commit(&error), qPrintable(error));
            else if (end == "discard")
                writer.Discard();
        }
        QCOMPARE(Slurp(path), expected);
        QCOMPARE(Leftovers(dir.path(), "package.zip"), QStringList());
    }

    // What a killed writer leaves is known by its name, and only that.
    void temporaryNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("target");
        QTest::newRow("a stored file's") << ".setting.ini.3k9z0a1.tmp"
                                         << "setting.ini";
        QTest::newRow("a download's") << ".version.xml.zz.part"
                                      << "version.xml";
        QTest::newRow("a name with dots") << ".a.b.c.mac.1.tmp"
                                          << "a.b.c.mac";
        QTest::newRow("not hidden") << "setting.ini.3k9z.tmp"
                                    << "";
        QTest::newRow("no random part") << ".setting.ini..tmp"
                                        << "";
        QTest::newRow("capitals in the random part") << ".setting.ini.ABC.tmp"
                                                     << "";
        QTest::newRow("a random part too long") << ".x.12345678901234.tmp"
                                                << "";
        QTest::newRow("no target") << "..1.tmp"
                                   << "";
        QTest::newRow("another ending") << ".setting.ini.3k9z.bak"
                                        << "";
        QTest::newRow("Qt's own temporary") << "setting.ini.Ab12cD"
                                            << "";
    }
    void temporaryNames()
    {
        QFETCH(QString, name);
        QFETCH(QString, target);
        QStringView found;
        QCOMPARE(IsWriterTemporaryName(name, &found), !target.isEmpty());
        if (!target.isEmpty())
            QCOMPARE(found.toString(), target);
    }

    // The writer's own temporaries carry those names.
    void temporaryIsNamedSo()
    {
        QTemporaryDir dir;
        AtomicFileWriter writer;
        QVERIFY(writer.Open(dir.filePath("LedCache_x.json"), 0600));
        const QString name = QFileInfo(writer.TemporaryPath()).fileName();
        QStringView target;
        QVERIFY(IsWriterTemporaryName(name, &target));
        QCOMPARE(target.toString(), QString("LedCache_x.json"));
    }

    void writesTheWholeFileWithItsMode_data()
    {
        QTest::addColumn<int>("mode");
        QTest::newRow("private") << 0600;
        QTest::newRow("shared with the group") << 0664;
    }
    void writesTheWholeFileWithItsMode()
    {
        QFETCH(int, mode);
        QTemporaryDir dir;
        const QString path = dir.filePath("a.json");
        QVERIFY(Put(path, "old"));
        const mode_t before = ::umask(077);
        const bool ok = WriteFileAtomically(path, "new bytes", static_cast<mode_t>(mode));
        ::umask(before);
        QVERIFY(ok);
        QCOMPARE(Slurp(path), QByteArray("new bytes"));
        struct stat st {};
        QCOMPARE(::stat(QFile::encodeName(path).constData(), &st), 0);
        QCOMPARE(int(st.st_mode & 07777), mode);
        QCOMPARE(Leftovers(dir.path(), "a.json"), QStringList());
    }

    void linkAtTheTargetIsReplacedNotFollowed()
    {
        QTemporaryDir dir;
        const QString victim = dir.filePath("victim");
        QVERIFY(Put(victim, "victim's bytes"));
        const QString path = dir.filePath("stored");
        QVERIFY(QFile::link(victim, path));
        QVERIFY(WriteFileAtomically(path, "ours", 0600));
        QCOMPARE(Slurp(victim), QByteArray("victim's bytes"));
        QVERIFY(!QFileInfo(path).isSymLink());
        QCOMPARE(Slurp(path), QByteArray("ours"));
    }

    // Which links the reader and the writer follow with FollowOwn: the user's own, in folders
    // nobody else may write. "stored" is the name given; "target" is where it should end.
    void followsOnlyTheUsersOwnLinks_data()
    {
        QTest::addColumn<QString>("layout");
        QTest::addColumn<bool>("followed");
        QTest::addColumn<int>("read");
        QTest::addColumn<bool>("written");
        QTest::newRow("own link in a private folder") << "own" << true << int(FileRead::Ok) << true;
        QTest::newRow("own relative link") << "relative" << true << int(FileRead::Ok) << true;
        QTest::newRow("chain of own links") << "chain" << true << int(FileRead::Ok) << true;
        QTest::newRow("link in a group-writable folder") << "group" << false << int(FileRead::NotRegular) << true;
        QTest::newRow("link in a folder of another owner") << "other" << false << int(FileRead::NotRegular) << false;
        // The first link points into a folder others may write: neither is followed.
        QTest::newRow("chain on into a group-writable folder")
            << "chain to group" << false << int(FileRead::NotRegular) << true;
        QTest::newRow("dangling own link") << "dangling" << true << int(FileRead::Missing) << true;
        QTest::newRow("dangling link into a missing folder") << "no folder" << true << int(FileRead::Missing) << false;
        QTest::newRow("link to a FIFO") << "fifo" << true << int(FileRead::NotRegular) << true;
        QTest::newRow("loop of links") << "loop" << true << int(FileRead::NotRegular) << false;
        QTest::newRow("root's own link") << "root" << false << int(FileRead::NotRegular) << true;
    }
    void followsOnlyTheUsersOwnLinks()
    {
        QFETCH(QString, layout);
        QFETCH(bool, followed);
        QFETCH(int, read);
        QFETCH(bool, written);
        const bool root = ::geteuid() == 0;
        if (layout == "root" && !root)
            QSKIP("only root can show that root follows no link");
        if (layout == "other" && !root)
            QSKIP("a folder of another owner needs root to make");
        const uid_t me = layout == "root" ? 0 : root ? seconduser::FreeId() : ::geteuid();
        QVERIFY(!root || layout == "root" || me != 0);

        QTemporaryDir dir;
        QVERIFY(::chown(QFile::encodeName(dir.path()).constData(), me, static_cast<gid_t>(me)) == 0);
        const QString home = dir.filePath("home"); // where the program keeps its file
        const QString dots = dir.filePath("dots"); // where the user's links point
        const QString stored = home + "/stored";
        QString target = dots + "/target";
        if (layout == "other") {
            QVERIFY(QDir().mkpath(dir.filePath("theirs")));
            QVERIFY(Mode(dir.filePath("theirs"), 0755));
        }
        {
            seconduser::ActingAs user(me);
            QVERIFY(QDir().mkpath(home) && QDir().mkpath(dots));
            QVERIFY(Mode(home, 0700) && Mode(dots, 0700));
            QVERIFY(Put(target, "old target"));
            if (layout == "own" || layout == "group" || layout == "root") {
                QVERIFY(QFile::link(target, stored));
                if (layout == "group")
                    QVERIFY(Mode(home, 0770));
            } else if (layout == "relative") {
                QVERIFY(::symlink("../dots/target", QFile::encodeName(stored).constData()) == 0);
            } else if (layout == "chain") {
                QVERIFY(QFile::link(dots + "/middle", stored));
                QVERIFY(QFile::link(target, dots + "/middle"));
            } else if (layout == "chain to group") {
                QVERIFY(QDir().mkpath(dir.filePath("shared")));
                QVERIFY(Mode(dir.filePath("shared"), 0770));
                QVERIFY(QFile::link(dir.filePath("shared/middle"), stored));
                QVERIFY(QFile::link(target, dir.filePath("shared/middle")));
            } else if (layout == "dangling") {
                QVERIFY(QFile::remove(target));
                QVERIFY(QFile::link(target, stored));
            } else if (layout == "no folder") {
                target = dir.filePath("gone/target");
                QVERIFY(QFile::link(target, stored));
            } else if (layout == "fifo") {
                QVERIFY(QFile::remove(target));
                QCOMPARE(::mkfifo(QFile::encodeName(target).constData(), 0600), 0);
                QVERIFY(QFile::link(target, stored));
            } else if (layout == "loop") {
                QVERIFY(QFile::link(dots + "/other", stored));
                QVERIFY(QFile::link(home + "/stored", dots + "/other"));
            }
        }
        // Root puts this one where the user cannot write.
        const QString given = layout == "other" ? dir.filePath("theirs/stored") : stored;
        if (layout == "other")
            QVERIFY(QFile::link(target, given));
        const QByteArray targetBefore = layout == "fifo" ? QByteArray() : Slurp(target);

        seconduser::ActingAs user(me);
        const FileRead got = ReadRegularFile(given, 100, Links::FollowOwn);
        QCOMPARE(int(got.result), read);
        if (got.ok())
            QCOMPARE(got.bytes, QByteArray("old target"));
        else
            QVERIFY(!got.error.isEmpty());

        QString error;
        const bool ok = WriteFileAtomically(given, "new bytes", 0600, &error, Links::FollowOwn);
        QVERIFY2(ok == written, qPrintable(error));
        if (!ok)
            QVERIFY2(error.contains(given), qPrintable(error));
        // The name given stays a link when followed; else the writer put its file there.
        QCOMPARE(QFileInfo(given).isSymLink(), followed || !written);
        if (written && followed) {
            QCOMPARE(Slurp(target), QByteArray("new bytes"));
            QCOMPARE(Leftovers(QFileInfo(target).absolutePath(), "target"),
                     layout == "chain" ? QStringList{"middle"} : QStringList());
        } else if (written) {
            QCOMPARE(Slurp(given), QByteArray("new bytes"));
        }
        if (!followed)
            QCOMPARE(Slurp(target), targetBefore);
        // Nothing is written in the folder others may write: its link stays as it was.
        if (layout == "chain to group")
            QCOMPARE(QFileInfo(dir.filePath("shared/middle")).symLinkTarget(), target);
    }

    // The user's own link, in his private folder, is followed only into a folder that is his
    // alone: another user who can change the target's folder (or the way to it) would pick what
    // is read as the user's file and would get what is written. A link not followed is refused
    // by the reader with the reason, and the writer puts its file in place of the link, never
    // into that folder.
    void followsOwnLinksOnlyIntoFoldersOfTheUsersAlone_data()
    {
        QTest::addColumn<QString>("layout");
        QTest::addColumn<bool>("followed");
        QTest::addColumn<QString>("reason"); // in the reader's error when not followed
        QTest::newRow("into a 1777 folder, whose owner swaps the target")
            << "sticky" << false << "belongs to another user";
        QTest::newRow("into another user's 0777 folder") << "open" << false << "belongs to another user";
        QTest::newRow("into the user's own 0770 folder") << "group" << false << "other users can write in";
        QTest::newRow("into the user's 0700 folder inside another user's 0777 folder")
            << "inside open" << false << "where other users can replace it";
        QTest::newRow("into the user's own 0700 folder") << "private" << true << "";
    }
    void followsOwnLinksOnlyIntoFoldersOfTheUsersAlone()
    {
        QFETCH(QString, layout);
        QFETCH(bool, followed);
        QFETCH(QString, reason);
        if (const QString why = seconduser::Unavailable(); !why.isEmpty())
            QSKIP(qPrintable(why));
        const uid_t me = seconduser::FreeId();
        const uid_t other = seconduser::FreeId(me);
        QVERIFY(me != 0 && other != 0);

        QTemporaryDir dir;
        QVERIFY(::chown(QFile::encodeName(dir.path()).constData(), me, static_cast<gid_t>(me)) == 0);
        QVERIFY(Mode(dir.path(), 0755));
        const QString home = dir.filePath("home");
        QString folder = dir.filePath("dots"); // where the link points
        const QString stored = home + "/setting.ini";
        {
            seconduser::ActingAs user(me);
            QVERIFY(QDir().mkpath(home) && Mode(home, 0700));
            if (layout == "group" || layout == "private") {
                QVERIFY(QDir().mkpath(folder));
                QVERIFY(Mode(folder, layout == "group" ? 0770 : 0700));
            }
        }
        // The other user's folder.
        if (layout == "sticky" || layout == "open" || layout == "inside open") {
            QVERIFY(QDir().mkpath(folder));
            QVERIFY(::chown(QFile::encodeName(folder).constData(), other, static_cast<gid_t>(other)) == 0);
            QVERIFY(Mode(folder, layout == "sticky" ? 01777 : 0777));
        }
        if (layout == "inside open") {
            seconduser::ActingAs user(me);
            folder += "/mine";
            QVERIFY(QDir().mkpath(folder) && Mode(folder, 0700));
        }
        const QString target = folder + "/setting.ini";
        {
            seconduser::ActingAs user(me);
            QVERIFY(Put(target, "the user's own settings"));
            QVERIFY(QFile::link(target, stored));
        }
        // The owner of a sticky folder may remove any entry in it: he puts his own in its place.
        // In his open folder he replaces the user's folder by one of his own.
        QByteArray planted = "the user's own settings";
        if (layout == "sticky" || layout == "open") {
            planted = "planted";
            const seconduser::Result swapped
                = seconduser::Run(other, "rm -f \"$1\" && printf planted > \"$1\" && chmod 0644 \"$1\"", {target});
            QVERIFY2(swapped.ran && swapped.exitCode == 0, qPrintable(swapped.output));
        }

        seconduser::ActingAs user(me);
        const FileRead got = ReadRegularFile(stored, 100, Links::FollowOwn);
        if (followed) {
            QCOMPARE(int(got.result), int(FileRead::Ok));
            QCOMPARE(got.bytes, QByteArray("the user's own settings"));
            QVERIFY(got.linkRefused.isEmpty());
        } else {
            QCOMPARE(int(got.result), int(FileRead::NotRegular));
            QVERIFY(got.bytes.isEmpty());
            QVERIFY2(got.error.contains(reason), qPrintable(got.error));
            QVERIFY2(got.linkRefused.contains(QFileInfo(folder).fileName()), qPrintable(got.linkRefused));
            QCOMPARE(LinkedTargetPath(stored), QString());
        }

        QString error;
        QVERIFY2(WriteFileAtomically(stored, "new settings", 0600, &error, Links::FollowOwn), qPrintable(error));
        QCOMPARE(QFileInfo(stored).isSymLink(), followed);
        if (followed) {
            QCOMPARE(Slurp(target), QByteArray("new settings"));
        } else {
            QCOMPARE(Slurp(stored), QByteArray("new settings"));
            QCOMPARE(Slurp(target), planted);
            QCOMPARE(Leftovers(folder, "setting.ini"), QStringList());
        }
    }

    // A link met on the way of the user's own link is a step of it too: passed only when it is
    // his (or root's) where nobody else can replace it (his own in root's 1777 folder stays his),
    // each folder on the way one nobody else can rearrange, all judged by descriptor. The other
    // user's link in a 1777 folder, repointed from one of the user's private folders to another
    // before the start or while the program runs, must not pick which of the user's files is read
    // and replaced.
    void judgesEveryStepOfTheWay_data()
    {
        QTest::addColumn<QString>("layout");
        QTest::addColumn<QString>("reason"); // in the refusal; empty: followed into cfgA
        QTest::newRow("another user's link on the way, repointed before the start")
            << "repointed before"
            << "alink on the way is a link of another user";
        QTest::newRow("another user's link on the way, repointed while the program runs")
            << "repointed between"
            << "alink on the way is a link of another user";
        QTest::newRow("the user's own link on the way in a 1777 folder") << "own in sticky"
                                                                         << "";
        QTest::newRow("up with .. out of a folder another user can rearrange") << "up out of open"
                                                                               << "home lies in";
        QTest::newRow("the user's own link on the way, with ..") << "own way"
                                                                 << "";
        QTest::newRow("the user's own way repointed between the walk and the write") << "own way flipped"
                                                                                     << "";
    }
    void judgesEveryStepOfTheWay()
    {
        QFETCH(QString, layout);
        QFETCH(QString, reason);
        if (const QString why = seconduser::Unavailable(); !why.isEmpty())
            QSKIP(qPrintable(why));
        const uid_t me = seconduser::FreeId();
        const uid_t other = seconduser::FreeId(me);
        QVERIFY(me != 0 && other != 0);

        QTemporaryDir dir;
        QVERIFY(::chown(QFile::encodeName(dir.path()).constData(), me, static_cast<gid_t>(me)) == 0);
        QVERIFY(Mode(dir.path(), 0755));
        const QString pub = dir.filePath("pub");   // root's, 1777
        const QString open = dir.filePath("open"); // the other user's, 0777
        QVERIFY(QDir().mkpath(pub) && Mode(pub, 01777));
        QVERIFY(QDir().mkpath(open) && Mode(open, 0777));
        QVERIFY(::chown(QFile::encodeName(open).constData(), other, static_cast<gid_t>(other)) == 0);
        const QString cfgA = dir.filePath("cfgA");
        const QString cfgB = dir.filePath("cfgB");
        const QString dots = dir.filePath("dots");
        const QString home = layout == "up out of open" ? open + "/home" : dir.filePath("home");
        const QString stored = home + "/setting.ini";
        const QString alink = pub + "/alink";
        const QString way = dots + "/way";
        {
            seconduser::ActingAs user(me);
            for (const QString& folder : {cfgA, cfgB, dots, home})
                QVERIFY(QDir().mkpath(folder) && Mode(folder, 0700));
            QVERIFY(Put(cfgA + "/setting.ini", "the user's settings"));
            QVERIFY(Put(cfgB + "/setting.ini", QByteArray(3000, 'b'))); // another file of his
            if (layout.startsWith("own way")) {
                QVERIFY(QFile::link(way + "/setting.ini", stored));
                QCOMPARE(::symlink("../cfgA", QFile::encodeName(way).constData()), 0);
            } else if (layout == "up out of open") {
                QCOMPARE(::symlink("../../cfgA/setting.ini", QFile::encodeName(stored).constData()), 0);
            } else {
                QVERIFY(QFile::link(alink + "/setting.ini", stored));
                if (layout == "own in sticky")
                    QVERIFY(QFile::link(cfgA, alink));
            }
        }
        const auto repoint = [&] {
            const seconduser::Result r = seconduser::Run(other, "ln -sfn \"$1\" \"$2\"", {cfgB, alink});
            QVERIFY2(r.ran && r.exitCode == 0, qPrintable(r.output));
        };
        if (layout.startsWith("repointed")) {
            const seconduser::Result r = seconduser::Run(other, "ln -s \"$1\" \"$2\"", {cfgA, alink});
            QVERIFY2(r.ran && r.exitCode == 0, qPrintable(r.output));
        }
        if (layout == "repointed before")
            repoint();

        seconduser::ActingAs user(me);
        const FileRead got = ReadRegularFile(stored, 10000, Links::FollowOwn);
        if (reason.isEmpty()) {
            QCOMPARE(int(got.result), int(FileRead::Ok));
            QCOMPARE(got.bytes, QByteArray("the user's settings"));
            QCOMPARE(LinkedTargetPath(stored), cfgA + "/setting.ini");
        } else {
            QCOMPARE(int(got.result), int(FileRead::NotRegular));
            QVERIFY(got.bytes.isEmpty());
            QVERIFY2(got.linkRefused.contains(reason), qPrintable(got.error));
            QCOMPARE(LinkedTargetPath(stored), QString());
            QCOMPARE(int(MoveLinkedFileAside(stored, dir.filePath("kept"), 10000, 0600)), int(LinkedAside::NotLinked));
        }
        if (layout == "repointed between") {
            seconduser::ActingAs back(0);
            repoint();
        }
        // The way flips once the walk has judged it: the write still goes where it was judged to go.
        static QString flipAt;
        flipAt = layout == "own way flipped" ? way : QString();
        SetWriteFunctionForTests([](int fd, const void* data, size_t size) -> ssize_t {
            if (!flipAt.isEmpty()) {
                const QByteArray at = QFile::encodeName(std::exchange(flipAt, QString()));
                if (::unlink(at.constData()) != 0 || ::symlink("../cfgB", at.constData()) != 0)
                    return -1;
            }
            return ::write(fd, data, size);
        });
        QString error;
        QVERIFY2(WriteFileAtomically(stored, "new settings", 0600, &error, Links::FollowOwn), qPrintable(error));
        QCOMPARE(QFileInfo(stored).isSymLink(), reason.isEmpty());
        QCOMPARE(Slurp(cfgA + "/setting.ini"), reason.isEmpty() ? QByteArray("new settings") : "the user's settings");
        if (!reason.isEmpty())
            QCOMPARE(Slurp(stored), QByteArray("new settings"));
        QCOMPARE(Slurp(cfgB + "/setting.ini"), QByteArray(3000, 'b'));
        QCOMPARE(Leftovers(cfgA, "setting.ini"), QStringList());
        QCOMPARE(Leftovers(cfgB, "setting.ini"), QStringList());
        if (layout == "own way flipped")
            QCOMPARE(QFileInfo(way).symLinkTarget(), cfgB);
    }

    // The user's own link to what cannot be copied aside whole stays with its target; a file that
    // could not be set aside is written by no writer until it is moved or gone.
    void linkToWhatCannotBeCopiedStays_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("said");
        QTest::newRow("a FIFO") << "fifo"
                                << "a FIFO";
        QTest::newRow("a folder") << "folder"
                                  << "a folder";
        QTest::newRow("a file over the ceiling") << "large"
                                                 << "more than 100";
    }
    void linkToWhatCannotBeCopiedStays()
    {
        QFETCH(QString, kind);
        QFETCH(QString, said);
        const bool root = ::geteuid() == 0;
        const uid_t me = root ? seconduser::FreeId() : ::geteuid();
        QTemporaryDir dir;
        QVERIFY(::chown(QFile::encodeName(dir.path()).constData(), me, static_cast<gid_t>(me)) == 0);
        QVERIFY(Mode(dir.path(), 0700));
        seconduser::ActingAs user(me);
        const QString target = dir.filePath("target");
        const QString stored = dir.filePath("stored");
        if (kind == "fifo")
            QCOMPARE(::mkfifo(QFile::encodeName(target).constData(), 0600), 0);
        else if (kind == "folder")
            QVERIFY(QDir().mkdir(target));
        else
            QVERIFY(Put(target, QByteArray(101, 'x')));
        QVERIFY(QFile::link(target, stored));
        QString error;
        QCOMPARE(int(MoveLinkedFileAside(stored, dir.filePath("kept"), 100, 0600, &error)), int(LinkedAside::Kept));
        QVERIFY2(error.contains(said), qPrintable(error));
        QVERIFY(QFileInfo(stored).isSymLink());
        QVERIFY(!QFileInfo::exists(dir.filePath("kept")));
        if (kind == "large")
            QCOMPARE(Slurp(target), QByteArray(101, 'x'));

        HoldStoredFile(stored, "held for the test");
        QVERIFY(!WriteFileAtomically(stored, "x", 0600, &error, Links::FollowOwn));
        QCOMPARE(error, QString("held for the test"));
        QVERIFY(!WriteFileAtomically(stored, "x", 0600, &error));
        QVERIFY(QFileInfo(stored).isSymLink());
        ReleaseStoredFile(stored);
        if (kind == "large") {
            QVERIFY2(WriteFileAtomically(stored, "x", 0600, &error, Links::FollowOwn), qPrintable(error));
            QCOMPARE(Slurp(target), QByteArray("x"));
        }
        // Gone: nothing is left to keep.
        HoldStoredFile(stored, "held for the test");
        QVERIFY(QFile::remove(stored));
        QVERIFY2(WriteFileAtomically(stored, "y", 0600, &error), qPrintable(error));
        QCOMPARE(Slurp(stored), QByteArray("y"));
    }

    void missingFolderIsAFailure()
    {
        QTemporaryDir dir;
        QString error;
        QVERIFY(!WriteFileAtomically(dir.filePath("gone/file"), "x", 0600, &error));
        QVERIFY(!error.isEmpty());
    }

    // A stored file counts only as the user's own regular file with one name that nobody else may
    // write, at the end of his own link too: another member's file linked in by name (the same file
    // system lets anyone make a hard link to a file he may read) says nothing for the user. The
    // plain reader is left as it is.
    void storedFileIsTheUsersOwn_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("taken");
        QTest::newRow("his own, 0600") << "own" << true;
        QTest::newRow("his own, 0644") << "own 0644" << true;
        QTest::newRow("his own, others may write") << "own 0666" << false;
        QTest::newRow("his own with a second name") << "two names" << false;
        QTest::newRow("another member's file linked in by name") << "other linked" << false;
        QTest::newRow("another member's file") << "other" << false;
        QTest::newRow("his own link to his own file") << "link own" << true;
        QTest::newRow("his own link to another member's file") << "link other" << false;
        QTest::newRow("his own link to a file with a second name") << "link two names" << false;
    }
    void storedFileIsTheUsersOwn()
    {
        QFETCH(QString, kind);
        QFETCH(bool, taken);
        const bool root = ::geteuid() == 0;
        if ((kind.contains("other") || kind.startsWith("link")) && !seconduser::Unavailable().isEmpty())
            QSKIP(qPrintable(seconduser::Unavailable()));
        const uid_t me = root ? seconduser::FreeId() : ::geteuid();
        const uid_t other = root ? seconduser::FreeId(me) : 0;
        const auto give = [](const QString& path, uid_t id) {
            return ::lchown(QFile::encodeName(path).constData(), id, static_cast<gid_t>(id)) == 0;
        };
        QTemporaryDir dir;
        QVERIFY(give(dir.path(), me) && Mode(dir.path(), 0700));
        const QString home = dir.filePath("home");
        const QString pub = dir.filePath("pub"); // the other member's, readable by all
        const QString stored = home + "/resourcedigests.json";
        QVERIFY(QDir().mkpath(home) && QDir().mkpath(pub) && QDir().mkpath(dir.filePath("dots")));
        QVERIFY(give(home, me) && Mode(home, 0700) && give(dir.filePath("dots"), me));
        QVERIFY(give(pub, other) && Mode(pub, 0755));
        const QByteArray bytes = R"({"vintrel": "0123"})";
        const QString theirs = pub + "/x.json";
        QVERIFY(Put(theirs, bytes) && give(theirs, other) && Mode(theirs, 0666));
        const QString place = kind.startsWith("link") ? dir.filePath("dots/target") : stored;
        if (kind == "other linked") {
            QCOMPARE(::link(QFile::encodeName(theirs).constData(), QFile::encodeName(place).constData()), 0);
        } else if (kind == "link other") {
            QVERIFY(Put(place, bytes) && give(place, other) && Mode(place, 0644));
        } else {
            QVERIFY(Put(place, bytes) && give(place, me));
            QVERIFY(Mode(place, kind == "own 0644" || kind == "other" ? 0644 : kind == "own 0666" ? 0666 : 0600));
            if (kind == "other")
                QVERIFY(give(place, other));
            if (kind.endsWith("two names"))
                QCOMPARE(::link(QFile::encodeName(place).constData(), QFile::encodeName(place + ".bak").constData()),
                         0);
        }
        if (kind.startsWith("link")) {
            QVERIFY(QFile::link(place, stored));
            QVERIFY(give(stored, me));
        }
        seconduser::ActingAs user(me);
        const FileRead read = ReadStoredFile(stored, 1024, Links::FollowOwn);
        QCOMPARE(read.ok(), taken);
        if (taken) {
            QCOMPARE(read.bytes, bytes);
        } else {
            QCOMPARE(int(read.result), int(FileRead::NotRegular));
            QVERIFY(read.bytes.isEmpty());
            QVERIFY(!read.error.isEmpty());
        }
        // The plain reader reads a regular file by its name as before.
        if (!kind.startsWith("link"))
            QCOMPARE(ReadRegularFile(stored, 1024).ok(), true);
    }

    void reader_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("result");
        QTest::newRow("regular file") << "file" << int(FileRead::Ok);
        QTest::newRow("empty file") << "empty" << int(FileRead::Ok);
        QTest::newRow("exactly the ceiling") << "ceiling" << int(FileRead::Ok);
        QTest::newRow("one byte over the ceiling") << "over" << int(FileRead::TooLarge);
        QTest::newRow("missing") << "missing" << int(FileRead::Missing);
        QTest::newRow("FIFO") << "fifo" << int(FileRead::NotRegular);
        QTest::newRow("link to a regular file") << "link" << int(FileRead::NotRegular);
        QTest::newRow("folder") << "folder" << int(FileRead::NotRegular);
        QTest::newRow("device node") << "device" << int(FileRead::NotRegular);
    }
    void reader()
    {
        QFETCH(QString, kind);
        QFETCH(int, result);
        constexpr qint64 kCeiling = 100;
        QTemporaryDir dir;
        QString path = dir.filePath("f");
        if (kind == "file")
            QVERIFY(Put(path, "hello"));
        else if (kind == "empty")
            QVERIFY(Put(path, ""));
        else if (kind == "ceiling")
            QVERIFY(Put(path, QByteArray(kCeiling, 'c')));
        else if (kind == "over")
            QVERIFY(Put(path, QByteArray(kCeiling + 1, 'c')));
        else if (kind == "fifo")
            QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        else if (kind == "link") {
            QVERIFY(Put(dir.filePath("target"), "hello"));
            QVERIFY(QFile::link(dir.filePath("target"), path));
        } else if (kind == "folder")
            QVERIFY(QDir().mkdir(path));
        else if (kind == "device")
            path = QStringLiteral("/dev/null");
        // A FIFO would block this call for ever if it were opened for a plain read.
        const FileRead read = ReadRegularFile(path, kCeiling);
        QCOMPARE(int(read.result), result);
        if (read.ok())
            QCOMPARE(read.bytes, Slurp(path));
        else
            QVERIFY(!read.error.isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestSafeFile)
#include "tst_safe_file.moc"
