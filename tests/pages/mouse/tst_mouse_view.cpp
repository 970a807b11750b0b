// The mouse view against a simulated receiver mouse: sections, the loading overlay, the profile
// applied once and saved on close, battery, the connection watcher and the recording lock.
#include "JMSDK/MouseProfile.h"
#include "MousePagesFixture.h"
#include "pages/macro/PropertyMacroMgr.h"
#include "pages/mouse/JMMousePropertiesVies.h"
#include "pages/mouse/PropertyKeySet.h"
#include "pages/mouse/PropertyMouseDPISet.h"
#include "pages/mouse/PropertyMouseOtherSet.h"
#include "pages/profiles/ConfigView.h"
#include "shell/TabBarDev.h"
#include "widgets/ImageButton.h"

#include <QButtonGroup>
#include <QFile>
#include <QLabel>
#include <QPixmap>
#include <QPointer>
#include <QPushButton>
#include <QSaveFile>
#include <QScopeGuard>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTranslator>

using namespace mousepagestest;
using mousetest::StoredBlock;

namespace {
QJsonObject ReadProfile(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QJsonDocument::fromJson(f.readAll()).object();
}

bool WriteProfile(const QString& path, const QJsonObject& profile)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QSaveFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(QJsonDocument(profile).toJson()) > 0 && f.commit();
}
} // namespace

class TestMouseView : public QObject {
    Q_OBJECT

    MouseRig rig;
    QString profilePath;

    int Saves() const { return HIDUsbSim_Count(kReceiver, "save"); }

    // A stored profile whose report rate and Fury Mode differ from the mouse's block.
    void StoreProfile(uint8_t reportRate)
    {
        MouseFlashDataMap b = SampleBlock();
        b.reportRate = reportRate;
        QJsonObject profile{{"other_key", "kept"}};
        WriteMouseProfile(b, profile);
        QVERIFY(WriteProfile(profilePath, profile));
    }

private slots:
    void initTestCase()
    {
        QVERIFY(rig.Init({}, SampleBlock()));
        JMMousePropertiesVies probe(nullptr, 0);
        profilePath = probe.Profiles()->CurrentPath();
        QVERIFY(!profilePath.isEmpty());
        QFile::remove(profilePath); // the probe saved the mouse's block on the way out
    }

    void cleanupTestCase() { rig.Shutdown(); }

    void init()
    {
        JMHidMessage::Instance()->profileApplied = false;
        QFile::remove(profilePath);
        mousetest::StoreBlock(kReceiver, SampleBlock());
        rig.Mouse()->ReadFlashAndNotify(static_cast<MouseFlashId>(0));
        QTRY_COMPARE(rig.Mouse()->flashData->reportRate, uint8_t{1});
    }

