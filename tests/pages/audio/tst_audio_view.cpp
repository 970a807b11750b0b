// The audio settings view: which groups, pages and hubs a descriptor gives, the battery block, the
// close rules, the manual window's size, the set-up check, and the save and disconnect on closing.
#include "AudioPagesFixture.h"

#include "app/DeviceCardLinks.h"
#include "audio/SysAudioHelper.h"
#include "common/ProcessPaths.h"
#include "pages/Property.h"
#include "pages/audio/AudioPropertiesView.h"
#include "pages/audio/PropertyMicVolume.h"
#include "pages/eq/EqUserFile.h"
#include "pages/lighting/PropertyLedCommon.h"
#include "pages/profiles/ComboBoxConfig.h"
#include "pages/profiles/ConfigView.h"
#include "profiles/ConfigMgr.h"
#include "registry/DeviceMgr.h"
#include "shell/ManualView.h"
#include "shell/TabBarDev.h"
#include "shell/Updater.h"
#include "widgets/CommonSlider.h"
#include "widgets/ImageView.h"
#include "widgets/LabeledSlider.h"
#include "widgets/ModalAnswerHook.h"
#include "widgets/OpenInBrowser.h"
#include "widgets/TipButton.h"
#include "widgets/TipCheckLabel.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPixmap>
#include <QPointer>
#include <QPushButton>
#include <QScopeGuard>
#include <QSettings>
#include <QStackedWidget>
#include <QTabBar>
#include <QTabWidget>

using namespace viewtest;

namespace {
// Per group: its icon and its pages' class names.
QStringList Layout(AudioPropertiesView* view)
{
    QStringList out;
    for (int g = 0; g < view->GroupBar()->Count(); ++g) {
        auto* tabs = qobject_cast<QTabWidget*>(view->GroupBar()->Widget(g));
        QStringList names;
        for (int t = 0; t < tabs->count(); ++t)
            names << tabs->tabBar()->tabData(t).value<Property*>()->metaObject()->className();
        out << view->GroupIcons().value(g).section('/', -1) + ":" + names.join(',');
    }
    return out;
}

void RunDeferredDeletes() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

// The device's current profile in the profile store, as the profile bar picks it.
bool CurrentProfile(int deviceIndex, ConfigFileInfo& out)
{
    QList<ConfigFileInfo> files;
    ConfigMgr::Instance()->GetConfigFiles(deviceIndex, files);
    if (files.isEmpty())
        return false;
    const int stored = g_settings ? g_settings->value(ComboBoxConfig::CurrentKey(deviceIndex), 0).toInt() : 0;
    out = files.first();
    for (const ConfigFileInfo& f : files)
        if (f.id == stored)
            out = f;
    return true;
}

void SetStoredProfile(int deviceIndex, const QJsonObject& profile)
{
    ConfigFileInfo info;
    QVERIFY(CurrentProfile(deviceIndex, info));
    QVERIFY(ConfigMgr::Instance()->SaveConfigFile(info, profile));
}

QJsonObject StoredProfile(int deviceIndex)
{
    ConfigFileInfo info;
    QJsonObject out;
    if (CurrentProfile(deviceIndex, info))
        ConfigMgr::Instance()->LoadConfigFile(info, out);
    return out;
}

const QString kPower = ":/ARVELOConnect/resource/power/%1%.png";
} // namespace

class TestAudioView : public QObject {
    Q_OBJECT
    World world;
    ScriptedModalAnswers anyBox; // every box a test does not script is answered as closed

private slots:
    void initTestCase() { QVERIFY(world.Init()); }

    void cleanup()
    {
        RunDeferredDeletes();
        cmfix::Unbind(AudioDriver_CMedia::Instance());
        for (int i = 0; i < kCount; ++i) {
            World::Connecter(i)->queryFailed = false;
            World::Plug(i, false);
        }
    }

