// The settings files (setting.ini, the simulated devices' memory) as a user's machine treats
// them: a full or nearly full disk, a file system without hard links, the user's own link into a
// full folder, a kill while the file is written. The file holds its old bytes or its new ones,
// never a short one; a failed save is told once, and the values reach the file once there is
// room, without a clean exit.
#include "common/ProcessPaths.h"
#include "common/StoredSettings.h"
#include "platform/SafeFile.h"
#include "support/FullDisk.h"
#include "support/SecondUser.h"
#include "support/TestEnv.h"
#include "support/TestFiles.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRandomGenerator>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <memory>
#include <optional>

#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
constexpr int kKeys = 127;

// 127 keys, about 4.4 KB, as a settings file of some use looks.
QByteArray OldFile()
{
    QByteArray text = "[General]\n";
    for (int i = 0; i < kKeys; ++i)
        text += QStringLiteral("k%1=old value of key %2 and some words\n").arg(i, 3, 10, QChar(u'0')).arg(i).toUtf8();
    return text;
}

QString NoSpace() { return QString::fromLocal8Bit(std::strerror(ENOSPC)); }

// What a file holds, parsed by Qt under a name of its own (Qt answers for a name it read before
// from memory).
std::optional<QVariantMap> Parse(const QByteArray& bytes)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("read.ini");
    if (!testenv::WriteFile(path, bytes))
        return std::nullopt;
    const QSettings ini(path, QSettings::IniFormat);
    if (ini.status() != QSettings::NoError)
        return std::nullopt;
    QVariantMap out;
    for (const QString& key : ini.allKeys())
        out.insert(key, ini.value(key));
    return out;
}

QByteArray Bytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
}

// The file holds every key with this run's change.
bool HoldsTheChange(const QString& path)
{
    const auto values = Parse(Bytes(path));
    return values && values->size() == kKeys + 1 && values->value("k000").toString() == "changed"
           && values->value("k001").toString() == "changed too"
           && values->value("payload").toString() == QString(4096, 'p') && values->value("k126").isValid();
}

bool Own(const QString& path, uid_t id)
{
    return ::chown(QFile::encodeName(path).constData(), id, static_cast<gid_t>(id)) == 0
           && ::chmod(QFile::encodeName(path).constData(), 0700) == 0;
}

QString PeerPath() { return QCoreApplication::applicationDirPath() + "/settings_peer"; }

// Waits for a line of the peer that starts with `start`; returns it (empty on timeout).
QString WaitForLine(QProcess& peer, const QString& start, int ms = 30000)
{
    QDeadlineTimer deadline(ms);
    while (!deadline.hasExpired()) {
        while (peer.canReadLine()) {
            const QString line = QString::fromUtf8(peer.readLine()).trimmed();
            if (line.startsWith(start))
                return line;
        }
        if (peer.state() == QProcess::NotRunning)
            return QString();
        peer.waitForReadyRead(100);
    }
    return QString();
}

// The writer's temporaries for the settings file and the copy kept aside of it find no room.
std::atomic<int> g_refusedWrites{0};
ssize_t NoRoomForSettings(int fd, const void* data, size_t size)
{
    char target[4096];
    const QByteArray link = "/proc/self/fd/" + QByteArray::number(fd);
    const ssize_t length = ::readlink(link.constData(), target, sizeof target - 1);
    QStringView written;
    const QString name = length > 0 ? QFileInfo(QFile::decodeName(QByteArray(target, length))).fileName() : QString();
    if (platform::IsWriterTemporaryName(name, &written)
        && (written.startsWith(u"setting.ini") || written.startsWith(u"real.ini"))) {
        ++g_refusedWrites;
        errno = ENOSPC;
        return -1;
    }
    return ::write(fd, data, size);
}

