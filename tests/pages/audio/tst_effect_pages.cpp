// The sample-rate page, the environment effect page and the surround page with its speaker test.
#include "../../audio/XearFixture.h"
#include "AudioPagesFixture.h"
#include "support/BuiltPage.h"

#include "CmXearSDK/XearSDK.h"

#include "pages/audio/PropertyEM.h"
#include "pages/audio/PropertySample.h"
#include "pages/audio/PropertyXearSurroundHeadphone.h"
#include "pages/audio/SurroundTestView.h"
#include "pages/audio/UnitedButton.h"
#include "widgets/ImageTextButton.h"
#include "widgets/TipCheckLabel.h"
#include "widgets/ValuedLabel.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QFile>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTranslator>
#include <QVBoxLayout>
#include <QWheelEvent>

using namespace viewtest;
using pagetest::Built;

namespace {
// Every render-side parameter of the sample-rate page, everything offered, nothing selected yet.
void FillSampleHub(FakeHub& h, int shift = 0)
{
    for (int id = 67; id <= 78; ++id) {
        if (id != 74)
            h.Add(id + shift, true, false);
    }
    h.Add(74 + shift, 0, true);
    h.Add(79 + shift, 0, true);
}

int CheckedIndex(const std::array<UnitedButton*, 6>& buttons)
{
    for (int i = 0; i < 6; ++i) {
        if (buttons[i]->isChecked())
            return i;
    }
    return -1;
}

void FillEmHub(FakeHub& h)
{
    h.Add(101, true, false);
    h.Add(102, true, true);
    h.Add(103, 0, true);
    h.Add(104, 0, true);
}

void FillSurroundHub(FakeHub& h)
{
    h.Add(95, true, false);
    h.Add(96, true, true);
    h.Add(97, 0, true);
    h.Add(98, 0, true);
    h.Add(99, true, false);
    h.Add(100, false, true);
}

QPoint CentreOf(const QRectF& r) { return r.center().toPoint(); }

// The environment page's hub under one catalogue, installed for as long as it lives.
struct EmHubIn {
    explicit EmHubIn(const QString& catalogue) : loaded(translator.load(catalogue))
    {
        QCoreApplication::installTranslator(&translator);
        FillEmHub(h);
    }
    ~EmHubIn() { QCoreApplication::removeTranslator(&translator); }
    QTranslator translator;
    bool loaded;
    FakeHub h;
};
} // namespace

class TestEffectPages : public QObject {
    Q_OBJECT
    World world;

private slots:
    void initTestCase() { QVERIFY(world.Init()); }
    void cleanup() { cmfix::Unbind(AudioDriver_CMedia::Instance()); }

    // ---- sample rate

    void rateFromTheHub_data()
    {
        QTest::addColumn<int>("rate");
        QTest::addColumn<int>("button");
        QTest::addColumn<QString>("shown");
        QTest::newRow("88.2 kHz") << 88200 << 2 << "88.2k";
        QTest::newRow("first entry") << 44100 << 0 << "44.1";
        QTest::newRow("last entry") << 192000 << 5 << "192";
        QTest::newRow("unknown rate") << 32000 << -1 << "";
    }
    void rateFromTheHub()
    {
        QFETCH(int, rate);
        FakeHub h;
        FillSampleHub(h);
        h.device[74] = rate;
        Built<PropertySample> built(true, &h.hub);
        auto* page = built.page;
        QFETCH(int, button);
        QCOMPARE(CheckedIndex(page->rateButtons), button);
        QFETCH(QString, shown);
        QCOMPARE(page->rateDisplay->GetValueLabel()->text(), shown);
        QCOMPARE(page->rateDisplay->GetUnitLabel()->text(), QString("kHz"));
    }

