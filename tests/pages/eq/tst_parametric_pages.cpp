// The two parametric equaliser pages against recording connecters and a THX equaliser hub:
// construction and layout, binding and the settings keys, editing and device writes, the
// toolbar, the profile section, export and import.
#include "ParametricFixture.h"

#include "pages/eq/BandItem.h"
#include "pages/eq/CustomEQItem.h"
#include "pages/eq/EQPlotScene.h"
#include "pages/eq/EQPlotView.h"
#include "pages/eq/EqEditHistory.h"
#include "pages/eq/EqExportFile.h"
#include "pages/eq/EqUserCommands.h"
#include "pages/eq/EqUserFile.h"
#include "pages/eq/PropertyEQ.h"
#include "pages/eq/PropertyEQVolumeObelyx.h"
#include "pages/eq/PropertyThxEQ.h"
#include "pages/eq/SubEQItem.h"
#include "support/LogCapture.h"
#include "support/PickedFiles.h"
#include "widgets/HorizontalParamControl.h"
#include "widgets/IconTipButton.h"
#include "widgets/MainSliderParamControl.h"
#include "widgets/ModalAnswerHook.h"
#include "widgets/TipCheckLabel.h"
#include "widgets/customWidget.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QImage>
#include <QLabel>
#include <QRadioButton>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTranslator>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>

using namespace paramtest;

namespace {
// Reaches the members the tests look at.
template <class Page>
class Probe : public Page {
public:
    using Page::activeIndex;
    using Page::activeSubIndex;
    using Page::activeType;
    using Page::centerFreqControl;
    using Page::currentConfig;
    using Page::descriptionLabel;
    using Page::editorLayout;
    using Page::entries;
    using Page::eqSwitch;
    using Page::exportButton;
    using Page::gainControl;
    using Page::hintRow;
    using Page::listGroups;
    using Page::modeButtons;
    using Page::modeStack;
    using Page::Page;
    using Page::pageStack;
    using Page::presetTab;
    using Page::qControl;
    using Page::redoButton;
    using Page::resetButton;
    using Page::restoreButton;
    using Page::saveAsButton;
    using Page::selectIndex;
    using Page::selectionPanel;
    using Page::selectType;
    using Page::subButtons;
    using Page::tuningModeButton;
    using Page::undoButton;
    using Page::userTab;
    QWidget* Editor() const { return this->extraWidget; }
    QWidget* Main() const { return this->pageWidget; }
    int saves = 0;
    void SaveSelfDefineEQ(EqSave kind = EqSave::Action) override
    {
        ++saves;
        Page::SaveSelfDefineEQ(kind);
    }
};
using Obelyx = Probe<PropertyEQVolumeObelyx>;
using Thx = Probe<PropertyThxEQ>;

// A page built as the settings view builds it; the widgets go after the page, as in the view.
template <class P>
struct Built {
    std::unique_ptr<P> page;
    QWidget* main = nullptr;
    QWidget* editor = nullptr;
    ~Built()
    {
        page.reset();
        delete main;
        delete editor;
    }
    P* operator->() const { return page.get(); }
};

template <class P>
std::unique_ptr<Built<P>> Build(ParamSynCenter* hub, int device, bool bind = true)
{
    auto b = std::make_unique<Built<P>>();
    b->page = std::make_unique<P>(nullptr, hub, device);
    b->main = b->page->InitUI();
    b->editor = b->page->InitExtraUI();
    if (bind)
        b->page->BindUI2DataCenter();
    b->page->RetranslateUI();
    return b;
}

QString Key(const char* prefix, int device, const char* suffix = "")
{
    return QString(prefix) + DeviceMgr::Instance()->GetDeviceId(device) + suffix;
}

void SelectBand(EQPlotView* plot, int band)
{
    BandItem* h = plot->PlotScene()->Handle(band);
    emit h->proxy->itemSelectChanged(h);
}

QString Rock() { return QStringLiteral("Rock"); }
} // namespace

class TstParametricPages : public QObject {
    Q_OBJECT
    World world;
    QTemporaryDir files;

private slots:
    void initTestCase()
    {
        QVERIFY(world.Init(QStringLiteral(PARAMETRIC_PRESETS)));
        LogCapture::Install();
        ParametricEqPage::SetTimingForTests(50, 0, 100);
    }
    void init()
    {
        World::ClearSettings();
        for (int i = 0; i < kCount; ++i) {
            World::Con(i)->calls.clear();
            World::Con(i)->saveResult = true;
            World::Rec(i)->support_tuningMode = false;
            World::Rec(i)->hid_tws = false;
        }
    }

    // --- construction and layout ---

    void buildersAreIdempotent()
    {
        auto p = Build<Obelyx>(nullptr, kObelyx, false);
        QCOMPARE(p->page->InitUI(), p->main);
        QCOMPARE(p->page->InitExtraUI(), p->editor);
        QCOMPARE(p->page->PageKind(), 1);
        QCOMPARE(p->page->GetTitle(), QString("EQ"));
        // Game checked, nothing else; selection and editor disabled until the switch.
        QVERIFY((*p)->modeButtons[0]->isChecked());
        QVERIFY(!(*p)->presetTab->isChecked() && !(*p)->userTab->isChecked());
        QVERIFY(!(*p)->selectionPanel->isEnabled());
        QVERIFY(!p->editor->isEnabled());
        QCOMPARE((*p)->listGroups[0]->buttons().size(), 2);
        QCOMPARE((*p)->listGroups[2]->buttons().size(), 1);
        QVERIFY((*p)->listGroups[3]->buttons().isEmpty());
    }

    void nullDeviceRecordDoesNotCrash()
    {
        auto p = Build<Obelyx>(nullptr, 99);
        auto t = Build<Thx>(nullptr, 99);
        QVERIFY(!(*p)->tuningModeButton);
        QCOMPARE((*p)->currentConfig.globalGain, 0.0f);
    }

    void tuningButtonOnlyWithSupport_data()
    {
        QTest::addColumn<bool>("support");
        QTest::newRow("without") << false;
        QTest::newRow("with") << true;
    }
    void tuningButtonOnlyWithSupport()
    {
        QFETCH(bool, support);
        World::Rec(kObelyx)->support_tuningMode = support;
        World::Rec(kThx)->support_tuningMode = support;
        auto p = Build<Obelyx>(nullptr, kObelyx, false);
        auto t = Build<Thx>(nullptr, kThx, false);
        QCOMPARE((*p)->tuningModeButton != nullptr, support);
        QCOMPARE((*t)->tuningModeButton != nullptr, support);
    }

