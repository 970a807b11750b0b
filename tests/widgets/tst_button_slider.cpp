#include "widgets/ButtonSlider.h"
#include "widgets/SliderThum.h"
#include "widgets/TunmText.h"

#include <QApplication>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QTest>

namespace {
// 500 x 100: track line at 75, span 480 (u = 40) with the 20-pixel thumb.
constexpr int kWidth = 500;
constexpr int kHeight = 100;

void Send(QWidget* widget, QEvent::Type type, QPoint at, Qt::MouseButtons buttons = Qt::LeftButton)
{
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, QPointF(at), widget->mapToGlobal(QPointF(at)), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

QPoint ThumbCentre(const ButtonSlider& slider) { return slider.Thumbs().first()->geometry().center(); }
} // namespace

class TestButtonSlider : public QObject {
    Q_OBJECT
private slots:
    void valueToPosition_data()
    {
        QTest::addColumn<int>("value");
        QTest::addColumn<int>("left");
        QTest::newRow("minimum") << 0 << 0;
        QTest::newRow("end of first stretch") << 159 << 240;
        QTest::newRow("start of second stretch truncates") << 160 << 240;
        QTest::newRow("end of second stretch") << 319 << 360;
        QTest::newRow("end of third stretch") << 479 << 440;
        QTest::newRow("top") << 579 << 480;
    }
    void valueToPosition()
    {
        QFETCH(int, value);
        QFETCH(int, left);
        ButtonSlider slider;
        slider.resize(kWidth, kHeight);
        QCOMPARE(slider.ValueToPosition(value), left);
        SliderThum* thumb = slider.Thumbs().first();
        slider.MoveThumbToValue(value, thumb);
        QCOMPARE(thumb->pos(), QPoint(left, 75 - 10));
    }

    void positionToValue_data()
    {
        QTest::addColumn<float>("centre");
        QTest::addColumn<int>("value");
        QTest::newRow("left end") << 10.0f << 0;
        QTest::newRow("first mark") << 250.0f << 159;
        QTest::newRow("inside second stretch") << 310.0f << 239;
        QTest::newRow("second mark") << 370.0f << 319;
        QTest::newRow("third mark") << 450.0f << 479;
        QTest::newRow("right end") << 490.0f << 579;
    }
    void positionToValue()
    {
        QFETCH(float, centre);
        QFETCH(int, value);
        ButtonSlider slider;
        slider.resize(kWidth, kHeight);
        QCOMPARE(slider.PositionToValue(centre), value);
    }

    void roundTripAtMarks()
    {
        ButtonSlider slider;
        slider.resize(kWidth, kHeight);
        for (int value : {0, 159, 319, 479, 579})
            QCOMPARE(slider.PositionToValue(float(slider.ValueToPosition(value) + 10)), value);
        // Between the marks a value lands on a pixel whose value is at most one pixel's worth lower.
        for (int value = 0; value <= 579; ++value) {
            const int back = slider.PositionToValue(float(slider.ValueToPosition(value) + 10));
            QVERIFY2(back <= value && back >= value - 5, qPrintable(QString::number(value)));
        }
    }

    void trackNoWiderThanThumb()
    {
        ButtonSlider slider;
        for (int width : {20, 10, 0}) {
            slider.resize(width, kHeight);
            QCOMPARE(slider.PositionToValue(5.0f), 0);
            QCOMPARE(slider.PositionToValue(-40.0f), 0);
        }
    }

    void dragClampsToTrackEnds()
    {
        ButtonSlider slider;
        slider.resize(kWidth, kHeight);
        slider.show();
        QSignalSpy changes(&slider, &ButtonSlider::valueChanged);
        QSignalSpy ends(&slider, &ButtonSlider::valueChangeEnd);
        Send(&slider, QEvent::MouseButtonPress, ThumbCentre(slider));
        QVERIFY(slider.Thumbs().first()->IsSelected());
        QVERIFY(slider.Tags().first()->IsSelected());

        Send(&slider, QEvent::MouseMove, QPoint(900, 75));
        QCOMPARE(slider.Thumbs().first()->pos(), QPoint(480, 65));
        QCOMPARE(changes.last().at(0).toInt(), 579);
        QCOMPARE(changes.last().at(1).toInt(), 0);
        // The tag stays inside the slider.
        QCOMPARE(slider.Tags().first()->geometry().right(), kWidth - 1);

        Send(&slider, QEvent::MouseMove, QPoint(-50, 80));
        QCOMPARE(slider.Thumbs().first()->pos(), QPoint(0, 65));
        QCOMPARE(changes.last().at(0).toInt(), 0);
        QCOMPARE(slider.Tags().first()->pos(), QPoint(0, 35));

        Send(&slider, QEvent::MouseMove, QPoint(250, 70));
        Send(&slider, QEvent::MouseButtonRelease, QPoint(250, 70), Qt::NoButton);
        QCOMPARE(changes.count(), 3);
        QCOMPARE(ends.count(), 1);
        QCOMPARE(slider.Values().first(), 159);
    }

