#include "widgets/ACProgressBar.h"
#include "widgets/CommonSlider.h"
#include "widgets/DPISlider.h"
#include "widgets/EQSlider.h"
#include "widgets/ImageView.h"
#include "widgets/LabeledSlider.h"
#include "widgets/RadiusProgressBar.h"
#include "widgets/SegmentPainting.h"
#include "widgets/TunmText.h"
#include "widgets/VolumeSlider.h"

#include <QApplication>
#include <QEnterEvent>
#include <QFont>
#include <QImage>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QSet>
#include <QSignalSpy>
#include <QTest>
#include <QWheelEvent>

namespace {
bool Lit(QColor c)
{
    // The gradient's colours are all strongly cyan; the unlit groove is a dark grey.
    return c.green() > 0x60 && c.blue() > 0x60 && c.red() < 0x40;
}

void Click(QWidget* widget, QEvent::Type type, Qt::MouseButton button)
{
    const QPointF at(5, 5);
    QMouseEvent event(type, at, widget->mapToGlobal(at), button,
                      type == QEvent::MouseButtonRelease ? Qt::NoButton : button, Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

// Distinct colours in a band of a grabbed widget.
int ColoursIn(const QImage& image, const QRect& band)
{
    QSet<QRgb> colours;
    for (int y = band.top(); y <= band.bottom(); ++y)
        for (int x = band.left(); x <= band.right(); ++x)
            colours.insert(image.pixel(x, y));
    return int(colours.size());
}
} // namespace

class TestKitSliders : public QObject {
    Q_OBJECT
private slots:
    void segmentCount_data()
    {
        QTest::addColumn<int>("length");
        QTest::addColumn<int>("segment");
        QTest::addColumn<int>("gap");
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("pitch");
        // Slider grooves: 3-pixel segments, nominal gap 2 (all doubled in the cache).
        QTest::newRow("slider 1 px") << 2 << 6 << 4 << 0 << 0;
        QTest::newRow("slider 5 px: one fits, none drawn") << 10 << 6 << 4 << 0 << 0;
        QTest::newRow("slider 8 px") << 16 << 6 << 4 << 2 << 10;
        QTest::newRow("slider 200 px") << 400 << 6 << 4 << 40 << 10;
        QTest::newRow("slider 12 px: two, spread apart") << 25 << 6 << 4 << 2 << 19;
        QTest::newRow("slider 203 px") << 406 << 6 << 4 << 41 << 10;
        // Progress bar: 6-pixel cells, nominal gap 10.
        QTest::newRow("bar 8 px") << 16 << 6 << 10 << 0 << 0;
        QTest::newRow("bar 200 px") << 400 << 6 << 10 << 25 << 16;
        QTest::newRow("bar 13 px") << 26 << 6 << 10 << 2 << 20;
    }
    void segmentCount()
    {
        QFETCH(int, length);
        QFETCH(int, segment);
        QFETCH(int, gap);
        QFETCH(int, count);
        QFETCH(int, pitch);
        const QVector<int> starts = segments::Starts(length, segment, gap);
        QCOMPARE(starts.size(), count);
        for (int k = 1; k < starts.size(); ++k)
            QCOMPARE(starts[k] - starts[k - 1], pitch);
        if (!starts.isEmpty())
            QVERIFY(starts.last() + segment <= length);
    }

    void cacheRebuiltOnlyOnDisableOrResize()
    {
        CommonSlider slider(nullptr, QColor(0x111111));
        slider.resize(200, 18);
        slider.setRange(0, 100);
        slider.setValue(40);
        slider.grab();
        const qint64 enabledKey = slider.TrackPixmap().cacheKey();
        QCOMPARE(slider.TrackPixmap().size(), QSize(400, 12));
        QCOMPARE(slider.TrackPixmap().toImage().pixelColor(1, 6), QColor(0x111111));

        slider.grab();
        slider.move(30, 30);
        slider.setValue(60);
        slider.grab();
        QCOMPARE(slider.TrackPixmap().cacheKey(), enabledKey);

        slider.setEnabled(false);
        slider.grab();
        const qint64 disabledKey = slider.TrackPixmap().cacheKey();
        QVERIFY(disabledKey != enabledKey);
        QCOMPARE(slider.TrackPixmap().toImage().pixelColor(1, 6), QColor(0x2F2F2F));
        QVERIFY(!Lit(slider.FillPixmap().toImage().pixelColor(395, 6)));
        slider.grab();
        QCOMPARE(slider.TrackPixmap().cacheKey(), disabledKey);

        slider.setEnabled(true);
        slider.grab();
        QCOMPARE(slider.TrackPixmap().toImage().pixelColor(1, 6), QColor(0x111111));
        QVERIFY(Lit(slider.FillPixmap().toImage().pixelColor(395, 6)));

        const qint64 beforeResize = slider.TrackPixmap().cacheKey();
        slider.resize(120, 18);
        slider.grab();
        QVERIFY(slider.TrackPixmap().cacheKey() != beforeResize);
        QCOMPARE(slider.TrackPixmap().width(), 240);
    }

    void horizontalFillUpToValue()
    {
        CommonSlider slider(nullptr, QColor(0x111111));
        slider.resize(200, 18);
        slider.setRange(0, 100);
        slider.setValue(50);
        const QImage image = slider.grab().toImage();
        // Segments every 5 pixels (10 in the cache), the groove in the middle rows.
        QVERIFY(Lit(image.pixelColor(6, 9)));
        QVERIFY(Lit(image.pixelColor(91, 9)));
        QVERIFY(!Lit(image.pixelColor(151, 9)));
        QCOMPARE(image.pixelColor(151, 9), QColor(0x111111));

        slider.setRange(5, 5);
        const QImage empty = slider.grab().toImage();
        QVERIFY(!Lit(empty.pixelColor(6, 9)));
    }

    void wheelDoesNothing()
    {
        CommonSlider common(nullptr, QColor(0x111111));
        DPISlider dpi(nullptr, QColor(0x2F2F2F), "26000");
        for (QSlider* slider : {static_cast<QSlider*>(&common), static_cast<QSlider*>(&dpi)}) {
            slider->setRange(0, 100);
            slider->setValue(50);
            QWheelEvent wheel(QPointF(5, 5), QPointF(5, 5), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                              Qt::NoScrollPhase, false);
            wheel.ignore();
            QApplication::sendEvent(slider, &wheel);
            QVERIFY(wheel.isAccepted());
            QCOMPARE(slider->value(), 50);
        }
    }

    void dpiReleaseAndButtons()
    {
        DPISlider slider(nullptr, QColor(0x2F2F2F), "26000");
        slider.resize(400, 80);
        slider.setRange(0, 469);
        slider.SetValue(100);
        QSignalSpy ends(&slider, &DPISlider::valueChangeEnd);
        Click(&slider, QEvent::MouseButtonPress, Qt::RightButton);
        Click(&slider, QEvent::MouseButtonRelease, Qt::RightButton);
        Click(&slider, QEvent::MouseButtonRelease, Qt::MiddleButton);
        QCOMPARE(ends.count(), 0);
        QCOMPARE(slider.value(), 100);
        Click(&slider, QEvent::MouseButtonRelease, Qt::LeftButton);
        QCOMPARE(ends.count(), 1);
    }

    void dpiScaleWithoutPositiveMaximum()
    {
        DPISlider slider(nullptr, QColor(0x2F2F2F), "26000");
        slider.resize(400, 80);
        // Groove bottom at 40; the scale labels stand in rows 60 to 74, the end text from x 365.
        const QRect labelBand(0, 61, 350, 13);
        slider.setRange(0, 469);
        QVERIFY(ColoursIn(slider.grab().toImage(), labelBand) > 1);
        for (int maximum : {0, -10}) {
            slider.setRange(-20, maximum);
            const QImage image = slider.grab().toImage();
            QCOMPARE(ColoursIn(image, labelBand), 1);
            QVERIFY(ColoursIn(image, QRect(366, 61, 33, 13)) > 1);
        }
    }

    // The top DPI is written whole at the scale's end, whatever its length.
    void dpiTopTextFits_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("26000") << "26000";
        QTest::newRow("42000") << "42000";
        QTest::newRow("short") << "800";
    }
    void dpiTopTextFits()
    {
        QFETCH(QString, text);
        DPISlider slider(nullptr, QColor(0x2F2F2F), text);
        slider.resize(700, 70);
        QFont font = slider.font();
        font.setPixelSize(14);
        slider.setFont(font);
        slider.setRange(0, 469);
        const QRect box = slider.MaxTextRect();
        QVERIFY(slider.rect().contains(QRect(box.topLeft(), QSize(box.width(), 1))));
        QCOMPARE(box.right(), slider.width() - 1);
        QVERIFY(box.width() >= slider.fontMetrics().horizontalAdvance(text));
        QVERIFY(box.top() >= (70 - 20) / 3 + 20 + 15); // below the end tick
    }

    void eqFill_data()
    {
        QTest::addColumn<int>("value");
        QTest::addColumn<bool>("upperLit");
        QTest::addColumn<bool>("lowerLit");
        QTest::newRow("0 dB lights nothing") << 0 << false << false;
        QTest::newRow("+12 dB lights the upper half") << 120 << true << false;
        QTest::newRow("-12 dB lights the lower half") << -120 << false << true;
        QTest::newRow("+6 dB") << 60 << true << false;
        QTest::newRow("-6 dB") << -60 << false << true;
    }
    void eqFill()
    {
        QFETCH(int, value);
        QFETCH(bool, upperLit);
        QFETCH(bool, lowerLit);
        EQSlider slider(nullptr, 1);
        slider.setRange(-120, 120);
        slider.resize(40, 400);
        slider.setValue(value);
        const QImage image = slider.grab().toImage();
        // Groove at x 17 to 22; segments 5 pixels apart from the middle (y 200) outwards. Both
        // samples stand 25 to 30 pixels from the middle, inside the part a 6 dB value lights.
        const int x = 19;
        QCOMPARE(Lit(image.pixelColor(x, 173)), upperLit);
        QCOMPARE(Lit(image.pixelColor(x, 226)), lowerLit);
        // Between segments the groove stays dark.
        QVERIFY(!Lit(image.pixelColor(x, 229)));
    }

    void eqDisabledColours()
    {
        EQSlider slider(nullptr, 1);
        slider.setRange(-120, 120);
        slider.resize(40, 400);
        slider.setValue(-120);
        slider.grab();
        const qint64 key = slider.TrackPixmap().cacheKey();
        slider.setEnabled(false);
        const QImage image = slider.grab().toImage();
        QVERIFY(slider.TrackPixmap().cacheKey() != key);
        QVERIFY(!Lit(image.pixelColor(19, 226)));
        QVERIFY(image.pixelColor(19, 226) != QColor(0x222222));
    }

    void eqPopupText_data()
    {
        QTest::addColumn<int>("precision");
        QTest::addColumn<int>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("tenths") << 1 << 35 << "3.5dB";
        QTest::newRow("tenths, bottom") << 1 << -120 << "-12dB";
        QTest::newRow("one tenth") << 1 << 1 << "0.1dB";
        QTest::newRow("whole dB") << 10 << 5 << "5dB";
        QTest::newRow("zero") << 10 << 0 << "0dB";
    }
    void eqPopupText()
    {
        QFETCH(int, precision);
        QFETCH(int, value);
        QFETCH(QString, text);
        EQSlider slider(nullptr, precision);
        slider.setRange(-120, 120);
        QCOMPARE(slider.GainText(value), text);
        slider.setValue(value == 0 ? 1 : 0);
        slider.setValue(value);
        QCOMPARE(slider.PopupLabel()->text(), text);
    }

    void eqPopupFollowsPointer()
    {
        QWidget page;
        page.resize(200, 500);
        auto* slider = new EQSlider(&page, 10);
        slider->setGeometry(60, 20, 40, 400);
        slider->setRange(-12, 12);
        slider->setValue(12);
        page.show();
        QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), slider->mapToGlobal(QPointF(5, 5)));
        QApplication::sendEvent(slider, &enter);
        QLabel* popup = slider->PopupLabel();
        QCOMPARE(popup->parentWidget(), &page);
        QVERIFY(popup->isVisible());
        QCOMPARE(popup->text(), QStringLiteral("12dB"));
        slider->grab();
        // (-13, 0 * 386 / 24 + 17) in the slider, mapped to the page.
        QCOMPARE(popup->pos(), QPoint(60 - 13, 20 + 17));
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(slider, &leave);
        QVERIFY(!popup->isVisible());
    }

    void labeledValueFormats_data()
    {
        QTest::addColumn<int>("format");
        QTest::addColumn<QStringList>("ticks");
        QTest::addColumn<int>("minimum");
        QTest::addColumn<int>("value");
        QTest::addColumn<bool>("withFormatter");
        QTest::addColumn<QString>("labeled");
        QTest::addColumn<QString>("volume");
        const QStringList three{"Low", "Mid", "High"};
        const QStringList two{"Low", "Mid"};
        // Range minimum .. minimum + 2 throughout; "old" stands for the text before the update.
        QTest::newRow("plain") << 0 << QStringList() << 0 << 2 << false << "2"
                               << "2";
        QTest::newRow("percent") << 1 << QStringList() << 0 << 2 << false << "2%"
                                 << "2%";
        QTest::newRow("ms") << 2 << QStringList() << 0 << 1 << false << "1ms"
                            << "1ms";
        QTest::newRow("tick") << 3 << three << 0 << 1 << false << "Mid"
                              << "Mid";
        QTest::newRow("tick from minimum 1") << 3 << three << 1 << 3 << false << "High"
                                             << "High";
        QTest::newRow("short tick list keeps the text") << 3 << two << 0 << 1 << false << "old"
                                                        << "old";
        QTest::newRow("formatter") << 4 << three << 0 << 2 << true << "<2>"
                                   << "High";
        QTest::newRow("no formatter") << 4 << three << 0 << 2 << false << "old"
                                      << "High";
        QTest::newRow("unknown format") << 7 << three << 0 << 0 << false << "old"
                                        << "Low";
    }
    void labeledValueFormats()
    {
        QFETCH(int, format);
        QFETCH(QStringList, ticks);
        QFETCH(int, minimum);
        QFETCH(int, value);
        QFETCH(bool, withFormatter);
        QFETCH(QString, labeled);
        QFETCH(QString, volume);
        LabeledSlider row(nullptr, format, false, 0, QColor(0x2F2F2F), false);
        VolumeSlider volumeRow(nullptr, format, QColor(0x111111));
        if (withFormatter)
            row.formatter = [](int v) { return QStringLiteral("<%1>").arg(v); };
        for (CommonSlider* slider : {row.GetSlider(), volumeRow.GetSlider()})
            slider->setRange(minimum, minimum + 2);
        row.SetTickLabels(ticks);
        volumeRow.SetTickLabels(ticks);
        row.ValueLabel()->setText("old");
        volumeRow.ValueLabel()->setText("old");
        row.UpdateValueText(value);
        volumeRow.UpdateValueText(value);
        QCOMPARE(row.ValueLabel()->text(), labeled);
        QCOMPARE(volumeRow.ValueLabel()->text(), volume);
    }

    void labeledRowFollowsSlider()
    {
        LabeledSlider row(nullptr, 3, true, 4, QColor(0x2F2F2F), true);
        row.GetSlider()->setRange(1, 5);
        row.SetTickLabels({"1", "2", "3", "4", "5"});
        row.SetTickLabels({"x"});
        // The second list is too short: the value text stays that of the first list's refresh.
        row.GetSlider()->setValue(2);
        QCOMPARE(row.ValueLabel()->text(), QStringLiteral("1"));
        row.RestoreButton()->click();
        QCOMPARE(row.GetSlider()->value(), 4);

        row.SetTitle("");
        QVERIFY(row.TitleLabel()->isHidden());
        row.SetTitle("Brightness");
        QVERIFY(!row.TitleLabel()->isHidden());
        row.SetDescription("");
        QVERIFY(row.DescriptionLabel()->isHidden());

        LabeledSlider plain(nullptr, 0, false, 0, QColor(0x2F2F2F), false);
        plain.SetDescription("ignored");
        QVERIFY(!plain.DescriptionLabel());
        QVERIFY(!plain.RestoreButton());
        QCOMPARE(plain.ValueLabel()->text(), QStringLiteral("0"));

        QSignalSpy ends(&row, &LabeledSlider::ValueChangeEnd);
        Click(&row, QEvent::MouseButtonRelease, Qt::LeftButton);
        QCOMPARE(ends.count(), 1);
        QCOMPARE(ends.at(0).at(0).toInt(), 4);
    }

    void volumeDefaultDevice()
    {
        VolumeSlider row(nullptr, 1, QColor(0x111111));
        row.SetDefaultDevice(true);
        QCOMPARE(row.DefaultDeviceLabel()->text(), QStringLiteral("Default device"));
        row.SetDefaultDevice(false);
        QCOMPARE(row.DefaultDeviceLabel()->text(), QString());
        row.SetDefaultDeviceVisible(false);
        QVERIFY(row.DefaultDeviceLabel()->isHidden());
        QVERIFY(row.DefaultDeviceIcon()->isHidden());
    }

    void progressCells_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("cells");
        QTest::newRow("8 px: no cells") << 8 << 0;
        QTest::newRow("200 px") << 200 << 25;
    }
    void progressCells()
    {
        QFETCH(int, width);
        QFETCH(int, cells);
        ACProgressBar bar(nullptr, QColor(0x1C3F3F));
        bar.setTextVisible(false);
        bar.setRange(0, 100);
        bar.resize(width, 18);
        bar.grab();
        const QImage back = bar.BackPixmap().toImage();
        QCOMPARE(back.size(), QSize(2 * width, 36));
        int runs = 0;
        for (int x = 0; x < back.width(); ++x)
            if (back.pixelColor(x, 18).alpha() > 0 && (x == 0 || back.pixelColor(x - 1, 18).alpha() == 0))
                ++runs;
        QCOMPARE(runs, cells);
    }

    void progressFill()
    {
        ACProgressBar bar(nullptr, QColor(0x1C3F3F));
        bar.setTextVisible(false);
        bar.resize(200, 18);
        bar.setRange(0, 100);
        bar.setValue(50);
        QImage image = bar.grab().toImage();
        // Cells every 8 pixels, 3 wide: cell 12 ends at 98, cell 13 starts at 104.
        QVERIFY(Lit(image.pixelColor(97, 9)));
        QCOMPARE(image.pixelColor(105, 9), QColor(0x1C3F3F));

        bar.setEnabled(false);
        image = bar.grab().toImage();
        QVERIFY(!Lit(image.pixelColor(97, 9)));
        QCOMPARE(image.pixelColor(105, 9), QColor(0x2F2F2F));
        bar.setEnabled(true);

        bar.setRange(50, 50);
        image = bar.grab().toImage();
        for (int x = 1; x < 200; x += 8)
            QVERIFY(!Lit(image.pixelColor(x, 9)));
    }

    void busySweep_data()
    {
        QTest::addColumn<int>("t");
        QTest::addColumn<QRect>("segment");
        QTest::newRow("start: empty") << 0 << QRect(0, 0, 0, 18);
        QTest::newRow("entering") << 10 << QRect(0, 0, 40, 18);
        QTest::newRow("middle") << 50 << QRect(100, 0, 100, 18);
        QTest::newRow("leaving") << 99 << QRect(296, 0, 4, 18);
    }
    void busySweep()
    {
        QFETCH(int, t);
        QFETCH(QRect, segment);
        QCOMPARE(ACProgressBar::BusyRect(300, 18, t), segment);
    }

    void radiusFill()
    {
        RadiusProgressBar bar;
        bar.resize(300, 40);
        QCOMPARE(bar.FilledRect().width(), 0);
        bar.setValue(100);
        QCOMPARE(bar.FilledRect(), QRect(0, 0, 300, 20));
        bar.setValue(50);
        QCOMPARE(bar.FilledRect(), QRect(0, 0, 150, 20));
        bar.setRange(0, 0);
        QCOMPARE(bar.FilledRect().width(), 0);
    }

    void tunmTextFrame()
    {
        TunmText text(QColor(255, 0, 0), nullptr);
        text.resize(60, 26);
        QImage image(60, 26, QImage::Format_ARGB32);
        image.fill(Qt::transparent);
        text.render(&image, QPoint(), QRegion(), QWidget::RenderFlags());
        for (int y = 0; y < 26; ++y)
            for (int x = 0; x < 60; ++x)
                QCOMPARE(image.pixelColor(x, y).alpha(), 0);
        text.SetSelected(true);
        text.SetText("32000");
        QCOMPARE(text.GetText(), QStringLiteral("32000"));
        image.fill(Qt::transparent);
        text.render(&image, QPoint(), QRegion(), QWidget::RenderFlags());
        QCOMPARE(image.pixelColor(0, 13).red(), 255);
        QCOMPARE(image.pixelColor(0, 13).green(), 0);
    }
};

QTEST_MAIN(TestKitSliders)
#include "tst_kit_sliders.moc"