    void opensWithFourSectionsAppliesTheProfileOnceAndSavesOnClose()
    {
        StoreProfile(8);
        const int saves = Saves();
        auto* view = new JMMousePropertiesVies(nullptr, 0);
        QPointer<JMMousePropertiesVies> guard(view);
        JMHidMessage* hub = JMHidMessage::Instance();
        QCOMPARE(hub->currentMouse, rig.Mouse());
        QCOMPARE(view->TabBar()->Count(), 4);
        QCOMPARE(view->Pages().size(), 4);
        QVERIFY(qobject_cast<PropertyKeySet*>(view->Pages()[0]));
        QVERIFY(qobject_cast<PropertyMouseDPISet*>(view->Pages()[1]));
        QVERIFY(qobject_cast<PropertyMacroMgr*>(view->Pages()[2]));
        QVERIFY(qobject_cast<PropertyMouseOtherSet*>(view->Pages()[3]));
        // The other sections are placed when first shown.
        QCOMPARE(view->PageStack()->count(), 1);
        QVERIFY(view->IsPageBuilt(view->Pages()[0]));
        for (int s = 1; s < 4; ++s)
            QVERIFY(!view->IsPageBuilt(view->Pages()[s]));
        auto* tabs = qobject_cast<QTabWidget*>(view->TabBar()->Widget(1));
        QVERIFY(tabs);
        QCOMPARE(tabs->objectName(), QString("tab_sub"));
        QCOMPARE(tabs->tabText(0), QString("Performance Settings"));

        // The block was there already: the profile went to the mouse once, the overlay is gone.
        QVERIFY(hub->profileApplied);
        QVERIFY(view->LoadingOverlay()->isHidden());
        QCOMPARE(Saves(), saves + 1);
        QCOMPARE(StoredBlock(kReceiver).reportRate, uint8_t{8});
        QCOMPARE(rig.Mouse()->flashData->reportRate, uint8_t{8});

        // A notice's reload refreshes the pages but applies nothing again.
        emit hub->deviceUpeateUIStatue(hub->currentFlashData);
        QCOMPARE(Saves(), saves + 1);

        // Tab change: the section's second panel shows.
        view->TabBar()->SetCurrentIndex(3);
        QCOMPARE(view->PageStack()->currentWidget(), view->Pages()[3]->InitExtraUI());
        view->TabBar()->SetCurrentIndex(1);
        QCOMPARE(view->PageStack()->currentWidget(), view->Pages()[1]->InitExtraUI());
        QCOMPARE(view->PageStack()->count(), 3);

        // Closing: the profile is written from the block, then the hub lets go of the mouse.
        rig.Mouse()->flashData->reportRate = 2;
        QTest::mouseClick(view->ReturnButton(), Qt::LeftButton);
        QTRY_VERIFY(!guard);
        QCOMPARE(hub->currentMouse, nullptr);
        QCOMPARE(hub->currentFlashData, nullptr);
        const QJsonObject saved = ReadProfile(profilePath);
        QCOMPARE(saved.value("other_key").toString(), QString("kept"));
        MouseFlashDataMap back = SampleBlock();
        ReadMouseProfile(saved, back, MouseProfileReader::View);
        QCOMPARE(back.reportRate, uint8_t{2});
    }

    void secondViewDoesNotApplyAgain()
    {
        StoreProfile(8);
        delete new JMMousePropertiesVies(nullptr, 0);
        QCOMPARE(rig.Mouse()->flashData->reportRate, uint8_t{8});
        StoreProfile(4);
        const int saves = Saves();
        auto* second = new JMMousePropertiesVies(nullptr, 0);
        QVERIFY(second->LoadingOverlay()->isHidden());
        QCOMPARE(Saves(), saves);
        QCOMPARE(rig.Mouse()->flashData->reportRate, uint8_t{8});
        delete second;
    }

    // A section built when its tab is first shown shows the block as it is then, and one painted
    // view builds the sections it left for later.
    void laterSectionsShowTheCurrentBlock()
    {
        StoreProfile(8);
        JMMousePropertiesVies view(nullptr, 0);
        auto* performance = qobject_cast<PropertyMouseDPISet*>(view.Pages()[1]);
        QVERIFY(performance && !view.IsPageBuilt(performance));
        JMHidMessage* hub = JMHidMessage::Instance();
        QVERIFY(hub->currentFlashData);
        hub->currentFlashData->reportRate = 2; // 250 Hz, read after the view opened
        emit hub->deviceUpeateUIStatue(hub->currentFlashData);
        view.TabBar()->SetCurrentIndex(1);
        QVERIFY(view.IsPageBuilt(performance));
        QCOMPARE(performance->RateGroup()->checkedId(), 2);
        view.resize(1400, 900);
        view.show();
        QTRY_VERIFY(view.IsPageBuilt(view.Pages()[3]));
        QCOMPARE(view.PageStack()->count(), 4);
    }