    void groupsAndPages_data()
    {
        QTest::addColumn<int>("device");
        QTest::addColumn<bool>("wireless");
        QTest::addColumn<bool>("queryFailed");
        QTest::addColumn<QStringList>("layout");
        const QString obelyxAudio = "tab_audio_eq:PropertyVolumeObelyx,PropertyEQVolumeObelyx";
        QTest::newRow("c-media without capabilities")
            << int(kCmPlain) << false << false << QStringList{"tab_audio_eq:PropertyVolume,PropertyEQ"};
        QTest::newRow("c-media with surround and microphone")
            << int(kCmFull) << false << false
            << QStringList{"tab_audio_eq:PropertyVolume,PropertyEQ,PropertySample",
                           "tab_audio_sur:PropertyXearSurroundHeadphone,PropertyEM", "tab_audio_mic:PropertyMicVolume"};
        QTest::newRow("obelyx: no microphone group")
            << int(kObelyx) << false << false << QStringList{obelyxAudio, "tab_other:PropertyDeviceInfo"};
        QTest::newRow("ravosk queried") << int(kRavosk) << false << false
                                        << QStringList{obelyxAudio, "tab_led:PropertyLedCommon",
                                                       "tab_other:PropertyDeviceInfo"};
        QTest::newRow("ravosk query failed: no light, no other")
            << int(kRavosk) << false << true << QStringList{obelyxAudio};
        QTest::newRow("dock light by cable")
            << int(kDockLit) << false << false << QStringList{obelyxAudio, "tab_led:PropertyLedCommon"};
        QTest::newRow("dock light through the receiver")
            << int(kDockLit) << true << false
            << QStringList{obelyxAudio, "tab_led:PropertyLedCommon,PropertyDockLedCommon"};
        QTest::newRow("true wireless") << int(kBuds) << false << false
                                       << QStringList{obelyxAudio,
                                                      "tab_other:PropertyDeviceInfo,PropertySoundEffectControl"};
    }

    void groupsAndPages()
    {
        QFETCH(int, device);
        QFETCH(bool, wireless);
        QFETCH(bool, queryFailed);
        QFETCH(QStringList, layout);
        World::Plug(device, wireless);
        World::Connecter(device)->queryFailed = queryFailed;
        AudioPropertiesView view(nullptr, device);
        QCOMPARE(Layout(&view), layout);
        QVERIFY(view.GroupBar()->GetButtons().first()->isChecked());
        // The secondary area starts with the first page's widget.
        QCOMPARE(view.ExtraStack()->currentWidget(), view.Pages().first()->InitExtraUI());
        if (device == kRavosk) {
            QCOMPARE(view.BatteryIcon()->isVisibleTo(&view), !queryFailed);
            QCOMPARE(view.BatteryLabel()->isVisibleTo(&view), !queryFailed);
        }
    }

    void deviceCardLinkOpensTheView()
    {
        DeviceCardLinks::Instance()->createAudioView = &AudioPropertiesView::Open;
        std::unique_ptr<QWidget> view(DeviceCardLinks::Instance()->createAudioView(kCmPlain));
        DeviceCardLinks::Instance()->createAudioView = nullptr;
        QVERIFY(qobject_cast<AudioPropertiesView*>(view.get()));
        QVERIFY(!view->parent());
    }

    void pagesGetTheirHubs()
    {
        QVERIFY(world.ConnectChip(kCmFull));
        ParamSynCenter* driverHub = AudioDriver_CMedia::Instance()->GetParamSynCenter(kCmFull);
        QVERIFY(driverHub);
        {
            AudioPropertiesView view(nullptr, kCmFull);
            for (Property* page : view.Pages())
                QCOMPARE(page->ParamCenter(), driverHub);
        }
        AudioPropertiesView obelyx(nullptr, kObelyx);
        for (Property* page : obelyx.Pages())
            QCOMPARE(page->ParamCenter(), World::Connecter(kObelyx)->GetParamSynCenter());
    }

    void tabsDriveTheSecondaryArea()
    {
        AudioPropertiesView view(nullptr, kCmFull);
        auto* audio = qobject_cast<QTabWidget*>(view.GroupBar()->Widget(0));
        audio->setCurrentIndex(1);
        QCOMPARE(view.ExtraStack()->currentWidget(), view.Pages()[1]->InitExtraUI());
        view.GroupBar()->GetButtons()[2]->click();
        QCOMPARE(view.ExtraStack()->currentWidget(), view.Pages().last()->InitExtraUI());
        view.GroupBar()->GetButtons()[0]->click();
        QCOMPARE(view.ExtraStack()->currentWidget(), view.Pages()[1]->InitExtraUI());
    }