    void offTrackDragSnapsBack()
    {
        ButtonSlider slider;
        slider.resize(kWidth, kHeight);
        slider.show();
        QSignalSpy ends(&slider, &ButtonSlider::valueChangeEnd);
        QSignalSpy removed(&slider, &ButtonSlider::deleteThum);
        Send(&slider, QEvent::MouseButtonPress, ThumbCentre(slider));
        // 31 pixels below the track line the thumb follows the pointer freely.
        Send(&slider, QEvent::MouseMove, QPoint(250, 106));
        QCOMPARE(slider.Thumbs().first()->pos(), QPoint(240, 96));
        // 30 below is still near the track.
        Send(&slider, QEvent::MouseMove, QPoint(260, 105));
        QCOMPARE(slider.Thumbs().first()->pos(), QPoint(250, 65));
        Send(&slider, QEvent::MouseMove, QPoint(250, 106));
        Send(&slider, QEvent::MouseButtonRelease, QPoint(250, 106), Qt::NoButton);
        QCOMPARE(slider.Thumbs().first()->pos(), QPoint(240, 65));
        QCOMPARE(slider.Tags().first()->pos(), QPoint(220, 35));
        QCOMPARE(slider.Values().first(), 159);
        QCOMPARE(ends.count(), 1);
        // A single thumb is never removed.
        QCOMPARE(removed.count(), 0);
        QCOMPARE(slider.Thumbs().size(), 1);
    }

    void pressReleaseWithoutMove()
    {
        ButtonSlider slider;
        slider.resize(kWidth, kHeight);
        slider.show();
        QSignalSpy changes(&slider, &ButtonSlider::valueChanged);
        QSignalSpy ends(&slider, &ButtonSlider::valueChangeEnd);
        QSignalSpy selections(&slider, &ButtonSlider::selectionChanged);
        // At the first release the committed value is 0, as is the thumb's.
        Send(&slider, QEvent::MouseButtonPress, ThumbCentre(slider));
        Send(&slider, QEvent::MouseButtonRelease, ThumbCentre(slider), Qt::NoButton);
        QCOMPARE(ends.count(), 0);

        Send(&slider, QEvent::MouseButtonPress, ThumbCentre(slider));
        Send(&slider, QEvent::MouseMove, QPoint(370, 75));
        Send(&slider, QEvent::MouseButtonRelease, QPoint(370, 75), Qt::NoButton);
        QCOMPARE(ends.count(), 1);
        Send(&slider, QEvent::MouseButtonPress, ThumbCentre(slider));
        Send(&slider, QEvent::MouseButtonRelease, ThumbCentre(slider), Qt::NoButton);
        QCOMPARE(ends.count(), 1);
        QCOMPARE(changes.count(), 1);
        QCOMPARE(selections.count(), 0);
        QCOMPARE(slider.Values().first(), 319);

        // A press beside the thumb takes nothing, and moves after it do nothing.
        Send(&slider, QEvent::MouseButtonPress, QPoint(50, 75));
        Send(&slider, QEvent::MouseMove, QPoint(60, 75));
        QCOMPARE(changes.count(), 1);
        Send(&slider, QEvent::MouseButtonRelease, QPoint(60, 75), Qt::NoButton);
        QCOMPARE(ends.count(), 1);
    }

    void resizeKeepsValue()
    {
        ButtonSlider slider;
        slider.resize(kWidth, kHeight);
        slider.show();
        Send(&slider, QEvent::MouseButtonPress, ThumbCentre(slider));
        Send(&slider, QEvent::MouseMove, QPoint(250, 75));
        Send(&slider, QEvent::MouseButtonRelease, QPoint(250, 75), Qt::NoButton);
        // 980 wide: span 960, u = 80; 159 stands at 6u.
        slider.resize(980, kHeight);
        QTRY_COMPARE(slider.Thumbs().first()->pos(), QPoint(480, 65));
        QCOMPARE(slider.Tags().first()->pos(), QPoint(460, 35));
    }
};

QTEST_MAIN(TestButtonSlider)
#include "tst_button_slider.moc"