    void unknownValueKeepsTheSelection()
    {
        FakeHub h;
        FillSampleHub(h);
        h.device[74] = 48000;
        h.device[79] = 24;
        Built<PropertySample> built(true, &h.hub);
        auto* page = built.page;
        h.Push(74, 32000);
        h.Push(79, 20);
        QCOMPARE(CheckedIndex(page->rateButtons), 1);
        QVERIFY(page->bitButtons[1]->isChecked());
        QCOMPARE(page->rateDisplay->GetValueLabel()->text(), QString("48"));
        QCOMPARE(page->bitDisplay->GetValueLabel()->text(), QString("24"));
    }

    void nothingCheckedReadsTheFirstEntries()
    {
        FakeHub h;
        FillSampleHub(h);
        Built<PropertySample> built(true, &h.hub);
        QCOMPARE(h.hub.GetValue(74, kEndpointUi), QVariant(44100));
        QCOMPARE(h.hub.GetValue(79, kEndpointUi), QVariant(16));
    }

    void disabledButtonCanStillBeChecked()
    {
        FakeHub h;
        FillSampleHub(h);
        h.device[71] = false; // 96 kHz not offered
        Built<PropertySample> built(true, &h.hub);
        auto* page = built.page;
        for (int i = 0; i < 6; ++i)
            QCOMPARE(page->rateButtons[i]->isEnabled(), i != 3);
        h.Push(74, 96000);
        QVERIFY(page->rateButtons[3]->isChecked());
        QVERIFY(!page->rateButtons[3]->isEnabled());
    }

    void sectionSwitchHidesTheSection()
    {
        FakeHub h;
        FillSampleHub(h);
        h.device[67] = false;
        Built<PropertySample> built(true, &h.hub);
        auto* page = built.page;
        for (UnitedButton* b : page->rateButtons)
            QVERIFY(b->isHidden());
        QVERIFY(page->rateTitle->isHidden());
        QVERIFY(page->rateDisplay->isHidden());
        QVERIFY(!page->bitTitle->isHidden());
        // The bit section moves up: the gaps of the hidden section take no room.
        built.widget->resize(800, 600);
        built.widget->show();
        QTRY_VERIFY(page->bitTitle->y() < 60);
    }

    // The echo of the user's own click finds the button checked already; the display still follows.
    void clickSendsTheRateAndTheDisplayFollows()
    {
        FakeHub h;
        FillSampleHub(h);
        h.device[74] = 44100;
        h.device[79] = 16;
        Built<PropertySample> built(true, &h.hub);
        auto* page = built.page;
        page->rateButtons[2]->click();
        QCOMPARE(h.ValuesWritten(74), QVariantList{88200});
        QCOMPARE(page->rateDisplay->GetValueLabel()->text(), QString("88.2k"));
        page->bitButtons[2]->click();
        QCOMPARE(h.ValuesWritten(79), QVariantList{32});
        QCOMPARE(page->bitDisplay->GetValueLabel()->text(), QString("32"));
    }

    void captureSideUsesTheCaptureIds()
    {
        FakeHub h;
        FillSampleHub(h); // render ids, which the capture page must leave alone
        FillSampleHub(h, 124 - 67);
        h.device[74] = 48000;
        h.device[131] = 96000;
        Built<PropertySample> built(false, &h.hub);
        auto* page = built.page;
        QCOMPARE(CheckedIndex(page->rateButtons), 3);
        page->rateButtons[0]->click();
        page->bitButtons[1]->click();
        QCOMPARE(h.ValuesWritten(131), QVariantList{44100});
        QCOMPARE(h.ValuesWritten(136), QVariantList{24});
        QVERIFY(h.ValuesWritten(74).isEmpty());
        QVERIFY(h.ValuesWritten(79).isEmpty());
    }

    void hubWithOnlyTheSectionSwitches()
    {
        // The Xear and THX hubs: no parameter carries a choice, so every choice is disabled
        // while the section itself shows.
        FakeHub h;
        h.Add(67, true, false);
        h.Add(68, true, false); // a button's switch alone drives no choice either
        h.Add(75, false, false);
        Built<PropertySample> built(true, &h.hub);
        auto* page = built.page;
        h.Push(68, true);
        QVERIFY(page->bitTitle->isHidden());
        QVERIFY(!page->rateTitle->isHidden());
        for (UnitedButton* b : page->rateButtons)
            QVERIFY(!b->isEnabled());
        for (UnitedButton* b : page->bitButtons)
            QVERIFY(!b->isEnabled());
        page->rateButtons[1]->click();
        QVERIFY(h.writes.isEmpty());
    }