    // Before the first block of a mouse arrives, nothing of the empty block may be applied,
    // shown as loaded or saved into the profile.
    void nothingAppliedOrSavedBeforeTheBlockArrives()
    {
        StoreProfile(8);
        // A mouse object that has read nothing from its mouse yet.
        JMMouseDeviceMessage fresh(mousetest::kReceiverPid, mousetest::kVid, mousetest::kCid, mousetest::kMid, true);
        QVERIFY(!fresh.loaded);
        const QJsonObject stored = ReadProfile(profilePath);
        {
            JMMousePropertiesVies view(nullptr, 0);
            JMHidMessage* hub = JMHidMessage::Instance();
            hub->profileApplied = false;
            hub->SetCurrentMouse(&fresh);
            view.LoadingOverlay()->show();
            emit hub->deviceUpeateUIStatue(hub->currentFlashData);
            QVERIFY(!hub->profileApplied);
            QVERIFY(!view.LoadingOverlay()->isHidden());
            QJsonObject profile;
            QVERIFY(!view.WriteMouseDataToProfile(profile));
            QVERIFY(profile.isEmpty());
            const QByteArray before(reinterpret_cast<const char*>(fresh.flashData), sizeof(MouseFlashDataMap));
            view.GetMouseDateToFile(stored);
            QCOMPARE(QByteArray(reinterpret_cast<const char*>(fresh.flashData), sizeof(MouseFlashDataMap)), before);
        }
        // Closing saved nothing over the stored profile.
        QCOMPARE(ReadProfile(profilePath), stored);
    }

    void battery_data()
    {
        QTest::addColumn<int>("level");
        QTest::addColumn<int>("charging");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("textShown");
        QTest::addColumn<QString>("picture");
        const QString power = ":/ARVELOConnect/resource/power/";
        QTest::newRow("0") << 0 << 0 << "5%" << true << power + "20%.png";
        QTest::newRow("19") << 19 << 0 << "19%" << true << power + "20%.png";
        QTest::newRow("25") << 25 << 0 << "25%" << true << power + "40%.png";
        QTest::newRow("60") << 60 << 0 << "60%" << true << power + "60%.png";
        QTest::newRow("99") << 99 << 0 << "99%" << true << power + "80%.png";
        QTest::newRow("150") << 150 << 0 << "100%" << true << power + "100%.png";
        QTest::newRow("charging") << 40 << 1 << "40%" << false << ":/ARVELOConnect/charging";
    }
    void battery()
    {
        QFETCH(int, level);
        QFETCH(int, charging);
        QFETCH(QString, text);
        QFETCH(bool, textShown);
        QFETCH(QString, picture);
        JMMousePropertiesVies view(nullptr, 0);
        BatteryStatus s{};
        s.level = static_cast<uint8_t>(level);
        s.charging = static_cast<uint8_t>(charging);
        emit JMHidMessage::Instance()->UpdateBatteryStatue(s);
        QCOMPARE(view.BatteryText()->text(), text);
        QCOMPARE(!view.BatteryText()->isHidden(), textShown);
        QCOMPARE(view.BatteryPicture(), picture);
        QVERIFY(!QPixmap(picture).isNull());
    }

    void connectionWatcher()
    {
        auto* view = new JMMousePropertiesVies(nullptr, 0);
        QPointer<JMMousePropertiesVies> guard(view);
        // Unchanged connected reports and other devices keep the view.
        emit DeviceMgr::Instance()->deviceConnectedChanged(0, 2);
        emit DeviceMgr::Instance()->deviceConnectedChanged(1, 0);
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(guard);

        // The mouse plugged in by cable: still connected, now wired.
        HIDUsbSim_AddMouse(kWired, mousetest::kVid, mousetest::kWiredPid);
        HIDUsbSim_SetIdentity(kWired, mousetest::kCid, mousetest::kMid);
        QVERIFY(rig.Plug(rig.wiredUsb));
        QTRY_VERIFY(!rig.Connecter()->IsWireless());
        QTRY_VERIFY(!guard);
        QVERIFY(rig.Unplug(rig.wiredUsb));
        QTRY_VERIFY(rig.Connecter()->IsWireless());
        QVERIFY(rig.WaitLoaded());

        // Not connected any more.
        view = new JMMousePropertiesVies(nullptr, 0);
        guard = view;
        emit DeviceMgr::Instance()->deviceConnectedChanged(0, 0);
        QTRY_VERIFY(!guard);
    }

    void recordingLock()
    {
        JMMousePropertiesVies view(nullptr, 0);
        auto* macro = qobject_cast<PropertyMacroMgr*>(view.Pages()[2]);
        emit macro->RECMacro(true);
        for (QPushButton* b : view.TabBar()->GetButtons())
            QVERIFY(!b->isEnabled());
        QVERIFY(!view.Profiles()->isEnabled());
        QVERIFY(!view.ManualButton()->isEnabled());
        QVERIFY(!view.ReturnButton()->isEnabled());
        emit macro->RECMacro(false);
        for (QPushButton* b : view.TabBar()->GetButtons())
            QVERIFY(b->isEnabled());
        QVERIFY(view.Profiles()->isEnabled() && view.ManualButton()->isEnabled() && view.ReturnButton()->isEnabled());
    }

