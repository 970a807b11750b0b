#include "common/SystemHelpers.h"
#include "platform/SingleInstance.h"

#include <QCoreApplication>
#include <QProcess>
#include <QSignalSpy>
#include <QTest>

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

    void nobodyListening() { QVERIFY(!platform::SingleInstance::SendActivation("NoSuchArveloInstance", 1025, 500)); }
};

QTEST_GUILESS_MAIN(TestSingleInstance)
#include "tst_single_instance.moc"
