// The button assignment page inside the mouse view against the simulated receiver mouse: what the
// page writes into the settings block and on to the stand-in library, key capture through the
// global input source, the messages, and the macro links.
#include "MousePagesFixture.h"
#include "pages/macro/KeyboardHook.h"
#include "pages/macro/PropertyMacroMgr.h"
#include "pages/mouse/JMMousePropertiesVies.h"
#include "pages/mouse/PropertyKeySet.h"
#include "platform/GlobalInput.h"
#include "widgets/CommonSlider.h"
#include "widgets/IconButton.h"
#include "widgets/LabeledSlider.h"
#include "widgets/ModalAnswerHook.h"
#include "widgets/ReQLineEdit.h"
#include "widgets/ToolTipLabel.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QStackedWidget>

#include <memory>

using namespace mousepagestest;
using mousetest::StoredBlock;
using namespace buttonfn;

namespace {
QString Rec(const ButtonFunction& f) { return QString("%1 %2 %3").arg(f.type).arg(f.param1).arg(f.param2); }

// Buttons 0 to 4 with their natural functions, two left clicks (button 0 and entry 9).
MouseFlashDataMap StartBlock()
{
    MouseFlashDataMap b = SampleBlock();
    for (int j = 0; j < kButtonRecords; ++j)
        b.Keys[j] = j < kShownButtons ? NaturalFunction(j) : Record(kMouseKey, 2);
    b.Keys[9] = Record(kMouseKey, 1);
    return b;
}

GlobalKeyRecord Key(quint32 vk, quint32 scan)
{
    GlobalKeyRecord r;
    r.vkCode = vk;
    r.scanCode = scan;
    return r;
}
} // namespace

class TestKeySetPage : public QObject {
    Q_OBJECT

    MouseRig rig;
    FakeGlobalInput* fake = nullptr;
    std::unique_ptr<JMMousePropertiesVies> view;
    PropertyKeySet* page = nullptr;

    int Saves() const { return HIDUsbSim_Count(kReceiver, "save"); }
    MouseFlashDataMap& Block() { return *JMHidMessage::Instance()->currentFlashData; }
    void Select(int button) { page->ImageButtons()->button(button)->click(); }
    QString Label(int button) { return page->FunctionLabels()[button]->FullText(); }
    void PickType(int entry)
    {
        page->TypeCombo()->setCurrentIndex(entry);
        emit page->TypeCombo()->activated(entry);
    }
    void Type(quint32 vk, quint32 scan)
    {
        QVERIFY(fake->InjectKey(globalinput::kKeyDown, Key(vk, scan)));
        QCoreApplication::processEvents(); // the hub's report reaches the page queued
    }

private slots:
    void initTestCase()
    {
        fake = new FakeGlobalInput(this);
        SetGlobalInputForTesting(fake);
        QVERIFY(rig.Init({{"id", "nebrill_upgrades"}}, StartBlock()));
    }
    void cleanupTestCase()
    {
        view.reset();
        rig.Shutdown();
        SetGlobalInputForTesting(nullptr);
    }

    void init()
    {
        mousetest::StoreBlock(kReceiver, StartBlock());
        rig.Mouse()->ReadFlashAndNotify(static_cast<MouseFlashId>(0));
        QTRY_COMPARE(rig.Mouse()->flashData->Keys[9].param1, uint8_t{1});
        view = std::make_unique<JMMousePropertiesVies>(nullptr, 0);
        page = qobject_cast<PropertyKeySet*>(view->Pages()[0]);
        QVERIFY(page);
        QCOMPARE(page->MainPages()->currentIndex(), 0);
    }
    void cleanup()
    {
        view.reset();
        QCOMPARE(fake->Users(GlobalInputSource::Keyboard), 0);
    }

    void labelsComeFromTheBlock()
    {
        QCOMPARE(Label(0), QString("Left Key"));
        QCOMPARE(Label(4), QString("Forward Key"));
        QCOMPARE(page->NameLabels()[3]->FullText(), QString("Back Key"));
    }

    void onlyLeftClickIsRefused()
    {
        Block().Keys[9] = Record(kMouseKey, 2);
        ScriptedModalAnswers answers;
        answers.Answer(2);
        Select(0);
        QCOMPARE(answers.Asked().size(), 1);
        QCOMPARE(answers.Asked().first().text,
                 QString("Among all the buttons, at least one of them has the main function!"));
        QCOMPARE(page->MainPages()->currentIndex(), 0);
        Select(1);
        QCOMPARE(page->MainPages()->currentIndex(), 1);
        QCOMPARE(page->SelectedButton(), 1);
        QVERIFY(!page->SelectionMarker()->isHidden());
        QCOMPARE(answers.Asked().size(), 1);
    }

