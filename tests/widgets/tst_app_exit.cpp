#include "widgets/WindowHelpers.h"

#include <QApplication>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QWidget>

// The program's end: the main window goes once, whichever way the loop ends, and the core's
// shutdown runs after it.
class TestAppExit : public QObject {
    Q_OBJECT

private slots:
    void windowGoesOnceAndShutdownFollows_data()
    {
        QTest::addColumn<bool>("closeWindow");
        QTest::newRow("window closed") << true;
        QTest::newRow("loop ended with the window open") << false;
    }
    void windowGoesOnceAndShutdownFollows()
    {
        QFETCH(bool, closeWindow);
        auto* window = new QWidget;
        window->show();
        QPointer<QWidget> alive(window);
        int destroyed = 0;
        connect(window, &QObject::destroyed, this, [&] { ++destroyed; });
        QTimer::singleShot(0, this, [&] {
            if (closeWindow)
                alive->close();
            else
                QCoreApplication::exit(3);
        });
        bool windowGoneAtShutdown = false;
        int shutdowns = 0;
        const int rc = RunMainWindow(window, [&] {
            ++shutdowns;
            windowGoneAtShutdown = alive.isNull();
        });
        QCOMPARE(rc, closeWindow ? 0 : 3);
        QCOMPARE(destroyed, 1);
        QVERIFY(alive.isNull());
        QCOMPARE(shutdowns, 1);
        QVERIFY(windowGoneAtShutdown);
    }
};

QTEST_MAIN(TestAppExit)
#include "tst_app_exit.moc"
