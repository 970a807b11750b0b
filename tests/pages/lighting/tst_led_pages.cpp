// The lighting page and the dock lighting page on a simulated wireless headset with its dock.
#include "PageFixture.h"

#include "../../DeviceConnecter/HeadsetFixture.h"
#include "LightTestSupport.h"
#include "lighting/LedEndpoint.h"
#include "lighting/LedSynMgr.h"
#include "pages/DevImageView.h"
#include "pages/lighting/PropertyDockLedCommon.h"
#include "pages/lighting/PropertyLedCommon.h"
#include "widgets/ColorBtn.h"
#include "widgets/ColorBtnSet.h"
#include "widgets/ColorPicker.h"
#include "widgets/CommonSlider.h"
#include "widgets/DirectionSelectView.h"
#include "widgets/LabeledSlider.h"
#include "widgets/ModalAnswerHook.h"
#include "widgets/TipCheckLabel.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QSignalSpy>
#include <QTest>

#include <memory>

using namespace pagefix;

using lighttest::Cfg;

namespace {
LedEndpoint* Ep(int d) { return LedSynMgr::Instance()->GetLedEndpoint(d); }

template <class Page>
std::unique_ptr<Page> Build(int device)
{
    auto page = std::make_unique<Page>(nullptr, device);
    page->InitUI();
    page->InitExtraUI();
    page->BindUI2DataCenter();
    page->RetranslateUI();
    return page;
}

// The page widget and the picture are the caller's, as the settings view's stack would hold them.
struct Owned {
    template <class Page>
    explicit Owned(Page& page) : widget(page.InitUI())
                               , extra(page.InitExtraUI())
    {
    }
    ~Owned()
    {
        delete widget;
        delete extra;
    }
    QWidget* widget;
    QWidget* extra;
};
} // namespace

class TestLedPages : public QObject {
    Q_OBJECT
    std::shared_ptr<simhid::SimHidBackend> m_backend = std::make_shared<simhid::SimHidBackend>();
    std::shared_ptr<simheadset::SimHeadset> m_sim[2];

    size_t Writes(int d) const { return m_sim[d]->WrittenReports(simheadset::SimHeadset::kLedInterface).size(); }
    size_t DockWrites(int d) const { return m_sim[d]->WrittenReports(m_sim[d]->DockLedInterface()).size(); }
    void SetBattery(int level)
    {
        m_sim[kDocked]->PushBattery(level, 0);
        QTRY_COMPARE(DeviceMgr::Instance()->GetDevice(kDocked)->connecter->GetBatteryLevel(), level);
    }

private slots:
    void initTestCase()
    {
        LedPageBase::SetPauseMs(30);
        QVERIFY(Start(m_backend));
        for (int d : {kDocked, kBareDock}) {
            m_sim[d] = MakeHeadset(d);
            m_sim[d]->SetBattery(80, 0);
            hsfix::Plug(*m_backend, m_sim[d]);
            QTRY_VERIFY(DeviceMgr::Instance()->IsDeviceConnected(d));
        }
        QTRY_COMPARE(DeviceMgr::Instance()->GetDevice(kDocked)->connecter->GetBatteryLevel(), 80);
    }
    void cleanupTestCase() { Stop(); }
    void init()
    {
        LedSynMgr::Instance()->SetSynDevice(kDocked, false);
        SetBattery(80);
        QVERIFY(Ep(kDocked)->WriteLedCfgToDevice(Cfg(true, 0, 0x0000FF)));
        QVERIFY(Ep(kDocked)->WriteLedDockCfgToDevice(Cfg(true, 0, 0x00FF00)));
        for (auto& s : m_sim)
            s->ClearRecords();
    }

    void previewsFollowTheirOwnLight()
    {
        // Connected through its dock, the headset's page shows the headset's light and the dock
        // page the dock's, so each follows its own colour and brightness.
        QVERIFY(DeviceMgr::Instance()->GetDevice(kDocked)->connecter->IsCurrentWireless());
        auto light = Build<PropertyLedCommon>(kDocked);
        Owned lightOwned(*light);
        auto dock = Build<PropertyDockLedCommon>(kDocked);
        Owned dockOwned(*dock);
        auto* headsetPicture = lightOwned.extra->findChild<DevImageView*>();
        auto* dockPicture = dockOwned.extra->findChild<DevImageView*>();
        QVERIFY(headsetPicture && dockPicture);
        QCOMPARE(headsetPicture->LedViews().size(), 1);
        QCOMPARE(headsetPicture->LedViews()[0]->Pixmap(), Ep(kDocked)->LedPixmaps()[0]);
        QCOMPARE(dockPicture->LedViews()[0]->Pixmap(), Ep(kDocked)->DockLedPixmaps()[0]);
        const QImage before = Ep(kDocked)->LedPixmaps()[0]->toImage();
        QVERIFY(Ep(kDocked)->WriteLedCfgToDevice(Cfg(true, 0, 0x0000FF, 3, 5)));
        QVERIFY(Ep(kDocked)->LedPixmaps()[0]->toImage() != before);
    }

