// The side bar of the main window and the icon column of the device views: page switching, the
// button looks, the text widths, the expand animation and the overlay.
#include "app/TabBarMain.h"
#include "shell/TabBarDev.h"
#include "widgets/ACToolTip.h"
#include "widgets/ImageView.h"

#include <QEnterEvent>
#include <QLabel>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

namespace {
const QString kHome = QStringLiteral(":/ARVELOConnect/home");

void Hover(QWidget* w, bool in)
{
    if (in) {
        QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), w->mapToGlobal(QPointF(5, 5)));
        QCoreApplication::sendEvent(w, &enter);
    } else {
        QEvent leave(QEvent::Leave);
        QCoreApplication::sendEvent(w, &leave);
    }
}
} // namespace

class TestTabBars : public QObject {
    Q_OBJECT

    // A main bar with three pages, texts set, shown.
    struct MainBar {
        TabBarMain bar{nullptr};
        QWidget pages[3];
        MainBar()
        {
            for (QWidget& p : pages)
                bar.AddTab(kHome, &p);
            bar.SetTabTexts({"Home", "Config", "Light"}, {"Home tip", "Config tip", "Light tip"},
                            {"", "Please insert the device", "At least one device"});
            bar.resize(1200, 800);
            bar.SetCurrentIndex(0);
            bar.show();
        }
    };

private slots:
    void devBarFirstTabWithoutEmission()
    {
        TabBarDev bar(nullptr);
        QSignalSpy changed(&bar, &TabBarDev::currentChanged);
        QWidget a, b;
        bar.AddTab(":/ARVELOConnect/home", &a);
        bar.AddTab(":/ARVELOConnect/config", &b);
        QCOMPARE(bar.Count(), 2);
        QVERIFY(bar.GetButtons()[0]->isChecked());
        QVERIFY(!bar.GetButtons()[1]->isChecked());
        QCOMPARE(bar.CurrentWidget(), &a);
        QCOMPARE(bar.Widget(1), &b);
        QCOMPARE(changed.count(), 0);
    }

    void devBarSwitching()
    {
        TabBarDev bar(nullptr);
        QWidget a, b, c;
        bar.AddTab(kHome, &a);
        bar.AddTab(kHome, &b);
        bar.AddTab(kHome, &c);
        QSignalSpy changed(&bar, &TabBarDev::currentChanged);

        QTest::mouseClick(bar.GetButtons()[2], Qt::LeftButton);
        QCOMPARE(changed.count(), 1);
        QCOMPARE(changed.takeFirst().at(0).toInt(), 2);
        QCOMPARE(bar.CurrentWidget(), &c);

        // A click on the checked button would uncheck it: the bar checks it again and stays quiet.
        QTest::mouseClick(bar.GetButtons()[2], Qt::LeftButton);
        QVERIFY(bar.GetButtons()[2]->isChecked());
        bar.SetCurrentIndex(2);
        QCOMPARE(changed.count(), 0);

        bar.SetCurrentIndex(3);
        bar.SetCurrentIndex(-1);
        QCOMPARE(changed.count(), 0);
        QCOMPARE(bar.CurrentWidget(), &c);
        for (int i = 0; i < 3; ++i)
            QCOMPARE(bar.GetButtons()[i]->isChecked(), i == 2);
    }

    void buttonLook_data()
    {
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<bool>("selected");
        QTest::addColumn<bool>("hovered");
        QTest::addColumn<bool>("collapsed");
        QTest::addColumn<QString>("colour");
        QTest::addColumn<QString>("icon");
        QTest::addColumn<QString>("arrow");

        const QString a = ":/ARVELOConnect/tab_btn_icon";
        QTest::newRow("disabled beats selected and hover") << false << true << true << false << "#555555"
                                                           << "_disable" << a + "_disable";
        QTest::newRow("selected, collapsed") << true << true << true << true << "#00ffff"
                                             << "_selected" << a + "_selected";
        QTest::newRow("selected, expanded") << true << true << false << false << "#00ffff"
                                            << "_selected2" << a + "_selected";
        QTest::newRow("hovered") << true << false << true << false << "#00ffff"
                                 << "_hover" << a + "_hover";
        QTest::newRow("plain") << true << false << false << false << "white"
                               << "" << a;
    }