    // The shown page is built with the view; the others once it has been painted.
    void laterPagesFollowTheFirstPaint()
    {
        AudioPropertiesView view(nullptr, kCmFull);
        const QList<Property*> pages = view.Pages();
        QCOMPARE(pages.size(), 6);
        QVERIFY(view.IsPageBuilt(pages.first()));
        for (int i = 1; i < pages.size(); ++i)
            QVERIFY2(!view.IsPageBuilt(pages[i]), pages[i]->metaObject()->className());
        view.resize(1400, 900);
        view.show();
        for (Property* page : pages)
            QTRY_VERIFY2(view.IsPageBuilt(page), page->metaObject()->className());
    }

    // A page built after the device changed a value shows the value it has now.
    void aPageBuiltLateShowsTheCurrentValues()
    {
        QVERIFY(world.ConnectChip(kCmFull));
        ParamSynCenter* hub = AudioDriver_CMedia::Instance()->GetParamSynCenter(kCmFull);
        QVERIFY(hub && hub->Param(112));
        AudioPropertiesView view(nullptr, kCmFull);
        PropertyMicVolume* mic = nullptr;
        for (Property* page : view.Pages())
            mic = mic ? mic : qobject_cast<PropertyMicVolume*>(page);
        QVERIFY(mic);
        QVERIFY(!view.IsPageBuilt(mic));
        hub->Param(112)->SetValue(kEndpointDevice, 37);
        view.GroupBar()->GetButtons()[2]->click();
        QVERIFY(view.IsPageBuilt(mic));
        QCOMPARE(view.ExtraStack()->currentWidget(), mic->InitExtraUI());
        QCOMPARE(mic->volumeSlider->GetSlider()->value(), 37);
    }

    // A page never built changed nothing: its share of the stored profile stays as it was.
    void aPageNeverBuiltKeepsItsStoredShare()
    {
        QVERIFY(world.ConnectChip(kCmFull));
        SetStoredProfile(kCmFull, QJsonObject{{"EQ_select_type", 2}, {"EQ_select_index", 3}});
        {
            AudioPropertiesView view(nullptr, kCmFull);
            QVERIFY(!view.IsPageBuilt(view.Pages()[1]));
        }
        const QJsonObject stored = StoredProfile(kCmFull);
        QCOMPARE(stored.value("EQ_select_type").toInt(), 2);
        QCOMPARE(stored.value("EQ_select_index").toInt(), 3);
        QVERIFY(!stored.contains("EQ_open"));
    }

