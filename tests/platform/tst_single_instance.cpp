#include "common/SystemHelpers.h"
#include "platform/SingleInstance.h"

#include "platform/PrivateFolder.h"
#include "support/SecondUser.h"
#include "support/TestEnv.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTest>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

class TestSingleInstance : public QObject {
    Q_OBJECT

    QString PeerPath() const { return QCoreApplication::applicationDirPath() + "/single_instance_peer"; }

    // Runs the peer while this process keeps serving its event loop.
    QPair<int, QString> RunPeer()
    {
        QProcess p;
        p.start(PeerPath(), {});
        if (!p.waitForStarted(10000))
            return {-100, QString()};
        QSignalSpy done(&p, &QProcess::finished);
        if (!done.wait(30000))
            return {-101, QString()};
        return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()).trimmed()};
    }

private slots:
    void secondStartActivatesFirst()
    {
        QVERIFY(!IsAppAlreadyRunning()); // this process takes ownership
        auto* guard = qobject_cast<platform::SingleInstance*>(AppInstanceGuard());
        QVERIFY(guard);
        QSignalSpy activations(guard, &platform::SingleInstance::activationRequested);

        const auto [code, out] = RunPeer();
        QCOMPARE(code, 0);
        QCOMPARE(out, QString("running sent=1"));
        if (activations.isEmpty())
            QVERIFY(activations.wait(10000));
        QCOMPARE(activations.count(), 1);
        QCOMPARE(activations.first().first().toInt(), 1025);

        // The first process keeps ownership.
        QVERIFY(!IsAppAlreadyRunning());
        QVERIFY(guard->IsOwner());
    }

    void ownershipEndsWithTheOwner()
    {
        delete AppInstanceGuard();
        QVERIFY(!AppInstanceGuard());
        const auto [code, out] = RunPeer();
        QCOMPARE(code, 3);
        QCOMPARE(out, QString("owner"));
    }

    void otherUsersLockDoesNotStopTheProgram_data()
    {
        QTest::addColumn<QString>("runtime"); // empty: XDG_RUNTIME_DIR unset
        QTest::addColumn<int>("mode");        // of the folder made there; 0: none made
        QTest::newRow("unset") << QString() << 0;
        QTest::newRow("missing") << "missing" << 0;
        QTest::newRow("open to others") << "open" << 0777;
        QTest::newRow("readable by others") << "readable" << 0755;
    }

    // With no usable runtime folder, two users' programs must not meet at one lock: the other
    // user (his own home, the same shared temporary folder) holds his, and ours still starts.
    void otherUsersLockDoesNotStopTheProgram()
    {
        QFETCH(QString, runtime);
        QFETCH(int, mode);
        const QString sandbox = qEnvironmentVariable("ARVELO_TEST_SANDBOX");
        QVERIFY(!sandbox.isEmpty());
        const QString shared = sandbox + "/shared-tmp";
        const QString other = sandbox + "/other-home";
        QVERIFY(QDir().mkpath(shared) && QDir().mkpath(other));
        QString runtimeDir;
        if (!runtime.isEmpty()) {
            runtimeDir = sandbox + "/runtime-" + runtime;
            if (mode != 0) {
                QVERIFY(QDir().mkpath(runtimeDir));
                QVERIFY(::chmod(QFile::encodeName(runtimeDir).constData(), static_cast<mode_t>(mode)) == 0);
            }
        }
        const QByteArray savedRuntime = qgetenv("XDG_RUNTIME_DIR");
        const QByteArray savedTmp = qgetenv("TMPDIR");
        const auto restore = qScopeGuard([&] {
            qputenv("XDG_RUNTIME_DIR", savedRuntime);
            qputenv("TMPDIR", savedTmp);
        });
        const QString name = QStringLiteral("ArveloLockTest_%1").arg(QTest::currentDataTag()).replace(' ', '_');

        QProcess holder;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("HOME", other);
        env.insert("XDG_CACHE_HOME", other + "/.cache");
        env.insert("XDG_DATA_HOME", other + "/.local/share");
        env.insert("TMPDIR", shared);
        if (runtimeDir.isEmpty())
            env.remove("XDG_RUNTIME_DIR");
        else
            env.insert("XDG_RUNTIME_DIR", runtimeDir);
        holder.setProcessEnvironment(env);
        holder.start(PeerPath(), {"hold", name});
        QVERIFY(holder.waitForStarted(10000));
        const auto stopHolder = qScopeGuard([&] {
            holder.closeWriteChannel();
            if (!holder.waitForFinished(10000))
                holder.kill();
        });
        QTRY_VERIFY_WITH_TIMEOUT(holder.canReadLine() || holder.state() != QProcess::Running, 30000);
        QCOMPARE(holder.readLine().trimmed(), QByteArray("held"));

        qputenv("TMPDIR", shared.toUtf8());
        if (runtimeDir.isEmpty())
            qunsetenv("XDG_RUNTIME_DIR");
        else
            qputenv("XDG_RUNTIME_DIR", runtimeDir.toUtf8());
        platform::SingleInstance ours(name);
        QVERIFY(ours.Acquire());
        const QString lockFolder = QFileInfo(platform::SingleInstance::LockPath(name)).absolutePath();
        QVERIFY2(!lockFolder.startsWith(shared), qPrintable(lockFolder));
        QVERIFY2(platform::IsPrivateFolder(lockFolder), qPrintable(lockFolder));
    }

    // Another user's lock or socket left in the user's runtime folder while it was open to others:
    // set aside, logged, and the program starts and is reached as if they were not there.
    void othersEntriesSetAside_data()
    {
        QTest::addColumn<QString>("entry"); // what the other user left: "lock" or "socket"
        QTest::newRow("another's lock") << "lock";
        QTest::newRow("another's socket") << "socket";
    }
    void othersEntriesSetAside()
    {
        if (const QString why = seconduser::Unavailable(); !why.isEmpty())
            QSKIP(qPrintable(why));
        QFETCH(QString, entry);
        const uid_t other = seconduser::FreeId();
        QVERIFY(other != 0);
        const QString runtime = testenv::SandboxDir() + "/runtime-others-" + entry;
        QVERIFY(QDir().mkpath(runtime));
        QVERIFY(::chmod(QFile::encodeName(runtime).constData(), 0700) == 0);
        const QByteArray savedRuntime = qgetenv("XDG_RUNTIME_DIR");
        const auto restore = qScopeGuard([&] { qputenv("XDG_RUNTIME_DIR", savedRuntime); });
        qputenv("XDG_RUNTIME_DIR", runtime.toUtf8());
        const QString name = "ArveloOthers_" + entry;
        const QString left = runtime + "/" + name + (entry == "lock" ? ".lock" : "");

        // The other user's lock is held (by a process of ours, as that is what a test can do); his
        // socket answers.
        platform::UniqueFd held;
        QLocalServer his;
        if (entry == "lock") {
            held.reset(::open(QFile::encodeName(left).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0644));
            QVERIFY(held.ok() && ::flock(held.get(), LOCK_EX | LOCK_NB) == 0);
        } else {
            QVERIFY(his.listen(left));
        }
        QVERIFY(::chown(QFile::encodeName(left).constData(), other, other) == 0);

        {
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression("belongs to user .* not to this user.*moved to"));
            platform::SingleInstance ours(name);
            QVERIFY(ours.Acquire());
            QVERIFY(ours.IsOwner());
            const QStringList aside = QDir(runtime).entryList({name + (entry == "lock" ? ".lock" : "")
                                                               + platform::SingleInstance::kOtherUsersSuffix + "*"},
                                                              QDir::AllEntries | QDir::System);
            QCOMPARE(aside.size(), 1);
            QCOMPARE(QFileInfo(runtime + "/" + aside.first()).ownerId(), other);
            QCOMPARE(QFileInfo(left).ownerId(), ::geteuid());

            QSignalSpy activations(&ours, &platform::SingleInstance::activationRequested);
            QVERIFY(platform::SingleInstance::SendActivation(name, 1025, 5000));
            QVERIFY(activations.wait(10000));
        }
        // A second start that finds another's socket where it would send: set aside, nothing sent.
        if (entry == "socket") {
            QLocalServer again;
            QVERIFY(again.listen(runtime + "/" + name));
            QVERIFY(::chown(QFile::encodeName(runtime + "/" + name).constData(), other, other) == 0);
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression("belongs to user .* not to this user.*moved to"));
            QVERIFY(!platform::SingleInstance::SendActivation(name, 1025, 2000));
            QVERIFY(!again.hasPendingConnections());
        }
    }

    // Two starts of the user with the same data folder meet one lock, whatever each is told of the
    // runtime folder, and the second reaches the first's window; the same with no runtime and no
    // cache folder to be had, and with the data folder refused too.
    void sameUserMeetsOneLock_data()
    {
        QTest::addColumn<bool>("firstRuntime");
        QTest::addColumn<bool>("secondRuntime");
        QTest::addColumn<bool>("cacheRefused");
        QTest::addColumn<bool>("dataRefused");
        QTest::newRow("session first, shell second") << true << false << false << false;
        QTest::newRow("shell first, session second") << false << true << false << false;
        QTest::newRow("runtime and cache refused") << false << false << true << false;
        QTest::newRow("runtime, cache and data refused") << false << false << true << true;
    }
    void sameUserMeetsOneLock()
    {
        QFETCH(bool, firstRuntime);
        QFETCH(bool, secondRuntime);
        QFETCH(bool, cacheRefused);
        QFETCH(bool, dataRefused);
        const QString home = testenv::SandboxDir() + "/meet-" + QString(QTest::currentDataTag()).replace(' ', '_');
        const QString runtime = home + "-runtime";
        QVERIFY(QDir().mkpath(home + "/.cache") && QDir().mkpath(runtime) && QDir().mkpath(home + "/open"));
        QVERIFY(::chmod(QFile::encodeName(runtime).constData(), 0700) == 0);
        // umask 002 on a cache folder made by another program: the group may change it.
        if (cacheRefused)
            QVERIFY(::chmod(QFile::encodeName(home + "/.cache").constData(), 0775) == 0);
        QVERIFY(::chmod(QFile::encodeName(home + "/open").constData(), 0777) == 0);
        const QString data = dataRefused ? home + "/open/share" : home + "/.local/share";

        const auto envFor = [&](bool withRuntime) {
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.insert("HOME", home);
            env.insert("XDG_CACHE_HOME", home + "/.cache");
            env.insert("XDG_DATA_HOME", data);
            if (withRuntime)
                env.insert("XDG_RUNTIME_DIR", runtime);
            else
                env.remove("XDG_RUNTIME_DIR");
            return env;
        };
        QProcess first;
        first.setProcessEnvironment(envFor(firstRuntime));
        first.start(PeerPath(), {"hold", "ArveloMeet"});
        QVERIFY(first.waitForStarted(10000));
        const auto stop = qScopeGuard([&] {
            first.closeWriteChannel();
            if (!first.waitForFinished(10000))
                first.kill();
        });
        QTRY_VERIFY_WITH_TIMEOUT(first.canReadLine() || first.state() != QProcess::Running, 30000);
        QCOMPARE(first.readLine().trimmed(), QByteArray("held"));

        QProcess second;
        second.setProcessEnvironment(envFor(secondRuntime));
        second.start(PeerPath(), {"hold", "ArveloMeet"});
        QVERIFY(second.waitForFinished(30000));
        QCOMPARE(QByteArray(second.readAllStandardOutput()).trimmed(), QByteArray("not held"));

        QProcess send;
        send.setProcessEnvironment(envFor(secondRuntime));
        send.start(PeerPath(), {"send", "ArveloMeet"});
        QVERIFY(send.waitForFinished(30000));
        QCOMPARE(QByteArray(send.readAllStandardOutput()).trimmed(), QByteArray("sent=1"));
        QTRY_VERIFY_WITH_TIMEOUT(first.canReadLine(), 10000);
        QCOMPARE(first.readLine().trimmed(), QByteArray("activated 1025"));
    }

    void nobodyListening() { QVERIFY(!platform::SingleInstance::SendActivation("NoSuchArveloInstance", 1025, 500)); }
};

QTEST_GUILESS_MAIN(TestSingleInstance)
#include "tst_single_instance.moc"
