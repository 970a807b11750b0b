#include "widgets/NoframeDialog.h"

#include <QComboBox>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QWindow>

namespace {
class PressRecorder : public QWidget {
public:
    using QWidget::QWidget;
    QList<QPoint> presses;

protected:
    void mousePressEvent(QMouseEvent* event) override
    {
        presses << event->position().toPoint();
        event->accept();
    }
};

class CardDialog : public NoframeDialog {
public:
    CardDialog() : NoframeDialog(nullptr)
    {
        setFixedSize(400, 300);
        background = new PressRecorder(this);
        background->setGeometry(0, 0, 400, 300);
        button = new QPushButton("x", this);
        button->setGeometry(360, 5, 30, 25);
        edit = new QLineEdit(this);
        edit->setGeometry(100, 5, 100, 25);
        combo = new QComboBox(this);
        combo->setGeometry(220, 5, 100, 25);
    }
    PressRecorder* background;
    QPushButton* button;
    QLineEdit* edit;
    QComboBox* combo;
};
} // namespace

class TestNoframeDialog : public QObject {
    Q_OBJECT
private slots:
    void bandHeight_data()
    {
        QTest::addColumn<double>("ratio");
        QTest::addColumn<int>("height");
        QTest::newRow("1") << 1.0 << 35;
        QTest::newRow("1.25") << 1.25 << 43;
        QTest::newRow("1.5") << 1.5 << 52;
        QTest::newRow("2") << 2.0 << 70;
    }
    void bandHeight()
    {
        QFETCH(double, ratio);
        QFETCH(int, height);
        QCOMPARE(NoframeDialog::DragBandHeight(ratio), height);
    }

    void band_data()
    {
        QTest::addColumn<double>("ratio");
        QTest::addColumn<QPoint>("cursor");
        QTest::addColumn<bool>("inBand");
        // Window at (100, 200), 400 x 300 device pixels.
        QTest::newRow("1: top row") << 1.0 << QPoint(300, 200) << true;
        QTest::newRow("1: row 35") << 1.0 << QPoint(300, 235) << true;
        QTest::newRow("1: row 36") << 1.0 << QPoint(300, 236) << false;
        QTest::newRow("1: above") << 1.0 << QPoint(300, 199) << false;
        QTest::newRow("1: one left of the edge") << 1.0 << QPoint(99, 210) << true;
        QTest::newRow("1: two left of the edge") << 1.0 << QPoint(98, 210) << false;
        QTest::newRow("1: one right of the edge") << 1.0 << QPoint(501, 210) << true;
        QTest::newRow("1: two right of the edge") << 1.0 << QPoint(502, 210) << false;
        QTest::newRow("1.5: row 52") << 1.5 << QPoint(300, 252) << true;
        QTest::newRow("1.5: row 53") << 1.5 << QPoint(300, 253) << false;
        QTest::newRow("2: row 70") << 2.0 << QPoint(300, 270) << true;
        QTest::newRow("2: row 71") << 2.0 << QPoint(300, 271) << false;
    }
    void band()
    {
        QFETCH(double, ratio);
        QFETCH(QPoint, cursor);
        QFETCH(bool, inBand);
        QCOMPARE(NoframeDialog::IsInDragBand(cursor, QRect(100, 200, 400, 300), ratio), inBand);
    }

    void windowBehaviour()
    {
        QPointer<CardDialog> dialog = new CardDialog;
        QVERIFY(dialog->windowFlags() & Qt::FramelessWindowHint);
        QVERIFY(dialog->testAttribute(Qt::WA_DeleteOnClose));
        dialog->show();
        QVERIFY(QTest::qWaitForWindowExposed(dialog));
        QWindow* window = dialog->windowHandle();

        // Presses in the band are the window's (they start a move); below it the widgets get them.
        QTest::mousePress(window, Qt::LeftButton, {}, QPoint(50, 35));
        QTest::mouseRelease(window, Qt::LeftButton, {}, QPoint(50, 35));
        QCOMPARE(dialog->background->presses.size(), 0);
        QTest::mousePress(window, Qt::LeftButton, {}, QPoint(50, 36));
        QTest::mouseRelease(window, Qt::LeftButton, {}, QPoint(50, 36));
        QCOMPARE(dialog->background->presses, QList<QPoint>{QPoint(50, 36)});
        QTest::mousePress(window, Qt::RightButton, {}, QPoint(50, 10));
        QTest::mouseRelease(window, Qt::RightButton, {}, QPoint(50, 10));
        QCOMPARE(dialog->background->presses.size(), 2);

        // Controls inside the band stay usable.
        QSignalSpy clicked(dialog->button, &QPushButton::clicked);
        QTest::mouseClick(window, Qt::LeftButton, {}, QPoint(370, 15));
        QCOMPARE(clicked.count(), 1);
        QTest::mouseClick(window, Qt::LeftButton, {}, QPoint(150, 15));
        QVERIFY(dialog->edit->hasFocus());
        QTest::mouseClick(window, Qt::LeftButton, {}, QPoint(250, 15));
        QVERIFY(dialog->combo->hasFocus());
        QCOMPARE(dialog->background->presses.size(), 2);

        dialog->close();
        QTRY_VERIFY(dialog.isNull());
    }
};

QTEST_MAIN(TestNoframeDialog)
#include "tst_noframe_dialog.moc"