    void buttonLook()
    {
        QFETCH(bool, enabled);
        QFETCH(bool, selected);
        QFETCH(bool, hovered);
        QFETCH(bool, collapsed);
        QFETCH(QString, colour);
        QFETCH(QString, icon);
        QFETCH(QString, arrow);

        TabButton button(nullptr, kHome);
        button.SetText("Home", "tip", "off tip");
        button.SetCollapsed(collapsed);
        button.SetSelected(selected);
        Hover(&button, hovered);
        button.SetEnable(enabled);
        button.UpdateLook();

        QCOMPARE(button.TextLabel()->styleSheet(),
                 QString("QLabel{font-size:18px;font-weight:medium;color:%1;}").arg(colour));
        QCOMPARE(button.IconPath(), kHome + icon);
        QCOMPARE(button.ArrowPath(), arrow);
        QCOMPARE(button.toolTip(), enabled ? QString("tip") : QString("off tip"));
        QCOMPARE(button.Icon()->toolTip(), button.toolTip());
        QCOMPARE(button.TextLabel()->isVisibleTo(&button), !collapsed);
    }

    void missingDisabledPictureKeepsTheIcon()
    {
        TabButton button(nullptr, kHome);
        const qint64 before = button.Icon()->SourcePixmap().cacheKey();
        QVERIFY(!button.Icon()->SourcePixmap().isNull());
        button.SetEnable(false);
        button.UpdateLook();
        QCOMPARE(button.Icon()->SourcePixmap().cacheKey(), before);
        button.SetEnable(true);
        button.SetSelected(true);
        QVERIFY(button.Icon()->SourcePixmap().cacheKey() != before);
    }

    void textWidths()
    {
        TabBarMain bar(nullptr);
        QWidget a, b;
        bar.AddTab(kHome, &a);
        bar.AddTab(kHome, &b);
        const QList<TabButton*> buttons = bar.Buttons();

        bar.SetTabTexts({"Home", "Config"}, {"t1", "t2"}, {"", "d2"});
        const int fit = std::max(buttons[0]->GetFitWidth(), buttons[1]->GetFitWidth());
        QVERIFY(fit + 30 < 420);
        QCOMPARE(bar.ExpandedWidth(), fit + 30);
        QCOMPARE(buttons[0]->width(), fit);
        QCOMPARE(bar.Background()->ExpandedWidth(), fit + 30);

        // One name too few or too many changes nothing.
        bar.SetTabTexts({"A very long name that would widen the bar"}, {"x"}, {"y"});
        bar.SetTabTexts({"a", "b", "c"}, {"x", "y", "z"}, {"", "", ""});
        QCOMPARE(buttons[0]->TextLabel()->text(), QString("Home"));
        QCOMPARE(buttons[1]->toolTip(), QString("t2"));
        QCOMPARE(bar.ExpandedWidth(), fit + 30);

        bar.SetTabTexts({"Home", QString(60, QChar('W'))}, {"t1", "t2"}, {"", "d2"});
        QCOMPARE(bar.ExpandedWidth(), 420);
        QCOMPARE(buttons[0]->width(), 390);
        QCOMPARE(buttons[1]->width(), 390);
        QCOMPARE(bar.Background()->ExpandedWidth(), 420);
    }

    void disabledTabs()
    {
        MainBar m;
        TabBarMain& bar = m.bar;
        bar.SetCurrentIndex(2);
        QCOMPARE(bar.CurrentIndex(), 2);
        bar.SetTabEnabled(2, false);
        QCOMPARE(bar.CurrentIndex(), 0);
        QVERIFY(bar.Buttons()[0]->IsSelected());
        QCOMPARE(bar.Buttons()[2]->toolTip(), QString("At least one device"));

        // A disabled tab keeps the page and shows its tip for a while beside the cursor.
        bar.SetTabEnabled(1, false);
        TabButton* off = bar.Buttons()[1];
        const QPoint at(10, 10);
        QTest::mouseClick(off, Qt::LeftButton, {}, at);
        QCOMPARE(bar.CurrentIndex(), 0);
        QVERIFY(ACToolTip::Current());
        QCOMPARE(ACToolTip::Current()->Text(), QString("Please insert the device"));
        QCOMPARE(ACToolTip::Current()->pos(), off->mapToGlobal(at) + QPoint(20, 30));
        ACToolTip::HideText();

        bar.SetTabEnabled(1, true);
        QTest::mouseClick(off, Qt::LeftButton, {}, at);
        QCOMPARE(bar.CurrentIndex(), 1);
        QTest::mouseClick(off, Qt::RightButton, {}, at);
        bar.SetTabEnabled(5, false); // out of range
        QCOMPARE(bar.CurrentIndex(), 1);
    }