    void showsWithoutWriting()
    {
        auto page = Build<PropertyLedCommon>(kDocked);
        Owned own(*page);
        QCOMPARE(page->GetTitle(), QString("Light"));
        QCOMPARE(page->EffectBox()->count(), 3);
        QCOMPARE(page->EffectBox()->currentIndex(), 0);
        QVERIFY(page->LightRow()->GetCheckBox()->isChecked());
        QCOMPARE(page->CurrentColor(), 0x0000FFu);
        QVERIFY(!page->MicRow()->isHidden());
        QVERIFY(page->DirectionPicker()->isHidden());
        QVERIFY(!page->SyncOverlay());
        QCOMPARE(Writes(kDocked), size_t(0));
        // A refresh from the endpoint shows, never writes back.
        emit Ep(kDocked)->UpdateConfig(Cfg(true, 1, 0x00FF00, 7));
        QCOMPARE(page->EffectBox()->currentIndex(), 1);
        QVERIFY(page->BrightnessRow()->isHidden());
        QVERIFY(page->Picker()->isHidden());
        QVERIFY(!page->QuickColors()->isHidden());
        QCOMPARE(page->SpeedRow()->GetSlider()->value(), 7);
        QCOMPARE(Writes(kDocked), size_t(0));
    }

    void effectChange()
    {
        // Breathe's cached record, with the microphone light off.
        QVERIFY(Ep(kDocked)->WriteLedCfgToDevice(Cfg(true, 1, 0x00FF00, 4, 10, false)));
        QVERIFY(Ep(kDocked)->WriteLedCfgToDevice(Cfg(true, 0, 0x0000FF, 6, 8)));
        auto page = Build<PropertyLedCommon>(kDocked);
        Owned own(*page);
        m_sim[kDocked]->ClearRecords();
        page->EffectBox()->setCurrentIndex(1);
        QCOMPARE(Writes(kDocked), size_t(1));
        QCOMPARE(Ep(kDocked)->CurrentConfig(), Cfg(true, 1, 0x00FF00, 4, 10, false));
        QVERIFY(!page->MicRow()->GetCheckBox()->isChecked());
        // An effect without brightness or speed writes 10 and 3 whatever the sliders show.
        LedConfig cached;
        QVERIFY(Ep(kDocked)->FindCachedConfig(2, cached));
        page->EffectBox()->setCurrentIndex(2);
        QCOMPARE(Ep(kDocked)->CurrentConfig().Mode, 2);
        QCOMPARE(Ep(kDocked)->CurrentConfig().Bright, 10);
        QCOMPARE(Ep(kDocked)->CurrentConfig().Speed, 3);
        QCOMPARE(Writes(kDocked), size_t(2));
    }

    void colours()
    {
        auto page = Build<PropertyLedCommon>(kDocked);
        Owned own(*page);
        ColorBtn* blue = page->QuickColors()->Swatches().value(2);
        QVERIFY(blue);
        QTest::mouseClick(blue, Qt::LeftButton); // equal to the current colour
        QCOMPARE(Writes(kDocked), size_t(0));
        QVERIFY(!page->QuickColors()->isEnabled()); // paused all the same
        QTRY_VERIFY(page->QuickColors()->isEnabled());
        QTest::mouseClick(page->QuickColors()->Swatches().value(1), Qt::LeftButton);
        QCOMPARE(Writes(kDocked), size_t(1));
        QCOMPARE(Ep(kDocked)->CurrentConfig().Color, 0x00FF00);
        QVERIFY(!page->QuickColors()->isEnabled()); // paused
        QTRY_VERIFY(page->QuickColors()->isEnabled());
        page->Picker()->SetColor(QColor(0x12, 0x34, 0x56));
        QCOMPARE(Ep(kDocked)->CurrentConfig().Color, 0x123456);
        QCOMPARE(Writes(kDocked), size_t(2));
        QVERIFY(!page->Picker()->isEnabled());
        QTRY_VERIFY(page->Picker()->isEnabled());
    }

