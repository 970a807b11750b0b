// The connect dialog against the registry with simulated devices and a scripted driver: attempts
// on every second tick, the forced last attempt, cancel and Escape.
#include "app/ConnectDialog.h"

#include "HomeFixture.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <functional>

using namespace hometest;

class TestConnectDialog : public QObject {
    Q_OBJECT

    Registry m_registry;
    ScriptedDriver m_driver;

    // Opens a dialog for the device and waits for its end; the dialog deletes itself.
    struct Run {
        int result = -99;
        int ticks = -1;
        int attempts = -1;
    };
    Run RunDialog(int device, const std::function<void(ConnectDialog*)>& during = {})
    {
        Run run;
        auto* dlg = new ConnectDialog(nullptr, device);
        QPointer<ConnectDialog> guard(dlg);
        connect(dlg, &QDialog::finished, this, [&, dlg](int r) {
            run.result = r;
            run.ticks = dlg->Ticks();
            run.attempts = dlg->Attempts();
        });
        dlg->open();
        if (during)
            during(dlg);
        if (!QTest::qWaitFor([&] { return guard.isNull(); }, 20000))
            qWarning("the dialog did not end");
        return run;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_registry.Init());
        QVERIFY(m_registry.Plug({kHeadset}));
        SetAudioDriverOverride("c_media", &m_driver);
        ConnectDialog::SetTickIntervalMs(15);
    }

    void init() { m_driver.Reset(); }

    void connectsAtTheThirdAttempt()
    {
        m_driver.script = {false, false, true};
        const Run run = RunDialog(kHeadset);
        QCOMPARE(run.result, 1);
        QCOMPARE(m_driver.forces, QList<bool>({false, false, false}));
        // Attempts fall on ticks 0, 2 and 4: the third one ends the dialog at the fifth tick.
        QCOMPARE(run.ticks, 5);
        QCOMPARE(run.attempts, 2);
    }

    void dotsCycle()
    {
        ConnectDialog::SetTickIntervalMs(1000000);
        m_driver.script = {false, false, false, true};
        QStringList dots;
        const Run run = RunDialog(kHeadset, [&dots](ConnectDialog* dlg) {
            QPointer<ConnectDialog> guard(dlg);
            dots << dlg->DotsLabel()->text();
            // Ticks as the timer would give them, until the dialog stops it.
            for (int tick = 0; guard && guard->Timer()->isActive() && tick < 30; ++tick) {
                QVERIFY(QMetaObject::invokeMethod(guard->Timer(), "timeout"));
                dots << guard->DotsLabel()->text();
            }
        });
        ConnectDialog::SetTickIntervalMs(15);
        QCOMPARE(run.result, 1);
        QCOMPARE(run.ticks, 7);
        QCOMPARE(dots, QStringList({"...", ".", "..", "...", ".", "..", "...", "."}));
    }

    void neverConnects()
    {
        const Run run = RunDialog(kHeadset);
        QCOMPARE(run.result, 0);
        QCOMPARE(m_driver.forces.size(), 10);
        QCOMPARE(m_driver.forces.count(true), 1);
        QCOMPARE(m_driver.forces.last(), true);
        QCOMPARE(run.ticks, 19); // right after the tenth attempt
        QCOMPARE(run.attempts, 10);
    }

    void connectedOnlyLater()
    {
        // Not connected on the first two attempts: they count, the driver sees only the other eight.
        // The test gives the ticks itself, so that the connection comes between two known ones.
        ConnectDialog::SetTickIntervalMs(1000000);
        Registry::Connecter(kHeadset)->Force(kDeviceConnecting);
        const Run run = RunDialog(kHeadset, [](ConnectDialog* dlg) {
            QPointer<ConnectDialog> guard(dlg);
            for (int tick = 0; guard && guard->Timer()->isActive() && tick < 30; ++tick) {
                if (tick == 4)
                    Registry::Connecter(kHeadset)->Force(kDeviceConnected);
                QVERIFY(QMetaObject::invokeMethod(guard->Timer(), "timeout"));
            }
        });
        ConnectDialog::SetTickIntervalMs(15);
        Registry::Connecter(kHeadset)->Release();
        QCOMPARE(run.result, 0);
        QCOMPARE(run.ticks, 19);
        QCOMPARE(run.attempts, 10);
        QCOMPARE(m_driver.forces.size(), 8);
        QCOMPARE(m_driver.forces.count(true), 1);
        QCOMPARE(m_driver.forces.last(), true);
    }

    void unconnectedDeviceNeverReachesTheDriver()
    {
        QVERIFY(!Registry::Mgr()->IsDeviceConnected(kSpeaker));
        SetAudioDriverOverride("cm_xear", &m_driver);
        const Run run = RunDialog(kSpeaker);
        SetAudioDriverOverride("cm_xear", nullptr);
        QCOMPARE(run.result, 0);
        QCOMPARE(run.attempts, 10);
        QVERIFY(m_driver.forces.isEmpty());
    }

    void noDriverCountsAsFailure()
    {
        QVERIFY(m_registry.Plug({kPlainHeadset}));
        const Run run = RunDialog(kPlainHeadset);
        QCOMPARE(run.result, 0);
        QCOMPARE(run.attempts, 10);
        QVERIFY(m_registry.Unplug(kPlainHeadset));
    }

    void cancelBeforeTheFirstTick()
    {
        ConnectDialog::SetTickIntervalMs(500);
        m_driver.script = {true};
        const Run run = RunDialog(kHeadset, [](ConnectDialog* dlg) { dlg->CancelButton()->click(); });
        ConnectDialog::SetTickIntervalMs(15);
        QCOMPARE(run.result, -1);
        QCOMPARE(run.ticks, 0);
        QVERIFY(m_driver.forces.isEmpty());
    }

    void escapeRejects()
    {
        ConnectDialog::SetTickIntervalMs(500);
        m_driver.script = {true};
        const Run run = RunDialog(kHeadset, [](ConnectDialog* dlg) { QTest::keyClick(dlg, Qt::Key_Escape); });
        ConnectDialog::SetTickIntervalMs(15);
        QCOMPARE(run.result, 0);
        QVERIFY(m_driver.forces.isEmpty());
    }

    void layout()
    {
        auto* dlg = new ConnectDialog(nullptr, kHeadset);
        QCOMPARE(dlg->size(), QSize(534, 243)); // the background picture at half its pixel size
        QCOMPARE(dlg->CancelButton()->size(), QSize(257, 50));
        QCOMPARE(dlg->CancelButton()->text(), QString("Cancel"));
        const QList<QLabel*> labels = dlg->findChildren<QLabel*>();
        QStringList texts;
        for (QLabel* l : labels)
            texts << l->text();
        QVERIFY(texts.contains(Registry::Rec(kHeadset)->displayName));
        QVERIFY(texts.contains("Connecting to device"));
        dlg->close();
    }

    void cleanupTestCase()
    {
        SetAudioDriverOverride("c_media", nullptr);
        QVERIFY(m_registry.UnplugAll());
        Registry::Mgr()->Shutdown();
        SetConnecterFactoryOverride({});
    }
};

QTEST_MAIN(TestConnectDialog)
#include "tst_connect_dialog.moc"
