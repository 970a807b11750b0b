// The settings pages: the page base's binding rules, the volume page with its effects panel, the
// Obelyx volume page on its own system endpoints, and the microphone page.
#include "AudioPagesFixture.h"

#include "audio/SysAudioHelper.h"
#include "pages/audio/PropertyMicVolume.h"
#include "pages/audio/PropertyVolume.h"
#include "pages/audio/PropertyVolumeObelyx.h"
#include "support/BuiltPage.h"
#include "widgets/CommonSlider.h"
#include "widgets/ImageTextButton.h"
#include "widgets/LabeledSlider.h"
#include "widgets/ModalAnswerHook.h"
#include "widgets/ResizeNotifyQScrollArea.h"
#include "widgets/TipCheckLabel.h"
#include "widgets/VolumeSlider.h"

#include <QApplication>
#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QSignalSpy>
#include <QToolTip>

#include <cstring>
#include <memory>

using namespace viewtest;

namespace {
QCheckBox* Box(TipCheckLabel* row) { return row->GetCheckBox(); }

// Builds a page as the view does.
template <class Page>
void Build(Page* page)
{
    page->InitUI();
    page->InitExtraUI();
    page->BindUI2DataCenter();
    page->RetranslateUI();
}

// A hub with every volume-page parameter, all features available.
void FillVolumeHub(FakeHub& h, bool xear = false)
{
    for (int id : {0, 3, 6, 8, 63, 65, 80, 84, 87, 91})
        h.Add(id, true);
    for (int id : {1, 4, 64, 66, 81, 85, 88, 92})
        h.Add(id, false);
    for (int id : {2, 5, 7, 9, 82, 83, 86, 89, 90, 93, 94}) {
        if (!xear || (id != 7 && id != 9))
            h.Add(id, id == 83 ? 0 : 40);
    }
}

void FillMicHub(FakeHub& h, bool xear = false)
{
    for (int id : {105, 107, 110, 113, 116, 118, 120, 122, 137})
        h.Add(id, true);
    for (int id : {106, 108, 111, 114, 121, 123, 138})
        h.Add(id, false);
    for (int id : {109, 112, 115, 117, 119, 139}) {
        if (!xear || (id != 117 && id != 119))
            h.Add(id, 0);
    }
}

QString Style(TipCheckLabel* row) { return Box(row)->styleSheet(); }

// The tests bind the pages themselves.
template <class PageT>
using Built = pagetest::Made<PageT>;
} // namespace

class TestAudioPages : public QObject {
    Q_OBJECT
    World world;
    ScriptedModalAnswers anyBox;

private slots:
    void initTestCase() { QVERIFY(world.Init()); }
    void cleanup() { cmfix::Unbind(AudioDriver_CMedia::Instance()); }

    // ---- page base

    void pageBuildsOnceAndBindsAtOnce()
    {
        FakeHub h;
        FillVolumeHub(h);
        h.device[2] = 77;
        QObject owner;
        auto* page = new PropertyVolume(&owner, &h.hub, nullptr, kCmFull);
        QWidget* widget = page->InitUI();
        QCOMPARE(page->InitUI(), widget);
        QWidget* extra = page->InitExtraUI();
        QCOMPARE(page->InitExtraUI(), extra);
        page->BindUI2DataCenter();
        // The held value reached the control at bind time, before any profile.
        QCOMPARE(page->mainSlider->GetSlider()->value(), 77);
        QCOMPARE(page->GetTitle(), QString("Volume"));
        QCOMPARE(page->PageKind(), 1);
        delete widget;
        delete extra;
    }

    void absentIdsLeaveControlsAlone()
    {
        // Xear: no left and right volume values. Those sliders never reach the hub and are disabled.
        FakeHub h;
        FillVolumeHub(h, true);
        Built<PropertyVolume> built(&h.hub, static_cast<SysAudioHelper*>(nullptr), int(kCmFull));
        auto* page = built.page;
        QWidget* widget = built.widget.get();
        page->BindUI2DataCenter();
        h.writes.clear();
        QVERIFY(page->leftSlider->isVisibleTo(widget));
        QVERIFY(!page->leftSlider->isEnabled());
        QVERIFY(!page->rightSlider->isEnabled());
        page->leftSlider->GetSlider()->setValue(20);
        QVERIFY(!h.hub.Param(7));
        QCOMPARE(h.writes.size(), 0);
        // Unmuting enables main but keeps the unbound sliders disabled.
        h.Push(1, true);
        h.Push(1, false);
        QVERIFY(page->mainSlider->isEnabled());
        QVERIFY(!page->leftSlider->isEnabled());
    }