    // ---- environment effect

    void presetFromTheHub_data()
    {
        QTest::addColumn<int>("value");
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("quick");
        QTest::newRow("concert hall") << 8 << 8 << "Concert Hall" << 0;
        QTest::newRow("padded cell") << 2 << 2 << "Padded Cell" << 3;
        QTest::newRow("room, no quick button") << 3 << 3 << "Room" << -1;
        QTest::newRow("above the list") << 40 << 27 << "Karaoke" << -1;
        QTest::newRow("below the list") << -3 << 0 << "Default" << -1;
    }
    void presetFromTheHub()
    {
        QFETCH(int, value);
        QFETCH(int, quick);
        FakeHub h;
        FillEmHub(h);
        h.device[103] = 9;
        Built<PropertyEM> built(&h.hub);
        auto* page = built.page;
        h.Push(103, value);
        QFETCH(int, index);
        QCOMPARE(page->presetCombo->currentIndex(), index);
        QFETCH(QString, name);
        QCOMPARE(page->presetSummary->GetValueLabel()->text(), name);
        for (int i = 0; i < 4; ++i)
            QCOMPARE(page->quickButtons[i]->GetButton()->isChecked(), i == quick);
    }

    void quickButtons()
    {
        FakeHub h;
        FillEmHub(h);
        h.device[103] = 4; // Bathroom
        Built<PropertyEM> built(&h.hub);
        auto* page = built.page;
        QSignalSpy combo(page->presetCombo, &QComboBox::currentIndexChanged);
        // The preset that is already current: nothing.
        page->quickButtons[1]->GetButton()->click();
        QCOMPARE(combo.count(), 0);
        QVERIFY(h.writes.isEmpty());
        // From "Cave": one report, and the echo moves the summary.
        h.Push(103, 9);
        combo.clear();
        page->quickButtons[2]->GetButton()->click();
        QCOMPARE(h.ValuesWritten(103), QVariantList{5});
        QCOMPARE(combo.count(), 1);
        QCOMPARE(page->presetSummary->GetValueLabel()->text(), QString("Living Room"));
        QVERIFY(page->quickButtons[2]->GetButton()->isChecked());
    }

    void effectControlsNeedAvailabilityAndSwitch_data()
    {
        QTest::addColumn<bool>("available");
        QTest::addColumn<bool>("on");
        QTest::addColumn<bool>("boxEnabled");
        QTest::addColumn<bool>("controlsEnabled");
        QTest::newRow("offered and on") << true << true << true << true;
        QTest::newRow("offered, off") << true << false << true << false;
        QTest::newRow("not offered, on") << false << true << false << false;
        QTest::newRow("not offered, off") << false << false << false << false;
    }
    void effectControlsNeedAvailabilityAndSwitch()
    {
        QFETCH(bool, available);
        QFETCH(bool, on);
        FakeHub h;
        FillEmHub(h);
        h.device[101] = available;
        h.device[102] = !on;
        Built<PropertyEM> built(&h.hub);
        auto* page = built.page;
        // The switch changes after availability arrived.
        h.Push(102, on);
        QFETCH(bool, boxEnabled);
        QCOMPARE(page->enableRow->GetCheckBox()->isEnabled(), boxEnabled);
        QFETCH(bool, controlsEnabled);
        QCOMPARE(page->presetCombo->isEnabled(), controlsEnabled);
        QCOMPARE(page->quickButtons[0]->isEnabled(), controlsEnabled);
        QCOMPARE(page->largeButton->isEnabled(), controlsEnabled);
    }

