// The performance page and the built-in settings page on the hub's block of a simulated receiver
// mouse: what showing a block sets (and never sends), what each control stores and sends, and
// the direct calls of the built-in page.
#include "JMSDK/HIDUsbApi.h"
#include "MousePagesFixture.h"
#include "device/HeadsetModels.h"
#include "pages/mouse/DpiColorChoice.h"
#include "pages/mouse/MouseSettingsLauncher.h"
#include "pages/mouse/PropertyMouseDPISet.h"
#include "pages/mouse/PropertyMouseOtherSet.h"
#include "platform/ProcessRunner.h"
#include "widgets/DPIButton.h"
#include "widgets/DPISlider.h"
#include "widgets/DetailLabel.h"
#include "widgets/ImageView.h"
#include "widgets/ModalAnswerHook.h"
#include "widgets/TipButton.h"
#include "widgets/TipCheckLabel.h"
#include "widgets/ToolTipLabel.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QScopeGuard>
#include <QSignalSpy>

#include <cerrno>
#include <memory>

using namespace mousepagestest;

namespace {
// The page's block is the hub's block of the connected mouse.
MouseFlashDataMap& Block() { return *JMHidMessage::Instance()->currentFlashData; }
int Saves() { return HIDUsbSim_Count(kReceiver, "save"); }
QString TileText(PropertyMouseDPISet& page, int level)
{
    return page.Tile(level)->GetEditableButton()->GetValueButton()->text();
}

// A page built the way the view builds it, without the view.
template <typename Page>
std::unique_ptr<Page> MakePage()
{
    auto page = std::make_unique<Page>(nullptr, 0);
    page->InitUI();
    page->InitExtraUI();
    page->RetranslateUI();
    return page;
}
} // namespace

class TestMousePages : public QObject {
    Q_OBJECT

    MouseRig rig;

    void Show(const MouseFlashDataMap& b)
    {
        Block() = b;
        emit JMHidMessage::Instance()->deviceUpeateUIStatue(&Block());
    }

private slots:
    void initTestCase() { QVERIFY(rig.Init({}, SampleBlock())); }
    void cleanupTestCase() { rig.Shutdown(); }
    void init()
    {
        JMHidMessage::Instance()->SetCurrentMouse(rig.Mouse());
        HIDUsbSim_SetClearResult(kReceiver, 1);
        LogCapture::Clear();
    }
    void cleanup() { JMHidMessage::Instance()->ClearCurrentMouse(); }

    // ---- performance page ----

    void showingABlockSetsEveryControlAndSendsNothing()
    {
        auto page = MakePage<PropertyMouseDPISet>();
        const int saves = Saves();
        Show(SampleBlock());
        QCOMPARE(Saves(), saves);
        QCOMPARE(page->RateGroup()->checkedId(), 3); // code 1 = 1000 Hz
        QCOMPARE(page->ModeGroup()->checkedId(), 1);
        QCOMPARE(page->LiftGroup()->checkedId(), 1);
        QVERIFY(page->OptionRow(0)->GetCheckBox()->isChecked());
        QVERIFY(!page->OptionRow(1)->GetCheckBox()->isChecked());
        QVERIFY(page->OptionRow(2)->GetCheckBox()->isChecked());
        QVERIFY(page->OptionRow(3)->GetCheckBox()->isChecked());
        QVERIFY(page->PeakTimeBox()->isEnabled());
        QCOMPARE(page->PeakTimeBox()->currentText(), QString("5Min"));
        QVERIFY(page->FuryModeRow() && page->FuryModeRow()->GetCheckBox()->isChecked());
        QCOMPARE(page->LevelCountBox()->currentIndex(), 2);
        QCOMPARE(page->CurrentLevel(), 1);
        QCOMPARE(TileText(*page, 0), QString("800"));
        QCOMPARE(TileText(*page, 1), QString("1600"));
        QCOMPARE(TileText(*page, 2), QString("6000"));
        QVERIFY(!page->Tile(2)->isHidden() && page->Tile(3)->isHidden() && page->Tile(5)->isHidden());
        QVERIFY(page->Tile(1)->GetEditableButton()->GetValueButton()->isChecked());
        QCOMPARE(page->Slider()->value(), 62);
        QCOMPARE(page->Slider()->maximum(), 519);
        QCOMPARE(page->Tile(2)->GetEditableButton()->GetColorButton()->GetColor(), QColor(80, 128, 195));

        // Codes outside the table leave the boxes as they were.
        MouseFlashDataMap odd = SampleBlock();
        odd.reportRate = 3;
        odd.sensorSleepTime = 7;
        odd.sensorCustomSleepTimeEnable = 0;
        Show(odd);
        QCOMPARE(page->RateGroup()->checkedId(), 3);
        QCOMPARE(page->PeakTimeBox()->currentText(), QString("5Min"));
        QVERIFY(!page->PeakTimeBox()->isEnabled());
        QCOMPARE(Saves(), saves);
    }