    void echoEndsAfterOneSetValue()
    {
        FakeHub h;
        FillVolumeHub(h);
        h.hub.Param(5)->echoToUi = true;
        Built<PropertyVolume> built(&h.hub, static_cast<SysAudioHelper*>(nullptr), int(kCmFull));
        auto* page = built.page;
        page->BindUI2DataCenter();
        h.writes.clear();
        page->chatSlider->GetSlider()->setValue(61);
        QCOMPARE(h.WritesOf(5), 1);
        QCOMPARE(h.device[5], QVariant(61));
        // The device answers another value: the page shows it, reports once, and the hub writes nothing.
        h.Push(5, 62);
        QCOMPARE(page->chatSlider->GetSlider()->value(), 62);
        QCOMPARE(h.WritesOf(5), 1);
    }

    // ---- volume page

    void availabilityHidesRows()
    {
        FakeHub h;
        FillVolumeHub(h);
        h.device[3] = false;
        h.device[65] = false;
        h.device[84] = false;
        Built<PropertyVolume> built(&h.hub, static_cast<SysAudioHelper*>(nullptr), int(kCmFull));
        auto* page = built.page;
        QWidget* widget = built.widget.get();
        QWidget* extra = built.extra.get();
        page->BindUI2DataCenter();
        page->RetranslateUI();
        widget->resize(800, 2000);
        widget->show();
        QVERIFY(!page->chatRow->isVisible());
        QVERIFY(!page->chatSlider->isVisible());
        QVERIFY(!page->chatNoiseRow->isVisible());
        QVERIFY(!page->chatHint->isVisible());
        QVERIFY(!page->brilliantRow->isVisible());
        QVERIFY(!page->brilliantGroup->isVisibleTo(extra));
        QCOMPARE(page->mainRow->GetTextLabel()->text(), QString("Volume adjustment"));
        QCOMPARE(page->noiseRow->GetTextLabel()->text(), QString("Enable Noise Reduction"));
        QVERIFY(!page->mainSlider->DefaultDeviceLabel()->isVisibleTo(page->mainSlider));
        // The gaps of the chat rows went with them: only the 60 before the front row is left.
        QApplication::processEvents();
        QCOMPARE(page->frontRow->y() - (page->mainSlider->y() + page->mainSlider->height()), 60);
    }

    void chatTextsWhenAvailable()
    {
        FakeHub h;
        FillVolumeHub(h);
        Built<PropertyVolume> built(&h.hub, static_cast<SysAudioHelper*>(nullptr), int(kCmFull));
        auto* page = built.page;
        Build(page);
        QCOMPARE(page->mainRow->GetTextLabel()->text(), QString("Game Volume adjustment"));
        QCOMPARE(page->chatRow->GetTextLabel()->text(), QString("Chat Volume adjustment"));
        QCOMPARE(page->noiseRow->GetTextLabel()->text(), QString("Enable Game Noise Reduction"));
    }

    void muteDisablesItsSliders()
    {
        FakeHub h;
        FillVolumeHub(h);
        Built<PropertyVolume> built(&h.hub, static_cast<SysAudioHelper*>(nullptr), int(kCmFull));
        auto* page = built.page;
        page->BindUI2DataCenter();
        h.Push(1, true);
        QVERIFY(Box(page->mainRow)->isChecked());
        QVERIFY(!page->mainSlider->isEnabled());
        QVERIFY(!page->leftSlider->isEnabled());
        QVERIFY(!page->rightSlider->isEnabled());
        QVERIFY(page->chatSlider->isEnabled());
        h.Push(1, false);
        QVERIFY(page->mainSlider->isEnabled() && page->leftSlider->isEnabled() && page->rightSlider->isEnabled());
        h.Push(4, true);
        QVERIFY(!page->chatSlider->isEnabled());
        QVERIFY(page->mainSlider->isEnabled());
        // A user click goes to the device.
        Box(page->mainRow)->click();
        QCOMPARE(h.device[1], QVariant(true));
    }

    void volumesShownModulo101_data()
    {
        QTest::addColumn<int>("device");
        QTest::addColumn<int>("shown");
        QTest::newRow("100") << 100 << 100;
        QTest::newRow("101") << 101 << 0;
        QTest::newRow("150") << 150 << 49;
    }

    void volumesShownModulo101()
    {
        QFETCH(int, device);
        QFETCH(int, shown);
        FakeHub h;
        FillVolumeHub(h);
        Built<PropertyVolume> built(&h.hub, static_cast<SysAudioHelper*>(nullptr), int(kCmFull));
        auto* page = built.page;
        page->BindUI2DataCenter();
        h.Push(2, device);
        QCOMPARE(page->mainSlider->GetSlider()->value(), shown);
    }

