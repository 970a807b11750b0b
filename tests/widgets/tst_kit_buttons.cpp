#include "support/TestEnv.h"
#include "widgets/IconButton.h"
#include "widgets/ImageButton.h"
#include "widgets/ImageTextButton.h"

#include <QApplication>
#include <QEnterEvent>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>
#include <QWindow>

namespace {
QPixmap Solid(QColor colour, QSize size = QSize(40, 40))
{
    QPixmap pixmap(size);
    pixmap.fill(colour);
    return pixmap;
}

// Left half transparent, right half opaque.
QPixmap HalfClear(QColor colour)
{
    QImage image(40, 40, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.fillRect(20, 0, 20, 40, colour);
    painter.end();
    return QPixmap::fromImage(image);
}

QColor IconColour(const QPushButton& button) { return button.icon().pixmap(16, 16).toImage().pixelColor(8, 8); }

QString WriteIcon(const QString& name, QColor colour)
{
    const QString path = testenv::SandboxDir() + "/" + name;
    QImage image(16, 16, QImage::Format_ARGB32);
    image.fill(colour);
    image.save(path, "PNG");
    return path;
}

void Enter(QWidget* widget)
{
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), widget->mapToGlobal(QPointF(5, 5)));
    QApplication::sendEvent(widget, &enter);
}

void Leave(QWidget* widget)
{
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(widget, &leave);
}

// Records presses that reach it.
class PressRecorder : public QWidget {
public:
    using QWidget::QWidget;
    int presses = 0;

protected:
    void mousePressEvent(QMouseEvent* event) override
    {
        ++presses;
        event->accept();
    }
};
} // namespace

class TestKitButtons : public QObject {
    Q_OBJECT
private slots:
    void imageButtonOnlyNormal()
    {
        ImageButton button;
        const QPixmap normal = Solid(Qt::red, QSize(30, 20));
        button.SetPixmaps(normal, QPixmap(), QPixmap(), QPixmap());
        QCOMPARE(button.size(), QSize(30, 20));
        const QImage expected = normal.toImage();
        Enter(&button);
        QCOMPARE(button.CurrentPixmap().toImage(), expected);
        QTest::mousePress(&button, Qt::LeftButton, {}, QPoint(5, 5));
        QCOMPARE(button.CurrentPixmap().toImage(), expected);
        QTest::mouseRelease(&button, Qt::LeftButton, {}, QPoint(5, 5));
        button.SetSelected(true);
        button.grab();
        QCOMPARE(button.CurrentPixmap().toImage(), expected);
        button.setEnabled(false);
        QCOMPARE(button.CurrentPixmap().toImage(), expected);
    }

    void imageButtonStates()
    {
        ImageButton button;
        button.SetPixmaps(Solid(Qt::red), Solid(Qt::green), Solid(Qt::blue), Solid(Qt::gray));
        const auto shown = [&] { return button.CurrentPixmap().toImage().pixelColor(5, 5); };
        Enter(&button);
        QCOMPARE(shown(), QColor(Qt::green));
        QTest::mousePress(&button, Qt::LeftButton, {}, QPoint(5, 5));
        QCOMPARE(shown(), QColor(Qt::blue));
        // The picture is chosen before the base release checks the button.
        QTest::mouseRelease(&button, Qt::LeftButton, {}, QPoint(5, 5));
        QVERIFY(button.isChecked());
        QCOMPARE(shown(), QColor(Qt::green));
        QTest::mouseClick(&button, Qt::LeftButton, {}, QPoint(5, 5));
        QCOMPARE(shown(), QColor(Qt::blue));
        QTest::mouseRelease(&button, Qt::LeftButton, {}, QPoint(50, 50));
        QCOMPARE(shown(), QColor(Qt::blue));
        Leave(&button);
        QCOMPARE(shown(), QColor(Qt::red));

        // Disabled: the disabled picture only until the next paint, which picks among the others.
        button.setEnabled(false);
        QCOMPARE(shown(), QColor(Qt::gray));
        button.grab();
        QCOMPARE(shown(), QColor(Qt::red));
        button.SetSelected(true);
        button.grab();
        QCOMPARE(shown(), QColor(Qt::blue));
    }

