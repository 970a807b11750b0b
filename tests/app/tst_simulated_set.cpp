// The simulated set (ARVELO_SIMULATE=1) as a new user meets it: every settings view, opened from
// its card with the resource packages the maker-server stand-in serves, reads fully in English
// and in Chinese, and its equaliser pages offer the maker's presets.
#include "CMediaSDK/ConfLib.h"
#include "CmXearSDK/XearSDK.h"
#include "JMSDK/MouseLibrary.h"
#include "MakerServer.h"
#include "SimResources.h"
#include "SimulatedSet.h"
#include "app/ARVELOConnect.h"
#include "app/DevListView.h"
#include "app/DeviceItemView.h"
#include "app/SettingView.h"
#include "app/UpdateCheckSchedule.h"
#include "app/simulate/SimulatedDevices.h"
#include "audio/AudioDriver_ThxMgr.h"
#include "common/ProcessPaths.h"
#include "pages/eq/ParametricEqPage.h"
#include "pages/eq/PropertyEQ.h"
#include "pages/eq/PropertyThxEQ.h"
#include "pages/mouse/JMMousePropertiesVies.h"
#include "registry/DeviceMgr.h"
#include "shell/TabBarDev.h"
#include "shell/Updater.h"
#include "support/MissingTextRecorder.h"
#include "support/NetworkThreads.h"
#include "support/TestEnv.h"
#include "widgets/EQSlider.h"
#include "widgets/ModalAnswerHook.h"
#include "widgets/TipCheckLabel.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QFile>
#include <QPushButton>
#include <QSettings>
#include <QStackedLayout>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <optional>

class TestSimulatedSet : public QObject {
    Q_OBJECT
    simset::ServedSet served;
    QTemporaryDir programMirror;
    ARVELOConnect* window = nullptr;

    // The cards that open a settings view (a keyboard's opens none).
    QList<DeviceItemView*> Cards() const
    {
        QList<DeviceItemView*> cards;
        for (DeviceItemView* card : window->DeviceList()->findChildren<DeviceItemView*>())
            if (DeviceMgr::Instance()->GetDevice(card->GetDeviceIndex())->category != kCategoryKeyboard)
                cards << card;
        return cards;
    }

    // Clicks the card as a user does; the view it opens, or null.
    QWidget* Open(DeviceItemView* card)
    {
        QWidget* before = window->PageStack()->currentWidget();
        QTest::mouseClick(card, Qt::LeftButton, {}, QPoint(20, card->height() / 2));
        if (!QTest::qWaitFor([&] { return window->PageStack()->currentWidget() != before; }, 10000))
            return nullptr;
        return window->PageStack()->currentWidget();
    }

    // Shows every page of a view, once its device's values are in: each group of its group bar,
    // each tab of each group.
    static void ShowEveryPage(QWidget* view)
    {
        if (auto* mouse = qobject_cast<JMMousePropertiesVies*>(view))
            if (!QTest::qWaitFor([mouse] { return !mouse->LoadingOverlay()->isVisible(); }, 10000))
                qWarning("the mouse view still waits for its values");
        for (TabBarDev* bar : view->findChildren<TabBarDev*>())
            for (int g = 0; g < bar->Count(); ++g) {
                bar->SetCurrentIndex(g);
                QCoreApplication::processEvents();
            }
        for (QTabWidget* tabs : view->findChildren<QTabWidget*>())
            for (int t = 0; t < tabs->count(); ++t) {
                tabs->setCurrentIndex(t);
                QCoreApplication::processEvents();
            }
    }

    static void Close(QWidget* view)
    {
        delete view;
        QCoreApplication::processEvents();
    }

private slots:
    void initTestCase()
    {
        testenv::InitPathsInSandbox();
        const QString programDir = testenv::ProgramDir();
        QString error;
        QVERIFY2(simset::Serve(served, programDir, &error), qPrintable(error));
        QVERIFY(simset::MirrorWithoutMinimumVersions(programMirror, programDir));
        DeviceMgr::SetProgramFolder(programMirror.path());
        UpdateCheckSchedule::SetCheckIntervalsMs(3600000, 3600000);
        PropertyEQ::SetSwitchLockMsForTests(20);
        ParametricEqPage::SetTimingForTests(20, 1, 5000);
        // The start-up checks may ask about resource packages: every box is answered.
        SetModalAnswerHook([](const ModalQuestion&) { return std::optional<ModalAnswer>(ModalAnswer{2, {}}); });
        QVERIFY(InstallSimulatedDevices());
        LoadLanguage(1, 1);

        window = new ARVELOConnect(nullptr, false);
        g_mainWindow = window;
        // The simulated devices confirm their connection, then their packages arrive.
        QTRY_VERIFY_WITH_TIMEOUT(simset::AllConnectedWithPackages(), 60000);
        QVERIFY(Cards().size() >= 6);
    }

    void cleanupTestCase()
    {
        g_mainWindow = nullptr;
        delete window;
        // As the program ends: the THX sessions go before the devices and the THX service
        // stand-in, and with them every thread of the service's client.
        AudioDriver_ThxMgr::Release();
        DeviceMgr::Instance()->Shutdown();
        served.server.reset();
        QVERIFY(testenv::WaitForGrpcThreadsToEnd());
        QVERIFY(testenv::WaitForPoolThreadsToEnd());
    }