    void muteIcons_data()
    {
        QTest::addColumn<int>("value");
        QTest::addColumn<int>("level");
        QTest::newRow("32") << 32 << 1;
        QTest::newRow("33") << 33 << 2;
        QTest::newRow("65") << 65 << 2;
        QTest::newRow("66") << 66 << 3;
        QTest::newRow("100") << 100 << 3;
    }

    void muteIcons()
    {
        QFETCH(int, value);
        QFETCH(int, level);
        FakeHub h;
        FillVolumeHub(h);
        Built<PropertyVolume> built(&h.hub, static_cast<SysAudioHelper*>(nullptr), int(kCmFull));
        auto* page = built.page;
        page->BindUI2DataCenter();
        page->mainSlider->GetSlider()->setValue(value);
        page->chatSlider->GetSlider()->setValue(value);
        const QString image = QString("cbx_mute%1)").arg(level);
        QVERIFY2(Style(page->mainRow).contains(image), qPrintable(Style(page->mainRow)));
        QVERIFY(Style(page->chatRow).contains(image));
        QVERIFY(Style(page->mainRow).contains("cbx_mute_disable" + QString::number(level)));
    }

    void effectsPanelColumns()
    {
        FakeHub h;
        FillVolumeHub(h);
        Built<PropertyVolume> built(&h.hub, static_cast<SysAudioHelper*>(nullptr), int(kCmFull));
        auto* page = built.page;
        QWidget* area = built.extra.get();
        QCOMPARE(page->EffectsLayoutMode(), 1);
        area->show();
        area->resize(899, 800);
        QCOMPARE(page->EffectsLayoutMode(), 1);
        QVERIFY(!page->brilliantSeparator->isHidden());
        area->resize(900, 800);
        QCOMPARE(page->EffectsLayoutMode(), 0);
        QVERIFY(page->brilliantSeparator->isHidden());
        QCOMPARE(page->effectsArea->widget()->size(), QSize(900, 780));
        QGridLayout* grid = qobject_cast<QGridLayout*>(page->effectsArea->widget()->layout());
        area->resize(1200, 800);
        QCOMPARE(page->effectsArea->widget()->layout(), grid); // same mode: only resized
        QCOMPARE(page->effectsArea->widget()->width(), 1180);
        area->resize(899, 800);
        QCOMPARE(page->EffectsLayoutMode(), 1);
        QCOMPARE(page->effectsArea->widget()->size(), QSize(879, 1200));
    }

    void restoresAreSent_data()
    {
        QTest::addColumn<int>("which");
        QTest::addColumn<int>("id");
        QTest::addColumn<int>("restored");
        QTest::newRow("smart volume") << 0 << 82 << 50;
        QTest::newRow("audio brilliant") << 1 << 86 << 5;
        QTest::newRow("cut-off") << 2 << 90 << 250;
        QTest::newRow("noise suppression") << 3 << 94 << 10;
    }

    void restoresAreSent()
    {
        QFETCH(int, which);
        QFETCH(int, id);
        QFETCH(int, restored);
        FakeHub h;
        FillVolumeHub(h);
        h.device[90] = 120;
        for (int open : {81, 85, 88, 92})
            h.device[open] = true;
        Built<PropertyVolume> built(&h.hub, static_cast<SysAudioHelper*>(nullptr), int(kCmFull));
        auto* page = built.page;
        page->BindUI2DataCenter();
        LabeledSlider* sliders[] = {page->smartLevel, page->brilliantLevel, page->bassCutoff, page->claritySuppression};
        sliders[which]->RestoreButton()->click();
        QCOMPARE(h.device[id], QVariant(restored));
    }

    void smartVolumeModeBounded()
    {
        FakeHub h;
        FillVolumeHub(h);
        Built<PropertyVolume> built(&h.hub, static_cast<SysAudioHelper*>(nullptr), int(kCmFull));
        auto* page = built.page;
        page->BindUI2DataCenter();
        QVERIFY(page->musicButton->isChecked());
        h.Push(83, 2);
        QVERIFY(page->speechButton->isChecked());
        QCOMPARE(h.hub.GetValue(83, kEndpointUi), QVariant(1));
    }