    void imageButtonIgnoresTransparentPixels()
    {
        QWidget window;
        window.resize(100, 100);
        auto* below = new PressRecorder(&window);
        below->setGeometry(0, 0, 100, 100);
        auto* button = new ImageButton(&window);
        button->SetPixmaps(HalfClear(Qt::red), QPixmap(), QPixmap(), QPixmap());
        button->move(10, 10);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QTRY_VERIFY(!button->mask().isEmpty());
        QSignalSpy clicked(button, &QAbstractButton::clicked);

        // Straight at the button: the hit test refuses the clear half.
        QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(5, 20));
        QCOMPARE(clicked.count(), 0);
        QVERIFY(!button->isChecked());
        QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(30, 20));
        QCOMPARE(clicked.count(), 1);

        // Through the window: the clear half lets the click through to what lies under it.
        QTest::mouseClick(window.windowHandle(), Qt::LeftButton, {}, QPoint(10 + 5, 10 + 20));
        QCOMPARE(below->presses, 1);
        QCOMPARE(clicked.count(), 1);
        QTest::mouseClick(window.windowHandle(), Qt::LeftButton, {}, QPoint(10 + 30, 10 + 20));
        QCOMPARE(below->presses, 1);
        QCOMPARE(clicked.count(), 2);
    }

    void iconVariants_data()
    {
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<bool>("checked");
        QTest::addColumn<bool>("hovered");
        QTest::addColumn<bool>("twins");
        QTest::addColumn<QColor>("colour");
        QTest::newRow("rest") << true << false << false << true << QColor(Qt::red);
        QTest::newRow("hover") << true << false << true << true << QColor(Qt::green);
        QTest::newRow("checked outranks hover") << true << true << true << true << QColor(Qt::blue);
        QTest::newRow("disabled outranks checked") << false << true << false << true << QColor(Qt::gray);
        QTest::newRow("hover without twin") << true << false << true << false << QColor(Qt::red);
        QTest::newRow("disabled without twin") << false << false << false << false << QColor(Qt::red);
    }
    void iconVariants()
    {
        QFETCH(bool, enabled);
        QFETCH(bool, checked);
        QFETCH(bool, hovered);
        QFETCH(bool, twins);
        QFETCH(QColor, colour);
        const QString base = testenv::SandboxDir() + (twins ? "/twins" : "/single");
        WriteIcon(QFileInfo(base).fileName(), Qt::red);
        if (twins) {
            WriteIcon("twins_hover", Qt::green);
            WriteIcon("twins_selected", Qt::blue);
            WriteIcon("twins_disable", Qt::gray);
        }
        IconButton button(nullptr, base);
        button.setCheckable(true);
        QCOMPARE(IconColour(button), QColor(Qt::red));
        button.setChecked(checked);
        if (hovered)
            Enter(&button);
        button.setEnabled(enabled);
        QCOMPARE(IconColour(button), colour);
        if (hovered) {
            Leave(&button);
            button.setChecked(false);
            button.setEnabled(true);
            QCOMPARE(IconColour(button), QColor(Qt::red));
        }
    }

    void compiledInIconTwins()
    {
        IconButton button(nullptr, ":/ARVELOConnect/msg_ok");
        const QImage rest = button.icon().pixmap(36, 36).toImage();
        QVERIFY(!rest.isNull());
        Enter(&button);
        const QImage hover = button.icon().pixmap(36, 36).toImage();
        QCOMPARE(hover, QPixmap(":/ARVELOConnect/msg_ok_hover").toImage().convertToFormat(hover.format()));
        QVERIFY(hover != rest);
    }

    void imageTextButton()
    {
        QWidget tile;
        auto* layout = new QVBoxLayout(&tile);
        layout->setContentsMargins(0, 0, 0, 0);
        auto* choice = new ImageTextButton(nullptr, "sur_game", "Game", 2, -1, true);
        layout->addWidget(choice);
        tile.setFixedSize(100, 90);
        tile.show();
        QVERIFY(QTest::qWaitForWindowExposed(&tile));
        QCOMPARE(choice->GetButton()->size(), QSize(60, 60));
        QCOMPARE(choice->GetLabel()->geometry().bottom(), 89);
        QCOMPARE(choice->GetLabel()->styleSheet(), QString("color:#ffffff;font:14px;"));
        choice->GetButton()->click();
        QCOMPARE(choice->GetLabel()->styleSheet(), QString("color:#00ffff;font:14px;"));
        tile.setEnabled(false);
        QCOMPARE(choice->GetLabel()->styleSheet(), QString("color:#ffffff;font:14px;"));
        tile.setEnabled(true);
        QCOMPARE(choice->GetLabel()->styleSheet(), QString("color:#00ffff;font:14px;"));
        choice->SetText("Spiel");
        QCOMPARE(choice->GetLabel()->text(), QString("Spiel"));
    }
};

QTEST_MAIN(TestKitButtons)
#include "tst_kit_buttons.moc"