    void expandAnimation()
    {
        MainBar m;
        TabBarMain& bar = m.bar;
        QSignalSpy expandSpy(&bar, &TabBarMain::expandChanged);
        QCOMPARE(bar.GetBarWidth(), 90);
        QVERIFY(bar.Separator()->isVisible());

        QTest::mouseClick(bar.ExpandButton(), Qt::LeftButton);
        QVERIFY(bar.IsExpanded());
        QCOMPARE(bar.Animation()->duration(), (bar.ExpandedWidth() - 90) / 3);
        // While it moves the column is drawn expanded, the signal waits for the end.
        QVERIFY(!bar.Background()->IsCollapsed());
        QCOMPARE(bar.MenuLabel()->text(), QString("MENU"));
        QVERIFY(bar.Overlay()->isVisible());
        QCOMPARE(expandSpy.count(), 0);
        QVERIFY(expandSpy.wait(5000));
        QCOMPARE(expandSpy.takeFirst().at(0).toBool(), true);
        QCOMPARE(bar.GetBarWidth(), bar.ExpandedWidth());
        QVERIFY(bar.Logo()->isVisible());
        QVERIFY(!bar.Separator()->isVisible());
        QCOMPARE(bar.Overlay()->geometry(),
                 QRect(bar.ExpandedWidth(), 0, bar.width() - bar.ExpandedWidth(), bar.height()));
        QCOMPARE(bar.Overlay()->palette().color(QPalette::Window).alpha(),
                 255 - bar.ExpandedWidth() * 44 / bar.ExpandedWidth());

        // Pressing the dark area collapses the bar.
        QTest::mousePress(bar.Overlay(), Qt::LeftButton);
        QVERIFY(!bar.IsExpanded());
        QVERIFY(!bar.Overlay()->isVisible());
        QVERIFY(expandSpy.wait(5000));
        QCOMPARE(expandSpy.takeFirst().at(0).toBool(), false);
        QCOMPARE(bar.GetBarWidth(), 90);
        QVERIFY(bar.Background()->IsCollapsed());
        QCOMPARE(bar.MenuLabel()->text(), QString(" "));
        QVERIFY(!bar.Buttons()[0]->TextLabel()->isVisible());
    }

    void reversalMidway()
    {
        MainBar m;
        TabBarMain& bar = m.bar;
        bar.SetTabTexts({"Home", QString(60, QChar('W')), "Light"}, {"a", "b", "c"}, {"", "", ""});
        QCOMPARE(bar.ExpandedWidth(), 420);
        QSignalSpy expandSpy(&bar, &TabBarMain::expandChanged);

        bar.ExpandButton()->click();
        QCOMPARE(bar.Animation()->duration(), 110);
        // Held 50 ms in: a machine under load must not run past the reversal.
        bar.Animation()->pause();
        bar.Animation()->setCurrentTime(50);
        const int reached = bar.GetBarWidth();
        QVERIFY(qAbs(reached - (90 + 330 * 50 / 110)) <= 1);
        bar.ExpandButton()->click();
        QCOMPARE(bar.Animation()->startValue().toInt(), reached);
        QCOMPARE(bar.Animation()->endValue().toInt(), 90);
        QCOMPARE(bar.Animation()->duration(), (reached - 90) / 3);
        QVERIFY(expandSpy.wait(5000));
        QCOMPARE(expandSpy.count(), 1); // the stopped animation reported nothing
        QCOMPARE(expandSpy.at(0).at(0).toBool(), false);
        QCOMPARE(bar.GetBarWidth(), 90);
    }

    void selectingWhileExpanded()
    {
        MainBar m;
        TabBarMain& bar = m.bar;
        QSignalSpy expandSpy(&bar, &TabBarMain::expandChanged);
        bar.ExpandButton()->click();
        QVERIFY(expandSpy.wait(5000));

        bar.SetCurrentIndex(1);
        QVERIFY(bar.IsExpanded());
        QVERIFY(!bar.Overlay()->isVisible());

        bar.SetCurrentIndex(0);
        QVERIFY(!bar.IsExpanded());
        QVERIFY(!bar.Overlay()->isVisible());
        QVERIFY(expandSpy.wait(5000));
        QCOMPARE(expandSpy.last().at(0).toBool(), false);
    }
};

QTEST_MAIN(TestTabBars)
#include "tst_tab_bars.moc"
