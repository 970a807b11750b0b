// The mouse view opened before the mouse's first block has been read: nothing of the empty block
// is shown as loaded, applied or saved; the block's arrival applies the profile once.
#include "JMSDK/MouseProfile.h"
#include "MousePagesFixture.h"
#include "pages/mouse/JMMousePropertiesVies.h"
#include "pages/profiles/ConfigView.h"

#include <QFile>
#include <QSaveFile>

using namespace mousepagestest;

class TestMouseViewLoading : public QObject {
    Q_OBJECT

    MouseRig rig;

private slots:
    void initTestCase() { QVERIFY(rig.Init({}, SampleBlock(), true)); }
    void cleanupTestCase()
    {
        HIDUsbSim_BlockLoads(kReceiver, 0);
        rig.Shutdown();
    }

    void profileWaitsForTheBlock()
    {
        QVERIFY(!rig.Mouse()->loaded);
        JMHidMessage* hub = JMHidMessage::Instance();
        auto view = std::make_unique<JMMousePropertiesVies>(nullptr, 0);
        const QString path = view->Profiles()->CurrentPath();
        MouseFlashDataMap wanted = SampleBlock();
        wanted.reportRate = 16;
        QJsonObject profile;
        WriteMouseProfile(wanted, profile);
        QDir().mkpath(QFileInfo(path).absolutePath());
        QSaveFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly) && f.write(QJsonDocument(profile).toJson()) > 0 && f.commit());

        // The view's own first refresh is no arrival.
        QVERIFY(!hub->profileApplied);
        QVERIFY(!view->LoadingOverlay()->isHidden());
        QCOMPARE(HIDUsbSim_Count(kReceiver, "save"), 0);

        // The block arrives: the profile goes to the mouse once, the overlay goes.
        HIDUsbSim_BlockLoads(kReceiver, 0);
        QTRY_VERIFY(rig.Mouse()->loaded);
        QVERIFY(hub->profileApplied);
        QVERIFY(view->LoadingOverlay()->isHidden());
        QCOMPARE(HIDUsbSim_Count(kReceiver, "save"), 1);
        QCOMPARE(mousetest::StoredBlock(kReceiver).reportRate, uint8_t{16});
        QCOMPARE(mousetest::StoredBlock(kReceiver).DPIConfig[1].Red, SampleBlock().DPIConfig[1].Red);

        view.reset();
        QFile saved(path);
        QVERIFY(saved.open(QIODevice::ReadOnly));
        MouseFlashDataMap back{};
        ReadMouseProfile(QJsonDocument::fromJson(saved.readAll()).object(), back, MouseProfileReader::View);
        QCOMPARE(back.reportRate, uint8_t{16});
        QCOMPARE(back.maxDPI, SampleBlock().maxDPI);
    }

    // Closing before anything arrived leaves the stored profile alone.
    void closingBeforeTheBlockSavesNothing()
    {
        JMHidMessage::Instance()->profileApplied = false;
        rig.Mouse()->loaded = false; // as a mouse object that has read nothing yet
        HIDUsbSim_BlockLoads(kReceiver, 1);
        auto view = std::make_unique<JMMousePropertiesVies>(nullptr, 0);
        const QString path = view->Profiles()->CurrentPath();
        QFile before(path);
        QVERIFY(before.open(QIODevice::ReadOnly));
        const QByteArray stored = before.readAll();
        before.close();
        QVERIFY(!JMHidMessage::Instance()->profileApplied);
        view.reset();
        QFile after(path);
        QVERIFY(after.open(QIODevice::ReadOnly));
        QCOMPARE(after.readAll(), stored);
        HIDUsbSim_BlockLoads(kReceiver, 0);
    }
};

QTEST_MAIN(TestMouseViewLoading)
#include "tst_mouse_view_loading.moc"