    void storedOverallGainShownAndKept_data()
    {
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<float>("shown");
        QTest::newRow("3.5") << QVariant(3.5) << 3.5f;
        QTest::newRow("clamped high") << QVariant(40.0) << 12.0f;
        QTest::newRow("not a number") << QVariant("loud") << 0.0f;
    }
    void storedOverallGainShownAndKept()
    {
        QFETCH(QVariant, stored);
        QFETCH(float, shown);
        g_settings->setValue(Key("eq_gain_", kObelyx), stored);
        auto p = Build<Obelyx>(nullptr, kObelyx, false);
        auto* control = p->main->findChild<MainSliderParamControl*>();
        QVERIFY(control);
        QCOMPARE(control->GetValue(), shown);
        QCOMPARE((*p)->currentConfig.globalGain, shown);
    }

    void controlLimitsPerPage()
    {
        auto p = Build<Obelyx>(nullptr, kObelyx, false);
        auto t = Build<Thx>(nullptr, kThx, false);
        QCOMPARE((*p)->centerFreqControl->SpinBox()->minimum(), 32.0);
        QCOMPARE((*p)->centerFreqControl->SpinBox()->maximum(), 16000.0);
        QCOMPARE((*t)->centerFreqControl->SpinBox()->minimum(), 20.0);
        QCOMPARE((*t)->centerFreqControl->SpinBox()->maximum(), 20000.0);
        QCOMPARE((*p)->qControl->SpinBox()->minimum(), 0.3);
        QCOMPARE((*t)->qControl->SpinBox()->minimum(), 0.1);
        QCOMPARE((*t)->centerFreqControl->GetValue(), 32.0f);
        QCOMPARE((*t)->qControl->GetValue(), 1.4f);
        QCOMPARE((*p)->qControl->GetValue(), 0.7f);
    }

    void descriptionNoteFollowsModel()
    {
        auto p = Build<Obelyx>(nullptr, kObelyx, false);
        auto t = Build<Thx>(nullptr, kThx, false);
        QVERIFY((*p)->descriptionLabel->text().contains("onboard sound"));
        QVERIFY(!(*p)->descriptionLabel->isHidden());
        QVERIFY((*t)->descriptionLabel->text().contains("onboard sound")); // brenlowthx on the THX page
        auto s = Build<Thx>(nullptr, kThxSync, false);
        QVERIFY(!(*s)->descriptionLabel->isHidden()); // sorvikthx has the note too
    }

    void englishTexts()
    {
        QTranslator english;
        QVERIFY(english.load(":/Translation/en-US"));
        QCoreApplication::installTranslator(&english);
        auto p = Build<Obelyx>(nullptr, kObelyx, false);
        QCoreApplication::removeTranslator(&english);
        QCOMPARE((*p)->restoreButton->FullText(), QString("Reset"));
        QCOMPARE((*p)->undoButton->FullText(), QString("Back"));
        QCOMPARE((*p)->redoButton->FullText(), QString("Next"));
        QVERIFY((*p)->centerFreqControl->TitleLabel()->text().contains(">Frequency"));
        QCOMPARE((*p)->qControl->TitleLabel()->text(), QString("Q Factor"));
        QCOMPARE((*p)->descriptionLabel->text(),
                 QString("Enabling the Equalizer will disable default audio effects. Disabling it will restore them."));
        QVERIFY((*p)->hintRow->findChild<QLabel*>()->text().contains("EQ changes are unsaved. Please click"));
        QVERIFY((*p)->hintRow->findChild<QLabel*>()->text().contains(" 'Save As' "));
    }