    // A profile action before the later pages were built ends as it ends with every page built:
    // the same stored profile and the same user equalisers for the profile in use after it.
    void profileActionsMeetPagesNotBuiltYet_data()
    {
        QTest::addColumn<QString>("action");
        QTest::newRow("duplicate") << "duplicate";
        QTest::newRow("restore defaults") << "restore";
        QTest::newRow("apply another") << "apply";
    }
    void profileActionsMeetPagesNotBuiltYet()
    {
        QFETCH(QString, action);
        ConfigFileInfo original;
        QVERIFY(CurrentProfile(kCmFull, original));
        const QString deviceId = DeviceMgr::Instance()->GetDeviceId(kCmFull);
        auto userFile = [&](const QString& profileKey) {
            return EqUserFileScope{EqPageKind::Graphic, deviceId, profileKey, false, false, false, 10};
        };
        struct Outcome {
            QJsonObject stored;
            QStringList userEqs;
        };
        auto run = [&](bool buildFirst) {
            Outcome out;
            // Closing the view lets the driver go: each run binds it anew.
            if (!world.ConnectChip(kCmFull))
                QTest::qFail("the driver did not bind", __FILE__, __LINE__);
            g_settings->setValue(ComboBoxConfig::CurrentKey(kCmFull), original.id);
            for (const QString& key : g_settings->allKeys())
                if (key.startsWith("eq_"))
                    g_settings->remove(key);
            SetStoredProfile(kCmFull, QJsonObject{{"EQ_select_type", 3}, {"EQ_select_index", 0}, {"EQ_open", true}});
            EqEntry mine;
            mine.name = "Mine";
            mine.gainSets = {QList<float>(10, 2.0f)};
            WriteEqUserFile(userFile(original.filename), {mine});
            QList<ConfigFileInfo> before;
            ConfigMgr::Instance()->GetConfigFiles(kCmFull, before);
            {
                AudioPropertiesView view(nullptr, kCmFull);
                if (buildFirst)
                    view.BuildAllPages();
                else if (view.IsPageBuilt(view.Pages()[1]))
                    QTest::qFail("the equaliser page was built with the view", __FILE__, __LINE__);
                auto* bar = view.findChild<ConfigView*>();
                if (action == "duplicate")
                    bar->Selector()->DuplicateConfig("Copy");
                else if (action == "restore")
                    bar->RestoreDefault();
                else
                    bar->Selector()->AddConfig("Other");
            }
            RunDeferredDeletes();
            out.stored = StoredProfile(kCmFull);
            ConfigFileInfo now;
            CurrentProfile(kCmFull, now);
            EqUserFileContent content;
            ReadEqUserFile(userFile(now.filename), content);
            for (const EqEntry& e : content.entries)
                out.userEqs << e.name;
            // Back to the one profile the next run starts from.
            QList<ConfigFileInfo> after;
            ConfigMgr::Instance()->GetConfigFiles(kCmFull, after);
            for (const ConfigFileInfo& f : after) {
                bool old = false;
                for (const ConfigFileInfo& b : before)
                    old = old || b.id == f.id;
                if (!old)
                    ConfigMgr::Instance()->DeleteConfigFile(f);
            }
            return out;
        };
        // The device's defaults, as its resource package brings them.
        const QString defaultsPath = DeviceMgr::PackageFolder(deviceId) + "defaultconfiguration.json";
        QVERIFY(QDir().mkpath(QFileInfo(defaultsPath).path()));
        QFile defaults(defaultsPath);
        QVERIFY(defaults.open(QIODevice::WriteOnly | QIODevice::Truncate));
        defaults.write(R"({"EQ_select_type": 0, "EQ_select_index": 1, "EQ_open": false})");
        defaults.close();
        const Outcome built = run(true);
        const Outcome lazy = run(false);
        g_settings->setValue(ComboBoxConfig::CurrentKey(kCmFull), original.id);
        QStringList keys = built.stored.keys() + lazy.stored.keys();
        keys.removeDuplicates();
        for (const QString& key : keys)
            QVERIFY2(lazy.stored.value(key) == built.stored.value(key), qPrintable(key));
        QCOMPARE(lazy.userEqs, built.userEqs);
        QVERIFY(lazy.stored.contains("EQ_open")); // the equaliser page took its share
        if (action == "duplicate")
            QCOMPARE(lazy.userEqs, QStringList{"Mine"});
        if (action == "restore")
            QCOMPARE(lazy.stored.value("EQ_open").toBool(), false);
        QFile::remove(defaultsPath);
    }

    // The headset leaving the equaliser's scene mode before that page exists is not undone by
    // building it and loading the profile into it late.
    void aSceneModeReportedBeforeTheEqualiserPageStays()
    {
        SetStoredProfile(kObelyx, QJsonObject{{"EQ_open", true}});
        ViewConnecter* connecter = World::Connecter(kObelyx);
        connecter->sceneMode = 0;
        AudioPropertiesView view(nullptr, kObelyx);
        Property* eq = view.Pages()[1];
        QVERIFY(!view.IsPageBuilt(eq));
        connecter->sceneSets.clear();
        connecter->sceneMode = 2;
        emit connecter->sceneModeChanged(2);
        QCoreApplication::processEvents();
        view.BuildAllPages();
        QVERIFY(view.IsPageBuilt(eq));
        QCOMPARE(connecter->sceneSets, QList<int>{});
        auto* eqSwitch = eq->InitUI()->findChild<TipCheckLabel*>();
        QVERIFY(eqSwitch);
        QVERIFY(!eqSwitch->GetCheckBox()->isChecked());
        // From then on the page writes again: turning its switch on sets the equaliser's mode.
        eqSwitch->GetCheckBox()->click();
        QCOMPARE(connecter->sceneSets.value(0, -1), 0);
    }