    void manualSize_data()
    {
        QTest::addColumn<QSize>("mainWindow");
        QTest::addColumn<QSize>("manual");
        QTest::newRow("1400 wide") << QSize(1400, 1000) << QSize(960, 700);
        QTest::newRow("1300 wide") << QSize(1300, 900) << QSize(668, 630);
        QTest::newRow("no main window") << QSize() << QSize(668, 0);
    }
    void manualSize()
    {
        QFETCH(QSize, mainWindow);
        QFETCH(QSize, manual);
        QCOMPARE(JMMousePropertiesVies::ManualSize(mainWindow), manual);
    }

    // Built in English, the tabs follow the Chinese catalogue once it is installed, and come
    // back when it goes.
    void languageChangeKeepsTheTitles()
    {
        JMMousePropertiesVies view(nullptr, 0);
        const auto tabText = [&view](int s) { return qobject_cast<QTabWidget*>(view.TabBar()->Widget(s))->tabText(0); };
        const QStringList english{tabText(0), tabText(1), tabText(2), tabText(3)};
        QCOMPARE(english[0], QString("KeySet"));
        QCOMPARE(english[2], QString("Macro Management"));
        QTranslator chinese;
        QVERIFY(chinese.load(":/Translation/zh-CN"));
        QCoreApplication::installTranslator(&chinese);
        QEvent change(QEvent::LanguageChange);
        QCoreApplication::sendEvent(&view, &change);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LanguageChange);
        QCOMPARE(tabText(0), QString::fromUtf8("按键设置"));
        QCOMPARE(tabText(2), QString::fromUtf8("宏管理"));
        for (int s = 0; s < 4; ++s)
            QCOMPARE(tabText(s), view.Pages()[s]->GetTitle());
        QCoreApplication::removeTranslator(&chinese);
        QCoreApplication::sendEvent(&view, &change);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LanguageChange);
        for (int s = 0; s < 4; ++s)
            QCOMPARE(tabText(s), english[s]);
    }

    void cardSeamOpensTheView()
    {
        QWidget* w = mousepages::CreateMouseView(0);
        QVERIFY(qobject_cast<JMMousePropertiesVies*>(w));
        QCOMPARE(w->parent(), nullptr);
        delete w;
    }

    // A closed view leaves the style sheets' small pictures (the home list's too) in Qt's pixmap
    // cache for the next view, and takes its large mouse pictures with it: they never enter it.
    void closedViewKeepsTheStylePicturesButNotTheMousePictures()
    {
        auto rec = DeviceMgr::Instance()->GetDevice(0);
        const auto restore = qScopeGuard([rec, id = rec->id] { rec->id = id; });
        rec->id = QStringLiteral("nebrill_upgrades"); // a model with its pictures compiled in
        const QPixmap style(QStringLiteral(":/ARVELOConnect/return"));
        QVERIFY(!style.isNull());
        QPixmap shown;
        {
            JMMousePropertiesVies view(nullptr, 0);
            view.resize(1400, 900);
            view.show();
            QTRY_VERIFY(view.IsPageBuilt(view.Pages()[3]));
            const QList<ImageButton*> buttons = view.findChildren<ImageButton*>();
            QVERIFY(!buttons.isEmpty());
            shown = buttons.first()->CurrentPixmap(); // the left button, not pressed
            QVERIFY(!shown.isNull());
        }
        // Loaded by name once the view is gone, each comes from the cache only if it was kept.
        QCOMPARE(QPixmap(QStringLiteral(":/ARVELOConnect/return")).cacheKey(), style.cacheKey());
        QVERIFY(QPixmap(QStringLiteral(":/ARVELOConnect/resource/nebrill_upgrades/left_normal.png")).cacheKey()
                != shown.cacheKey());
    }
};

QTEST_MAIN(TestMouseView)
#include "tst_mouse_view.moc"