    void roomSize_data()
    {
        QTest::addColumn<int>("value");
        QTest::addColumn<QString>("checked");
        QTest::addColumn<QString>("shown");
        QTest::newRow("small") << 0 << "small"
                               << "Small";
        QTest::newRow("medium") << 1 << "medium"
                                << "Medium";
        QTest::newRow("large") << 2 << "large"
                               << "Large";
        QTest::newRow("clamped high") << 5 << "large"
                                      << "Large";
        QTest::newRow("clamped low") << -1 << "small"
                                     << "Small";
    }
    void roomSize()
    {
        QFETCH(QString, checked);
        FakeHub h;
        FillEmHub(h);
        h.device[104] = 1;
        Built<PropertyEM> built(&h.hub);
        auto* page = built.page;
        QFETCH(int, value);
        h.Push(104, value);
        QCOMPARE(page->smallButton->isChecked(), checked == "small");
        QCOMPARE(page->mediumButton->isChecked(), checked == "medium");
        QCOMPARE(page->largeButton->isChecked(), checked == "large");
        QFETCH(QString, shown);
        QCOMPARE(page->roomSummary->GetValueLabel()->text(), shown);
    }

    void roomGetterWithoutSelection()
    {
        FakeHub h;
        h.AddEmpty(104, QMetaType::Int);
        Built<PropertyEM> built(&h.hub);
        QCOMPARE(h.hub.GetValue(104, kEndpointUi), QVariant(0));
    }

    void englishCatalogue()
    {
        QTranslator english;
        QVERIFY(english.load(":/Translation/en-US"));
        QCoreApplication::installTranslator(&english);
        FakeHub h;
        FillEmHub(h);
        h.device[103] = 1;
        Built<PropertyEM> em(&h.hub);
        Built<PropertyXearSurroundHeadphone> surround(&h.hub, int(kCmFull));
        QCOMPARE(em.page->GetTitle(), QString("Environmental Mode"));
        QCoreApplication::removeTranslator(&english);
        QCOMPARE(em.page->presetSummary->GetValueLabel()->text(), QString("General"));
        QCOMPARE(em.page->presetCombo->itemText(26), QString("Confused"));
        QCOMPARE(surround.page->gameButton->GetLabel()->text(), QString("Gaming Mode"));
        QCOMPARE(surround.page->enableRow->GetTextLabel()->text(), QString("Enable Virtual 7.1 Surround Sound"));
    }

    // In the settings view's page column (its 420-pixel group bar less the 70-pixel icon column)
    // the four quick buttons stand side by side within the page, each caption whole, in both
    // catalogues.
    void quickCaptionsFitThePageColumn_data()
    {
        QTest::addColumn<QString>("catalogue");
        QTest::newRow("english") << ":/Translation/en-US";
        QTest::newRow("chinese") << ":/Translation/zh-CN";
    }
    void quickCaptionsFitThePageColumn()
    {
        QFETCH(QString, catalogue);
        EmHubIn em(catalogue);
        QVERIFY(em.loaded);
        FakeHub& h = em.h;
        Built<PropertyEM> built(&h.hub);
        QWidget column;
        auto* box = new QVBoxLayout(&column);
        box->setContentsMargins(0, 0, 0, 0);
        box->addWidget(built.widget.release()); // the column owns it now
        column.setFixedSize(420 - 70, 900);
        column.show();
        QVERIFY(QTest::qWaitForWindowExposed(&column));
        QRect before;
        for (ImageTextButton* b : built.page->quickButtons) {
            const QRect r(b->mapTo(&column, QPoint(0, 0)), b->size());
            QVERIFY2(column.rect().contains(r), qPrintable(b->GetLabel()->text()));
            QVERIFY2(before.isNull() || r.left() > before.right(), qPrintable(b->GetLabel()->text()));
            QVERIFY2(before.isNull() || (r.top() == before.top() && r.height() == before.height()),
                     qPrintable(b->GetLabel()->text())); // pictures and captions in one line
            before = r;
            QLabel* label = b->GetLabel();
            const QFontMetrics metrics(label->font());
            for (const QString& word : label->text().split(' '))
                QVERIFY2(metrics.horizontalAdvance(word) <= label->width(), qPrintable(word));
            if (label->wordWrap())
                QVERIFY2(label->heightForWidth(label->width()) <= label->height(), qPrintable(label->text()));
            else
                QVERIFY2(metrics.horizontalAdvance(label->text()) <= label->width(), qPrintable(label->text()));
        }
    }

