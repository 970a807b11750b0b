#include "widgets/ColorBlockButton.h"
#include "widgets/ColorBtn.h"
#include "widgets/ColorBtnSet.h"
#include "widgets/DPIButton.h"
#include "widgets/ImageView.h"

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

namespace {
void Mouse(QWidget* widget, QEvent::Type type, QPoint pos, Qt::MouseButton button, Qt::MouseButtons buttons)
{
    QMouseEvent event(type, QPointF(pos), widget->mapToGlobal(QPointF(pos)), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

QColor CursorCentre(const QWidget& widget)
{
    const QPixmap pixmap = widget.cursor().pixmap();
    return pixmap.isNull() ? QColor() : pixmap.toImage().pixelColor(10, 10);
}

bool SameImage(const ImageView* view, const QString& path)
{
    return view->SourcePixmap().toImage() == QPixmap(path).toImage();
}

void DropDeferred() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }
} // namespace

class TestKitPickers : public QObject {
    Q_OBJECT
private slots:
    void dragAway_data()
    {
        QTest::addColumn<int>("distance");
        QTest::addColumn<QString>("cursor"); // arrow, dot or bin
        QTest::addColumn<bool>("removed");
        QTest::newRow("4") << 4 << "arrow" << false;
        QTest::newRow("5") << 5 << "dot" << false;
        QTest::newRow("19") << 19 << "dot" << false;
        QTest::newRow("20") << 20 << "bin" << true;
    }
    void dragAway()
    {
        QFETCH(int, distance);
        QFETCH(QString, cursor);
        QFETCH(bool, removed);
        ColorBtn swatch(nullptr, true, 0x00ff00);
        swatch.setFixedSize(30, 30);
        QSignalSpy deleted(&swatch, &ColorBtn::deleted);
        // Split over both axes: the distance is the Manhattan length.
        const QPoint press(15, 15);
        const QPoint to = press + QPoint(distance / 2, distance - distance / 2);
        Mouse(&swatch, QEvent::MouseButtonPress, press, Qt::LeftButton, Qt::LeftButton);
        Mouse(&swatch, QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton);
        if (cursor == "arrow") {
            QCOMPARE(swatch.cursor().shape(), Qt::ArrowCursor);
        } else {
            QCOMPARE(swatch.cursor().shape(), Qt::BitmapCursor);
            QCOMPARE(CursorCentre(swatch) == QColor(0x00ff00), cursor == "dot");
        }
        Mouse(&swatch, QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton);
        QCOMPARE(swatch.cursor().shape(), Qt::ArrowCursor);
        QCOMPARE(deleted.size(), removed ? 1 : 0);
        if (removed)
            QCOMPARE(deleted.first().first().value<ColorBtn*>(), &swatch);
    }

    void fixedSwatchIsAPlainButton()
    {
        ColorBtn swatch(nullptr, false, 0x00ff00);
        swatch.setFixedSize(30, 30);
        QSignalSpy deleted(&swatch, &ColorBtn::deleted);
        QSignalSpy selected(&swatch, &ColorBtn::selected);
        Mouse(&swatch, QEvent::MouseButtonPress, {5, 5}, Qt::LeftButton, Qt::LeftButton);
        Mouse(&swatch, QEvent::MouseMove, {28, 28}, Qt::NoButton, Qt::LeftButton);
        Mouse(&swatch, QEvent::MouseButtonRelease, {28, 28}, Qt::LeftButton, Qt::NoButton);
        QTest::keyClick(&swatch, Qt::Key_Delete);
        QCOMPARE(deleted.size(), 0);
        QCOMPARE(selected.size(), 1); // the release inside still clicks
        QCOMPARE(swatch.cursor().shape(), Qt::ArrowCursor);
    }

    void removalIsDeferred()
    {
        ColorBtnSet set(nullptr, {0xff0000, 0x00ff00, 0x0000ff}, true, 5, true);
        QSignalSpy changes(&set, &ColorBtnSet::colorAddOrRemove);
        QPointer<ColorBtn> middle = set.Swatches().at(1);
        QTest::keyClick(middle.data(), Qt::Key_Delete);
        // The swatch announced it from its own key handler: still alive, out of the row.
        QVERIFY(middle);
        QCOMPARE(set.Swatches().size(), 2);
        QCOMPARE(changes.size(), 1);
        QCOMPARE(changes.first(), (QList<QVariant>{false, QVariant::fromValue<QRgb>(0x00ff00)}));
        QTest::keyClick(middle.data(), Qt::Key_Delete); // a second press before it goes
        QCOMPARE(changes.size(), 1);
        DropDeferred();
        QVERIFY(!middle);
        QCOMPARE(set.Swatches().at(1)->GetColor(), QRgb(0x0000ff));
    }

