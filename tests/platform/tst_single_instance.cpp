#include "common/SystemHelpers.h"
#include "platform/SingleInstance.h"

#include "platform/PrivateFolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTest>

#include <sys/stat.h>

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

    void nobodyListening() { QVERIFY(!platform::SingleInstance::SendActivation("NoSuchArveloInstance", 1025, 500)); }
};

QTEST_GUILESS_MAIN(TestSingleInstance)
#include "tst_single_instance.moc"