    void sliders()
    {
        auto page = Build<PropertyLedCommon>(kDocked);
        Owned own(*page);
        CommonSlider* bright = page->BrightnessRow()->GetSlider();
        bright->setSliderDown(true);
        bright->setValue(5);
        bright->setValue(6);
        QCOMPARE(Writes(kDocked), size_t(0));
        bright->setSliderDown(false); // the release
        QCOMPARE(Writes(kDocked), size_t(1));
        emit page->BrightnessRow()->ValueChangeEnd(6);
        QCOMPARE(Writes(kDocked), size_t(1));
        QCOMPARE(Ep(kDocked)->CurrentConfig().Bright, 6);
        bright->setValue(7); // a key or a click on the groove
        QCOMPARE(Writes(kDocked), size_t(2));
    }

    void batteryGuard_data()
    {
        QTest::addColumn<int>("level");
        QTest::addColumn<bool>("allowed");
        QTest::newRow("0") << 0 << false;
        QTest::newRow("10") << 10 << false;
        QTest::newRow("11") << 11 << true;
    }
    void batteryGuard()
    {
        QFETCH(int, level);
        QFETCH(bool, allowed);
        QVERIFY(Ep(kDocked)->WriteLedCfgToDevice(Cfg(false, 0, 0x0000FF)));
        auto page = Build<PropertyLedCommon>(kDocked);
        Owned own(*page);
        SetBattery(level);
        m_sim[kDocked]->ClearRecords();
        ScriptedModalAnswers answers;
        answers.Answer(2);
        page->LightRow()->GetCheckBox()->click();
        if (allowed) {
            QCOMPARE(answers.Asked().size(), 0);
            QVERIFY(Ep(kDocked)->CurrentConfig().LedOn);
            QVERIFY(page->EffectBox()->isEnabled());
            return;
        }
        QCOMPARE(answers.Asked().size(), 1);
        QCOMPARE(answers.Asked().first().text,
                 QString("The headphone battery is below 10%, lighting function is temporarily unavailable."));
        QVERIFY(!page->LightRow()->GetCheckBox()->isChecked());
        QVERIFY(!page->EffectBox()->isEnabled());
        QCOMPARE(Writes(kDocked), size_t(0));
    }

    void unknownBatteryRefuses()
    {
        QCOMPARE(DeviceMgr::Instance()->GetDevice(kUnplugged)->connecter->GetBatteryLevel(), -1);
        auto page = Build<PropertyLedCommon>(kUnplugged);
        Owned own(*page);
        ScriptedModalAnswers answers;
        answers.Answer(2);
        if (page->LightRow()->GetCheckBox()->isChecked())
            QTRY_COMPARE(answers.Asked().size(), 1); // refused while showing
        page->LightRow()->GetCheckBox()->click();
        QVERIFY(!page->LightRow()->GetCheckBox()->isChecked());
        QVERIFY(!answers.Asked().isEmpty());
        QCOMPARE(answers.Asked().last().title, QString("Hint"));
    }

    void batteryGuardWhileShowing()
    {
        auto page = Build<PropertyLedCommon>(kDocked);
        Owned own(*page);
        SetBattery(5);
        // The device's own answers to the page's first reads land before the config below, which
        // they would otherwise overwrite on a loaded machine.
        for (int iface : {simheadset::SimHeadset::kLedInterface, simheadset::SimHeadset::kDeviceInterface})
            QTRY_COMPARE(m_sim[kDocked]->PendingInputReports(iface), size_t(0));
        QCoreApplication::processEvents();
        m_sim[kDocked]->ClearRecords();
        ScriptedModalAnswers answers;
        answers.Answer(2);
        // The light is on in what arrives: the switch shows off, the box comes after the handler.
        emit Ep(kDocked)->UpdateConfig(Cfg(true, 1, 0x00FF00));
        QCOMPARE(answers.Asked().size(), 0);
        QVERIFY(!page->LightRow()->GetCheckBox()->isChecked());
        QTRY_COMPARE(answers.Asked().size(), 1);
        QCOMPARE(Writes(kDocked), size_t(0));
        QCOMPARE(page->EffectBox()->currentIndex(), 1);
    }

    void synchronised()
    {
        LedSynMgr::Instance()->SetSynDevice(kDocked, true);
        auto page = Build<PropertyLedCommon>(kDocked);
        Owned own(*page);
        QVERIFY(page->SyncOverlay());
        QVERIFY(page->SyncOverlay()->text().contains("Synchronized"));
        for (QWidget* w : std::initializer_list<QWidget*>{page->LightRow(), page->EffectBox(), page->BrightnessRow(),
                                                          page->SpeedRow(), page->QuickColors(), page->Picker()})
            QVERIFY(!w->isEnabled());
        QVERIFY(page->MicRow()->isEnabled());
        QSignalSpy jump(page.get(), &LedPageBase::jumpToLedSynView);
        emit page->SyncOverlay()->linkActivated("#sync");
        QCOMPARE(jump.count(), 1);
        LedSynMgr::Instance()->SetSynDevice(kDocked, false);
    }