    void relayout_data()
    {
        QTest::addColumn<bool>("editable");
        QTest::addColumn<bool>("singleRow");
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("width");
        QTest::addColumn<QSize>("size"); // -1: not fixed by the set
        QTest::addColumn<QPoint>("lastSwatch");
        QTest::addColumn<QPoint>("addButton"); // (-1, -1): none or hidden
        QTest::newRow("empty wrapping") << false << false << 0 << 200 << QSize(-1, 70) << QPoint() << QPoint(-1, -1);
        QTest::newRow("five in 200") << false << false << 5 << 200 << QSize(-1, 70) << QPoint(170, 40)
                                     << QPoint(-1, -1);
        QTest::newRow("six in 200") << false << false << 6 << 200 << QSize(-1, 110) << QPoint(10, 80) << QPoint(-1, -1);
        QTest::newRow("three in 400") << false << false << 3 << 400 << QSize(-1, 70) << QPoint(2 * (30 + 22) + 10, 40)
                                      << QPoint(-1, -1);
        QTest::newRow("single row six") << false << true << 6 << 200 << QSize(250, -1) << QPoint(210, 40)
                                        << QPoint(-1, -1);
        QTest::newRow("single row two") << false << true << 2 << 200 << QSize(200, -1) << QPoint(50, 40)
                                        << QPoint(-1, -1);
        QTest::newRow("editable three") << true << true << 3 << 200 << QSize(200, -1) << QPoint(90, 40)
                                        << QPoint(132, 42);
        QTest::newRow("editable full") << true << true << 5 << 200 << QSize(250, -1) << QPoint(170, 40)
                                       << QPoint(-1, -1);
    }
    void relayout()
    {
        QFETCH(bool, editable);
        QFETCH(bool, singleRow);
        QFETCH(int, count);
        QFETCH(int, width);
        QFETCH(QSize, size);
        QFETCH(QPoint, lastSwatch);
        QFETCH(QPoint, addButton);
        QList<QRgb> colours;
        for (int i = 0; i < count; ++i)
            colours << QRgb(0x101010 * (i + 1));
        ColorBtnSet set(nullptr, colours, editable, 5, singleRow);
        if (!singleRow)
            set.setFixedWidth(width);
        set.Relayout();
        if (size.width() >= 0) {
            QCOMPARE(set.minimumWidth(), size.width());
            QCOMPARE(set.maximumWidth(), size.width());
        }
        if (size.height() >= 0) {
            QCOMPARE(set.minimumHeight(), size.height());
            QCOMPARE(set.maximumHeight(), size.height());
        }
        if (count > 0) {
            QCOMPARE(set.Swatches().last()->pos(), lastSwatch);
            QCOMPARE(set.Swatches().last()->size(), QSize(30, 30));
        }
        if (editable) {
            QCOMPARE(set.AddButton()->isHidden(), addButton == QPoint(-1, -1));
            if (!set.AddButton()->isHidden())
                QCOMPARE(set.AddButton()->pos(), addButton);
        }
    }

    void addButtonAppendsCurrentColour()
    {
        ColorBtnSet set(nullptr, {0xff0000}, true, 3, true);
        QSignalSpy changes(&set, &ColorBtnSet::colorAddOrRemove);
        set.AddButton()->click();
        QCOMPARE(set.Swatches().size(), 2);
        QCOMPARE(set.Swatches().last()->GetColor(), QRgb(0)); // nothing marked yet
        set.SetCurrentColor(0xff0000);
        set.AddButton()->click(); // no check for an equal colour in the row
        QCOMPARE(set.Swatches().size(), 3);
        QVERIFY(!set.Swatches().last()->isChecked());
        QVERIFY(set.Swatches().last()->IsDeletable());
        QVERIFY(set.AddButton()->isHidden());
        QCOMPARE(changes.size(), 2);
        QCOMPARE(changes.last(), (QList<QVariant>{true, QVariant::fromValue<QRgb>(0xff0000)}));
    }