    void languageChangeRetitlesEveryTab()
    {
        AudioPropertiesView view(nullptr, kCmFull);
        for (int g = 0; g < view.GroupBar()->Count(); ++g) {
            auto* tabs = qobject_cast<QTabWidget*>(view.GroupBar()->Widget(g));
            for (int t = 0; t < tabs->count(); ++t)
                tabs->setTabText(t, "stale");
        }
        QEvent change(QEvent::LanguageChange);
        QCoreApplication::sendEvent(&view, &change);
        auto* surround = qobject_cast<QTabWidget*>(view.GroupBar()->Widget(1));
        QCOMPARE(surround->tabText(0), QString("Surround"));
        QCOMPARE(surround->tabText(1), QString("Environmental sound effects"));
        QCOMPARE(qobject_cast<QTabWidget*>(view.GroupBar()->Widget(0))->tabText(2), QString("Sample Rate"));
    }

    void battery_data()
    {
        QTest::addColumn<int>("level");
        QTest::addColumn<int>("charging");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("image");
        QTest::newRow("no level") << -1 << 0 << "5%" << kPower.arg(20);
        QTest::newRow("zero") << 0 << 0 << "5%" << kPower.arg(20);
        QTest::newRow("above full") << 150 << 0 << "100%" << kPower.arg(100);
        QTest::newRow("charging") << 85 << 1 << "85%"
                                  << ":/ARVELOConnect/charging";
        QTest::newRow("85") << 85 << 0 << "85%" << kPower.arg(80);
        QTest::newRow("60") << 60 << 0 << "60%" << kPower.arg(60);
        QTest::newRow("19") << 19 << 0 << "19%" << kPower.arg(20);
        QTest::newRow("20") << 20 << 0 << "20%" << kPower.arg(40);
    }

    void battery()
    {
        QFETCH(int, level);
        QFETCH(int, charging);
        QFETCH(QString, text);
        QFETCH(QString, image);
        World::Connecter(kCmFull)->battery = 50;
        World::Connecter(kCmFull)->charging = 0;
        AudioPropertiesView view(nullptr, kCmFull);
        World::Connecter(kCmFull)->battery = level;
        World::Connecter(kCmFull)->charging = charging;
        emit World::Connecter(kCmFull)->batteryUpdate();
        QCOMPARE(view.BatteryLabel()->text(), text);
        QCOMPARE(view.BatteryImage(), image);
    }

    void earbudsHideAMissingSide()
    {
        World::Connecter(kBuds)->earbud1 = 70;
        World::Connecter(kBuds)->earbud2 = -1;
        AudioPropertiesView view(nullptr, kBuds);
        QCOMPARE(view.BatteryLabel()->text(), QString("70%"));
        QCOMPARE(view.BatteryImage(), kPower.arg(60));
        QVERIFY(view.LeftTag()->isVisibleTo(&view));
        QVERIFY(!view.RightTag()->isVisibleTo(&view));
        QVERIFY(!view.RightBatteryIcon()->isVisibleTo(&view));
        QVERIFY(!view.RightBatteryLabel()->isVisibleTo(&view));
        World::Connecter(kBuds)->earbud2 = 0;
        emit World::Connecter(kBuds)->batteryUpdate();
        QVERIFY(view.RightTag()->isVisibleTo(&view));
        QCOMPARE(view.RightBatteryLabel()->text(), QString("5%"));
    }

    void closesOnItsOwnState_data()
    {
        QTest::addColumn<int>("device");
        QTest::addColumn<int>("state");
        QTest::addColumn<bool>("closes");
        QTest::newRow("own connecting") << int(kCmFull) << int(kDeviceConnecting) << true;
        QTest::newRow("own failed") << int(kCmFull) << int(kDeviceConnectFailed) << true;
        QTest::newRow("own gone") << int(kCmFull) << int(kDeviceNotConnected) << true;
        QTest::newRow("own connected") << int(kCmFull) << int(kDeviceConnected) << false;
        QTest::newRow("other device connecting") << int(kObelyx) << int(kDeviceConnecting) << false;
        QTest::newRow("other device gone") << int(kObelyx) << int(kDeviceNotConnected) << false;
    }