// A process id that no process has.
qint64 EndedPid()
{
    QFile max("/proc/sys/kernel/pid_max");
    return max.open(QIODevice::ReadOnly) ? max.readAll().trimmed().toLongLong() + 1 : 4194305;
}
} // namespace

class TestStoredSettings : public QObject {
    Q_OBJECT

    QStringList m_told;

private slots:
    void initTestCase()
    {
        testenv::InitPathsInSandbox();
        SetSettingsSaveNotice([this](const QString& path, const QString& why) { m_told << path + ": " + why; });
    }
    void init() { m_told.clear(); }
    void cleanup() { SetSettingsWrittenHookForTests({}); }
    void cleanupTestCase() { SetSettingsSaveNotice({}); }

    void keepsOldOrNewBytes_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("way");
        for (const char* name : {"setting.ini", "simulated-devices.ini"}) {
            QTest::addRow("%s, full disk", name) << name << "full";
            QTest::addRow("%s, 4 KB free", name) << name << "4 KB free";
            QTest::addRow("%s, no hard links, 6 KB free", name) << name << "fat";
            QTest::addRow("%s, own link into a folder on a full disk", name) << name << "link";
            QTest::addRow("%s, killed while it writes", name) << name << "kill";
        }
    }
    void keepsOldOrNewBytes()
    {
        QFETCH(QString, name);
        QFETCH(QString, way);
        if (const QString why = fulldisk::Unavailable(); !why.isEmpty() && way != "kill")
            QSKIP(qPrintable(why));
        const uid_t me = way == "link" && ::geteuid() == 0 ? seconduser::FreeId() : ::geteuid();
        QVERIFY(me != 0 || way != "link");

        QTemporaryDir base;
        QVERIFY(Own(base.path(), me));
        const QString home = base.filePath("home"); // the folder of the file's name
        const QString path = home + "/" + name;
        QString target = path; // where the bytes are
        std::unique_ptr<fulldisk::Disk> disk;
        if (way == "full" || way == "4 KB free") {
            disk = std::make_unique<fulldisk::Disk>(home);
        } else if (way == "fat") {
            disk = std::make_unique<fulldisk::Disk>(home, 1024 * 1024, fulldisk::Disk::Kind::Fat);
            if (!disk->Skip().isEmpty())
                QSKIP(qPrintable(disk->Skip()));
        } else if (way == "link") {
            disk = std::make_unique<fulldisk::Disk>(base.filePath("dots"));
            target = base.filePath("dots/") + name;
        }
        if (disk)
            QVERIFY2(disk->Error().isEmpty(), qPrintable(disk->Error()));
        QVERIFY(QDir().mkpath(home));
        if (way != "fat") // FAT keeps no owner nor mode
            QVERIFY(Own(home, me));
        if (way == "link")
            QVERIFY(Own(base.filePath("dots"), me));

        seconduser::ActingAs user(me);
        const QByteArray old = OldFile();
        QVERIFY(testenv::WriteFile(target, old));
        if (way == "link")
            QVERIFY(QFile::link(target, path));

        if (way == "kill") {
            KilledWhileWriting(path, old);
            return;
        }

        QStringList warnings;
        std::unique_ptr<StoredSettings> settings(OpenSettingsFile(path, warnings));
        QVERIFY2(warnings.isEmpty(), qPrintable(warnings.join('\n')));
        QCOMPARE(settings->allKeys().size(), kKeys);
        QVERIFY(disk->Fill());
        if (way == "4 KB free")
            QVERIFY(disk->LeaveFree(4096));
        else if (way == "fat")
            QVERIFY(disk->LeaveFree(6144));

        // A change, then another: both saves fail, the file keeps its bytes, the user is told once.
        settings->setValue("k000", "changed");
        settings->setValue("payload", QString(4096, 'p'));
        QString why;
        QVERIFY(!settings->Save(&why));
        // fusefat answers a full disk with EPERM, the kernel's FAT with ENOSPC.
        const QString reason = way == "fat" ? why.section(": ", -1) : NoSpace();
        QVERIFY2(why.contains(reason) && why.contains(path), qPrintable(why));
        settings->setValue("k001", "changed too");
        QCoreApplication::sendPostedEvents(settings.get(), QEvent::UpdateRequest);
        QVERIFY(!settings->Save());
        QCOMPARE(settings->status(), QSettings::AccessError);
        QCOMPARE(Bytes(target), old);
        QCOMPARE(QFileInfo(path).isSymLink(), way == "link");
        QCOMPARE(m_told.size(), 1);
        QVERIFY2(m_told.first().startsWith(path + ": ") && m_told.first().contains(reason), qPrintable(m_told.first()));
        QStringList left
            = QDir(QFileInfo(target).absolutePath()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
        left.removeAll("zz-filler");
        left.removeAll("ARVELO-settings"); // the working copies, where no runtime folder is ours
        QVERIFY2(left == QStringList{name}, qPrintable(left.join(' ')));

        // Room again: the change reaches the file on its own, and nothing more is told.
        disk->Free();
        QTRY_VERIFY_WITH_TIMEOUT(HoldsTheChange(target), 20000);
        QCOMPARE(QFileInfo(path).isSymLink(), way == "link");
        QCOMPARE(m_told.size(), 1);
        settings.reset();
        QVERIFY(HoldsTheChange(target));
    }

    // A change made on a full disk, room again, then the program killed: the change is in the
    // file, written by the deferred write and not by an exit.
    void deferredWriteGoesOnOnceThereIsRoom_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("setting.ini") << "setting.ini";
        QTest::newRow("simulated-devices.ini") << "simulated-devices.ini";
    }
    void deferredWriteGoesOnOnceThereIsRoom()
    {
        QFETCH(QString, name);
        if (const QString why = fulldisk::Unavailable(); !why.isEmpty())
            QSKIP(qPrintable(why));
        QTemporaryDir base;
        fulldisk::Disk disk(base.filePath("home"));
        QVERIFY2(disk.Error().isEmpty(), qPrintable(disk.Error()));
        const QString path = disk.Folder() + "/" + name;
        const QByteArray old = OldFile();
        QVERIFY(testenv::WriteFile(path, old));
        QVERIFY(disk.Fill());

        QProcess peer;
        peer.start(PeerPath(), {"deferred", path});
        QVERIFY2(peer.waitForStarted(), qPrintable(peer.errorString()));
        const QString told = WaitForLine(peer, "told ");
        QVERIFY2(told.contains(NoSpace()), qPrintable(told));
        QVERIFY(!WaitForLine(peer, "changed").isEmpty());
        QCOMPARE(Bytes(path), old);
        disk.Free();
        QTRY_VERIFY_WITH_TIMEOUT(Bytes(path) != old, 20000);
        ::kill(static_cast<pid_t>(peer.processId()), SIGKILL);
        QVERIFY(peer.waitForFinished());
        const auto values = Parse(Bytes(path));
        QVERIFY(values);
        QCOMPARE(values->size(), kKeys);
        QCOMPARE(values->value("k000").toString(), QString("changed"));
        QCOMPARE(values->value("k126").toString(), QString("old value of key 126 and some words"));
    }

    // Failed saves are tried again with a growing wait, not in a tight loop.
    void retriesWaitLongerEachTime()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("setting.ini");
        QVERIFY(testenv::WriteFile(path, OldFile()));
        QStringList warnings;
        std::unique_ptr<StoredSettings> settings(OpenSettingsFile(path, warnings));
        int tries = 0;
        SetSettingsWrittenHookForTests([&tries](const QString&) { ++tries; });
        fulldisk::FailWritesOf("setting.ini");
        settings->setValue("k000", "changed");
        QElapsedTimer clock;
        clock.start();
        QCoreApplication::sendPostedEvents(settings.get(), QEvent::UpdateRequest); // the deferred write
        QCOMPARE(tries, 1);
        // Tries again at about 0.25, 0.75, 1.75 and 3.75 s.
        QTRY_VERIFY_WITH_TIMEOUT(tries >= 3, 10000);
        const qint64 thirdTry = clock.elapsed();
        QTest::qWait(500);
        fulldisk::FailWritesOf(QString());
        QVERIFY2(thirdTry >= 700, qPrintable(QString::number(thirdTry)));
        QVERIFY2(tries <= 4, qPrintable(QString::number(tries)));
        QTRY_COMPARE_WITH_TIMEOUT(Parse(Bytes(path)).value_or(QVariantMap()).value("k000").toString(),
                                  QString("changed"), 10000);
        QCOMPARE(m_told.size(), 1);
    }

    // After a failed save, a change made once there is room is written by its own deferred
    // write at once, not only by the next try or at exit: Qt's pending flag was lowered.
    void changeAfterAFailureIsWrittenByItsDeferredWrite()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("setting.ini");
        QVERIFY(testenv::WriteFile(path, OldFile()));
        QStringList warnings;
        std::unique_ptr<StoredSettings> settings(OpenSettingsFile(path, warnings));
        fulldisk::FailWritesOf("setting.ini");
        settings->setValue("IsAutoRun", true);
        QCoreApplication::sendPostedEvents(settings.get(), QEvent::UpdateRequest);
        fulldisk::FailWritesOf(QString());
        QVERIFY(!Parse(Bytes(path)).value_or(QVariantMap()).contains("IsAutoRun"));
        settings->setValue("DisableUpdateNotification", true);
        QCoreApplication::sendPostedEvents(settings.get(), QEvent::UpdateRequest);
        const QVariantMap values = Parse(Bytes(path)).value_or(QVariantMap());
        QCOMPARE(values.value("IsAutoRun").toString(), QString("true"));
        QCOMPARE(values.value("DisableUpdateNotification").toString(), QString("true"));
    }

    // The user's own link to a damaged settings file whose copy finds no room: the file cannot be
    // set aside, so it is not written over. Its run's changes are kept, and once there is room
    // the copy is made on the retry schedule and the changes are written through the link. The
    // user hears of it at start, not again as a failed save.
    void heldFileWrittenOnceThereIsRoom()
    {
        if (const QString why = seconduser::Unavailable(); !why.isEmpty())
            QSKIP(qPrintable(why));
        const uid_t me = seconduser::FreeId();
        QTemporaryDir dir;
        const QString home = dir.filePath("home");
        QVERIFY(QDir().mkpath(home));
        QVERIFY(Own(dir.path(), me) && Own(home, me));
        const QString path = home + "/setting.ini";
        const QString target = home + "/real.ini";
        const QByteArray damaged("[General]\nlanguage_index=0\n\0binary", 34);
        seconduser::ActingAs user(me);
        QVERIFY(testenv::WriteFile(target, damaged));
        QVERIFY(QFile::link(target, path));
        TakeRefusedSettingsLink();
        g_refusedWrites = 0;
        platform::SetWriteFunctionForTests(&NoRoomForSettings);
        const auto room = qScopeGuard([] { platform::SetWriteFunctionForTests(nullptr); });
        QStringList warnings;
        std::unique_ptr<StoredSettings> settings(OpenSettingsFile(path, warnings));
        QVERIFY2(warnings.join('\n').contains("could not be kept aside"), qPrintable(warnings.join('\n')));
        QVERIFY(!TakeRefusedSettingsLink().path.isEmpty());
        settings->setValue("language_index", 1);
        QString why;
        QVERIFY(!settings->Save(&why));
        QVERIFY2(why.contains("could not be moved aside"), qPrintable(why));
        // Tried again while there is no room: still held, nothing written.
        const int before = g_refusedWrites;
        QTRY_VERIFY_WITH_TIMEOUT(g_refusedWrites > before, 10000);
        QCOMPARE(Bytes(target), damaged);
        QVERIFY(QDir(home).entryList({"setting.ini.damaged-*"}).isEmpty());

        platform::SetWriteFunctionForTests(nullptr);
        QTRY_COMPARE_WITH_TIMEOUT(Parse(Bytes(target)).value_or(QVariantMap()).value("language_index").toString(),
                                  QString("1"), 20000);
        QVERIFY(QFileInfo(path).isSymLink());
        const QStringList kept = QDir(home).entryList({"setting.ini.damaged-*"});
        QCOMPARE(kept.size(), 1);
        QCOMPARE(Bytes(home + "/" + kept.first()), damaged);
        QCOMPARE(m_told, QStringList());
    }

    // A cache cleaner empties the runtime folder or ~/.cache while the program runs: the working
    // copy's files, or its folder, go. The values live in the program: the copy is made again from
    // them, and the file keeps every key, after a change made since and after a run that only
    // ends.
    void lostWorkingCopyCutsNoKey_data()
    {
        QTest::addColumn<bool>("runtime"); // else the private cache folder holds the copies
        QTest::addColumn<bool>("folder");  // else only the files in it go
        QTest::addColumn<bool>("change");  // a change after the loss, else the run only ends
        for (const bool runtime : {true, false})
            for (const bool folder : {false, true})
                for (const bool change : {true, false})
                    QTest::addRow("%s, %s removed, %s", runtime ? "runtime folder" : "cache folder",
                                  folder ? "its folder" : "the copy's files",
                                  change ? "a change after" : "idle to the end")
                        << runtime << folder << change;
    }
    void lostWorkingCopyCutsNoKey()
    {
        QFETCH(bool, runtime);
        QFETCH(bool, folder);
        QFETCH(bool, change);
        QTemporaryDir dir;
        const QString run = dir.filePath("run");
        const QString cache = dir.filePath("cache");
        QVERIFY(QDir().mkpath(run) && QDir().mkpath(cache));
        QVERIFY(Own(run, ::geteuid()) && Own(cache, ::geteuid()));
        const QString path = dir.filePath("setting.ini");
        QVERIFY(testenv::WriteFile(path, OldFile()));
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("XDG_CACHE_HOME", cache);
        if (runtime)
            env.insert("XDG_RUNTIME_DIR", run);
        else
            env.remove("XDG_RUNTIME_DIR");
        const QString work = runtime ? run + "/ARVELO-settings" : cache + "/ARVELO/ARVELO-settings";
        QProcess peer;
        peer.setProcessEnvironment(env);
        peer.start(PeerPath(), {change ? "lose" : "lose-idle", path});
        QVERIFY2(peer.waitForStarted(), qPrintable(peer.errorString()));
        QVERIFY(!WaitForLine(peer, "ready").isEmpty());
        QVERIFY2(!QDir(work).entryList(QDir::Files).isEmpty(), qPrintable(work));
        if (!folder) {
            for (const QString& name : QDir(work).entryList(QDir::Files | QDir::Hidden))
                QVERIFY(QFile::remove(work + "/" + name));
        } else if (runtime) {
            QVERIFY(QDir(work).removeRecursively());
        } else {
            QVERIFY(QDir(cache + "/ARVELO").removeRecursively()); // ~/.cache emptied
        }
        peer.write("go\n");
        peer.closeWriteChannel();
        if (change)
            QCOMPARE(WaitForLine(peer, "saved"), QString("saved"));
        QVERIFY(peer.waitForFinished(30000));
        QCOMPARE(peer.exitCode(), 0);
        // The next start finds every key.
        QProcess next;
        next.setProcessEnvironment(env);
        next.start(PeerPath(), {"open", path});
        QVERIFY(next.waitForFinished(30000));
        QCOMPARE(next.exitCode(), 0);
        const auto values = Parse(Bytes(path));
        QVERIFY2(values, Bytes(path).left(200).constData());
        QCOMPARE(values->size(), kKeys);
        QCOMPARE(values->value("k000").toString(), QString("changed"));
        QCOMPARE(values->value("k001").toString(),
                 change ? QString("changed too") : QString("old value of key 1 and some words"));
        QCOMPARE(values->value("k126").toString(), QString("old value of key 126 and some words"));
    }

    // The copy made for no keys is no file: no keys are written as none, and keys never as none.
    void emptiedOnlyWhenTheValuesAreEmpty()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("setting.ini");
        QVERIFY(testenv::WriteFile(path, "[General]\na=1\nb=2\n"));
        std::unique_ptr<StoredSettings> settings(StoredSettings::Open(path, Bytes(path)));
        settings->remove("a");
        QVERIFY(settings->Save());
        QCOMPARE(Parse(Bytes(path))->keys(), QStringList({"b"}));
        settings->remove("b");
        QVERIFY(settings->Save());
        QCOMPARE(Bytes(path), QByteArray());
    }

    // Another member's settings file hard-linked in as the user's own (the same file system lets
    // him) is another's word: none of its keys is loaded, it is set aside, his file stays as it
    // was, and what the user sets is written to a file of the user's own.
    void anotherMembersFileIsNotTaken()
    {
        if (const QString why = seconduser::Unavailable(); !why.isEmpty())
            QSKIP(qPrintable(why));
        QTemporaryDir dir;
        const uid_t other = seconduser::FreeId();
        const QString theirs = dir.filePath("x.ini");
        const QByteArray theirBytes = "[General]\nPackageMaxUnpackedBytes=1\n";
        QVERIFY(testenv::WriteFile(theirs, theirBytes));
        QCOMPARE(::chown(QFile::encodeName(theirs).constData(), other, other), 0);
        QCOMPARE(::chmod(QFile::encodeName(theirs).constData(), 0666), 0);
        const QString path = dir.filePath("setting.ini");
        QCOMPARE(::link(QFile::encodeName(theirs).constData(), QFile::encodeName(path).constData()), 0);
        QStringList warnings;
        std::unique_ptr<StoredSettings> settings(OpenSettingsFile(path, warnings));
        QVERIFY(!settings->contains("PackageMaxUnpackedBytes"));
        settings->setValue("language_index", 1);
        QVERIFY(settings->Save());
        settings.reset();
        QCOMPARE(Bytes(theirs), theirBytes);
        QVERIFY(!Bytes(path).contains("PackageMaxUnpackedBytes"));
        QVERIFY(Bytes(path).contains("language_index=1"));
        struct stat st {};
        QCOMPARE(::stat(QFile::encodeName(path).constData(), &st), 0);
        QCOMPARE(st.st_uid, ::geteuid());
        QCOMPARE(st.st_nlink, nlink_t(1));
        QCOMPARE(QDir(dir.path()).entryList({"setting.ini.damaged-*"}).size(), 1);
    }

    // What runs that ended left in the working copies' folder goes at the next start: their
    // working copies and the writer's temporaries of them (a run killed while it wrote one). A
    // running run's files, what is not the program's and what another user owns stay.
    void leftoversOfEndedRunsRemoved_data()
    {
        QTest::addColumn<QString>("name"); // %1: the run's process id
        QTest::addColumn<bool>("ended");
        QTest::addColumn<bool>("otherOwner");
        QTest::addColumn<bool>("removed");
        QTest::newRow("an ended run's working copy") << "%1-k3j9-setting.ini" << true << false << true;
        QTest::newRow("its writer's temporary") << ".%1-k3j9-setting.ini.1x2y3z.tmp" << true << false << true;
        QTest::newRow("a made file's temporary") << ".%1-k3j9-made.ini.q7.tmp" << true << false << true;
        QTest::newRow("a running run's temporary") << ".%1-k3j9-setting.ini.1x2y3z.tmp" << false << false << false;
        QTest::newRow("a hidden file of no run") << ".%1-notes" << true << false << false;
        QTest::newRow("another user's") << ".%1-k3j9-setting.ini.1x2y3z.tmp" << true << true << false;
    }
    void leftoversOfEndedRunsRemoved()
    {
        QFETCH(QString, name);
        QFETCH(bool, ended);
        QFETCH(bool, otherOwner);
        QFETCH(bool, removed);
        if (otherOwner && ::geteuid() != 0)
            QSKIP("giving a file to another user needs root");
        QTemporaryDir dir;
        const QString runtime = dir.filePath("run");
        const QString work = runtime + "/ARVELO-settings";
        QVERIFY(QDir().mkpath(work));
        QVERIFY(Own(runtime, ::geteuid()) && Own(work, ::geteuid()));
        const QString left = work + "/" + name.arg(ended ? EndedPid() : QCoreApplication::applicationPid());
        QVERIFY(testenv::WriteFile(left, "k=v\n"));
        if (otherOwner)
            QCOMPARE(::chown(QFile::encodeName(left).constData(), seconduser::FreeId(), seconduser::FreeId()), 0);
        QProcess peer;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("XDG_RUNTIME_DIR", runtime);
        peer.setProcessEnvironment(env);
        peer.start(PeerPath(), {"open", dir.filePath("setting.ini")});
        QVERIFY2(peer.waitForStarted(), qPrintable(peer.errorString()));
        QVERIFY(!WaitForLine(peer, "opened").isEmpty());
        QVERIFY(peer.waitForFinished(30000));
        QCOMPARE(peer.exitCode(), 0);
        QCOMPARE(QFileInfo::exists(left), !removed);
        // The peer's own working copy went with it.
        QStringList rest = QDir(work).entryList(QDir::Files | QDir::Hidden);
        rest.removeAll(QFileInfo(left).fileName());
        QCOMPARE(rest, QStringList());
    }