    void volumeReachesTheChipAndBack()
    {
        QVERIFY(world.ConnectChip(kCmFull));
        ParamSynCenter* hub = AudioDriver_CMedia::Instance()->GetParamSynCenter(kCmFull);
        QVERIFY(hub);
        Built<PropertyVolume> built(hub, AudioDriver_CMedia::Instance()->GetSysAudioHelper(kCmFull), kCmFull);
        auto* page = built.page;
        page->BindUI2DataCenter();
        page->chatSlider->GetSlider()->setValue(37);
        QCOMPARE(world.lib->LastWrite(11, "VolumeScalarControl", cmfix::Channel(-1)).size(), 4);
        float written = 0;
        std::memcpy(&written, world.lib->LastWrite(11, "VolumeScalarControl", cmfix::Channel(-1)).constData(), 4);
        QCOMPARE(written, 0.37f);
        // A change in the chip's store, reported by the library, moves the slider.
        world.lib->Set(11, "VolumeScalarControl", "0.81", cmfix::Channel(-1));
        hub->NotifyDeviceChanged(5);
        QCOMPARE(page->chatSlider->GetSlider()->value(), 81);
    }

    void defaultDeviceIndicatorFollowsTheSystem()
    {
        QVERIFY(world.ConnectChip(kCmFull));
        SysAudioHelper* sys = AudioDriver_CMedia::Instance()->GetSysAudioHelper(kCmFull);
        QVERIFY(sys->HasEndpoint(SysAudioHelper::MainRender));
        const QString render = "render-" + QString::number(kCmFull);
        World::Backend().ChangeDefault(platform::AudioFlow::Render, platform::AudioRole::Console,
                                       "render-" + QString::number(kObelyx));
        World::Backend().WaitIdle();
        QCoreApplication::processEvents();
        Built<PropertyVolume> built(AudioDriver_CMedia::Instance()->GetParamSynCenter(kCmFull), sys, int(kCmFull));
        built.page->BindUI2DataCenter();
        QCOMPARE(built.page->mainSlider->DefaultDeviceLabel()->text(), QString());
        World::Backend().ChangeDefault(platform::AudioFlow::Render, platform::AudioRole::Console, render);
        QTRY_COMPARE(built.page->mainSlider->DefaultDeviceLabel()->text(), QString("Default device"));
    }

    // ---- Obelyx volume page

    void obelyxPercent_data()
    {
        QTest::addColumn<float>("volume");
        QTest::addColumn<int>("percent");
        QTest::newRow("0.494") << 0.494f << 49;
        QTest::newRow("0.495") << 0.495f << 50;
    }

    void obelyxPercent()
    {
        QFETCH(float, volume);
        QFETCH(int, percent);
        const QString id = "render-" + QString::number(kObelyx);
        QVERIFY(World::Backend().ChangeVolume(id, volume));
        World::Backend().WaitIdle();
        Built<PropertyVolumeObelyx> built(nullptr, kObelyx);
        auto* page = built.page;
        page->BindUI2DataCenter();
        page->RetranslateUI();
        QCOMPARE(page->playbackSlider->GetSlider()->value(), percent);
        QVERIFY(page->micSlider->TitleLabel()->isHidden());
    }

    void obelyxSystemMuteReachesTheDeviceOnce()
    {
        const QString id = "render-" + QString::number(kObelyx);
        World::Backend().ChangeMute(id, false);
        World::Backend().WaitIdle();
        Built<PropertyVolumeObelyx> built(nullptr, kObelyx);
        auto* page = built.page;
        page->BindUI2DataCenter();
        auto& mutes = World::Connecter(kObelyx)->mutes;
        mutes.clear();
        World::Backend().ChangeMute(id, true);
        QTRY_VERIFY(Box(page->playbackRow)->isChecked());
        World::Backend().ChangeVolume(id, 0.7f);
        QTRY_COMPARE(page->playbackSlider->GetSlider()->value(), 70);
        QCOMPARE(mutes, QList<bool>{true});
        World::Backend().ChangeMute(id, false);
        QTRY_COMPARE(mutes, (QList<bool>{true, false}));
        // The microphone goes to the system only.
        Box(page->micRow)->click();
        QVERIFY(World::Backend().Muted("capture-" + QString::number(kObelyx)));
        QCOMPARE(mutes.size(), 2);
        // Saving writes the page's own keys.
        QJsonObject profile;
        page->SaveProfile(profile, "p");
        QCOMPARE(profile.value("volume_level_render").toInt(), 70);
        QVERIFY(profile.value("volume_mute_capture").toBool());
        QVERIFY(profile.value("volume_level_capture").isDouble());
        Box(page->micRow)->click();
    }

    // ---- microphone page