    void currentColourMatchesRgb()
    {
        ColorBtnSet twins(nullptr, {0xff0000, 0x00ff00, 0xff0000}, false, 5, true);
        const auto& t = twins.Swatches();
        twins.SetCurrentColor(0xffff0000); // alpha set: still the red ones, both
        QVERIFY(t[0]->isChecked() && !t[1]->isChecked() && t[2]->isChecked());
        QVERIFY(!t[0]->CheckMark()->isHidden());
        QVERIFY(t[1]->CheckMark()->isHidden());

        ColorBtnSet set(nullptr, {0xff0000, 0x00ff00, 0x0000ff}, false, 5, true);
        QSignalSpy picked(&set, &ColorBtnSet::selected);
        const auto& s = set.Swatches();
        set.SetCurrentColor(0xff0000);
        QVERIFY(s[0]->isChecked());
        s[1]->click(); // the user picks green; the exclusive group unchecks red
        QCOMPARE(picked.size(), 1);
        QCOMPARE(picked.last().first().value<QRgb>(), QRgb(0x00ff00));
        set.SetCurrentColor(0xff0000); // the stored value: nothing happens
        QVERIFY(!s[0]->isChecked() && s[1]->isChecked());
        s[1]->click(); // a click on the checked swatch still reports
        QCOMPARE(picked.size(), 2);
        QVERIFY(s[1]->isChecked());

        set.SetCurrentColor(0x123456);
        for (ColorBtn* swatch : s)
            QVERIFY(!swatch->isChecked());
        QCOMPARE(picked.size(), 2); // marking reports nothing
    }

    void alphaLooksTheSame()
    {
        ColorBtn plain(nullptr, false, 0x3080c0);
        ColorBtn withAlpha(nullptr, false, 0xff3080c0);
        plain.setFixedSize(30, 30);
        withAlpha.setFixedSize(30, 30);
        QCOMPARE(plain.grab().toImage().pixelColor(15, 15), QColor(0x3080c0));
        QCOMPARE(withAlpha.grab().toImage().pixelColor(15, 15), QColor(0x3080c0));
        plain.setEnabled(false);
        const QColor source(0x3080c0);
        QCOMPARE(plain.grab().toImage().pixelColor(15, 15).rgb(),
                 QColor::fromHsv(source.hsvHue(), source.hsvSaturation(), 0xc0 / 2).rgb());
    }

    void checkMarkByLuma_data()
    {
        QTest::addColumn<QRgb>("colour");
        QTest::addColumn<bool>("light");
        QTest::newRow("white") << QRgb(0xffffff) << true;
        QTest::newRow("black") << QRgb(0x000000) << false;
        QTest::newRow("luma 127.9") << qRgb(199, 67, 255) << false;
        QTest::newRow("mid grey 128") << QRgb(0x808080) << true;
        QTest::newRow("grey 127") << QRgb(0x7f7f7f) << false;
    }
    void checkMarkByLuma()
    {
        QFETCH(QRgb, colour);
        QFETCH(bool, light);
        ColorBtn swatch(nullptr, false, colour & RGB_MASK);
        QCOMPARE(ColorBtn::IsLight(colour), light);
        QVERIFY(SameImage(swatch.CheckMark(),
                          light ? ":/ARVELOConnect/color_choosed_black" : ":/ARVELOConnect/color_choosed_white"));
        QVERIFY(swatch.CheckMark()->isHidden());
        swatch.setChecked(true);
        QVERIFY(!swatch.CheckMark()->isHidden());
        QCOMPARE(swatch.CheckMark()->pos(), QPoint(0, 0));
    }

    void colourBlock()
    {
        ColorBlockButton button;
        button.resize(100, 40);
        QSignalSpy block(&button, &ColorBlockButton::blockClicked);
        QSignalSpy clicked(&button, &QPushButton::clicked);
        QTest::mouseClick(&button, Qt::LeftButton, {}, QPoint(50, 31));
        QCOMPARE(block.size(), 1);
        QCOMPARE(clicked.size(), 0);
        QTest::mouseClick(&button, Qt::LeftButton, {}, QPoint(50, 28));
        QCOMPARE(block.size(), 1);
        QCOMPARE(clicked.size(), 1);
        QCOMPARE(button.BlockRect(), QRect(0, 30, 100, 10));
        const QImage image = button.grab().toImage();
        QCOMPARE(image.pixelColor(50, 35), QColor(255, 0, 0));
        QCOMPARE(image.pixelColor(50, 30), QColor(0, 0, 0)); // the default pen's outline
    }

