// Band handle: clamping into its bounds, what it announces, and its mouse rules.
#include "pages/eq/BandItem.h"

#include <QApplication>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>

class TestBandItem : public QObject {
    Q_OBJECT
private slots:
    void clampingAndAnnouncing_data()
    {
        QTest::addColumn<bool>("silent");
        QTest::addColumn<QPointF>("proposed");
        QTest::addColumn<QPointF>("taken");
        QTest::addColumn<bool>("announced");
        // Bounds (10, 20) to (110, 70).
        QTest::newRow("inside") << false << QPointF(50, 40) << QPointF(50, 40) << true;
        QTest::newRow("inside, silent") << true << QPointF(50, 40) << QPointF(50, 40) << false;
        QTest::newRow("on the corner edge") << false << QPointF(110, 70) << QPointF(110, 70) << true;
        QTest::newRow("past the right edge") << false << QPointF(150, 30) << QPointF(110, 30) << true;
        QTest::newRow("past the right edge, silent") << true << QPointF(150, 30) << QPointF(110, 30) << true;
        QTest::newRow("above the top") << false << QPointF(40, -5) << QPointF(40, 20) << true;
        QTest::newRow("below the bottom, silent") << true << QPointF(40, 95) << QPointF(40, 70) << true;
        QTest::newRow("beyond a corner") << false << QPointF(0, 0) << QPointF(10, 20) << false;
        QTest::newRow("beyond a corner, silent") << true << QPointF(200, 200) << QPointF(110, 70) << false;
    }
    void clampingAndAnnouncing()
    {
        QFETCH(bool, silent);
        QFETCH(QPointF, proposed);
        QFETCH(QPointF, taken);
        QFETCH(bool, announced);
        QGraphicsScene scene;
        auto* item = new BandItem(nullptr, Qt::cyan, QColor());
        scene.addItem(item);
        item->SetMoveBounds(QRectF(QPointF(10, 20), QPointF(110, 70)));
        item->setPos(60, 45);
        item->SetSilentMove(silent);
        QList<QPointF> seen; // what a receiver reads when it is told
        connect(item->proxy, &GraphicsItemProxy::positionChanged, this, [&](BandItem* moved) { seen << moved->pos(); });
        item->setPos(proposed);
        QCOMPARE(item->pos(), taken);
        QCOMPARE(seen, announced ? QList<QPointF>{taken} : QList<QPointF>{});
    }

    void glowStaysInsideTheBoundingRectangle()
    {
        BandItem item(nullptr, Qt::cyan, QColor());
        QVERIFY(item.boundingRect().contains(QRectF(-15, -3, 40, 40))); // glow: radius 20 around (5, 17)
        QCOMPARE(item.shape().boundingRect(), QRectF(0, 0, 10, 10));
        QVERIFY(item.contains(QPointF(5, 5)));
        QVERIFY(!item.contains(QPointF(5, 17))); // inside the glow, outside the body
    }

    void proxyGoesWithTheHandle()
    {
        auto* item = new BandItem(nullptr, Qt::cyan, QColor());
        QPointer<GraphicsItemProxy> proxy = item->proxy;
        QVERIFY(proxy);
        delete item;
        QVERIFY(proxy.isNull());
    }

    void mouse()
    {
        QGraphicsScene scene(0, 0, 300, 200);
        QGraphicsView view(&scene);
        view.setFixedSize(320, 220);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        auto* item = new BandItem(nullptr, Qt::cyan, QColor());
        scene.addItem(item);
        item->SetMoveBounds(QRectF(0, 0, 290, 190));
        item->setPos(100, 100);
        QSignalSpy selected(item->proxy, &GraphicsItemProxy::itemSelectChanged);
        QSignalSpy moved(item->proxy, &GraphicsItemProxy::positionChanged);
        QSignalSpy released(item->proxy, &GraphicsItemProxy::itemPositionHasChanged);
        QWidget* viewport = view.viewport();
        const QPoint centre = view.mapFromScene(QPointF(105, 105));

        // A plain click only selects.
        QTest::mouseClick(viewport, Qt::LeftButton, {}, centre);
        QVERIFY(item->isSelected());
        QCOMPARE(selected.count(), 1);
        QCOMPARE(moved.count(), 0);
        QCOMPARE(released.count(), 0);

        // A drag: every step announced, one release announcement, no second selection.
        QTest::mousePress(viewport, Qt::LeftButton, {}, centre);
        QTest::mouseMove(viewport, centre + QPoint(10, 0));
        QTest::mouseMove(viewport, centre + QPoint(20, 5));
        QTest::mouseRelease(viewport, Qt::LeftButton, {}, centre + QPoint(20, 5));
        QCOMPARE(moved.count(), 2);
        QCOMPARE(released.count(), 1);
        QCOMPARE(released.first().first().value<BandItem*>(), item);
        QCOMPARE(selected.count(), 1);

        // Moved away and back to the press position: nothing to announce at the release.
        const QPoint here = view.mapFromScene(item->pos() + QPointF(5, 5));
        QTest::mousePress(viewport, Qt::LeftButton, {}, here);
        QTest::mouseMove(viewport, here + QPoint(15, 0));
        QTest::mouseMove(viewport, here);
        QTest::mouseRelease(viewport, Qt::LeftButton, {}, here);
        QCOMPARE(released.count(), 1);

        // Past the right edge the handle stays on it and still follows vertically.
        item->SetMoveBounds(QRectF(0, 0, 130, 190));
        const QPoint start = view.mapFromScene(item->pos() + QPointF(5, 5));
        moved.clear();
        QTest::mousePress(viewport, Qt::LeftButton, {}, start);
        QTest::mouseMove(viewport, start + QPoint(80, 10));
        QCOMPARE(item->pos().x(), 130.0);
        QTest::mouseMove(viewport, start + QPoint(90, 20));
        QTest::mouseRelease(viewport, Qt::LeftButton, {}, start + QPoint(90, 20));
        QCOMPARE(item->pos().x(), 130.0);
        QCOMPARE(moved.count(), 2);
        QCOMPARE(released.count(), 2);
    }
};

QTEST_MAIN(TestBandItem)
#include "tst_band_item.moc"