    void magicVoiceNotice_data()
    {
        QTest::addColumn<QVariantList>("flags"); // 120, 121, 122, 123
        QTest::addColumn<bool>("notice");
        QTest::newRow("first on") << QVariantList{true, true, false, false} << true;
        QTest::newRow("second on") << QVariantList{false, false, true, true} << true;
        QTest::newRow("available, off") << QVariantList{true, false, true, false} << false;
        QTest::newRow("on but unavailable") << QVariantList{false, true, false, true} << false;
    }

    void magicVoiceNotice()
    {
        QFETCH(QVariantList, flags);
        QFETCH(bool, notice);
        FakeHub h;
        FillMicHub(h);
        for (int i = 0; i < 4; ++i)
            h.device[120 + i] = flags[i];
        Built<PropertyMicVolume> built(&h.hub, kCmPlain);
        auto* page = built.page;
        QWidget* widget = built.widget.get();
        Build(page);
        widget->show();
        QToolTip::hideText();
        QTRY_VERIFY(!QToolTip::isVisible());
        Box(page->magicRow)->click();
        QCOMPARE(QToolTip::isVisible(), notice);
        if (notice)
            QCOMPARE(QToolTip::text(), QString("Magic Voice maybe not available when AI Noise Reduction is enabled."));
        QCOMPARE(h.device[138], QVariant(true));
        QToolTip::hideText();
    }

    void voiceStyles()
    {
        FakeHub h;
        FillMicHub(h);
        Built<PropertyMicVolume> built(&h.hub, kCmPlain);
        auto* page = built.page;
        Build(page);
        h.Push(139, 7);
        QVERIFY(page->styleButtons[3]->GetButton()->isChecked());
        QCOMPARE(page->styleButtons[3]->GetLabel()->text(), QString("Female"));
        h.Push(112, 150);
        QCOMPARE(page->volumeSlider->GetSlider()->value(), 49);
        // Styles follow the magic-voice switch.
        QVERIFY(!page->styleButtons[0]->isEnabled());
        h.Push(138, true);
        QVERIFY(page->styleButtons[0]->isEnabled());
    }

    void monitorFollowsItsSwitch()
    {
        FakeHub h;
        FillMicHub(h, true); // Xear: no left and right monitoring values
        Built<PropertyMicVolume> built(&h.hub, kCmPlain);
        auto* page = built.page;
        QWidget* widget = built.widget.get();
        Build(page);
        QVERIFY(!page->monitorSlider->isEnabled());
        QVERIFY(page->monitorLeft->isVisibleTo(widget));
        QVERIFY(!page->monitorLeft->isEnabled());
        page->monitorLeft->GetSlider()->setValue(30);
        QCOMPARE(h.writes.size(), 0);
        h.Push(114, true);
        QVERIFY(page->monitorSlider->isEnabled());
        QVERIFY(!page->monitorRight->isEnabled());
    }

    void wireControlVariant()
    {
        QObject owner;
        FakeHub h;
        FillMicHub(h);
        auto* wired = new PropertyMicVolume(&owner, &h.hub, kCmWire);
        std::unique_ptr<QWidget> widget(wired->InitUI());
        std::unique_ptr<QWidget> extra(wired->InitExtraUI());
        Build(wired);
        QVERIFY(Box(wired->volumeRow)->isHidden());
        QVERIFY(!wired->noteLabel->isHidden());
        QCOMPARE(wired->noteLabel->text(), QString("Microphone Volume with wire control tip"));
        auto* plain = new PropertyMicVolume(&owner, &h.hub, kCmPlain);
        std::unique_ptr<QWidget> plainWidget(plain->InitUI());
        std::unique_ptr<QWidget> plainExtra(plain->InitExtraUI());
        Build(plain);
        QVERIFY(!Box(plain->volumeRow)->isHidden());
        QVERIFY(plain->noteLabel->isHidden());
    }

    void disabledWithoutCaptureEndpoint()
    {
        QVERIFY(world.ConnectChip(kCmWire));
        QObject owner;
        auto* page = new PropertyMicVolume(&owner, AudioDriver_CMedia::Instance()->GetParamSynCenter(kCmWire), kCmWire);
        std::unique_ptr<QWidget> widget(page->InitUI());
        QVERIFY(!widget->isEnabled());
        QVERIFY(world.ConnectChip(kCmFull));
        auto* full = new PropertyMicVolume(&owner, AudioDriver_CMedia::Instance()->GetParamSynCenter(kCmFull), kCmFull);
        std::unique_ptr<QWidget> fullWidget(full->InitUI());
        QVERIFY(fullWidget->isEnabled());
    }
};

QTEST_MAIN(TestAudioPages)
#include "tst_audio_pages.moc"