    // The view sets the secondary widget right beside the page column, with no gap: the summaries
    // keep their distance from the column's frame themselves, in both catalogues.
    void summariesStandClearOfTheColumn_data() { quickCaptionsFitThePageColumn_data(); }
    void summariesStandClearOfTheColumn()
    {
        QFETCH(QString, catalogue);
        EmHubIn em(catalogue);
        QVERIFY(em.loaded);
        FakeHub& h = em.h;
        h.device[103] = 2; // the longest name in English
        Built<PropertyEM> built(&h.hub);
        QWidget row;
        auto* box = new QHBoxLayout(&row);
        box->setContentsMargins(0, 0, 0, 0);
        box->setSpacing(0);
        auto* column = new QWidget;
        column->setFixedWidth(420 - 70);
        box->addWidget(column);
        box->addWidget(built.extra.release()); // the row owns it now
        row.resize(1180, 900);
        row.show();
        QVERIFY(QTest::qWaitForWindowExposed(&row));
        for (ValuedLabel* summary : {built.page->presetSummary, built.page->roomSummary}) {
            const QRect shown(summary->GetValueLabel()->mapTo(&row, QPoint(0, 0)), summary->GetValueLabel()->size());
            QVERIFY2(shown.left() - column->geometry().right() >= 20, qPrintable(summary->GetValueLabel()->text()));
            QVERIFY2(row.rect().contains(shown), qPrintable(summary->GetValueLabel()->text()));
            const QFontMetrics metrics(summary->GetValueLabel()->font());
            QVERIFY2(metrics.horizontalAdvance(summary->GetValueLabel()->text()) <= shown.width(),
                     qPrintable(summary->GetValueLabel()->text()));
        }
    }