private:
    // The program saving one change after another, killed at a random point, again and again:
    // every time the file parses whole, as the last run had left it or as this one wrote it.
    void KilledWhileWriting(const QString& path, const QByteArray& old)
    {
        QRandomGenerator random(75);
        for (int run = 0; run < 20; ++run) {
            QProcess peer;
            peer.start(PeerPath(), {"loop", path});
            QVERIFY2(peer.waitForStarted(), qPrintable(peer.errorString()));
            QVERIFY(!WaitForLine(peer, "ready").isEmpty());
            QThread::usleep(random.bounded(30000));
            ::kill(static_cast<pid_t>(peer.processId()), SIGKILL);
            QVERIFY(peer.waitForFinished());
            const QByteArray bytes = Bytes(path);
            const auto values = Parse(bytes);
            QVERIFY2(values, bytes.left(200).constData());
            QCOMPARE(values->size(), kKeys + 1);
            const int i = values->value("k000").toString().mid(1).toInt();
            QVERIFY(i > 0);
            QCOMPARE(values->value("payload").toString(), QString(4096 + i % 7, QChar(u'a' + i % 26)));
            QCOMPARE(values->value("k126").toString(), QString("old value of key 126 and some words"));
        }
        // The temporary a killed write leaves is removed by the next start: the last one's alone.
        const QString name = QFileInfo(path).fileName();
        QStringList left
            = QDir(QFileInfo(path).absolutePath()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
        left.removeAll(name);
        QVERIFY2(left.size() <= 1, qPrintable(left.join(' ')));
        for (const QString& entry : std::as_const(left))
            QVERIFY2(platform::IsWriterTemporaryName(entry), qPrintable(entry));
        QCOMPARE(Bytes(path) == old, false);
        QVERIFY(m_told.isEmpty());
    }
};

QTEST_MAIN(TestStoredSettings)
#include "tst_stored_settings.moc"