    void levelCountIsCorrected_data()
    {
        QTest::addColumn<int>("stored");
        QTest::addColumn<int>("shown");
        QTest::newRow("0") << 0 << 1;
        QTest::newRow("9") << 9 << 6;
        QTest::newRow("6") << 6 << 6;
    }
    void levelCountIsCorrected()
    {
        QFETCH(int, stored);
        QFETCH(int, shown);
        auto page = MakePage<PropertyMouseDPISet>();
        MouseFlashDataMap b = SampleBlock();
        b.maxDPI = static_cast<uint8_t>(stored);
        b.currentDPI = 0;
        Show(b);
        QCOMPARE(int(Block().maxDPI), shown);
        QCOMPARE(page->LevelCountBox()->currentIndex(), shown - 1);
        for (int i = 0; i < 6; ++i)
            QCOMPARE(!page->Tile(i)->isHidden(), i < shown);
    }

    void fewerLevelsMoveTheCurrentOneIntoTheLastSlot()
    {
        auto page = MakePage<PropertyMouseDPISet>();
        MouseFlashDataMap b = SampleBlock();
        const int onGrid[6] = {15, 31, 119, 201, 301, 401}; // codes the 42000 slider grid holds
        for (int i = 0; i < 6; ++i)
            b.DPIConfig[i].xDPI = b.DPIConfig[i].yDPI = static_cast<uint8_t>(onGrid[i] & 0xFF);
        b.maxDPI = 6;
        b.currentDPI = 4;
        Show(b);
        const int saves = Saves();
        page->LevelCountBox()->setCurrentIndex(2);
        const int order[6] = {0, 1, 4, 2, 3, 5};
        for (int i = 0; i < 6; ++i)
            QCOMPARE(int(Block().DPIConfig[i].Red), 40 * order[i]);
        QCOMPARE(DpiCode(Block().DPIConfig[2]), 301);
        QCOMPARE(int(Block().maxDPI), 3);
        QCOMPARE(int(Block().currentDPI), 2);
        QCOMPARE(page->CurrentLevel(), 2);
        QVERIFY(page->Tile(3)->isHidden());
        QVERIFY(page->Tile(2)->GetEditableButton()->GetValueButton()->isChecked());
        QCOMPARE(Saves(), saves); // stored only
    }

    void controlsStoreAndSend_data()
    {
        QTest::addColumn<QString>("control");
        QTest::addColumn<int>("id");
        QTest::addColumn<int>("offset");
        QTest::addColumn<int>("value");
        QTest::newRow("125 Hz") << "rate" << 0 << 0 << 8;
        QTest::newRow("2000 Hz") << "rate" << 4 << 0 << 16;
        QTest::newRow("8000 Hz") << "rate" << 6 << 0 << 64;
        QTest::newRow("LP") << "mode" << 0 << 14 << 0;
        QTest::newRow("1MM") << "lift" << 0 << 5 << 1;
        QTest::newRow("linear correction on") << "option" << 1 << 9 << 1;
        QTest::newRow("wave control off") << "option" << 0 << 10 << 0;
        QTest::newRow("motion sync off") << "option" << 2 << 7 << 0;
        QTest::newRow("fury mode off") << "fury" << 0 << 42 << 0;
    }
    void controlsStoreAndSend()
    {
        QFETCH(QString, control);
        QFETCH(int, id);
        QFETCH(int, offset);
        QFETCH(int, value);
        auto page = MakePage<PropertyMouseDPISet>();
        Show(SampleBlock());
        const int saves = Saves();
        if (control == "rate")
            page->RateGroup()->button(id)->click();
        else if (control == "mode")
            page->ModeGroup()->button(id)->click();
        else if (control == "lift")
            page->LiftGroup()->button(id)->click();
        else if (control == "option")
            page->OptionRow(id)->GetCheckBox()->click();
        else
            page->FuryModeRow()->GetCheckBox()->click();
        QCOMPARE(int(reinterpret_cast<const uint8_t*>(&Block())[offset]), value);
        QCOMPARE(Saves(), saves + 1);
        const MouseFlashDataMap stored = mousetest::StoredBlock(kReceiver);
        QCOMPARE(int(reinterpret_cast<const uint8_t*>(&stored)[offset]), value);
    }

