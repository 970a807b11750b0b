#include "widgets/ACToolTip.h"
#include "widgets/IconTipButton.h"
#include "widgets/MarqueeLabel.h"
#include "widgets/TextHelpers.h"
#include "widgets/TipButton.h"
#include "widgets/TipCheckLabel.h"
#include "widgets/TipComboBox.h"
#include "widgets/TipLabel.h"
#include "widgets/TipRadioButton.h"
#include "widgets/ToolTipLabel.h"
#include "widgets/TooltipDelegate.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QEnterEvent>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QHelpEvent>
#include <QLabel>
#include <QListView>
#include <QMouseEvent>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QSet>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTest>
#include <QTextDocument>
#include <QTimer>
#include <QToolTip>

#include <memory>

namespace {
void Enter(QWidget* widget)
{
    QEnterEvent enter(QPointF(2, 2), QPointF(2, 2), widget->mapToGlobal(QPointF(2, 2)));
    QApplication::sendEvent(widget, &enter);
}

void Leave(QWidget* widget)
{
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(widget, &leave);
}

void FlushDeletes() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

QFont TipFont()
{
    QFont font;
    font.setPixelSize(14);
    return font;
}

const QString kLongText = QStringLiteral(
    "Switches the noise reduction of the microphone for calls on or off; it takes effect at once.");

// A tip button of the given class whose width leaves `room` pixels beside its caption.
template <class Button>
std::unique_ptr<QAbstractButton> CaptionedButton(const QString& caption, int room)
{
    auto button = std::make_unique<Button>(nullptr);
    button->setFont(TipFont());
    button->SetText(caption);
    button->resize(GetTextWidth(button->font(), caption) + room, 30);
    return button;
}
} // namespace

class TestKitTooltips : public QObject {
    Q_OBJECT
private slots:
    void cleanup()
    {
        ACToolTip::HideText();
        FlushDeletes();
        QVERIFY(!ACToolTip::Current());
    }

    void oneRegisteredTip()
    {
        ACToolTip::HideText();
        QVERIFY(!ACToolTip::Current());
        ACToolTip::ShowText(QPoint(100, 100), "first", -1, -1, false);
        QPointer<ACToolTip> first = ACToolTip::Current();
        QVERIFY(first);
        QVERIFY(first->isVisible());
        ACToolTip::ShowText(QPoint(100, 100), "second", -1, -1, false);
        ACToolTip* second = ACToolTip::Current();
        QVERIFY(second != first.data());
        QCOMPARE(second->Text(), QStringLiteral("second"));
        // The replaced tip goes with the next turn of the event loop.
        QVERIFY(first);
        QTRY_VERIFY(first.isNull());
        QCOMPARE(ACToolTip::Current(), second);
        QVERIFY(second->windowFlags().testFlag(Qt::ToolTip));
        QVERIFY(second->windowFlags().testFlag(Qt::FramelessWindowHint));
        QVERIFY(!second->parentWidget());
    }

    void noticeClosesItself()
    {
        ACToolTip::ShowText(QPoint(10, 10), "Saved", 30, -1, true);
        QPointer<ACToolTip> notice = ACToolTip::Current();
        QTRY_VERIFY(notice.isNull());
        QVERIFY(!ACToolTip::Current());
    }

    void oldTimerLeavesSuccessor()
    {
        ACToolTip::ShowText(QPoint(10, 10), "Saved", 40, -1, false);
        QPointer<ACToolTip> notice = ACToolTip::Current();
        ACToolTip::ShowText(QPoint(10, 10), "Hover tip", -1, -1, false);
        QPointer<ACToolTip> successor = ACToolTip::Current();
        QTRY_VERIFY(notice.isNull());
        // Well past the moment the first notice's timer was due.
        QTimer due;
        due.setSingleShot(true);
        QSignalSpy fired(&due, &QTimer::timeout);
        due.start(120);
        QVERIFY(fired.wait(5000));
        FlushDeletes();
        QVERIFY(successor);
        QCOMPARE(ACToolTip::Current(), successor.data());
        QVERIFY(successor->isVisible());
    }