    // The group's write reaches the member's open pages too: page, card and device show one state.
    void pagesFollowTheGroup()
    {
        auto light = Build<PropertyLedCommon>(kDocked);
        Owned ownLight(*light);
        auto dock = Build<PropertyDockLedCommon>(kDocked);
        Owned ownDock(*dock);
        QCOMPARE(light->CurrentColor(), 0x0000FFu);
        QCOMPARE(dock->CurrentColor(), 0x00FF00u);
        LedSynMgr::Instance()->SetSynDevice(kDocked, true);
        QVERIFY(LedSynMgr::Instance()->SyncLedConfig(Cfg(true, 0, 0xFF0000)));
        QCOMPARE(Ep(kDocked)->CurrentDockConfig().Color, 0xFF0000);
        QCOMPARE(light->CurrentColor(), 0xFF0000u);
        QCOMPARE(dock->CurrentColor(), 0xFF0000u);
        QVERIFY(dock->LightRow()->GetCheckBox()->isChecked());
        QVERIFY(DockWrites(kDocked) > 0);
        LedSynMgr::Instance()->SetSynDevice(kDocked, false);
    }

    void withoutEndpoint()
    {
        auto page = Build<PropertyLedCommon>(kNoEndpoint);
        Owned own(*page);
        QVERIFY(!page->EffectBox()->isEnabled());
        QVERIFY(!page->LightRow()->isEnabled());
        QVERIFY(!page->MicRow()->isEnabled());
        page->EffectBox()->setCurrentIndex(1);
        page->LightRow()->GetCheckBox()->click(); // nothing to write to, nothing breaks
    }

    // ---- dock page ----

    void dockPage()
    {
        auto page = Build<PropertyDockLedCommon>(kDocked);
        Owned own(*page);
        QCOMPARE(page->GetTitle(), QString("Dock Light"));
        QCOMPARE(page->EffectBox()->count(), 2);
        QCOMPARE(page->CurrentColor(), 0x00FF00u);
        QCOMPARE(DockWrites(kDocked), size_t(0));
        // A low headset battery does not stop the dock light.
        SetBattery(5);
        page->LightRow()->GetCheckBox()->click();
        QVERIFY(!Ep(kDocked)->CurrentDockConfig().LedOn);
        page->LightRow()->GetCheckBox()->click();
        QTRY_VERIFY(page->LightRow()->isEnabled());
        page->LightRow()->GetCheckBox()->click();
        QVERIFY(Ep(kDocked)->CurrentDockConfig().LedOn);
        QCOMPARE(DockWrites(kDocked), size_t(3));
        QCOMPARE(Writes(kDocked), size_t(0));

        // One write per drag: the row's release signal is not followed.
        m_sim[kDocked]->ClearRecords();
        CommonSlider* speed = page->SpeedRow()->GetSlider();
        speed->setSliderDown(true);
        speed->setValue(2);
        speed->setSliderDown(false);
        emit page->SpeedRow()->ValueChangeEnd(2);
        QCOMPARE(DockWrites(kDocked), size_t(1));
        QCOMPARE(Ep(kDocked)->CurrentDockConfig().Speed, 2);
    }

    void dockWithoutEffects()
    {
        auto page = Build<PropertyDockLedCommon>(kBareDock);
        Owned own(*page);
        QCOMPARE(page->EffectBox()->count(), 0);
        QVERIFY(page->BrightnessRow()->isHidden());
        QVERIFY(page->SpeedRow()->isHidden());
        QVERIFY(page->QuickColors()->isHidden());
        QVERIFY(page->ColorTitle()->isHidden());
        QCOMPARE(page->QuickColors()->Swatches().size(), 1);
        m_sim[kBareDock]->ClearRecords();
        const bool on = page->LightRow()->GetCheckBox()->isChecked();
        page->LightRow()->GetCheckBox()->click();
        const LedConfig c = Ep(kBareDock)->CurrentDockConfig();
        QCOMPARE(c.LedOn, !on);
        QCOMPARE(c.Mode, 0);
        QCOMPARE(c.Bright, 10);
        QCOMPARE(c.Speed, 3);
    }
};

QTEST_MAIN(TestLedPages)
#include "tst_led_pages.moc"