    void freshDpiTile()
    {
        DPIButton tile;
        EditableButton* editable = tile.GetEditableButton();
        QCOMPARE(tile.GetCaption()->text(), QString());
        QCOMPARE(editable->GetValueButton()->text(), QString("1600"));
        QCOMPARE(editable->GetColorButton()->GetColor(), QColor(255, 255, 255, 255));
        QVERIFY(editable->GetLineEdit()->isHidden());
        QVERIFY(editable->GetValueButton()->isCheckable());
        tile.SetCurrent(true);
        QCOMPARE(tile.GetCaption()->text(), QString("Current DPI"));
        tile.SetCurrent(false);
        QVERIFY(tile.GetCaption()->text().isEmpty());
    }

    void dpiEditing_data()
    {
        QTest::addColumn<bool>("checked");
        QTest::addColumn<QString>("finish"); // return or focus
        QTest::newRow("unchecked") << false << "";
        QTest::newRow("checked, Return") << true << "return";
        QTest::newRow("checked, focus out") << true << "focus";
    }
    void dpiEditing()
    {
        QFETCH(bool, checked);
        QFETCH(QString, finish);
        QWidget window;
        auto* layout = new QVBoxLayout(&window);
        auto* tile = new EditableButton;
        auto* other = new QLineEdit;
        layout->addWidget(tile);
        layout->addWidget(other);
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        DPIValueButton* value = tile->GetValueButton();
        QLineEdit* editor = tile->GetLineEdit();
        tile->SetText("1600");
        value->setChecked(checked);
        // The owner's handler runs after the tile's own and sees the typed text.
        QStringList seen;
        connect(editor, &QLineEdit::editingFinished, this, [&] { seen << value->text(); });

        QTest::mouseClick(value, Qt::LeftButton);
        QCOMPARE(editor->isVisible(), checked);
        if (!checked)
            return;
        QVERIFY(value->isHidden());
        QCOMPARE(editor->text(), QString("1600"));
        QTRY_VERIFY(editor->hasFocus());
        editor->selectAll();
        QTest::keyClicks(editor, "fast");
        if (finish == "return")
            QTest::keyClick(editor, Qt::Key_Return);
        else
            other->setFocus();
        QTRY_VERIFY(editor->isHidden());
        QVERIFY(value->isVisible());
        QCOMPARE(value->text(), QString("fast")); // unchecked: the owner decides what to keep
        QVERIFY(!seen.isEmpty());
        QCOMPARE(seen.first(), QString("fast"));
    }

    void dpiDoubleClickOnTile()
    {
        EditableButton tile;
        tile.resize(120, 80);
        tile.show();
        QSignalSpy asked(tile.GetValueButton(), &DPIValueButton::onButtonDoubleClicked);
        QTest::mouseDClick(&tile, Qt::RightButton, {}, QPoint(2, 2));
        QVERIFY(tile.GetLineEdit()->isHidden());
        QTest::mouseDClick(&tile, Qt::LeftButton, {}, QPoint(2, 2));
        QVERIFY(tile.GetLineEdit()->isVisible());
        QCOMPARE(asked.size(), 0);
        tile.onEditingFinished();
        QTest::mouseDClick(tile.GetValueButton(), Qt::LeftButton);
        QVERIFY(asked.size() >= 1);
        QVERIFY(tile.GetLineEdit()->isVisible());
    }

    void dpiBar()
    {
        DPIColorButton bar;
        bar.resize(80, 30);
        bar.SetColor(QColor(0x00ff00));
        QSignalSpy clicked(&bar, &QPushButton::clicked);
        QTest::mouseClick(&bar, Qt::LeftButton);
        QCOMPARE(clicked.size(), 1);
        const QImage image = bar.grab().toImage();
        QVERIFY(image.pixelColor(40, 5) != QColor(0x00ff00));
        QCOMPARE(image.pixelColor(40, 10), QColor(0x00ff00));
        QCOMPARE(image.pixelColor(40, 29), QColor(0x00ff00));
    }
};

QTEST_MAIN(TestKitPickers)
#include "tst_kit_pickers.moc"