    void tipSize_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("maxWidth");
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("lines");
        const QFontMetrics metrics(TipFont());
        QTest::newRow("natural, one word")
            << "Hi" << -1 << metrics.boundingRect(QRect(), Qt::TextSingleLine, "Hi").width() + 30 << 1;
        QTest::newRow("natural, long text wraps at 200") << kLongText << -1 << 230 << 0;
        QTest::newRow("given width, one letter") << "x" << 300 << 300 << 1;
        QTest::newRow("given width under the padding") << "x" << 20 << 30 << 0;
        QTest::newRow("given width 0") << "x" << 0 << 30 << 0;
    }
    void tipSize()
    {
        QFETCH(QString, text);
        QFETCH(int, maxWidth);
        QFETCH(int, width);
        QFETCH(int, lines);
        ACToolTip tip(text, -1, maxWidth, nullptr);
        QCOMPARE(tip.width(), width);
        const QFontMetrics metrics(TipFont());
        QVERIFY(tip.height() >= 18);
        const int oneLine = metrics.boundingRect(QRect(0, 0, 200, 0), Qt::TextWordWrap, "x").height();
        if (lines == 1)
            QCOMPARE(tip.height(), oneLine + 18);
        else if (maxWidth == -1)
            QVERIFY(tip.height() >= 2 * oneLine + 18);
    }

    void centredOnPosition()
    {
        ACToolTip::ShowText(QPoint(500, 400), kLongText, -1, -1, true);
        QCOMPARE(ACToolTip::Current()->width(), 230);
        QCOMPARE(ACToolTip::Current()->pos(), QPoint(385, 400));
        ACToolTip::ShowText(QPoint(500, 400), kLongText, -1, -1, false);
        QCOMPARE(ACToolTip::Current()->pos(), QPoint(500, 400));
    }

    void textHelpers()
    {
        const QFont font = TipFont();
        const int width = GetTextWidth(font, "Feedback");
        QVERIFY(!IsTextTooLong(font, "Feedback", width));
        QVERIFY(IsTextTooLong(font, "Feedback", width - 1));
        const QString cut = GetElidedText(font, kLongText, 80, Qt::ElideRight);
        QVERIFY(cut.endsWith(QChar(0x2026)));
        QVERIFY(GetTextWidth(font, cut) <= 80);
        QCOMPARE(GetWidgetElidedText(nullptr, kLongText, 10), kLongText);
    }

    void labelElidesWhilePaintingOnly()
    {
        QWidget page;
        auto* label = new ToolTipLabel(kLongText, &page);
        label->setGeometry(10, 10, 120, 20);
        page.resize(600, 100);
        page.show();
        QVERIFY(label->IsElided());
        label->grab();
        // The shortened copy is only painted: the label keeps its whole text.
        QCOMPARE(label->text(), kLongText);
        Enter(label);
        QVERIFY(ACToolTip::Current());
        QCOMPARE(ACToolTip::Current()->Text(), kLongText);
        QCOMPARE(ACToolTip::Current()->pos(), label->mapToGlobal(QPoint(60, 30)));
        Leave(label);
        QVERIFY(!ACToolTip::Current());

        // Grown wide enough, the label paints its whole text, well past its old width.
        label->setGeometry(10, 10, 580, 20);
        QVERIFY(!label->IsElided());
        const QImage whole = label->grab().toImage();
        QCOMPARE(label->text(), kLongText);
        QSet<QRgb> colours;
        for (int x = 140; x < 400; ++x)
            for (int y = 0; y < 20; ++y)
                colours.insert(whole.pixel(x, y));
        QVERIFY(colours.size() > 1);
        Enter(label);
        QVERIFY(!ACToolTip::Current());

        // A wrapping label is short of room only when its lines do not fit its height.
        label->setWordWrap(true);
        label->setGeometry(10, 10, 120, label->heightForWidth(120));
        QVERIFY(!label->IsElided());
        label->setGeometry(10, 10, 120, 20);
        QVERIFY(label->IsElided());
    }

    // A name from outside with markup in it is shown as written, in the label and in its tip: no
    // tag read, no picture opened.
    void outsideNamesShownAsText_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("escaped");
        QTest::newRow("bold") << "<b>Headset</b> " + kLongText << true;
        QTest::newRow("picture") << "<img src=\"/tmp/none\">" + kLongText << true;
        QTest::newRow("ampersand only") << "Tom & Jerry &amp; %1 " + kLongText << false;
    }
    void outsideNamesShownAsText()
    {
        QFETCH(QString, name);
        QFETCH(bool, escaped);
        const QString shown = AsShownText(name);
        QCOMPARE(shown == name, !escaped);
        QLabel reader;
        reader.setText(shown);
        QCOMPARE(reader.textFormat(), Qt::AutoText);
        QTextDocument document;
        document.setHtml(shown);
        if (escaped)
            QCOMPARE(document.toPlainText().simplified(), name.simplified());

        QWidget page;
        auto* label = new ToolTipLabel(name, &page);
        label->setGeometry(10, 10, 120, 20);
        page.resize(600, 100);
        page.show();
        QCOMPARE(label->textFormat(), Qt::PlainText);
        QCOMPARE(label->text(), name);
        Enter(label);
        QVERIFY(ACToolTip::Current());
        QCOMPARE(ACToolTip::Current()->Text(), shown);
        Leave(label);
        MarqueeLabel marquee(nullptr);
        QCOMPARE(marquee.textFormat(), Qt::PlainText);
    }

    void alignedToNearestMarkedAncestor()
    {
        QWidget outer;
        outer.setProperty("ToolTipAlignParent", true);
        outer.resize(600, 300);
        auto* inner = new QWidget(&outer);
        inner->setProperty("ToolTipAlignParent", 1);
        inner->setGeometry(50, 20, 300, 200);
        auto* icon = new TipLabel(inner);
        icon->setGeometry(200, 10, 18, 18);
        icon->SetTipText("Explains the option");
        outer.show();
        Enter(icon);
        ACToolTip* tip = ACToolTip::Current();
        QVERIFY(tip);
        QCOMPARE(tip->width(), 260);
        QCOMPARE(tip->x(), inner->mapToGlobal(QPoint(0, 0)).x() + 20);
        QCOMPARE(tip->y(), icon->mapToGlobal(QPoint(0, 28)).y());

        // An ancestor narrower than 70 pixels gives the narrowest tip, not a negative or natural one.
        inner->setGeometry(50, 20, 50, 200);
        icon->setGeometry(10, 10, 18, 18);
        Enter(icon);
        QCOMPARE(ACToolTip::Current()->width(), 30);
        QVERIFY(ACToolTip::Current()->height() > 0);

        Leave(icon);
        QVERIFY(!ACToolTip::Current());
        TipLabel silent(nullptr);
        Enter(&silent);
        QVERIFY(!ACToolTip::Current());
    }

    void buttonsTip()
    {
        TipButton button(nullptr);
        button.resize(60, 30);
        button.SetText(kLongText);
        button.grab();
        QCOMPARE(button.text(), kLongText);
        Enter(&button);
        QVERIFY(ACToolTip::Current());
        // Centred under the button.
        const QPoint anchor = button.mapToGlobal(QPoint(30, 35));
        QCOMPARE(ACToolTip::Current()->pos(), anchor - QPoint(ACToolTip::Current()->width() / 2, 0));
        Leave(&button);
        QVERIFY(!ACToolTip::Current());

        button.SetText("OK");
        Enter(&button);
        QVERIFY(!ACToolTip::Current());

        TipRadioButton radio(nullptr);
        radio.resize(80, 24);
        radio.SetText(kLongText);
        radio.grab();
        QCOMPARE(radio.text(), kLongText);
        Enter(&radio);
        QCOMPARE(ACToolTip::Current()->Text(), kLongText);
        Leave(&radio);
        radio.resize(900, 24);
        Enter(&radio);
        QVERIFY(!ACToolTip::Current());

        IconTipButton icon(nullptr, ":/ARVELOConnect/info");
        icon.resize(40, 40);
        icon.SetText("Feedback");
        Enter(&icon);
        QVERIFY(ACToolTip::Current());
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 5), icon.mapToGlobal(QPointF(5, 5)), Qt::LeftButton,
                          Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&icon, &press);
        QVERIFY(!ACToolTip::Current());
        QMouseEvent release(QEvent::MouseButtonRelease, QPointF(5, 5), icon.mapToGlobal(QPointF(5, 5)), Qt::LeftButton,
                            Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(&icon, &release);

        icon.setText("Feedback");
        icon.resize(400, 40);
        Enter(&icon);
        QVERIFY(!ACToolTip::Current());
        icon.resize(60, 40);
        icon.grab();
        QCOMPARE(icon.text(), QStringLiteral("Feedback"));
        Enter(&icon);
        QVERIFY(ACToolTip::Current());
    }

    void captionRoom_data()
    {
        QTest::addColumn<bool>("radio");
        QTest::addColumn<int>("room");
        QTest::addColumn<bool>("tip");
        // A push button keeps 7 pixels of its width from the caption, a radio button none.
        QTest::newRow("push, fits") << false << 7 << false;
        QTest::newRow("push, a pixel short") << false << 6 << true;
        QTest::newRow("radio, fits") << true << 0 << false;
        QTest::newRow("radio, a pixel short") << true << -1 << true;
    }

    void captionRoom()
    {
        QFETCH(bool, radio);
        QFETCH(int, room);
        QFETCH(bool, tip);
        const QString caption = QStringLiteral("Microphone settings");
        const std::unique_ptr<QAbstractButton> button = radio ? CaptionedButton<TipRadioButton>(caption, room)
                                                              : CaptionedButton<TipButton>(caption, room);
        // Style sheets and casts see the kit's class on top of the Qt button it is made of.
        QCOMPARE(button->metaObject()->className(), radio ? "TipRadioButton" : "TipButton");
        QVERIFY(button->inherits(radio ? "QRadioButton" : "QPushButton"));

        button->grab();
        QCOMPARE(button->text(), caption);
        Enter(button.get());
        QCOMPARE(ACToolTip::Current() != nullptr, tip);
        if (tip)
            QCOMPARE(ACToolTip::Current()->Text(), caption);
        Leave(button.get());
        QVERIFY(!ACToolTip::Current());
    }

    void comboBoxTip()
    {
        TipComboBox box(nullptr);
        box.resize(120, 30);
        Enter(&box);
        QVERIFY(!ACToolTip::Current());
        box.SetPlaceholderText(kLongText);
        QCOMPARE(box.placeholderText(), kLongText);
        box.grab();
        Enter(&box);
        QVERIFY(ACToolTip::Current());
        QCOMPARE(ACToolTip::Current()->Text(), kLongText);
        Leave(&box);

        box.addItem("USB");
        box.setCurrentIndex(0);
        Enter(&box);
        QVERIFY(!ACToolTip::Current());
        box.addItem(kLongText);
        box.setCurrentIndex(1);
        box.grab();
        Enter(&box);
        QCOMPARE(ACToolTip::Current()->Text(), kLongText);
    }

    void delegateTips()
    {
        QStandardItemModel model;
        model.appendRow(new QStandardItem("USB"));
        auto* cut = new QStandardItem(kLongText);
        model.appendRow(cut);
        auto* explained = new QStandardItem("Dock");
        explained->setToolTip("The charging dock");
        model.appendRow(explained);
        QListView view;
        view.setModel(&model);
        TooltipDelegate delegate(&view);
        view.setItemDelegate(&delegate);
        view.resize(120, 200);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));

        const auto ask = [&](int row) {
            const QModelIndex index = model.index(row, 0);
            const QPoint at = view.visualRect(index).center();
            QHelpEvent help(QEvent::ToolTip, at, view.viewport()->mapToGlobal(at));
            return delegate.helpEvent(&help, &view, QStyleOptionViewItem(), index);
        };
        QVERIFY(ask(1));
        QTRY_VERIFY(QToolTip::isVisible());
        QCOMPARE(QToolTip::text(), kLongText);
        QVERIFY(ask(2));
        QTRY_COMPARE(QToolTip::text(), QStringLiteral("The charging dock"));
        QVERIFY(ask(0));
        QTRY_VERIFY(!QToolTip::isVisible());
    }

    void checkLabelRows()
    {
        TipCheckLabel bare(nullptr, false, false, false);
        QVERIFY(!bare.GetCheckBox());
        QVERIFY(!bare.GetTipLabel());
        QCOMPARE(bare.layout()->count(), 2);
        QVERIFY(bare.layout()->itemAt(0)->widget() == bare.GetTextLabel());
        QVERIFY(bare.layout()->itemAt(1)->spacerItem());

        TipCheckLabel full(nullptr, true, true, false);
        full.SetText("Surround", "Widens the sound stage");
        QCOMPARE(full.GetTextLabel()->text(), QStringLiteral("Surround"));
        QCOMPARE(full.GetTipLabel()->TipText(), QStringLiteral("Widens the sound stage"));
        QCOMPARE(full.GetTipLabel()->size(), QSize(18, 18));
        QVERIFY(full.GetCheckBox());
        // Text, 10 pixels, info icon, stretch, check box.
        QCOMPARE(full.layout()->count(), 5);
        QVERIFY(full.layout()->itemAt(4)->widget() == full.GetCheckBox());
    }

    // A row's text stays on one line while the row has room for it, and wraps only when not.
    void checkLabelWrapsOnlyWhenNeeded_data()
    {
        QTest::addColumn<int>("rowWidth");
        QTest::addColumn<bool>("oneLine");
        QTest::newRow("wide row") << 580 << true;
        QTest::newRow("narrow row") << 200 << false;
    }
    void checkLabelWrapsOnlyWhenNeeded()
    {
        QFETCH(int, rowWidth);
        QFETCH(bool, oneLine);
        TipCheckLabel row(nullptr, false, true, false);
        row.SetText("Open the microphone light while you talk", QString());
        row.resize(rowWidth, 60);
        row.show();
        QVERIFY(QTest::qWaitForWindowExposed(&row));
        QLabel* text = row.GetTextLabel();
        const int lineHeight = text->fontMetrics().lineSpacing();
        QCOMPARE(text->heightForWidth(text->width()) < 2 * lineHeight, oneLine);
        QVERIFY(text->geometry().right() < row.GetCheckBox()->geometry().left());
    }

    void marquee()
    {
        MarqueeLabel label(nullptr);
        label.resize(200, 30);
        label.setText(kLongText);
        QVERIFY(GetTextWidth(label.font(), kLongText) > 200);
        label.SetScrollOffset(198);
        label.ScrollStep();
        QCOMPARE(label.ScrollOffset(), 200);
        label.SetScrollOffset(199);
        label.ScrollStep();
        QCOMPARE(label.ScrollOffset(), -200);
        label.StartScroll(5);
        label.show();
        QVERIFY(QTest::qWaitForWindowExposed(&label));
        QTRY_VERIFY(label.ScrollOffset() > -190);
        QCOMPARE(label.ScrollTimer()->interval(), 5);
        label.grab();
    }

    void marqueeRestsWhileTheTextFits()
    {
        // A fitting text stands still and its timer stops; a text too long again sets it going
        // with its interval, and hiding the label stops it.
        MarqueeLabel label(nullptr);
        label.resize(200, 30);
        label.setText("Fits");
        label.StartScroll(5);
        label.show();
        QVERIFY(QTest::qWaitForWindowExposed(&label));
        QTRY_VERIFY(!label.ScrollTimer()->isActive());
        QCOMPARE(label.ScrollOffset(), 0);
        label.setText(kLongText);
        QTRY_VERIFY(label.ScrollTimer()->isActive());
        QCOMPARE(label.ScrollTimer()->interval(), 5);
        QTRY_VERIFY(label.ScrollOffset() != 0);
        label.hide();
        QVERIFY(!label.ScrollTimer()->isActive());
        label.show();
        QVERIFY(label.ScrollTimer()->isActive());
        label.resize(GetTextWidth(label.font(), kLongText) + 10, 30);
        QTRY_VERIFY(!label.ScrollTimer()->isActive());
    }

    // Out of sight nothing ticks: scrolled out of its area's viewport, its window minimised or
    // hidden. Back in sight (painted again) it scrolls on.
    void marqueeRestsOutOfSight()
    {
        QScrollArea area;
        area.resize(260, 120);
        auto* inner = new QWidget;
        inner->resize(240, 2000);
        auto* label = new MarqueeLabel(inner);
        label->setGeometry(0, 0, 200, 30);
        label->setText(kLongText);
        area.setWidget(inner);
        label->StartScroll(5);
        area.show();
        QVERIFY(QTest::qWaitForWindowExposed(&area));
        const QTimer* timer = label->ScrollTimer();
        const auto moves = [&] {
            const int before = label->ScrollOffset();
            return QTest::qWaitFor([&] { return label->ScrollOffset() != before; });
        };
        QVERIFY(timer->isActive());
        QVERIFY(moves());

        area.verticalScrollBar()->setValue(1000);
        QTRY_VERIFY(!timer->isActive());
        const int rested = label->ScrollOffset();
        QCoreApplication::processEvents();
        QCOMPARE(label->ScrollOffset(), rested);
        area.verticalScrollBar()->setValue(0);
        QTRY_VERIFY(timer->isActive());
        QVERIFY(moves());

        area.hide();
        QVERIFY(!timer->isActive());
        area.show();
        QVERIFY(QTest::qWaitForWindowExposed(&area));
        QTRY_VERIFY(timer->isActive());
        QVERIFY(moves());

        area.hide();
        QVERIFY(!timer->isActive());
        area.show();
        QVERIFY(QTest::qWaitForWindowExposed(&area));
        QTRY_VERIFY(timer->isActive());
        area.setWindowState(Qt::WindowMinimized);
        QTRY_VERIFY(!timer->isActive());
    }
};

QTEST_MAIN(TestKitTooltips)
#include "tst_kit_tooltips.moc"
