#include "widgets/SelfScrollTabWidget.h"

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QTabBar>
#include <QTest>

namespace {
void AddTabs(SelfScrollTabWidget& tabs, int n)
{
    for (int i = 0; i < n; ++i)
        tabs.addTab(new QLabel, QStringLiteral("Settings page %1").arg(i));
}

struct Fades {
    bool left;
    bool right;
    bool operator==(const Fades&) const = default;
};

Fades Visible(const SelfScrollTabWidget& tabs)
{
    return {tabs.LeftScrollButton()->isVisible(), tabs.RightScrollButton()->isVisible()};
}

char* FadesText(const Fades& f)
{
    return qstrdup(QStringLiteral("left %1 right %2").arg(f.left).arg(f.right).toLatin1().constData());
}
} // namespace

namespace QTest {
template <>
char* toString(const Fades& f)
{
    return FadesText(f);
}
} // namespace QTest

class TestKitTabs : public QObject {
    Q_OBJECT
private slots:
    void fadeButtonsFollowTheStrip()
    {
        SelfScrollTabWidget tabs(nullptr);
        tabs.resize(400, 300);
        tabs.show();
        QVERIFY(QTest::qWaitForWindowExposed(&tabs));
        QCOMPARE(Visible(tabs), (Fades{false, false}));

        AddTabs(tabs, 2);
        tabs.UpdateScrollButtons();
        QCOMPARE(Visible(tabs), (Fades{false, false}));

        AddTabs(tabs, 6); // eight tabs of about 120 px in 400
        tabs.UpdateScrollButtons();
        QCOMPARE(Visible(tabs), (Fades{false, true}));
        QTabBar* bar = tabs.tabBar();
        const int firstLeft = bar->tabRect(0).left();
        QCOMPARE(firstLeft, 0);

        tabs.RightScrollButton()->click();
        QVERIFY(bar->tabRect(0).left() < 0);
        QCOMPARE(Visible(tabs), (Fades{true, true}));
        tabs.LeftScrollButton()->click();
        QCOMPARE(bar->tabRect(0).left(), 0);
        QCOMPARE(Visible(tabs), (Fades{false, true}));

        // Step to the end of the strip: the right fade goes, the last tab ends inside the widget.
        for (int i = 0; i < 20 && tabs.RightScrollButton()->isVisible(); ++i)
            tabs.RightScrollButton()->click();
        QCOMPARE(Visible(tabs), (Fades{true, false}));
        QVERIFY(bar->tabRect(bar->count() - 1).right() <= tabs.width());

        // Selecting from code re-evaluates both.
        tabs.setCurrentIndex(1);
        QCOMPARE(bar->tabRect(1).left(), 0);
        QCOMPARE(Visible(tabs), (Fades{true, true}));
        tabs.setCurrentIndex(0);
        QCOMPARE(Visible(tabs), (Fades{false, true}));

        // Wide enough for every tab: both hidden, the right fade kept 1 px from the edge.
        tabs.resize(1400, 300);
        QTRY_COMPARE(Visible(tabs), (Fades{false, false}));
        QCOMPARE(tabs.RightScrollButton()->geometry(), QRect(1400 - 48 - 1, 1, 48, 48));
        QCOMPARE(tabs.LeftScrollButton()->geometry(), QRect(1, 1, 48, 48));
        tabs.resize(400, 300);
        QTRY_COMPARE(Visible(tabs), (Fades{false, true}));
        QCOMPARE(tabs.RightScrollButton()->x(), 400 - 48 - 1);
    }

    // A settings view builds its groups hidden: the strip must show its fades from the first
    // show, and follow tabs added or removed later, with nobody asking it to.
    void fadeButtonsFromTheFirstShow()
    {
        QWidget page;
        auto* tabs = new SelfScrollTabWidget(&page);
        AddTabs(*tabs, 8);
        tabs->resize(400, 300);
        page.resize(400, 300);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        QTRY_COMPARE(Visible(*tabs), (Fades{false, true}));

        while (tabs->count() > 2)
            tabs->removeTab(tabs->count() - 1);
        QTRY_COMPARE(Visible(*tabs), (Fades{false, false}));
        AddTabs(*tabs, 6);
        QTRY_COMPARE(Visible(*tabs), (Fades{false, true}));
    }

    // The background is held at the size it is drawn (350 px of picture by the widget's height),
    // and dropped with the last strip.
    void backgroundHeldAtTheDrawnSize()
    {
        {
            SelfScrollTabWidget a(nullptr);
            a.resize(1200, 880);
            a.grab();
            const qreal ratio = a.devicePixelRatioF();
            QVERIFY(SelfScrollTabWidget::BackgroundBytes() > 0);
            QVERIFY2(SelfScrollTabWidget::BackgroundBytes() <= qint64(350 * ratio) * qint64(880 * ratio) * 4,
                     qPrintable(QString::number(SelfScrollTabWidget::BackgroundBytes())));
        }
        QCOMPARE(SelfScrollTabWidget::BackgroundBytes(), 0);
    }

    void backgroundSharedPerHeight()
    {
        SelfScrollTabWidget a(nullptr);
        SelfScrollTabWidget b(nullptr);
        SelfScrollTabWidget c(nullptr);
        a.resize(400, 500);
        b.resize(300, 500);
        c.resize(400, 520);
        const int start = SelfScrollTabWidget::BackgroundBuilds();
        const QImage image = a.grab().toImage();
        QCOMPARE(SelfScrollTabWidget::BackgroundBuilds(), start + 1);
        a.grab();
        b.grab(); // same height: same build
        QCOMPARE(SelfScrollTabWidget::BackgroundBuilds(), start + 1);
        c.grab();
        QCOMPARE(SelfScrollTabWidget::BackgroundBuilds(), start + 2);
        a.grab();
        QCOMPARE(SelfScrollTabWidget::BackgroundBuilds(), start + 3);

        // Frame lines run the full width and height; the picture covers only the leftmost 350 px.
        QCOMPARE(image.pixelColor(200, 0), QColor(0x555555));
        QCOMPARE(image.pixelColor(380, 0), QColor(0x555555));
        QCOMPARE(image.pixelColor(380, 499), QColor(0x147B7B));
        QCOMPARE(image.pixelColor(0, 10), QColor(0x555555));
        QCOMPARE(image.pixelColor(399, 10), QColor(0x555555));
        QVERIFY(image.pixelColor(200, 250).alpha() == 255);
        QVERIFY(image.pixelColor(200, 250) != image.pixelColor(380, 250));
    }
};

QTEST_MAIN(TestKitTabs)
#include "tst_kit_tabs.moc"