    void markerFollowsTheSelectedRow()
    {
        view->resize(1600, 960);
        view->show();
        QVERIFY(QTest::qWaitForWindowExposed(view.get()));
        Select(4);
        page->ResetView();
        QVERIFY(page->SelectionMarker()->isHidden());
        QCOMPARE(page->SelectedButton(), 4); // kept
        Select(0);
        QLabel* marker = page->SelectionMarker();
        QVERIFY(!marker->isHidden());
        ToolTipLabel* first = page->NameLabels()[0];
        QCOMPARE(marker->pos(), first->mapTo(marker->parentWidget(), QPoint(0, 0)) + QPoint(30, -10));
        QCOMPARE(first->styleSheet(), QString("color:#ffffff;font:14px;"));
        QCOMPARE(page->FunctionLabels()[0]->styleSheet(), QString("color:#00ffff;font:14px;"));
        QCOMPARE(page->NameLabels()[4]->styleSheet(), QString("color:#BCBCBC;font:14px;"));
    }

    void fireKeyRoundTrip()
    {
        Block().Keys[3] = FireKeyRecord(50, 2);
        const int saves = Saves();
        Select(1);
        Select(3);
        QCOMPARE(page->TypeCombo()->currentIndex(), int(PropertyKeySet::kTypeFireKey));
        QCOMPARE(page->PressCountSlider()->GetSlider()->value(), 2);
        QCOMPARE(page->IntervalSlider()->GetSlider()->value(), 50);
        QCOMPARE(Rec(Block().Keys[3]), QString("4 50 2"));
        QCOMPARE(Saves(), saves); // showing writes nothing

        // A drag writes once, when it ends.
        CommonSlider* interval = page->IntervalSlider()->GetSlider();
        interval->setSliderDown(true);
        for (int v = 60; v <= 100; v += 10)
            interval->setValue(v);
        QCOMPARE(Saves(), saves);
        interval->setSliderDown(false); // sliderReleased
        QCOMPARE(Saves(), saves + 1);
        QCOMPARE(Rec(StoredBlock(kReceiver).Keys[3]), QString("4 100 2"));
        page->PressCountSlider()->GetSlider()->setValue(0); // a step without a drag
        QCOMPARE(Saves(), saves + 2);
        QCOMPARE(Rec(StoredBlock(kReceiver).Keys[3]), QString("4 100 0"));
        QCOMPARE(Label(3), QString("Fire Key"));
    }

    void reportKeyWritesAtOnce()
    {
        Select(2);
        const int saves = Saves();
        PickType(PropertyKeySet::kTypeReportKey);
        QCOMPARE(Saves(), saves + 1);
        QCOMPARE(Rec(StoredBlock(kReceiver).Keys[2]), QString("7 0 0"));
        QCOMPARE(Label(2), QString("report key"));
    }

    void keysAreCapturedTwoAtATime()
    {
        Select(3);
        PickType(PropertyKeySet::kTypeCombination);
        QVERIFY(page->Hook()->HasKeyboardHook());
        Type(65, 30); // A
        QCOMPARE(page->KeyEdit()->text(), QString("A"));
        Type(66, 48); // B
        QCOMPARE(page->KeyEdit()->text(), QString("A+B"));
        Type(67, 46); // C
        QCOMPARE(page->KeyEdit()->text(), QString("C"));
        QCOMPARE(page->PendingKeys().size(), 2);
        QCOMPARE(ActionCode(page->PendingKeys()[0]), uint16_t{6});
        Type(0x3FF, 0x3FF); // no such key
        QCOMPARE(page->KeyEdit()->text(), QString("C"));

        // Saved with Ctrl: the sequence reaches the mouse; the label is re-read the same.
        page->ModifierGroup()->button(2)->click();
        page->SaveButton()->click();
        const MouseFlashDataMap stored = StoredBlock(kReceiver);
        QCOMPARE(Rec(stored.Keys[3]), QString("5 0 0"));
        QCOMPARE(stored.ShortCutKeys[3].contextCount, uint8_t{4});
        QCOMPARE(Label(3), QString("LCtrl+C"));
        QCOMPARE(page->KeyEdit()->text(), QString("C")); // a combination keeps its keys
        emit JMHidMessage::Instance()->deviceUpeateUIStatue(&Block());
        QCOMPARE(Label(3), QString("LCtrl+C"));
        QVERIFY(!page->Hook()->HasKeyboardHook()); // back on the intro
    }

    void combinationSavedAgainIsTheSame()
    {
        Select(4);
        PickType(PropertyKeySet::kTypeCombination);
        Type(65, 30);
        Type(66, 48);
        page->ModifierGroup()->button(2)->click();
        page->SaveButton()->click();
        const QByteArray first(reinterpret_cast<const char*>(&Block().ShortCutKeys[4]), sizeof(ShortCutKey));
        QCOMPARE(Label(4), QString("LCtrl+A+B"));
        page->ResetView();
        Select(1);
        Select(4);
        QCOMPARE(page->KeyEdit()->text(), QString("A+B"));
        QCOMPARE(page->ModifierGroup()->checkedId(), 2);
        page->SaveButton()->click();
        QCOMPARE(QByteArray(reinterpret_cast<const char*>(&Block().ShortCutKeys[4]), sizeof(ShortCutKey)), first);
    }