    // A user who has flattened every band and chosen no preset switches the equaliser on, and
    // hears the first Game preset of the package. First, while the simulated equalisers are as
    // they start: an opened page applies its profile and may leave the switch on.
    void switchingOnPicksTheFirstGamePreset()
    {
        int checked = 0;
        for (DeviceItemView* card : Cards()) {
            const QString id = DeviceMgr::Instance()->GetDevice(card->GetDeviceIndex())->id;
            QWidget* view = Open(card);
            QVERIFY2(view, qPrintable(id));
            ShowEveryPage(view); // a page is built when it is first shown
            for (PropertyEQ* eq : view->findChildren<PropertyEQ*>()) {
                if (eq->IsCapture())
                    continue;
                QCheckBox* box = eq->EqSwitch()->GetCheckBox();
                if (box->isChecked()) {
                    box->click();
                    QTRY_VERIFY(box->isEnabled());
                }
                for (EQSlider* slider : eq->BandSliders())
                    slider->setValue(0);
                QTRY_VERIFY2(eq->IsHubEqFlat(), qPrintable(id));
                QButtonGroup* game = eq->ListGroup(0);
                game->setExclusive(false);
                for (QAbstractButton* b : game->buttons())
                    b->setChecked(false);
                game->setExclusive(true);
                QCOMPARE(eq->SelectType(), 0);

                QTRY_VERIFY(box->isEnabled());
                if (box->isChecked())
                    continue; // the simulated driver put the switch back on
                box->click();
                QVERIFY2(box->isChecked(), qPrintable(id));
                QCOMPARE(game->checkedButton(), game->buttons().first());
                QCOMPARE(eq->SelectIndex(), 0);
                QCOMPARE(eq->CurrentGains(), eq->Entries()[0][0].gainSets[0]);
                QTRY_VERIFY2(!eq->IsHubEqFlat(), qPrintable(id)); // the preset reached the driver
                ++checked;
            }
            Close(view);
        }
        if (checked == 0)
            QSKIP("no equaliser of the simulated set could be switched off first");
    }

    // Each page reads the preset file of the device's package, in its own form: the graphic page
    // its scale of whole dB (the chips' own), the parametric page its band layout with the
    // package's Q values.
    void equaliserPagesListPresets()
    {
        int graphicPages = 0, parametricPages = 0;
        for (DeviceItemView* card : Cards()) {
            const QString id = DeviceMgr::Instance()->GetDevice(card->GetDeviceIndex())->id;
            QWidget* view = Open(card);
            QVERIFY2(view, qPrintable(id));
            ShowEveryPage(view);
            for (PropertyEQ* eq : view->findChildren<PropertyEQ*>()) {
                if (eq->IsCapture())
                    continue; // the microphone page offers the user's equalisers only
                ++graphicPages;
                for (int type = 0; type < 3; ++type) {
                    QVERIFY2(eq->Entries()[type].size() >= 3, qPrintable(id));
                    QCOMPARE(eq->ListGroup(type)->buttons().size(), eq->Entries()[type].size());
                }
                QCOMPARE(eq->BandSliders().first()->maximum(), 12); // 1 dB steps up to 12 dB
            }
            for (ParametricEqPage* eq : view->findChildren<ParametricEqPage*>()) {
                ++parametricPages;
                for (int type = 0; type < 3; ++type)
                    QVERIFY2(eq->Entries(type).size() >= 3, qPrintable(id));
                const EqConfig& first = eq->Entries(0)[0].configs[0];
                QVERIFY2(first.qs != EqConfig(qobject_cast<PropertyThxEQ*>(eq) != nullptr).qs, qPrintable(id));
            }
            Close(view);
        }
        QVERIFY(graphicPages >= 3);
        QVERIFY(parametricPages >= 1);
    }

    void everyViewReadsInBothLanguages_data()
    {
        QTest::addColumn<int>("language");
        QTest::addColumn<QString>("catalogue");
        QTest::newRow("English") << 1 << ":/Translation/en-US";
        QTest::newRow("Chinese") << 0 << ":/Translation/zh-CN";
    }
    void everyViewReadsInBothLanguages()
    {
        QFETCH(int, language);
        QFETCH(QString, catalogue);
        MissingTextRecorder recorder;
        QVERIFY(recorder.catalogue.load(catalogue));
        QCoreApplication::installTranslator(&recorder);
        LoadLanguage(language, language);
        QCoreApplication::processEvents();
        QStringList opened;
        for (DeviceItemView* card : Cards()) {
            QWidget* view = Open(card);
            if (!view)
                continue;
            opened << DeviceMgr::Instance()->GetDevice(card->GetDeviceIndex())->id;
            ShowEveryPage(view);
            Close(view);
        }
        emit window->DeviceList()->showSettings();
        QCoreApplication::processEvents();
        emit window->Settings()->hideSelf();
        QCoreApplication::processEvents();
        QCoreApplication::removeTranslator(&recorder);
        LoadLanguage(1, 1);
        QCOMPARE(opened.size(), Cards().size());

        // The models' display names are product names, the same in every language.
        QStringList names;
        DeviceMgr* mgr = DeviceMgr::Instance();
        for (int i = 0; i < mgr->GetDeviceCount(); ++i)
            names << QStringLiteral("DeviceMgr|") + mgr->GetDevice(i)->displayName;
        const QStringList missing = recorder.ProgramTexts([&](const QString& m) { return names.contains(m); });
        QVERIFY2(missing.isEmpty(), qPrintable(missing.join(", ")));
    }
};

QTEST_MAIN(TestSimulatedSet)
#include "tst_simulated_set.moc"