    void wheelLeavesThePreset()
    {
        FakeHub h;
        FillEmHub(h);
        h.device[103] = 5;
        Built<PropertyEM> built(&h.hub);
        auto* page = built.page;
        QWheelEvent wheel(QPointF(5, 5), page->presetCombo->mapToGlobal(QPointF(5, 5)), QPoint(), QPoint(0, -120),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(page->presetCombo, &wheel);
        QCOMPARE(page->presetCombo->currentIndex(), 5);
        QVERIFY(h.writes.isEmpty());
    }

    // ---- surround

    void surroundClamps_data()
    {
        QTest::addColumn<int>("id");
        QTest::addColumn<int>("value");
        QTest::addColumn<QString>("checked");
        QTest::newRow("room 0 large") << 98 << 0 << "large";
        QTest::newRow("room 1 medium") << 98 << 1 << "medium";
        QTest::newRow("room 2 small") << 98 << 2 << "small";
        QTest::newRow("room 5 small") << 98 << 5 << "small";
        QTest::newRow("room -1 large") << 98 << -1 << "large";
        QTest::newRow("mode 0 game") << 97 << 0 << "game";
        QTest::newRow("mode 7 movie") << 97 << 7 << "movie";
        QTest::newRow("mode -2 game") << 97 << -2 << "game";
    }
    void surroundClamps()
    {
        QFETCH(int, id);
        QFETCH(QString, checked);
        FakeHub h;
        h.Add(96, true, true);
        QFETCH(int, value);
        h.Add(id, value, true);
        Built<PropertyXearSurroundHeadphone> built(&h.hub, int(kCmFull));
        auto* page = built.page;
        const QMap<QString, QAbstractButton*> buttons{{"large", page->largeButton},
                                                      {"medium", page->mediumButton},
                                                      {"small", page->smallButton},
                                                      {"game", page->gameButton->GetButton()},
                                                      {"movie", page->movieButton->GetButton()}};
        for (auto it = buttons.begin(); it != buttons.end(); ++it)
            QCOMPARE(it.value()->isChecked(), it.key() == checked);
    }

    void surroundGettersWithoutSelection()
    {
        FakeHub h;
        h.AddEmpty(97, QMetaType::Int);
        h.AddEmpty(98, QMetaType::Int);
        Built<PropertyXearSurroundHeadphone> built(&h.hub, int(kCmFull));
        QCOMPARE(h.hub.GetValue(97, kEndpointUi), QVariant(1));
        QCOMPARE(h.hub.GetValue(98, kEndpointUi), QVariant(2));
    }

    void surroundOffTurnsMaxOff()
    {
        FakeHub h;
        FillSurroundHub(h);
        h.device[100] = true;
        Built<PropertyXearSurroundHeadphone> built(&h.hub, int(kCmFull));
        auto* page = built.page;
        QVERIFY(page->maxRow->GetCheckBox()->isChecked());
        QVERIFY(page->testView->IsOpen());
        h.Push(96, false);
        QVERIFY(!page->maxRow->GetCheckBox()->isChecked());
        QCOMPARE(h.ValuesWritten(100), QVariantList{false});
        QVERIFY(!page->maxRow->GetCheckBox()->isEnabled());
        QVERIFY(!page->gameButton->isEnabled());
        QVERIFY(!page->smallButton->isEnabled());
        QVERIFY(!page->testView->isEnabled());
        QVERIFY(!page->testView->IsOpen());
        // On again: Surround Max stays off.
        h.Push(96, true);
        QVERIFY(!page->maxRow->GetCheckBox()->isChecked());
        QVERIFY(page->maxRow->GetCheckBox()->isEnabled());
        QCOMPARE(h.ValuesWritten(100), QVariantList{false});
    }

    void surroundAvailability()
    {
        FakeHub h;
        FillSurroundHub(h);
        h.device[95] = false;
        h.device[99] = true;
        Built<PropertyXearSurroundHeadphone> built(&h.hub, int(kCmFull));
        auto* page = built.page;
        QVERIFY(!page->enableRow->GetCheckBox()->isEnabled());
        QVERIFY(page->gameButton->isHidden());
        QVERIFY(page->largeButton->isHidden());
        // Availability of the effect decides before that of Surround Max, which binds later.
        QVERIFY(!page->maxRow->isHidden());
        h.Push(99, false);
        QVERIFY(page->maxRow->isHidden());
        // Not a wire-control model: the note is hidden.
        QVERIFY(page->wireNote->isHidden());
    }

    void wireControlModel_data()
    {
        QTest::addColumn<bool>("available");
        QTest::newRow("offered") << true;
        QTest::newRow("not offered") << false;
    }
    void wireControlModel()
    {
        QFETCH(bool, available);
        const QString key = "surround_7_1_wire_control";
        World::Rec(kCmFull)->capabilities.insert(key, true);
        FakeHub h;
        FillSurroundHub(h);
        h.device[95] = available;
        Built<PropertyXearSurroundHeadphone> built(&h.hub, int(kCmFull));
        World::Rec(kCmFull)->capabilities.remove(key);
        auto* page = built.page;
        // The switch on the cable decides: the check box stays hidden whatever availability says.
        QVERIFY(page->enableRow->GetCheckBox()->isHidden());
        QVERIFY(!page->wireNote->isHidden());
        QCOMPARE(page->wireNote->text(), QString("Enable XearSurround with wire control tip"));
        QCOMPARE(page->gameButton->isHidden(), !available);
    }

    void testViewGeometry()
    {
        SurroundTestView view(nullptr);
        const QPixmap background(":/ARVELOConnect/surround_effect1");
        QVERIFY(!background.isNull());
        QCOMPARE(view.size(), QSize(qRound(background.width() / 2.0), qRound(background.height() / 2.0)));
        const QPointF centre(view.width() / 2, view.height() / 2);
        const auto& r = view.HitRects();
        // Each icon is drawn centred 5 pixels below its point.
        const QPointF shift(0, 5);
        QCOMPARE(r[0].center(), centre + QPointF(0, -205) + shift);
        QCOMPARE(r[4].center(), centre + QPointF(0, -123) + shift);
        QVERIFY(qAbs(r[2].center().x() - (centre.x() + 205)) < 1e-6);
        QVERIFY(qAbs(r[6].center().x() - (centre.x() - 205)) < 1e-6);
        QVERIFY(r[1].center().x() > centre.x() && r[1].center().y() < centre.y());
        QVERIFY(r[5].center().x() < centre.x() && r[5].center().y() > centre.y());
        for (const QRectF& rect : r)
            QVERIFY(QRectF(view.rect()).contains(rect));
        const QPixmap icon(":/ARVELOConnect/surround_test1");
        QCOMPARE(r[0].size(), QSizeF(icon.size()));        // doubled, drawn at half
        QCOMPARE(r[4].size(), QSizeF(icon.size()) * 0.75); // 1.5 times, drawn at half
    }

    void lowerIndexWinsWhereRectanglesOverlap()
    {
        SurroundTestView::Rects rects;
        rects.fill(QRectF());
        rects[2] = QRectF(0, 0, 20, 20);
        rects[5] = QRectF(10, 10, 20, 20);
        QCOMPARE(SurroundTestView::PositionAt(rects, QPointF(15, 15)), 2);
        QCOMPARE(SurroundTestView::PositionAt(rects, QPointF(25, 25)), 5);
        QCOMPARE(SurroundTestView::PositionAt(rects, QPointF(40, 40)), -1);
    }

    void hoverFollowsTheMouse()
    {
        SurroundTestView view(nullptr);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        QTest::mouseMove(&view, CentreOf(view.HitRects()[1]));
        QTRY_COMPARE(view.HoveredPosition(), 1);
        QTest::mouseMove(&view, QPoint(view.width() / 2, view.height() / 2 + 60));
        QTRY_COMPARE(view.HoveredPosition(), -1);
        QTest::mouseMove(&view, CentreOf(view.HitRects()[6]));
        QTRY_COMPARE(view.HoveredPosition(), 6);
        QEvent leave(QEvent::Leave);
        QCoreApplication::sendEvent(&view, &leave);
        QCOMPARE(view.HoveredPosition(), -1);
    }

    void clickEmitsItsDirection()
    {
        SurroundTestView view(nullptr);
        QSignalSpy spy(&view, &SurroundTestView::testDirection);
        QTest::mouseClick(&view, Qt::LeftButton, {}, CentreOf(view.HitRects()[3]));
        QTest::mouseClick(&view, Qt::RightButton, {}, CentreOf(view.HitRects()[7]));
        QTest::mouseClick(&view, Qt::LeftButton, {}, QPoint(view.width() / 2, view.height() / 2 + 60));
        QCOMPARE(spy.count(), 1);
        QCOMPARE(spy.at(0).at(0).toInt(), 3);
    }

    void wooferPlaysThroughTheChipLibrary()
    {
        QVERIFY(world.ConnectChip(kCmFull));
        FakeHub h;
        FillSurroundHub(h);
        h.device[96] = false;
        Built<PropertyXearSurroundHeadphone> built(&h.hub, int(kCmFull));
        auto* page = built.page;
        world.lib->ClearCalls();
        const QPoint woofer = CentreOf(page->testView->HitRects()[4]);
        // Surround off: the view is disabled and starts nothing.
        QTest::mouseClick(page->testView, Qt::LeftButton, {}, woofer);
        QVERIFY(world.lib->Calls().filter("PlayTestSound").isEmpty());
        h.Push(96, true);
        QTest::mouseClick(page->testView, Qt::LeftButton, {}, woofer);
        const QString path = QCoreApplication::applicationDirPath() + "/CMSDK/sound/Subwoofer.wav";
        const QStringList played = world.lib->Calls().filter("PlayTestSound");
        QCOMPARE(played.size(), 1);
        QVERIFY2(played[0].endsWith(" 8 " + path), qPrintable(played[0]));
        // A second click replaces the sound: the library stops the first one before.
        QTest::mouseClick(page->testView, Qt::LeftButton, {}, CentreOf(page->testView->HitRects()[0]));
        const QStringList calls = world.lib->Calls();
        int first = -1, stop = -1, second = -1;
        for (int i = 0; i < calls.size(); ++i) {
            if (calls[i].startsWith("PlayTestSound"))
                (first < 0 ? first : second) = i;
            else if (first >= 0 && second < 0 && calls[i].startsWith("StopTestSound"))
                stop = i;
        }
        QVERIFY(first >= 0 && stop > first && second > stop);
        QVERIFY2(calls[second].endsWith(" 4 " + QCoreApplication::applicationDirPath() + "/CMSDK/sound/Center.wav"),
                 qPrintable(calls[second]));
    }

    void xearProviderPlaysThroughTheXearLibrary()
    {
        XearSDK::SetProgramFolderForTests(qEnvironmentVariable("ARVELO_PROGRAM_DIR"));
        xearfix::StandIn xear(XearSDK::SdkDllPath());
        QVERIFY(xear.IsLoaded());
        xear.Reset();
        const QUuid main = xearfix::Guid(1);
        xear.AddEndpoint(main, {1, 1, ARVELO_VENDOR_ID, PidOf(kCmFull)});
        World::Rec(kCmFull)->provider = "cm_xear";
        AudioDriver_CmXear* driver = AudioDriver_CmXear::Instance();
        const bool connected = driver->ConnectDevice(kCmFull, false);
        FakeHub h;
        FillSurroundHub(h);
        Built<PropertyXearSurroundHeadphone> built(&h.hub, int(kCmFull));
        xear.ClearCalls();
        world.lib->ClearCalls();
        QTest::mouseClick(built.page->testView, Qt::LeftButton, {}, CentreOf(built.page->testView->HitRects()[6]));
        const QStringList calls = xear.Calls();
        xearfix::Unbind(driver);
        World::Rec(kCmFull)->provider = "c_media";
        QVERIFY(connected);
        const QString g = xearfix::GuidText(main);
        QCOMPARE(calls,
                 (QStringList{"CmStopAudio " + g, "CmPlayAudio " + g + " 512 " + QCoreApplication::applicationDirPath()
                                                      + "/CMSDK/sound/L-Surround.wav"}));
        QVERIFY(world.lib->Calls().filter("PlayTestSound").isEmpty());
    }

    void otherProvidersAndBadDirectionsPlayNothing()
    {
        QVERIFY(world.ConnectChip(kCmFull));
        world.lib->ClearCalls();
        FakeHub h;
        FillSurroundHub(h);
        Built<PropertyXearSurroundHeadphone> other(&h.hub, int(kObelyx)); // no chip provider
        other.page->PlayTest(4);
        Built<PropertyXearSurroundHeadphone> chip(&h.hub, int(kCmFull));
        chip.page->PlayTest(-1);
        chip.page->PlayTest(8);
        QVERIFY(world.lib->Calls().filter("PlayTestSound").isEmpty());
    }

    void testSoundsAreInTheProgramFolder()
    {
        const QString folder = qEnvironmentVariable("ARVELO_PROGRAM_DIR") + "/CMSDK/sound/";
        for (const SpeakerTestInfo& t : g_speakerTests) {
            QFile f(folder + QLatin1String(t.waveFile));
            QVERIFY2(f.open(QIODevice::ReadOnly), qPrintable(f.fileName()));
            const QByteArray head = f.read(44);
            QVERIFY(head.startsWith("RIFF"));
            QCOMPARE(head.mid(8, 8), QByteArray("WAVEfmt "));
            QVERIFY(f.size() > 44);
        }
    }
};

QTEST_MAIN(TestEffectPages)
#include "tst_effect_pages.moc"