    void saveRules()
    {
        Select(2);
        PickType(PropertyKeySet::kTypeCombination);
        page->KeyEdit()->clear();
        const int saves = Saves();
        {
            ScriptedModalAnswers answers;
            answers.Answer(2);
            page->ModifierGroup()->button(2)->click();
            page->SaveButton()->click();
            QCOMPARE(answers.Asked().size(), 1);
            QCOMPARE(answers.Asked().first().text, QString("Please enter the key in the input box."));
        }
        QCOMPARE(Saves(), saves);
        QCOMPARE(Rec(Block().Keys[2]), QString("1 4 0"));
        page->ModifierGroup()->button(0)->click();
        page->SaveButton()->click();
        QCOMPARE(Rec(StoredBlock(kReceiver).Keys[2]), QString("0 0 0"));
        QCOMPARE(Label(2), QString("Close"));
    }

    void mediaKeyClearsTheOtherPages()
    {
        Select(1);
        QCOMPARE(page->MouseKeyGroup()->checkedId(), 1);
        PickType(PropertyKeySet::kTypeMultimedia);
        page->MultimediaGroup()->button(2)->click();
        QCOMPARE(Rec(StoredBlock(kReceiver).Keys[1]), QString("5 0 0"));
        QCOMPARE(Label(1), QString("Next Song"));
        for (QButtonGroup* g : {page->MouseKeyGroup(), page->DpiGroup(), page->ScrollLeftRightGroup(),
                                page->ScrollUpDownGroup(), page->ModifierGroup()})
            QCOMPARE(g->checkedId(), -1);
        QCOMPARE(page->MultimediaGroup()->checkedId(), 2);
    }

    void hookGoesWithTheSection()
    {
        Select(3);
        PickType(PropertyKeySet::kTypeCombination);
        QCOMPARE(fake->Users(GlobalInputSource::Keyboard), 1);
        PickType(PropertyKeySet::kTypeDpi);
        QCOMPARE(fake->Users(GlobalInputSource::Keyboard), 0);
        PickType(PropertyKeySet::kTypeCombination);
        QCOMPARE(fake->Users(GlobalInputSource::Keyboard), 1);
        page->ResetView(); // a tab change
        QCOMPARE(fake->Users(GlobalInputSource::Keyboard), 0);

        view->show();
        QVERIFY(QTest::qWaitForWindowExposed(view.get()));
        Select(3);
        PickType(PropertyKeySet::kTypeCombination);
        QCOMPARE(fake->Users(GlobalInputSource::Keyboard), 1);
        view->hide(); // the window goes to the tray
        QCOMPARE(fake->Users(GlobalInputSource::Keyboard), 0);
        view->show(); // and back, still on the combination editor
        QCOMPARE(fake->Users(GlobalInputSource::Keyboard), 1);
    }

    void macroFollowsItsName()
    {
        auto* macros = qobject_cast<PropertyMacroMgr*>(view->Pages()[2]);
        QVERIFY(macros);
        macros->NewMacro("Jump");
        Select(3);
        PickType(PropertyKeySet::kTypeMacro);
        QVERIFY(page->MacroGroup());
        QList<QString> names;
        macros->GetMacroNames(names);
        const int jump = names.indexOf("Jump");
        QVERIFY(jump >= 0);
        page->MacroGroup()->button(jump)->click();
        MouseFlashDataMap stored = StoredBlock(kReceiver);
        QCOMPARE(stored.Keys[3].type, uint8_t{kMacro});
        QCOMPARE(stored.Keys[3].param1, uint8_t{3});
        QCOMPARE(SlotName(stored.MacroKeys[3]), QString("Jump"));
        QCOMPARE(Label(3), QString("Jump"));

        // Renamed in the manager: the choice, the slot and the label follow.
        QListWidgetItem* item = macros->MacroList()->item(jump + 1);
        QVERIFY(item && item->text() == "Jump");
        item->setText("Leap");
        QTRY_COMPARE(page->MacroGroup()->button(jump)->text(), QString("Leap"));
        stored = StoredBlock(kReceiver);
        QCOMPARE(SlotName(stored.MacroKeys[3]), QString("Leap"));
        QCOMPARE(stored.Keys[3].param1, uint8_t{3});
        QCOMPARE(Label(3), QString("Leap"));

        // Deleted: button 3 is the back button again.
        macros->MacroList()->setCurrentRow(jump + 1);
        ScriptedModalAnswers answers;
        answers.Answer(2);
        macros->DeleteMacro();
        QTRY_COMPARE(Rec(StoredBlock(kReceiver).Keys[3]), QString("1 8 0"));
        QCOMPARE(Label(3), QString("Back Key"));
    }
};

QTEST_MAIN(TestKeySetPage)
#include "tst_key_set_page.moc"