    void closesOnItsOwnState()
    {
        QFETCH(int, device);
        QFETCH(int, state);
        QFETCH(bool, closes);
        QPointer<AudioPropertiesView> view = new AudioPropertiesView(nullptr, kCmFull);
        emit World::Mgr()->deviceConnectedChanged(device, state);
        RunDeferredDeletes();
        QCOMPARE(view.isNull(), closes);
        delete view;
    }

    void closesWhenTheLinkFlips()
    {
        QPointer<AudioPropertiesView> view = new AudioPropertiesView(nullptr, kDockLit);
        emit World::Mgr()->deviceConnectedChanged(kObelyx, kDeviceConnected);
        RunDeferredDeletes();
        QVERIFY(view);
        World::Plug(kDockLit, true);
        emit World::Mgr()->deviceConnectedChanged(kObelyx, kDeviceConnected);
        RunDeferredDeletes();
        QVERIFY(view.isNull());
    }

    void backButtonCloses()
    {
        QPointer<AudioPropertiesView> view = new AudioPropertiesView(nullptr, kObelyx);
        view->BackButton()->click();
        RunDeferredDeletes();
        QVERIFY(view.isNull());
    }

    void lightPageJumpCloses()
    {
        QList<int> tabs;
        AudioPropertiesView::switchMainTab = [&tabs](int tab) { tabs << tab; };
        QPointer<AudioPropertiesView> view = new AudioPropertiesView(nullptr, kDockLit);
        PropertyLedCommon* led = nullptr;
        for (Property* page : view->Pages()) {
            if (auto* l = qobject_cast<PropertyLedCommon*>(page))
                led = l;
        }
        QVERIFY(led);
        emit led->jumpToLedSynView();
        AudioPropertiesView::switchMainTab = nullptr;
        QCOMPARE(tabs, QList<int>{2});
        RunDeferredDeletes();
        QVERIFY(view.isNull());
    }

    void manualWindowSize_data()
    {
        QTest::addColumn<QSize>("window");
        QTest::addColumn<QSize>("manual");
        QTest::newRow("wide") << QSize(1400, 800) << QSize(960, 560);
        QTest::newRow("narrow") << QSize(1300, 800) << QSize(668, 560);
    }