    void marginRule_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QMargins>("margins");
        QTest::newRow("999 x 900") << QSize(999, 900) << QMargins(10, 90, 10, 140);
        QTest::newRow("1000 x 899") << QSize(1000, 899) << QMargins(92, 10, 100, 10);
        QTest::newRow("small") << QSize(600, 500) << QMargins(10, 10, 10, 10);
        QTest::newRow("large") << QSize(1200, 1000) << QMargins(92, 90, 100, 140);
    }
    void marginRule()
    {
        QFETCH(QSize, size);
        QFETCH(QMargins, margins);
        auto p = Build<Obelyx>(nullptr, kObelyx, false);
        p->editor->resize(size);
        p->editor->show(); // a hidden widget gets its resize event when shown
        QCOMPARE((*p)->editorLayout->contentsMargins(), margins);
    }

    // --- binding and persistence ---

    void emptySettingsObelyx()
    {
        auto p = Build<Obelyx>(nullptr, kObelyx);
        QVERIFY((*p)->presetTab->isChecked());
        QCOMPARE((*p)->modeStack->currentIndex(), 0);
        QVERIFY(!(*p)->listGroups[0]->checkedButton());
        QVERIFY(!(*p)->eqSwitch->GetCheckBox()->isChecked());
        QVERIFY((*p)->currentConfig == EqConfig(false));
        QCOMPARE(World::Con(kObelyx)->calls, QStringList{"scene 1"});
    }

    void storedModeClamped_data()
    {
        QTest::addColumn<int>("stored");
        QTest::addColumn<int>("page");
        QTest::addColumn<int>("mode");
        QTest::newRow("7 shows the user list") << 7 << 1 << 0;
        QTest::newRow("-2 shows Game") << -2 << 0 << 0;
        QTest::newRow("2 shows Movie") << 2 << 0 << 2;
    }
    void storedModeClamped()
    {
        QFETCH(int, stored);
        QFETCH(int, page);
        QFETCH(int, mode);
        g_settings->setValue(Key("eq_mode_", kObelyx, "_render"), stored);
        g_settings->setValue(Key("eq_mode_", kThx, "_render"), stored);
        auto p = Build<Obelyx>(nullptr, kObelyx);
        ThxHub hub;
        auto t = Build<Thx>(&hub.hub, kThx);
        for (QStackedWidget* s : {(*p)->pageStack, (*t)->pageStack})
            QCOMPARE(s->currentIndex(), page);
        QCOMPARE((*p)->modeStack->currentIndex(), mode);
        QCOMPARE((*p)->selectType, stored > 3 ? 3 : mode);
    }

    void storedIndexesOutOfRangeIgnored()
    {
        g_settings->setValue(Key("eq_index_", kObelyx, "_render"), 2); // Game has two entries
        auto p = Build<Obelyx>(nullptr, kObelyx);
        QVERIFY(!(*p)->listGroups[0]->checkedButton());

        World::ClearSettings();
        g_settings->setValue(Key("eq_index_", kObelyx, "_render"), 0);
        g_settings->setValue(Key("eq_index_sub_", kObelyx, "_render"), 2); // FPS has two band sets
        auto q = Build<Obelyx>(nullptr, kObelyx);
        QCOMPARE((*q)->listGroups[0]->checkedId(), 0);
        QCOMPARE((*q)->entries[0][0].currentSub, 0);
    }

    void storedBandSetBeatsPreset()
    {
        g_settings->setValue(Key("eq_index_", kObelyx, "_render"), 0);
        g_settings->setValue(Key("eq_open_", kObelyx), true);
        g_settings->setValue(Key("eq3_", kObelyx), 4.5);
        g_settings->setValue(Key("fre3_", kObelyx), 70000); // would wrap to 4464 as 16 bits
        g_settings->setValue(Key("qs2_", kObelyx), 0);      // would be a NaN filter
        g_settings->setValue(Key("eq_gain_", kObelyx), -2.5);
        auto p = Build<Obelyx>(nullptr, kObelyx);
        const EqConfig& c = (*p)->currentConfig;
        QCOMPARE(c.gains[2], 4.5f);
        QCOMPARE(c.frequencies[2], quint16(16000));
        QCOMPARE(c.qs[1], 0.3f);
        QCOMPARE(c.frequencies[0], quint16(32)); // defaults where nothing is stored
        QCOMPARE(c.globalGain, -2.5f);
        EqConnecter* con = World::Con(kObelyx);
        QCOMPARE(con->calls, (QStringList{"scene 0", "scene 0 force", "bands", "global -2.5"}));
        QVERIFY(con->lastBands.gains == c.gains);
        QVERIFY(p->editor->isEnabled());
    }

    void closeWritesExactKeys()
    {
        {
            auto p = Build<Obelyx>(nullptr, kObelyx);
            (*p)->currentConfig.frequencies[2] = 301;
            (*p)->currentConfig.globalGain = 1.5f;
        }
        {
            ThxHub hub;
            auto t = Build<Thx>(&hub.hub, kThx);
        }
        g_settings->sync();
        const QStringList keys = g_settings->allKeys();
        QCOMPARE(g_settings->value("fre3_obelyx").toInt(), 301);
        QCOMPARE(g_settings->value("eq_gain_obelyx").toFloat(), 1.5f);
        QCOMPARE(g_settings->value("eq_open_obelyx").toBool(), false);
        QCOMPARE(g_settings->value("eq_index_obelyx_render").toInt(), -1);
        QCOMPARE(g_settings->value("eq_mode_brenlowthx_render").toInt(), 0);
        QVERIFY(keys.contains("eq_index_sub_brenlowthx_render"));
        QStringList thxKeys;
        for (const QString& k : keys)
            if (k.contains("brenlowthx"))
                thxKeys << k;
        QCOMPARE(thxKeys.size(), 3);
        QCOMPARE(keys.size(), 3 + 4 + 30 + 1);
    }

    void thxSwitchComesUpWithServiceEqualiser()
    {
        ThxHub hub;
        hub.device[11] = true;
        auto t = Build<Thx>(&hub.hub, kThx);
        QVERIFY((*t)->eqSwitch->GetCheckBox()->isChecked());
        QVERIFY(hub.device[22].toBool());
        for (int b = 0; b < 10; ++b)
            QCOMPARE(hub.device[23 + b].toBool(), true);
        QVERIFY((*t)->selectionPanel->isEnabled());
    }

    void thxMissingValuesTakeLayoutDefaults()
    {
        ThxHub hub;
        hub.device[43] = QVariant(); // no frequency for band 0
        hub.device[54] = QVariant(); // no Q for band 1
        hub.device[35] = 30.0f;      // out of range gain for band 2
        auto t = Build<Thx>(&hub.hub, kThx);
        QCOMPARE((*t)->currentConfig.frequencies[0], quint16(32));
        QCOMPARE((*t)->currentConfig.qs[1], 1.4f);
        QCOMPARE((*t)->currentConfig.gains[2], 12.0f);
    }

    void thxServiceEqualiserOffHidesEditor()
    {
        ThxHub hub;
        hub.device[10] = false;
        auto t = Build<Thx>(&hub.hub, kThx);
        QVERIFY(t->editor->isHidden());
        QVERIFY(!t->main->isEnabled());
    }

    void syncSceneModeKeepsThxDeaf()
    {
        ThxHub hub;
        auto t = Build<Thx>(&hub.hub, kThxSync);
        (*t)->eqSwitch->GetCheckBox()->setChecked(true);
        QTest::qWait(1);
        emit World::Con(kThxSync)->sceneModeChanged(2);
        QCoreApplication::processEvents();
        QVERIFY((*t)->eqSwitch->GetCheckBox()->isChecked());
    }

    // --- editing ---

    void dragEndWritesOnce()
    {
        g_settings->setValue(Key("eq_open_", kObelyx), true);
        g_settings->setValue(Key("eq_index_", kObelyx, "_render"), 0);
        auto p = Build<Obelyx>(nullptr, kObelyx);
        EqConnecter* con = World::Con(kObelyx);
        con->calls.clear();
        SelectBand(p->page->PlotView(), 5);
        QVERIFY((*p)->centerFreqControl->isEnabled());
        emit p->page->PlotView()->PlotScene()->valueChangedend(1999.7f, 3.2f, 0.7f);
        QCOMPARE(con->calls, (QStringList{"scene 0 force", "band 5 2000 3.2 0.7", "global 0"}));
        QCOMPARE((*p)->centerFreqControl->GetValue(), 2000.0f);
        // The preset is now modified: the hint and Save As show.
        QVERIFY((*p)->saveAsButton->isVisible() || !(*p)->saveAsButton->isHidden());
        QCOMPARE((*p)->hintRow->maximumWidth(), 16777215);
        // A cleared band selection disables the controls and keeps their values.
        emit p->page->PlotView()->PlotScene()->bandSelectionChanged(-1);
        QVERIFY(!(*p)->centerFreqControl->isEnabled());
        QCOMPARE((*p)->centerFreqControl->GetValue(), 2000.0f);
    }

    void obelyxSilentWhileOffThxWritesAnyway()
    {
        auto p = Build<Obelyx>(nullptr, kObelyx);
        World::Con(kObelyx)->calls.clear();
        emit p->page->PlotView()->PlotScene()->valueChangedend(500.0f, 2.0f, 1.0f);
        QCOMPARE((*p)->currentConfig.gains[0], 2.0f);
        QVERIFY(World::Con(kObelyx)->calls.isEmpty());

        // Switching on writes the scene mode, all bands and the global gain, and picks the first
        // Game preset (nothing is checked anywhere).
        (*p)->eqSwitch->GetCheckBox()->setChecked(true);
        QCOMPARE(World::Con(kObelyx)->calls.first(), QString("scene 0"));
        QVERIFY(World::Con(kObelyx)->calls.contains("bands"));
        QCOMPARE((*p)->listGroups[0]->checkedId(), 0);

        ThxHub hub;
        auto t = Build<Thx>(&hub.hub, kThx);
        hub.writes.clear();
        QVERIFY(!(*t)->eqSwitch->GetCheckBox()->isChecked());
        emit t->page->PlotView()->PlotScene()->valueChangedend(40.0f, -3.0f, 2.0f);
        QCOMPARE(hub.device[33].toFloat(), -3.0f);
        QCOMPARE(hub.device[43].toFloat(), 40.0f);
        QCOMPARE(hub.device[53].toFloat(), 2.0f);
    }

    void reselectingPresetWritesOnlyAfterEdit()
    {
        g_settings->setValue(Key("eq_open_", kObelyx), true);
        g_settings->setValue(Key("eq_index_", kObelyx, "_render"), 1);
        auto p = Build<Obelyx>(nullptr, kObelyx);
        auto* moba = (*p)->listGroups[0]->button(1);
        moba->click(); // applies MOBA (differs from the stored flat set)
        EqConnecter* con = World::Con(kObelyx);
        con->calls.clear();
        moba->click();
        QVERIFY(con->calls.isEmpty());
        emit p->page->PlotView()->PlotScene()->valueChangedend(32.0f, -5.0f, 0.7f);
        QVERIFY(!(*p)->restoreButton->isHidden());
        con->calls.clear();
        moba->click();
        QVERIFY(con->calls.contains("bands"));
        QCOMPARE((*p)->currentConfig.gains[0], 3.0f);
        QVERIFY((*p)->restoreButton->isHidden());
        QCOMPARE((*p)->hintRow->width(), 1);
    }

    // The band controls edit the plot's selected band, so they show its values after a preset
    // replaced them; before any band was clicked they show band 0's, the band they would edit.
    void bandControlsFollowTheChosenPreset()
    {
        g_settings->setValue(Key("eq_open_", kObelyx), true);
        auto p = Build<Obelyx>(nullptr, kObelyx);
        // Switched on with nothing chosen, the page took the first preset.
        QCOMPARE((*p)->selectIndex, 0);
        QCOMPARE((*p)->gainControl->GetValue(), (*p)->currentConfig.gains[0]);
        QCOMPARE((*p)->centerFreqControl->GetValue(), float((*p)->currentConfig.frequencies[0]));
        QVERIFY((*p)->currentConfig.gains[0] != 0.0f);
        const QList<QAbstractButton*> presets = (*p)->listGroups[0]->buttons();
        QVERIFY(presets.size() >= 2);
        for (int band : {0, 3}) {
            SelectBand(p->page->PlotView(), band);
            for (int preset : {1, 0}) {
                presets[preset]->click();
                QCOMPARE((*p)->selectIndex, preset);
                const EqConfig& shown = (*p)->currentConfig;
                QCOMPARE((*p)->gainControl->GetValue(), shown.gains[size_t(band)]);
                QCOMPARE((*p)->centerFreqControl->GetValue(), float(shown.frequencies[size_t(band)]));
                QCOMPARE((*p)->qControl->GetValue(), shown.qs[size_t(band)]);
            }
        }
    }

    void deviceSceneModeSwitchesOff()
    {
        g_settings->setValue(Key("eq_open_", kObelyx), true);
        auto p = Build<Obelyx>(nullptr, kObelyx);
        World::Con(kObelyx)->calls.clear();
        emit World::Con(kObelyx)->sceneModeChanged(2);
        QTRY_VERIFY(!(*p)->eqSwitch->GetCheckBox()->isChecked());
        QVERIFY(!(*p)->selectionPanel->isEnabled());
        QVERIFY(!p->editor->isEnabled());
        QVERIFY(World::Con(kObelyx)->calls.isEmpty());

        ThxHub hub;
        hub.device[11] = true;
        auto t = Build<Thx>(&hub.hub, kThx);
        QVERIFY((*t)->eqSwitch->GetCheckBox()->isChecked());
        World::Con(kThx)->calls.clear();
        emit World::Con(kThx)->sceneModeChanged(0);
        QCoreApplication::processEvents();
        QVERIFY((*t)->eqSwitch->GetCheckBox()->isChecked());
        emit World::Con(kThx)->sceneModeChanged(2);
        QTRY_VERIFY(!(*t)->eqSwitch->GetCheckBox()->isChecked());
        QCOMPARE(hub.device[22].toBool(), false);
        QVERIFY(World::Con(kThx)->calls.isEmpty());
    }

    void thxSwitchLocksForAMoment()
    {
        ThxHub hub;
        auto t = Build<Thx>(&hub.hub, kThx);
        QCheckBox* box = (*t)->eqSwitch->GetCheckBox();
        box->setChecked(true);
        QVERIFY(!box->isEnabled());
        QCOMPARE(hub.device[22].toBool(), true);
        QCOMPARE((*t)->listGroups[0]->checkedId(), 0); // flat service equaliser: first Game preset
        QTRY_VERIFY(box->isEnabled());
    }

    void tuningSaveSkipsRepeatsAndRecovers()
    {
        World::Rec(kObelyx)->support_tuningMode = true;
        g_settings->setValue(Key("eq_open_", kObelyx), true);
        auto p = Build<Obelyx>(nullptr, kObelyx);
        EqConnecter* con = World::Con(kObelyx);
        IconTipButton* button = (*p)->tuningModeButton;
        QVERIFY(button && button->isEnabled());
        auto tunings = [con] { return con->calls.filter("tuning").size(); };

        button->click();
        QCOMPARE(tunings(), 1);
        QVERIFY(!button->isEnabled());
        p->page->onSaveTuningModeFinished(true);
        QVERIFY(button->isEnabled());
        button->click(); // unchanged: not sent again
        QCOMPARE(tunings(), 1);
        QVERIFY(button->isEnabled());

        // A reported failure lets the next click send.
        (*p)->currentConfig.gains[0] = 1.0f;
        button->click();
        QCOMPARE(tunings(), 2);
        p->page->onSaveTuningModeFinished(false);
        button->click();
        QCOMPARE(tunings(), 3);

        // A headset that never answers: the save ends as failed after the time-out.
        QTRY_VERIFY(button->isEnabled());
        button->click();
        QCOMPARE(tunings(), 4);

        // A refused write ends the save at once.
        QTRY_VERIFY(button->isEnabled());
        (*p)->currentConfig.gains[0] = 2.0f;
        con->saveResult = false;
        button->click();
        QCOMPARE(tunings(), 5);
        QVERIFY(button->isEnabled());
        button->click();
        QCOMPARE(tunings(), 6);
    }

    void thxTuningSaveCountsSending()
    {
        World::Rec(kThx)->support_tuningMode = true;
        ThxHub hub;
        auto t = Build<Thx>(&hub.hub, kThx);
        (*t)->tuningModeButton->setEnabled(true);
        (*t)->tuningModeButton->click();
        (*t)->tuningModeButton->click();
        QCOMPARE(World::Con(kThx)->calls.filter("tuning 12").size(), 2);
    }

    void subPresetButtons()
    {
        g_settings->setValue(Key("eq_open_", kObelyx), true);
        g_settings->setValue(Key("eq_mode_", kObelyx, "_render"), 2);
        g_settings->setValue(Key("eq_index_", kObelyx, "_render"), 0);
        auto p = Build<Obelyx>(nullptr, kObelyx);
        // Cinema: three band sets.
        QCOMPARE((*p)->entries[2][0].configs.size(), 3);
        int visible = 0;
        for (SubEQItem* b : (*p)->subButtons)
            visible += !b->isHidden();
        QCOMPARE(visible, 3);
        World::Con(kObelyx)->calls.clear();
        (*p)->subButtons[2]->click();
        QCOMPARE((*p)->entries[2][0].currentSub, 2);
        QVERIFY(World::Con(kObelyx)->calls.contains("bands"));
        QCOMPARE((*p)->activeSubIndex, 2);
    }

    void subPresetNames_data()
    {
        QTest::addColumn<int>("sets");
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QStringList>("shown");
        QTest::newRow("one band set") << 1 << QStringList{"x"} << QStringList{"Rock"};
        QTest::newRow("two, no names") << 2 << QStringList() << QStringList{"Rock-1", "Rock-2"};
        QTest::newRow("three, two names") << 3 << QStringList{"Soft", "Loud"} << QStringList{"Soft", "Loud", "Rock-3"};
        QTest::newRow("four: three buttons") << 4 << QStringList() << QStringList{"Rock-1", "Rock-2", "Rock-3"};
    }
    void subPresetNames()
    {
        QFETCH(int, sets);
        QFETCH(QStringList, names);
        QFETCH(QStringList, shown);
        g_settings->setValue(Key("eq_open_", kObelyx), true);
        auto p = Build<Obelyx>(nullptr, kObelyx);
        EqEntry& music = (*p)->entries[1][0];
        music.name = Rock();
        music.configs = QList<EqConfig>(sets, EqConfig(false));
        music.subNames = names;
        (*p)->modeButtons[1]->click();
        (*p)->listGroups[1]->button(0)->click();
        QStringList texts;
        for (SubEQItem* b : (*p)->subButtons)
            if (!b->isHidden())
                texts << b->text();
        QCOMPARE(texts, shown);
        QVERIFY(!(*p)->subButtons[0]->IsEditable()); // only user equalisers are renamed
    }

    void overallGainHint()
    {
        auto p = Build<Obelyx>(nullptr, kObelyx);
        auto* control = p->main->findChild<MainSliderParamControl*>();
        QCOMPARE(control->HintLabel()->text(), QString("0.00+0.00=0.00(<=0)")); // flat
        (*p)->eqSwitch->GetCheckBox()->setChecked(true);                        // picks FPS: a peak above 0 dB
        QVERIFY(control->HintLabel()->text().endsWith("(>0)"));
        const QString peak = QString::number(double(p->page->PlotView()->PeakLevel()), 'f', 2);
        QCOMPARE(control->HintLabel()->text(), QString("0.00+%1=%1(>0)").arg(peak));
    }

    // --- toolbar ---

    void toolbarVisibilityPerType()
    {
        g_settings->setValue(Key("eq_open_", kObelyx), true);
        g_settings->setValue(Key("eq_index_", kObelyx, "_render"), 0);
        auto p = Build<Obelyx>(nullptr, kObelyx);
        for (QWidget* w :
             std::initializer_list<QWidget*>{(*p)->exportButton, (*p)->undoButton, (*p)->redoButton, (*p)->resetButton})
            QVERIFY(w->isHidden());
        ScriptedModalAnswers answers;
        answers.AnswerText("Mine");
        (*p)->saveAsButton->click();
        QCOMPARE((*p)->pageStack->currentIndex(), 1);
        QCOMPARE((*p)->entries[3].size(), 1);
        QCOMPARE((*p)->selectType, 3);
        for (QWidget* w :
             std::initializer_list<QWidget*>{(*p)->exportButton, (*p)->undoButton, (*p)->redoButton, (*p)->resetButton})
            QVERIFY(!w->isHidden());
        QVERIFY(!(*p)->undoButton->isEnabled());
        emit p->page->PlotView()->PlotScene()->valueChangedend(32.0f, 6.0f, 0.7f);
        QVERIFY((*p)->undoButton->isEnabled());
        QCOMPARE((*p)->entries[3][0].configs[0].gains[0], 6.0f); // edited in place
        (*p)->undoButton->click();
        QCOMPARE((*p)->currentConfig.gains[0], 0.0f); // the stored band set the copy was made of
        QVERIFY((*p)->redoButton->isEnabled());
        QCOMPARE((*p)->entries[3][0].configs[0].gains[0], 0.0f);
    }

    // On the user list with nothing checked there is nothing to export: the button is off and
    // looks it (no white text or icon left), until a user equaliser is checked.
    void exportOffUntilSomethingToExport()
    {
        g_settings->setValue(Key("eq_open_", kObelyx), true);
        auto p = Build<Obelyx>(nullptr, kObelyx);
        (*p)->userTab->click();
        QCOMPARE((*p)->selectType, 3);
        QCOMPARE((*p)->selectIndex, -1);
        IconTipButton* exportButton = (*p)->exportButton;
        QVERIFY(!exportButton->isHidden());
        QVERIFY(!exportButton->isEnabled());
        const auto brightest = [&] {
            exportButton->ensurePolished();
            QImage picture(exportButton->size(), QImage::Format_ARGB32);
            picture.fill(Qt::transparent);
            exportButton->render(&picture, QPoint(), QRegion(), QWidget::DrawChildren);
            int most = 0;
            for (int y = 0; y < picture.height(); ++y)
                for (int x = 0; x < picture.width(); ++x)
                    if (const QRgb c = picture.pixel(x, y); qAlpha(c) > 0)
                        most = std::max({most, qRed(c), qGreen(c), qBlue(c)});
            return most;
        };
        QVERIFY2(brightest() <= 0x80, QByteArray::number(brightest(), 16));

        ScriptedModalAnswers answers;
        answers.AnswerText("Mine");
        p->page->onAddSelfDefineEq();
        QCOMPARE((*p)->selectIndex, 0);
        QVERIFY(exportButton->isEnabled());
        QVERIFY(brightest() >= 0xE0);
    }

    void saveAsCancelled()
    {
        g_settings->setValue(Key("eq_open_", kObelyx), true);
        g_settings->setValue(Key("eq_index_", kObelyx, "_render"), 0);
        auto p = Build<Obelyx>(nullptr, kObelyx);
        emit p->page->PlotView()->PlotScene()->valueChangedend(32.0f, 6.0f, 0.7f);
        World::Con(kObelyx)->calls.clear();
        ScriptedModalAnswers answers;
        answers.Answer(0);
        (*p)->saveAsButton->click();
        QCOMPARE(answers.Asked().size(), 1);
        QCOMPARE((*p)->pageStack->currentIndex(), 1);
        QVERIFY((*p)->userTab->isChecked());
        QVERIFY((*p)->entries[3].isEmpty());
        QCOMPARE((*p)->selectType, 0); // not re-read
        QVERIFY(World::Con(kObelyx)->calls.isEmpty());
    }

    void restoreHidesHint()
    {
        ThxHub hub;
        g_settings->setValue(Key("eq_index_", kThx, "_render"), 0);
        auto t = Build<Thx>(&hub.hub, kThx);
        t->editor->setEnabled(true);
        emit t->page->PlotView()->PlotScene()->valueChangedend(32.0f, 9.0f, 1.4f);
        QVERIFY(!(*t)->restoreButton->isHidden());
        (*t)->restoreButton->click();
        QVERIFY((*t)->restoreButton->isHidden());
        QVERIFY((*t)->saveAsButton->isHidden());
        QCOMPARE((*t)->currentConfig.gains[0], -2.0f);
        QCOMPARE((*t)->gainControl->GetValue(), -2.0f);
    }

    void renameSubPreset()
    {
        g_settings->setValue(Key("eq_open_", kObelyx), true);
        auto p = Build<Obelyx>(nullptr, kObelyx);
        ScriptedModalAnswers answers;
        answers.AnswerText("Bass").AnswerText("Treble");
        p->page->onAddSelfDefineEq();
        p->page->onAddSelfDefineEq();
        (*p)->userTab->click();
        QCOMPARE((*p)->selectIndex, 1);
        SubEQItem* sub = (*p)->subButtons[0];
        QVERIFY(sub->IsEditable());
        emit sub->rename("Treble"); // unchanged
        QCOMPARE((*p)->entries[3][1].name, QString("Treble"));
        emit sub->rename("Bass"); // taken
        QCOMPARE((*p)->entries[3][1].name, QString("Treble"));
        emit sub->rename("Mid");
        QCOMPARE((*p)->entries[3][1].name, QString("Mid"));
        auto* item = qobject_cast<CustomEQItem*>((*p)->listGroups[3]->buttons()[1]);
        QCOMPARE(item->text(), QString("Mid"));
    }

    // --- profile section ---

    void profileSaveAndLoad()
    {
        g_settings->setValue(Key("eq_open_", kObelyx), true);
        auto p = Build<Obelyx>(nullptr, kObelyx);
        (*p)->listGroups[1]->button(0)->click(); // Pop
        (*p)->modeButtons[1]->click();
        QJsonObject profile;
        p->page->SaveProfile(profile, "p.json");
        QVERIFY(!profile.contains("newProfile"));
        QCOMPARE(profile.value("EQ_select_type").toInt(), 1);
        QCOMPARE(profile.value("EQ_select_index").toInt(), 0);
        QCOMPARE(profile.value("EQ_open").toBool(), true);
        QCOMPARE(profile.value("current_eq").toObject().value("gain").toArray().size(), 10);
        profile.insert("newProfile", false);
        p->page->SaveProfile(profile, "p.json");
        QCOMPARE(profile.value("newProfile").toBool(), true);

        // An empty profile: first Game entry checked, not applied, switched off, global gain 0.
        const EqConfig before = (*p)->currentConfig;
        World::Con(kObelyx)->calls.clear();
        p->page->LoadProfile(QJsonObject(), "p.json", false, false);
        QCOMPARE((*p)->listGroups[0]->checkedId(), 0);
        QVERIFY(!(*p)->eqSwitch->GetCheckBox()->isChecked());
        QCOMPARE(World::Con(kObelyx)->calls.first(), QString("scene 1"));
        QVERIFY(World::Con(kObelyx)->BandWrites().isEmpty());
        QCOMPARE((*p)->currentConfig.globalGain, 0.0f);
        QCOMPARE((*p)->currentConfig.gains, before.gains);

        // The THX page with keepUserEqs only stores what it read.
        ThxHub hub;
        auto t = Build<Thx>(&hub.hub, kThx);
        const int selectedBefore = (*t)->listGroups[0]->checkedId();
        t->page->LoadProfile(QJsonObject{{"EQ_select_type", 1}, {"EQ_select_index", 0}}, "q.json", false, true);
        QCOMPARE((*t)->selectType, 1);
        QCOMPARE((*t)->listGroups[0]->checkedId(), selectedBefore);
        QVERIFY(!(*t)->listGroups[1]->checkedButton());
        t->page->LoadProfile(QJsonObject{{"EQ_select_type", 1}, {"EQ_select_index", 0}}, "q.json", false, false);
        QCOMPARE((*t)->listGroups[1]->checkedId(), 0);
        QJsonObject saved;
        t->page->SaveProfile(saved, "q.json");
        QCOMPARE(saved.value("EQ_open").toBool(), false);
        QVERIFY(!saved.contains("current_eq"));
    }

    void graphicPageProfileSection()
    {
        ThxHub hub;
        QDir(EqUserFolder()).removeRecursively();
        // The microphone page: its own keys, and the user equalisers of the profile's file.
        {
            PropertyEQ mic(nullptr, &hub.hub, kThx, true);
            std::unique_ptr<QWidget> left(mic.InitUI()), right(mic.InitExtraUI());
            mic.BindUI2DataCenter();
            mic.LoadProfile(QJsonObject(), "mic.json", false, false);
            ScriptedModalAnswers answers;
            answers.AnswerText("One").AnswerText("Two");
            equser::AddSelfDefineEq(mic, QString());
            equser::AddSelfDefineEq(mic, QString());
            mic.UserEntries()[1].gainSets = {QList<float>(10, 1.0f), QList<float>(10, 2.0f), QList<float>(10, 3.0f)};
            QJsonObject saved;
            mic.SaveProfile(saved, "mic.json");
            QCOMPARE(saved.value("EQ_mic_select_type").toInt(), 3);
            QCOMPARE(saved.value("EQ_mic_select_index").toInt(), 1);
            QVERIFY(saved.contains("EQ_mic_open"));
            QVERIFY(!saved.contains("EQ_select_type") && !saved.contains("EQ_open"));

            const QJsonObject chosen{{"EQ_mic_select_type", 3},
                                     {"EQ_mic_select_index", 1},
                                     {"EQ_mic_select_sub_index", 2}};
            // The file keeps one band set per entry: the list in memory (a duplicate) has three.
            mic.LoadProfile(chosen, "mic.json", false, true);
            QCOMPARE(mic.SelectType(), 3);
            QCOMPARE(mic.SelectIndex(), 1);
            QCOMPARE(mic.UserEntries()[1].currentSub, 2);
            QCOMPARE(hub.device[155].toFloat(), 3.0f); // the third band set reached the device
            QVERIFY(QFile::exists(EqUserFolder() + "SelfDefineEq_brenlowthx_mic.json_capture.json"));

            LogCapture::Clear();
            mic.DeleteProfile("mic.json");
            QVERIFY(!QFile::exists(EqUserFolder() + "SelfDefineEq_brenlowthx_mic.json_capture.json"));
            QCOMPARE(mic.UserEntries().size(), 2); // the list in memory stays
            mic.DeleteProfile("mic.json");
            QVERIFY(LogCapture::Contains(QStringLiteral("文件不存在：SelfDefineEq_brenlowthx_mic.json_capture.json")));
            mic.DeleteProfile("..");
            QVERIFY(LogCapture::Contains("refused profile key"));
        }
        // The output page: "newProfile" is set only where present; a duplicate keeps its list.
        {
            PropertyEQ out(nullptr, &hub.hub, kThx, false);
            std::unique_ptr<QWidget> left(out.InitUI()), right(out.InitExtraUI());
            out.BindUI2DataCenter();
            out.LoadProfile(QJsonObject{{"EQ_select_type", 1}, {"EQ_select_index", 0}}, "a.json", false, false);
            QCOMPARE(out.SelectType(), 1);
            QCOMPARE(out.SelectIndex(), 0);
            ScriptedModalAnswers answers;
            answers.AnswerText("Kept");
            equser::AddSelfDefineEq(out, QString());
            QJsonObject saved{{"newProfile", false}};
            out.SaveProfile(saved, "a.json");
            QCOMPARE(saved.value("newProfile").toBool(), true);
            QCOMPARE(saved.value("EQ_select_type").toInt(), 1); // the add kept the preset tab
            out.LoadProfile(saved, "b.json", false, true);      // duplicated: the list moves over
            QCOMPARE(out.UserEntries().size(), 1);
            QJsonObject copy;
            out.SaveProfile(copy, "b.json");
            QVERIFY(!copy.contains("newProfile"));
            QVERIFY(QFile::exists(EqUserFolder() + "SelfDefineEq_brenlowthx_b.json_render.json"));
        }
    }

    void deleteProfileWithoutFileLogs()
    {
        auto p = Build<Obelyx>(nullptr, kObelyx);
        LogCapture::Clear();
        p->page->DeleteProfile("never.json");
        QVERIFY(LogCapture::Contains(QStringLiteral("文件不存在：SelfDefineEq_obelyx_never.json_render.json")));
        LogCapture::Clear();
        p->page->DeleteProfile("../../x");
        QVERIFY(LogCapture::Contains("refused profile key"));
    }

    // --- export and import ---

    void exportNeedsSelection()
    {
        auto p = Build<Obelyx>(nullptr, kObelyx);
        ScriptedModalAnswers answers;
        answers.Answer(2);
        p->page->onExportCustomEq();
        QCOMPARE(answers.Asked().size(), 1);
        QCOMPARE(answers.Asked()[0].title, QString("Export Failed"));
        QCOMPARE(answers.Asked()[0].text, QString("No custom EQ config selected."));
    }

    void exportThenImport()
    {
        g_settings->setValue(Key("eq_open_", kObelyx), true);
        auto p = Build<Obelyx>(nullptr, kObelyx);
        (*p)->currentConfig.gains[4] = 7.25f;
        (*p)->currentConfig.qs[1] = 3.3f;
        ScriptedModalAnswers answers;
        answers.AnswerText("Bass/../x");
        p->page->onAddSelfDefineEq();
        const QString path = files.filePath("Rock.eq.json");
        answers.AnswerText(path);
        p->page->onExportCustomEq();
        QVERIFY(answers.Asked().size() >= 2);
        QCOMPARE(answers.Asked().last().text, "Exported to " + path);
        const ModalQuestion asked = answers.Asked().at(answers.Asked().size() - 2);
        QCOMPARE(asked.box, ModalQuestion::Box::SaveFile);
        QCOMPARE(asked.title, QString("Export EQ Config"));
        QVERIFY(asked.initialText.endsWith("/Bass_._x"));
        QCOMPARE(asked.text, QString("EQ Config Files (*.eq.json)"));
        QVERIFY(QFile::exists(path));

        // Another file name from another folder, and one that fails.
        QVERIFY(QDir(files.path()).mkpath("other"));
        QVERIFY(QFile::copy(path, files.filePath("other/Rock.eq.json")));
        QFile bad(files.filePath("Bad.eq.json"));
        QVERIFY(bad.open(QIODevice::WriteOnly));
        bad.write("[]");
        bad.close();

        World::Con(kObelyx)->calls.clear();
        const int savesBefore = p->page->saves;
        QSignalSpy undo(p->page.get(), &ParametricEqPage::sigUndoAvailable);
        const int selectedBefore = (*p)->selectIndex;
        answers.AnswerText(QStringList{path, files.filePath("Bad.eq.json"), files.filePath("other/Rock.eq.json"),
                                       files.filePath("missing.eq.json")}
                               .join('\n'));
        answers.Answer(2);
        p->page->onImportCustomEq();
        QCOMPARE((*p)->entries[3].size(), 3);
        QCOMPARE((*p)->entries[3][1].name, Rock());
        QCOMPARE((*p)->entries[3][2].name, QString("Rock(1)"));
        const EqConfig& imported = (*p)->entries[3][1].configs[0];
        QCOMPARE(imported.gains[4], 7.25f);
        QCOMPARE(imported.qs[1], 3.3f);
        QCOMPARE(p->page->saves, savesBefore + 1);
        QVERIFY(World::Con(kObelyx)->calls.isEmpty());
        QCOMPARE(undo.count(), 0);
        QCOMPARE((*p)->selectIndex, selectedBefore);
        QVERIFY(!(*p)->listGroups[3]->buttons()[1]->isChecked());
        const ModalQuestion result = answers.Asked().last();
        QCOMPARE(result.title, QString("Import Result"));
        QCOMPARE(result.type, 1);
        QCOMPARE(result.text, QString("Successfully imported: 2\nFailed: 2\n\n"
                                      "Bad.eq.json: Missing device name in file\n"
                                      "missing.eq.json: Unable to open file\n"));

        // On another model the same file is refused by name.
        ThxHub hub;
        auto t = Build<Thx>(&hub.hub, kThx);
        answers.AnswerText(path);
        answers.Answer(2);
        t->page->onImportCustomEq();
        QVERIFY(answers.Asked().last().text.contains(
            "Rock.eq.json: Device name mismatch (file: obelyx, current: brenlowthx)"));
    }

    // What is no file to read is refused at once, each with its reason in the result box, while a
    // good file chosen with it is imported.
    void importRefusesWhatIsNoFile_data() { pickedfiles::AddRefusedRows(QStringLiteral("larger than 64 kB")); }
    void importRefusesWhatIsNoFile()
    {
        QFETCH(int, kind);
        QFETCH(QString, reason);
        g_settings->setValue(Key("eq_open_", kObelyx), true);
        auto p = Build<Obelyx>(nullptr, kObelyx);
        QTemporaryDir dir;
        const QString refused = dir.filePath("x.eq.json");
        QVERIFY(pickedfiles::Make(pickedfiles::Kind(kind), refused, kMaxEqImportFileSize));
        const QString good = dir.filePath("Good.eq.json");
        QVERIFY(pickedfiles::Make(pickedfiles::Kind::Good, good, kMaxEqImportFileSize,
                                  EqExportDocument(DeviceMgr::Instance()->GetDeviceId(kObelyx), EqConfig(false))));
        const int before = int((*p)->entries[3].size());
        ScriptedModalAnswers answers;
        answers.AnswerText(refused + '\n' + good).Answer(2);
        p->page->onImportCustomEq();
        QCOMPARE(int((*p)->entries[3].size()), before + 1);
        QCOMPARE((*p)->entries[3].last().name, QString("Good"));
        QCOMPARE(answers.Asked().size(), 2);
        QCOMPARE(answers.Asked()[1].title, QString("Import Result"));
        QCOMPARE(answers.Asked()[1].text, "Successfully imported: 1\nFailed: 1\n\nx.eq.json: " + reason + "\n");
    }

    // A name typed without the suffix gets it, so that the import lists the file; replacing a file
    // of that name is asked first.
    void exportAddsTheSuffix()
    {
        g_settings->setValue(Key("eq_open_", kObelyx), true);
        auto p = Build<Obelyx>(nullptr, kObelyx);
        ScriptedModalAnswers answers;
        answers.AnswerText("Mine");
        p->page->onAddSelfDefineEq();
        const QString typed = files.filePath("MyAction");
        const QString written = typed + ".eq.json";
        QFile::remove(written);
        answers.AnswerText(typed);
        p->page->onExportCustomEq();
        QVERIFY(QFile::exists(written));
        QVERIFY(!QFile::exists(typed));
        QCOMPARE(answers.Asked().last().text, "Exported to " + written);

        QFile mark(written);
        QVERIFY(mark.open(QIODevice::WriteOnly | QIODevice::Truncate));
        mark.write("mine");
        mark.close();
        const int before = int(answers.Asked().size());
        answers.AnswerText(typed).Answer(1);
        p->page->onExportCustomEq();
        QCOMPARE(answers.Asked().size(), before + 2);
        QCOMPARE(answers.Asked().last().text, written + " already exists. Do you want to replace it?");
        QVERIFY(mark.open(QIODevice::ReadOnly));
        QCOMPARE(mark.readAll(), QByteArray("mine"));
        mark.close();
        answers.AnswerText(typed).Answer(2);
        p->page->onExportCustomEq();
        QCOMPARE(answers.Asked().last().text, "Exported to " + written);
        QVERIFY(mark.open(QIODevice::ReadOnly));
        QVERIFY(mark.readAll().contains("device_name"));
        mark.close();

        // Typed with its suffix, the same question in the program's box (the dialog asks none).
        QVERIFY(mark.open(QIODevice::WriteOnly | QIODevice::Truncate));
        mark.write("mine");
        mark.close();
        const int typedWhole = int(answers.Asked().size());
        answers.AnswerText(written).Answer(1);
        p->page->onExportCustomEq();
        QCOMPARE(answers.Asked().size(), typedWhole + 2);
        QCOMPARE(answers.Asked().last().text, written + " already exists. Do you want to replace it?");
        QVERIFY(mark.open(QIODevice::ReadOnly));
        QCOMPARE(mark.readAll(), QByteArray("mine"));
    }

    void exportWriteFailureShowsBox()
    {
        g_settings->setValue(Key("eq_open_", kObelyx), true);
        auto p = Build<Obelyx>(nullptr, kObelyx);
        ScriptedModalAnswers answers;
        answers.AnswerText("Mine");
        p->page->onAddSelfDefineEq();
        const QString path = files.filePath("no/such/folder/x.eq.json");
        answers.AnswerText(path).Answer(2);
        p->page->onExportCustomEq();
        QCOMPARE(answers.Asked().last().title, QString("Export Failed"));
        // With the reason.
        QCOMPARE(answers.Asked().last().text.section('\n', 0, 0), "Unable to write file: " + path);
        QVERIFY2(answers.Asked().last().text.section('\n', 1).contains("No such file or directory"),
                 qPrintable(answers.Asked().last().text));
        QCOMPARE(answers.Asked().last().type, 1);
    }
};

QTEST_MAIN(TstParametricPages)
#include "tst_parametric_pages.moc"