    void peakTimeIsStoredOnlyAndFollowsPeakPerformance()
    {
        auto page = MakePage<PropertyMouseDPISet>();
        Show(SampleBlock());
        const int saves = Saves();
        page->PeakTimeBox()->setCurrentIndex(4);
        QCOMPARE(int(Block().sensorSleepTime), 60);
        page->PeakTimeBox()->setCurrentIndex(5);
        QCOMPARE(int(Block().sensorSleepTime), 90);
        QCOMPARE(page->PeakTimeBox()->itemText(0), QString("30s"));
        QCOMPARE(Saves(), saves);
        page->OptionRow(3)->GetCheckBox()->click();
        QVERIFY(!page->PeakTimeBox()->isEnabled());
        QCOMPARE(int(Block().sensorCustomSleepTimeEnable), 0);
        QCOMPARE(Saves(), saves + 1);
        // The stored time went along with that write.
        QCOMPARE(int(mousetest::StoredBlock(kReceiver).sensorSleepTime), 90);
    }

    void tileClickMakesTheLevelCurrent()
    {
        auto page = MakePage<PropertyMouseDPISet>();
        Show(SampleBlock());
        const int saves = Saves();
        page->Tile(2)->GetEditableButton()->GetValueButton()->click();
        QCOMPARE(page->CurrentLevel(), 2);
        QCOMPARE(int(Block().currentDPI), 2);
        QCOMPARE(page->Tile(2)->GetCaption()->text(), QString("Current DPI"));
        QVERIFY(page->Tile(1)->GetCaption()->text().isEmpty());
        QVERIFY(!page->Tile(1)->GetEditableButton()->GetValueButton()->isChecked());
        QCOMPARE(page->Slider()->value(), 238);
        QCOMPARE(Saves(), saves + 1);
    }