    void manualWindowSize()
    {
        QFETCH(QSize, window);
        QFETCH(QSize, manual);
        QWidget mainWindow;
        mainWindow.resize(window);
        AudioPropertiesView::mainWindow = [&mainWindow] { return &mainWindow; };
        AudioPropertiesView view(nullptr, kObelyx);
        view.ManualButton()->click();
        AudioPropertiesView::mainWindow = nullptr;
        ManualView* opened = nullptr;
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (auto* m = qobject_cast<ManualView*>(w); m && m->isVisible())
                opened = m;
        }
        QVERIFY(opened);
        QCOMPARE(opened->size(), manual);
        opened->close();
    }

    void closingSavesAndDisconnects()
    {
        QVERIFY(world.ConnectChip(kCmFull));
        ParamSynCenter* hub = AudioDriver_CMedia::Instance()->GetParamSynCenter(kCmFull);
        QVERIFY(hub);
        SetStoredProfile(kCmFull, QJsonObject{{"Volume_chat_render", 64}});
        auto* view = new AudioPropertiesView(nullptr, kCmFull);
        // Opening applied the stored profile to the device.
        QCOMPARE(hub->GetValue(5, kEndpointDevice), QVariant(64));
        hub->Param(5)->SetValue(kEndpointDevice, 41);
        delete view;
        QCOMPARE(StoredProfile(kCmFull).value("Volume_chat_render").toInt(), 41);
        QVERIFY(hub->Param(5)->Value().isNull());
        QVERIFY(!AudioDriver_CMedia::Instance()->GetParamSynCenter(kCmFull));
    }

    // The style sheets' small pictures, which the home list shows as well, stay in Qt's pixmap
    // cache when a view closes: the next view does not decode them again.
    void closingKeepsTheStylePicturesCached()
    {
        const QPixmap style(QStringLiteral(":/ARVELOConnect/return"));
        QVERIFY(!style.isNull());
        {
            AudioPropertiesView view(nullptr, kCmFull);
            view.resize(1400, 900);
            view.show();
            QTRY_VERIFY(view.IsPageBuilt(view.Pages().last()));
        }
        // Loaded by name, it comes from the cache only if it was kept.
        QCOMPARE(QPixmap(QStringLiteral(":/ARVELOConnect/return")).cacheKey(), style.cacheKey());
    }

    void setupCheckAsks()
    {
        // Enhancements off: the question; OK switches them on; the missing capture endpoint of a
        // headset with a microphone then brings the second box.
        QVERIFY(world.ConnectChip(kCmWire));
        ScriptedModalAnswers answers;
        answers.Answer(2).Answer(2);
        AudioPropertiesView view(nullptr, kCmWire);
        QTRY_COMPARE(answers.Asked().size(), 2);
        QCOMPARE(answers.Asked()[0].title, QString("System Audio Enhancements are not enabled"));
        QCOMPARE(answers.Asked()[1].title, QString("No audio device detected"));
        QCOMPARE(answers.Asked()[1].cancelText, QString());
        QVERIFY(!AudioDriver_CMedia::Instance()->GetSysAudioHelper(kCmWire)->IsAudioEnhancementsDisabled());
    }

    // Enhancements that cannot be switched on offer help; where no browser starts, a message gives
    // the help page's address.
    void enhancementHelp_data()
    {
        QTest::addColumn<bool>("browser");
        QTest::newRow("browser starts") << true;
        QTest::newRow("no browser") << false;
    }
    void enhancementHelp()
    {
        QFETCH(bool, browser);
        World::Backend().RemoveEndpoint("render-" + QString::number(kCmWire));
        auto render = SystemEndpoint(platform::AudioFlow::Render, "render-" + QString::number(kCmWire), kCmWire);
        render.sysFxDisabled = 1;
        World::Backend().AddEndpoint(render);
        World::Backend().Fail(platform::InMemoryAudioBackend::Step::SetPolicyProperty);
        QList<QUrl> opened;
        SetBrowserOpenerForTests([&](const QUrl& url) {
            opened << url;
            return browser;
        });
        const auto restore = qScopeGuard([] {
            SetBrowserOpenerForTests({});
            World::Backend().ClearFailures();
        });
        QVERIFY(world.ConnectChip(kCmWire));
        ScriptedModalAnswers answers;
        answers.Answer(2).Answer(1);
        if (!browser)
            answers.Answer(2);
        answers.Answer(2); // the missing microphone
        AudioPropertiesView view(nullptr, kCmWire);
        QTRY_COMPARE(answers.Pending(), 0);
        QCOMPARE(answers.Asked()[1].title, QString("Failed to enable audio enhancements"));
        const QString address = Updater::Instance()->GetServerUrl() + "arvelo/audioenhancehelp";
        QCOMPARE(opened, QList<QUrl>{QUrl(address)});
        if (!browser) {
            QCOMPARE(answers.Asked()[2].title, QString("Cannot open a web browser"));
            QVERIFY2(answers.Asked()[2].text.endsWith("\n" + address), qPrintable(answers.Asked()[2].text));
        }
        QCOMPARE(answers.Asked().last().title, QString("No audio device detected"));
        QCOMPARE(answers.Unexpected(), 0);
    }

    void closedWhileItsBoxIsOpen()
    {
        // The device goes away while the question is open: nothing after the box touches the view.
        World::Backend().RemoveEndpoint("render-" + QString::number(kCmWire));
        auto render = SystemEndpoint(platform::AudioFlow::Render, "render-" + QString::number(kCmWire), kCmWire);
        render.sysFxDisabled = 1;
        World::Backend().AddEndpoint(render);
        QVERIFY(world.ConnectChip(kCmWire));
        QPointer<AudioPropertiesView> view = new AudioPropertiesView(nullptr, kCmWire);
        int asked = 0;
        ModalAnswerHook previous = SetModalAnswerHook([&](const ModalQuestion&) {
            ++asked;
            emit World::Mgr()->deviceConnectedChanged(kCmWire, kDeviceNotConnected);
            RunDeferredDeletes();
            return std::optional<ModalAnswer>(ModalAnswer{2, {}});
        });
        QTRY_VERIFY(view.isNull());
        SetModalAnswerHook(previous);
        QCOMPARE(asked, 1);
    }
};

QTEST_MAIN(TestAudioView)
#include "tst_audio_view.moc"