    void typedDpiIsCheckedBeforeItIsStored_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<int>("code");
        QTest::newRow("between steps") << "6050"
                                       << "6000" << 119;
        QTest::newRow("too high") << "50000"
                                  << "42000" << 420;
        QTest::newRow("no number") << "fast"
                                   << "50" << 0;
    }
    void typedDpiIsCheckedBeforeItIsStored()
    {
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        QFETCH(int, code);
        auto page = MakePage<PropertyMouseDPISet>();
        Show(SampleBlock());
        const int saves = Saves();
        QLineEdit* editor = page->Tile(0)->GetEditableButton()->GetLineEdit();
        editor->setText(typed);
        emit editor->editingFinished();
        QCOMPARE(TileText(*page, 0), shown);
        QCOMPARE(DpiCode(Block().DPIConfig[0]), code);
        QCOMPARE(Saves(), saves + 1);
        QCOMPARE(DpiCode(mousetest::StoredBlock(kReceiver).DPIConfig[0]), code);
    }

    void sliderSendsOnceOnRelease()
    {
        auto page = MakePage<PropertyMouseDPISet>();
        Show(SampleBlock());
        const int saves = Saves();
        DPISlider* slider = page->Slider();
        for (int v : {100, 180, 239})
            slider->setValue(v);
        QCOMPARE(TileText(*page, 1), QString("6000"));
        QCOMPARE(DpiCode(Block().DPIConfig[1]), 119);
        QCOMPARE(Saves(), saves);
        QCOMPARE(slider->value(), 239); // left where the user put it
        QTest::keyClick(slider, Qt::Key_Right);
        QCOMPARE(slider->value(), 240);
        QCOMPARE(TileText(*page, 1), QString("6100"));
        QCOMPARE(Saves(), saves);
        QTest::mouseRelease(slider, Qt::LeftButton);
        QCOMPARE(Saves(), saves + 1);
        QCOMPARE(DpiCode(mousetest::StoredBlock(kReceiver).DPIConfig[1]), 121);
    }

    void colourDialog()
    {
        auto page = MakePage<PropertyMouseDPISet>();
        Show(SampleBlock());
        const int saves = Saves();
        DPIColorButton* swatch = page->Tile(0)->GetEditableButton()->GetColorButton();
        QColor asked;
        mousepages::SetColorChooserForTests([&asked](const QColor& initial) -> std::optional<QColor> {
            asked = initial;
            return std::nullopt;
        });
        swatch->click();
        QCOMPARE(asked, QColor(0, 128, 255));
        QCOMPARE(Saves(), saves);
        mousepages::SetColorChooserForTests([](const QColor&) -> std::optional<QColor> { return QColor(10, 20, 30); });
        swatch->click();
        mousepages::SetColorChooserForTests({});
        QCOMPARE(swatch->GetColor(), QColor(10, 20, 30));
        const DPIConfigEntry& e = Block().DPIConfig[0];
        QCOMPARE(QColor(e.Red, e.Green, e.Blue), QColor(10, 20, 30));
        QCOMPARE(Saves(), saves + 1);
    }

    void modelRules_data()
    {
        QTest::addColumn<QString>("model");
        QTest::addColumn<bool>("fastRates");
        QTest::addColumn<bool>("liftOff");
        QTest::newRow("test_mouse") << "test_mouse" << true << true;
        QTest::newRow("nebrill_upgrades") << "nebrill_upgrades" << false << true;
        QTest::newRow("faxilo") << "faxilo" << false << true;
        QTest::newRow("maruvel") << "maruvel" << false << false;
    }
    void modelRules()
    {
        QFETCH(QString, model);
        QFETCH(bool, fastRates);
        QFETCH(bool, liftOff);
        auto rec = DeviceMgr::Instance()->GetDevice(0);
        const QString id = rec->id;
        const ModelTraits traits = rec->traits;
        rec->id = model;
        rec->traits = ModelTraitsFor(model);
        auto page = MakePage<PropertyMouseDPISet>();
        rec->id = id;
        rec->traits = traits;
        for (int i = 0; i < 7; ++i) {
            QCOMPARE(!page->RateGroup()->button(i)->isHidden(), i < 4 || fastRates);
            QCOMPARE(!page->RateUnit(i)->isHidden(), i < 4 || fastRates);
        }
        QCOMPARE(!page->LiftTitle()->isHidden(), liftOff);
        QCOMPARE(!page->LiftGroup()->button(1)->isHidden(), liftOff);
    }

    void withoutFuryModeAndForUnlistedSensors()
    {
        auto rec = DeviceMgr::Instance()->GetDevice(0);
        rec->support_20kFPS = false;
        rec->dpi = 16000;
        auto page = MakePage<PropertyMouseDPISet>();
        rec->support_20kFPS = true;
        rec->dpi = 42000;
        QCOMPARE(page->FuryModeRow(), nullptr);
        QCOMPARE(page->Slider()->maximum(), 499);
        Show(SampleBlock());
        const DPIConfigEntry before = Block().DPIConfig[1];
        page->Slider()->setValue(300);
        QCOMPARE(DpiCode(Block().DPIConfig[1]), DpiCode(before));
        QCOMPARE(TileText(*page, 1), QString("0"));
    }

    // ---- built-in settings page ----

    void versionText_data()
    {
        QTest::addColumn<int>("version");
        QTest::addColumn<QString>("text");
        QTest::newRow("0x0105") << 0x0105 << "v1.05";
        QTest::newRow("0x0112") << 0x0112 << "v1.12";
        QTest::newRow("0x011A") << 0x011A << "v1.1a";
        QTest::newRow("0x0210") << 0x0210 << "v2.10";
        QTest::newRow("0x0A0F") << 0x0A0F << "va.0f";
        QTest::newRow("0") << 0 << "v0.00";
    }
    void versionText()
    {
        QFETCH(int, version);
        QFETCH(QString, text);
        QCOMPARE(PropertyMouseOtherSet::VersionText(version), text);
    }

    void sleepBox_data()
    {
        QTest::addColumn<int>("stored");
        QTest::addColumn<int>("index");
        QTest::newRow("210") << 210 << 7;
        QTest::newRow("6") << 6 << 0;
        QTest::newRow("0 leaves it") << 0 << 3;
        QTest::newRow("7 leaves it") << 7 << 3;
    }
    void sleepBox()
    {
        QFETCH(int, stored);
        QFETCH(int, index);
        auto page = MakePage<PropertyMouseOtherSet>();
        QCOMPARE(page->ResetButton()->FullText(), QString("Reset Device"));
        MouseFlashDataMap b = SampleBlock();
        b.allLedOffTime = 90;
        Show(b);
        QCOMPARE(page->SleepBox()->currentIndex(), 3);
        const int saves = Saves();
        b.allLedOffTime = static_cast<uint8_t>(stored);
        Show(b);
        QCOMPARE(page->SleepBox()->currentIndex(), index);
        QCOMPARE(page->SleepBox()->itemText(7), QString("35Min"));
        QCOMPARE(Saves(), saves);
    }

    void choosingASleepTimeStoresAndSends()
    {
        auto page = MakePage<PropertyMouseOtherSet>();
        Show(SampleBlock());
        const int saves = Saves();
        page->SleepBox()->setCurrentIndex(0);
        QCOMPARE(int(Block().allLedOffTime), 6);
        QCOMPARE(Saves(), saves + 1);
        QCOMPARE(int(mousetest::StoredBlock(kReceiver).allLedOffTime), 6);
    }

    void versionRows()
    {
        auto page = MakePage<PropertyMouseOtherSet>();
        HIDUsbSim_SetVersions(kReceiver, 0x0105, 0x0210);
        Show(SampleBlock());
        QCOMPARE(page->MouseVersionRow()->GetDetailLabel()->text(), QString("v1.05"));
        QVERIFY(!page->ReceiverVersionRow()->isHidden());
        QCOMPARE(page->ReceiverVersionRow()->GetDetailLabel()->text(), QString("v2.10"));
        HIDUsbSim_SetVersions(kReceiver, 0x011A, 0x011A);
        Show(SampleBlock());
        QCOMPARE(page->MouseVersionRow()->GetDetailLabel()->text(), QString("v1.1a"));
        QVERIFY(page->ReceiverVersionRow()->isHidden());

        // Wired: the receiver row stays hidden even with different versions.
        HIDUsbSim_AddMouse(kWired, mousetest::kVid, mousetest::kWiredPid);
        HIDUsbSim_SetIdentity(kWired, mousetest::kCid, mousetest::kMid);
        HIDUsbSim_SetVersions(kWired, 0x0105, 0x0210);
        QVERIFY(rig.Plug(rig.wiredUsb));
        QTRY_VERIFY(!rig.Connecter()->IsCurrentWireless() && rig.Mouse() && !rig.Mouse()->IsWireless()
                    && rig.Mouse()->IsListening());
        JMHidMessage::Instance()->SetCurrentMouse(rig.Mouse());
        Show(SampleBlock());
        QCOMPARE(page->MouseVersionRow()->GetDetailLabel()->text(), QString("v1.05"));
        QVERIFY(page->ReceiverVersionRow()->isHidden());
        QVERIFY(rig.Unplug(rig.wiredUsb));
        QTRY_VERIFY(rig.Connecter()->IsCurrentWireless());
        QVERIFY(rig.WaitLoaded());
    }

    void longDistanceIsShownWithoutBeingSentBack()
    {
        auto page = MakePage<PropertyMouseOtherSet>();
        QCheckBox* box = page->LongDistanceRow()->GetCheckBox();
        QVERIFY(UsbMouseC_SetLongRangeMode(kReceiver, true));
        Show(SampleBlock());
        QVERIFY(box->isChecked());
        QVERIFY(UsbMouseC_SetLongRangeMode(kReceiver, false));
        Show(SampleBlock());
        QVERIFY(!box->isChecked());
        QCOMPARE(LogCapture::Count("setlongmode:"), 0);

        // The user switches it.
        box->click();
        unsigned char mode = 0;
        QVERIFY(UsbMouseC_GetLongRangeMode(kReceiver, &mode));
        QCOMPARE(int(mode), 1);

        // A mouse that can't be read leaves the box, and sends nothing.
        JMMouseDeviceMessage closed(mousetest::kReceiverPid, mousetest::kVid, mousetest::kCid, mousetest::kMid, true);
        JMHidMessage::Instance()->SetCurrentMouse(&closed);
        LogCapture::Clear();
        emit JMHidMessage::Instance()->deviceUpeateUIStatue(JMHidMessage::Instance()->currentFlashData);
        QVERIFY(box->isChecked());
        QCOMPARE(LogCapture::Count("setlongmode"), 0);
        QVERIFY(UsbMouseC_GetLongRangeMode(kReceiver, &mode));
        QCOMPARE(int(mode), 1);
        QCOMPARE(page->MouseVersionRow()->GetDetailLabel()->text(), QString("v0.00"));
        JMHidMessage::Instance()->SetCurrentMouse(rig.Mouse());
        UsbMouseC_SetLongRangeMode(kReceiver, false);
    }

    void reset_data()
    {
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<QString>("text");
        QTest::newRow("done") << true << "The device has returned to its default settings.";
        QTest::newRow("refused") << false << "The device could not be returned to its default settings.";
    }
    void reset()
    {
        QFETCH(bool, accepted);
        QFETCH(QString, text);
        auto page = MakePage<PropertyMouseOtherSet>();
        HIDUsbSim_SetClearResult(kReceiver, accepted ? 1 : 0);
        const int loads = HIDUsbSim_Count(kReceiver, "load");
        ScriptedModalAnswers answers;
        answers.Answer(2);
        page->ResetButton()->click();
        QCOMPARE(answers.Asked().size(), 1);
        const ModalQuestion& q = answers.Asked().first();
        QCOMPARE(q.title, QString("Hint"));
        QCOMPARE(q.text, text);
        QCOMPARE(q.okText, QString("OK"));
        QVERIFY(q.cancelText.isEmpty());
        QCOMPARE(q.focus, 1);
        // The block is read again so every page shows what the mouse holds now.
        QTRY_COMPARE(HIDUsbSim_Count(kReceiver, "load"), loads + 1);
    }

    void resetWithoutAMouseDoesNothing()
    {
        auto page = MakePage<PropertyMouseOtherSet>();
        JMHidMessage::Instance()->ClearCurrentMouse();
        ScriptedModalAnswers answers;
        page->ResetButton()->click();
        QVERIFY(answers.Asked().isEmpty());
    }

    void mouseSettings()
    {
        const platform::ProcessRequest asked = mousepages::MouseSettingsRequest();
        QCOMPARE(asked.program, QString("control"));
        QCOMPARE(asked.arguments, QStringList({"main.cpl", ",0"}));
        QVERIFY(asked.detached);

        auto page = MakePage<PropertyMouseOtherSet>();
        QCOMPARE(page->MouseSettingsButton()->FullText(), QString("Mouse properties"));
        platform::RecordingProcessRunner runner;
        platform::ProcessRunner::SetInstanceForTests(&runner);
        const QByteArray path = qgetenv("PATH");
        QTemporaryDir bin;
        qputenv("PATH", bin.path().toLocal8Bit());
        ScriptedModalAnswers answers;
        answers.Answer(2);
        page->MouseSettingsButton()->click();
        QVERIFY(runner.Requests().isEmpty());
        QVERIFY(LogCapture::Contains("No desktop mouse settings program is installed"));
        // Said, not only logged.
        QCOMPARE(answers.Asked().size(), 1);
        QCOMPARE(answers.Asked()[0].title, QString("Mouse properties"));
        QVERIFY(answers.Asked()[0].text.startsWith("The system's mouse settings could not be opened"));

        QFile program(bin.path() + "/xfce4-mouse-settings");
        QVERIFY(program.open(QIODevice::WriteOnly));
        program.write("#!/bin/sh\n");
        program.close();
        QVERIFY(program.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        page->MouseSettingsButton()->click();
        QCOMPARE(answers.Asked().size(), 1); // started: nothing to say
        runner.QueueResult(platform::ProcessResult::NotStarted(EACCES, "Permission denied"));
        answers.Answer(2);
        page->MouseSettingsButton()->click();
        QCOMPARE(answers.Asked().size(), 2);
        qputenv("PATH", path);
        platform::ProcessRunner::SetInstanceForTests(nullptr);
        QCOMPARE(runner.Requests().size(), 2);
        QCOMPARE(runner.Requests()[0].program, program.fileName());
        QVERIFY(runner.Requests()[0].arguments.isEmpty());
        QVERIFY(runner.Requests()[0].detached);
        QCOMPARE(answers.Unexpected(), 0);
    }

    // The page shows its model's own picture.
    void picture()
    {
        auto rec = DeviceMgr::Instance()->GetDevice(0);
        const auto restore = qScopeGuard([rec, id = rec->id] { rec->id = id; });
        for (const char* model : {"nebrill_upgrades", "maruvel", "faxilo"}) {
            rec->id = model;
            auto page = MakePage<PropertyMouseOtherSet>();
            QCOMPARE(page->Picture()->size(), QSize(223, 388));
            const QImage own = DecodePicture(QString(":/ARVELOConnect/resource/%1/bkground.png").arg(model)).toImage();
            QVERIFY(!own.isNull());
            QCOMPARE(page->Picture()->SourcePixmap().toImage(), own);
        }
    }
};

QTEST_MAIN(TestMousePages)
#include "tst_mouse_pages.moc"
