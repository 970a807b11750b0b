// Response plot, offscreen at 1000 × 600: curves, handles, value box, selection and drags.
#include "pages/eq/BandItem.h"
#include "pages/eq/EQPlotScene.h"
#include "pages/eq/EQPlotView.h"

#include <QApplication>
#include <QGraphicsPathItem>
#include <QGraphicsSimpleTextItem>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include <cmath>
#include <memory>

namespace {
// The plot's own mapping, written out: W × H is the view's size less 5 px.
struct Mapping {
    double w, h;
    double SceneX(double frequency) const
    {
        const double u = (std::log10(frequency) - 1.0) / (std::log10(20000.0) - 1.0);
        return 4096 * u / 4096 * (w - 90) + 55;
    }
    double SceneY(double gain) const { return (500 - gain / 24 * 1000) / 1000 * (h - 100) + 35; }
};
const Mapping kMap{995, 595};

struct Plot {
    std::unique_ptr<QWidget> window{new QWidget};
    EQPlotView* view;
    EQPlotScene* scene;
    explicit Plot(bool standardBands)
    {
        auto* layout = new QVBoxLayout(window.get());
        layout->setContentsMargins(0, 0, 0, 0);
        view = new EQPlotView(standardBands, window.get());
        view->setFixedSize(1000, 600);
        layout->addWidget(view);
        outside = new QPushButton(QStringLiteral("elsewhere"), window.get());
        layout->addWidget(outside);
        scene = view->PlotScene();
    }
    bool Show()
    {
        window->show();
        return QTest::qWaitForWindowExposed(window.get());
    }
    BandItem* Handle(int band) const { return scene->Handle(band); }
    QPointF Centre(int band) const { return Handle(band)->pos() + QPointF(5, 5); }
    QPoint ViewPoint(const QPointF& scenePoint) const { return view->mapFromScene(scenePoint); }
    QGraphicsSimpleTextItem* ValueBox() const
    {
        for (QGraphicsItem* item : scene->items())
            if (item->zValue() == 3)
                return static_cast<QGraphicsSimpleTextItem*>(item);
        return nullptr;
    }
    QGraphicsPathItem* Curve() const
    {
        for (QGraphicsItem* item : scene->items())
            if (item->zValue() == 1 && item->type() == QGraphicsPathItem::Type)
                return static_cast<QGraphicsPathItem*>(item);
        return nullptr;
    }
    QPushButton* outside;
};

EqConfig WithBand(EqConfig c, int band, quint16 frequency, float gain, float q)
{
    c.frequencies[band] = frequency;
    c.gains[band] = gain;
    c.qs[band] = q;
    return c;
}
} // namespace

class TestEqPlot : public QObject {
    Q_OBJECT
private slots:
    void flatEqualiserIsAFlatLineAtZero_data()
    {
        QTest::addColumn<bool>("standardBands");
        QTest::newRow("standard") << true;
        QTest::newRow("alternative") << false;
    }
    void flatEqualiserIsAFlatLineAtZero()
    {
        QFETCH(bool, standardBands);
        Plot plot(standardBands);
        QVERIFY(plot.Show());
        plot.view->SetConfig(EqConfig(standardBands));
        QCOMPARE(plot.view->PeakLevel(), 0.0f);
        QGraphicsPathItem* curve = plot.Curve();
        QVERIFY(curve);
        const QRectF line = curve->path().boundingRect();
        QCOMPARE(line.top(), kMap.SceneY(0));
        QCOMPARE(line.height(), 0.0);
        QVERIFY(line.width() > 900);
        for (int band = 0; band < 10; ++band)
            QVERIFY(plot.Handle(band)->isVisible());
    }

    void nothingRedrawnWhenNothingChanged()
    {
        Plot plot(false);
        QVERIFY(plot.Show());
        QSignalSpy changed(plot.scene, &QGraphicsScene::changed);
        QCoreApplication::processEvents();
        changed.clear();
        plot.view->SetConfig(EqConfig()); // equals the stored flat default
        QCoreApplication::processEvents();
        QCOMPARE(changed.count(), 0);
        plot.view->SetConfig(WithBand(EqConfig(), 4, 541, 3.0f, 0.7f));
        QTRY_VERIFY(!changed.isEmpty());
        changed.clear();
        plot.view->SetConfig(WithBand(EqConfig(), 4, 541, 3.0f, 0.7f));
        QCoreApplication::processEvents();
        QCOMPARE(changed.count(), 0);
    }

    void dragLimits_data()
    {
        QTest::addColumn<bool>("standardBands");
        QTest::addColumn<QPointF>("target"); // where the drag proposes to put the handle
        QTest::addColumn<int>("frequency");
        QTest::addColumn<double>("gain");
        QTest::newRow("standard, far left") << true << QPointF(-500, kMap.SceneY(0) - 5) << 20 << 0.0;
        QTest::newRow("standard, far right") << true << QPointF(5000, kMap.SceneY(0) - 5) << 20000 << 0.0;
        QTest::newRow("standard, far up") << true << QPointF(kMap.SceneX(1000) - 5, -300) << 1000 << 12.0;
        QTest::newRow("alternative, far left") << false << QPointF(-500, kMap.SceneY(0) - 5) << 32 << 0.0;
        QTest::newRow("alternative, far right") << false << QPointF(5000, kMap.SceneY(0) - 5) << 16000 << 0.0;
        QTest::newRow("alternative, far down") << false << QPointF(kMap.SceneX(1001) - 5, 3000) << 1001 << -12.0;
    }
    void dragLimits()
    {
        QFETCH(bool, standardBands);
        QFETCH(QPointF, target);
        QFETCH(int, frequency);
        QFETCH(double, gain);
        Plot plot(standardBands);
        QVERIFY(plot.Show());
        EqConfig c(standardBands);
        c.frequencies[5] = standardBands ? 1000 : 1001;
        plot.view->SetConfig(c);
        plot.Handle(5)->setPos(target);
        float f = 0, g = 99, q = 0;
        plot.view->GetBand(5, &f, &g, &q);
        QCOMPARE(f, float(frequency));
        QCOMPARE(g, float(gain));
        QCOMPARE(q, c.qs[5]);
        QCOMPARE(plot.view->SelectedBand(), 5);
    }

    // Taken back from pixels, the frequency must not creep down by 1 Hz on a vertical drag.
    void verticalDragKeepsTheFrequency()
    {
        Plot plot(true);
        QVERIFY(plot.Show());
        int kept = 0, tried = 0;
        for (int frequency = 20; frequency <= 20000; frequency = frequency * 23 / 20 + 1) {
            plot.view->SetConfig(WithBand(EqConfig(true), 2, quint16(frequency), 0.0f, 1.4f));
            BandItem* handle = plot.Handle(2);
            handle->setPos(handle->pos() + QPointF(0, -30));
            float f = 0;
            plot.view->GetBand(2, &f, nullptr, nullptr);
            ++tried;
            kept += f == float(frequency);
        }
        QCOMPARE(kept, tried);
    }

    void valueBox_data()
    {
        QTest::addColumn<int>("frequency");
        QTest::addColumn<float>("gain");
        QTest::addColumn<float>("q");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("below");
        QTest::newRow("upper half: below") << 1000 << 3.5f << 1.4f << "1000Hz\n3.5 dB\nQ:1.40" << true;
        QTest::newRow("lower half: above") << 1000 << -6.0f << 0.7f << "1000Hz\n-6.0 dB\nQ:0.70" << false;
        // 0 dB lies above half the plot's height (the bottom margin is the larger one).
        QTest::newRow("hertz above 1000") << 16000 << 0.0f << 1.4f << "16000Hz\n0.0 dB\nQ:1.40" << true;
        QTest::newRow("just below half") << 500 << -1.0f << 2.0f << "500Hz\n-1.0 dB\nQ:2.00" << false;
    }
    void valueBox()
    {
        QFETCH(int, frequency);
        QFETCH(float, gain);
        QFETCH(float, q);
        QFETCH(QString, text);
        QFETCH(bool, below);
        Plot plot(true);
        QVERIFY(plot.Show());
        QSignalSpy selection(plot.scene, &EQPlotScene::bandSelectionChanged);
        plot.view->SetConfig(WithBand(EqConfig(true), 5, quint16(frequency), gain, q));
        QGraphicsSimpleTextItem* box = plot.ValueBox();
        QVERIFY(box);
        QVERIFY(!box->isVisible());
        plot.Handle(5)->setSelected(true);
        QCOMPARE(selection.count(), 1);
        QCOMPARE(selection.first().first().toInt(), 5);
        QVERIFY(box->isVisible());
        QCOMPARE(box->text(), text);
        const QPointF c = plot.Centre(5);
        QCOMPARE(c, QPointF(kMap.SceneX(frequency), kMap.SceneY(gain)));
        const QRectF r = box->sceneBoundingRect();
        QCOMPARE(r.center().x(), c.x());
        if (below)
            QCOMPARE(r.top(), c.y() + 13);
        else
            QCOMPARE(r.bottom(), c.y() - 8);
    }

    void sumIsClamped()
    {
        Plot plot(true);
        QVERIFY(plot.Show());
        EqConfig c(true);
        c.gains[4] = 10.0f;
        c.gains[5] = 10.0f;
        c.frequencies[4] = 1000;
        plot.view->SetConfig(c);
        QCOMPARE(plot.view->PeakLevel(), 12.0f);
        // The smoothing's control points may overshoot the clamped plateau by a fraction of a pixel.
        QVERIFY(std::abs(plot.Curve()->path().boundingRect().top() - kMap.SceneY(12)) < 0.5);
    }

    void pressesAndSelection()
    {
        Plot plot(true);
        QVERIFY(plot.Show());
        QSignalSpy selection(plot.scene, &EQPlotScene::bandSelectionChanged);
        QWidget* viewport = plot.view->viewport();
        plot.Handle(3)->setSelected(true);
        QCOMPARE(plot.view->SelectedBand(), 3);
        selection.clear();

        // On the selected handle: nothing is cleared.
        QTest::mouseClick(viewport, Qt::LeftButton, {}, plot.ViewPoint(plot.Centre(3)));
        QCOMPARE(selection.count(), 0);
        QVERIFY(plot.Handle(3)->isSelected());

        // Outside the plot's viewport: ignored.
        QTest::mouseClick(plot.outside, Qt::LeftButton);
        QCOMPARE(selection.count(), 0);
        QCOMPARE(plot.view->SelectedBand(), 3);

        // Missing every handle: one -1, the box hidden.
        QTest::mouseClick(viewport, Qt::LeftButton, {}, QPoint(600, 100));
        QCOMPARE(selection.count(), 1);
        QCOMPARE(selection.takeFirst().first().toInt(), -1);
        QCOMPARE(plot.view->SelectedBand(), -1);
        QVERIFY(!plot.Handle(3)->isSelected());
        QVERIFY(!plot.ValueBox()->isVisible());

        // A press on another handle: -1, then that band.
        plot.Handle(3)->setSelected(true);
        selection.clear();
        QTest::mouseClick(viewport, Qt::LeftButton, {}, plot.ViewPoint(plot.Centre(7)));
        QCOMPARE(selection.count(), 2);
        QCOMPARE(selection.at(0).first().toInt(), -1);
        QCOMPARE(selection.at(1).first().toInt(), 7);
        QCOMPARE(plot.view->SelectedBand(), 7);
    }

    void dragEndAnnouncesTheStoredBand()
    {
        Plot plot(true);
        QVERIFY(plot.Show());
        QSignalSpy ended(plot.scene, &EQPlotScene::valueChangedend);
        QWidget* viewport = plot.view->viewport();
        const QPoint start = plot.ViewPoint(plot.Centre(5));
        QTest::mousePress(viewport, Qt::LeftButton, {}, start);
        QTest::mouseMove(viewport, start + QPoint(12, -40));
        QTest::mouseMove(viewport, start + QPoint(25, -60));
        QTest::mouseRelease(viewport, Qt::LeftButton, {}, start + QPoint(25, -60));
        QCOMPARE(ended.count(), 1);
        float f = 0, g = 0, q = 0;
        plot.view->GetBand(5, &f, &g, &q);
        QCOMPARE(ended.first().at(0).toFloat(), f);
        QCOMPARE(ended.first().at(1).toFloat(), g);
        QCOMPARE(ended.first().at(2).toFloat(), q);
        QVERIFY(f > 1000 && g > 2.0f);
        QVERIFY(plot.view->PeakLevel() > 2.0f);

        // A release announcement with no band selected names no band.
        QTest::mouseClick(viewport, Qt::LeftButton, {}, QPoint(600, 100));
        QCOMPARE(plot.view->SelectedBand(), -1);
        emit plot.Handle(5)->proxy->itemPositionHasChanged(plot.Handle(5));
        QCOMPARE(ended.count(), 1);
    }

    void getBandOutsideTheBandsWritesNothing()
    {
        Plot plot(true);
        for (int index : {-1, 10}) {
            float f = -1, g = -2, q = -3;
            plot.view->GetBand(index, &f, &g, &q);
            QCOMPARE(f, -1.0f);
            QCOMPARE(g, -2.0f);
            QCOMPARE(q, -3.0f);
        }
    }

    // A gain beyond +12 dB puts the handle on the top edge; the plot's own placement is no edit.
    void bandBeyondTheAxisSitsOnTheEdge()
    {
        Plot plot(true);
        QVERIFY(plot.Show());
        QSignalSpy selection(plot.scene, &EQPlotScene::bandSelectionChanged);
        QSignalSpy ended(plot.scene, &EQPlotScene::valueChangedend);
        plot.view->SetConfig(WithBand(EqConfig(true), 6, 2000, 15.0f, 1.4f));
        QCOMPARE(plot.Centre(6).y(), kMap.SceneY(12));
        QCOMPARE(plot.Centre(6).x(), kMap.SceneX(2000));
        float f = 0, g = 0;
        plot.view->GetBand(6, &f, &g, nullptr);
        QCOMPARE(f, 2000.0f);
        QCOMPARE(g, 15.0f);
        QCOMPARE(plot.view->SelectedBand(), 0);
        QCOMPARE(selection.count() + ended.count(), 0);
        QCOMPARE(plot.view->PeakLevel(), 12.0f);
    }

    // Values with no filter (missing service values, presets) are flat and never NaN.
    void undefinedBandValues()
    {
        Plot plot(true);
        QVERIFY(plot.Show());
        EqConfig c(true);
        c.qs[1] = 0.0f;
        c.gains[1] = 8.0f;
        c.gains[2] = std::nanf("");
        c.qs[3] = std::nanf("");
        c.gains[3] = 5.0f;
        c.frequencies[4] = 0;
        c.gains[4] = 6.0f;
        plot.view->SetConfig(c);
        QCOMPARE(plot.view->PeakLevel(), 0.0f);
        for (int band = 0; band < 10; ++band) {
            const QPointF p = plot.Handle(band)->pos();
            QVERIFY(std::isfinite(p.x()) && std::isfinite(p.y()));
        }
        QCOMPARE(plot.Centre(4).x(), kMap.SceneX(20)); // 0 Hz: on the lowest reachable frequency
        // Applying the same values again changes nothing (NaN never compares equal).
        QSignalSpy changed(plot.scene, &QGraphicsScene::changed);
        QCoreApplication::processEvents();
        changed.clear();
        plot.view->SetConfig(c);
        QCoreApplication::processEvents();
        QCOMPARE(changed.count(), 0);
    }

    // Before the view's first real resize there is no plot area: nothing is laid out.
    void beforeTheFirstResize()
    {
        EQPlotScene scene(false, nullptr);
        const int itemsAtStart = scene.items().size();
        scene.SetPlotRect(QRectF(0, 0, 1, 1));
        scene.ApplyBands(WithBand(EqConfig(), 2, 158, 6.0f, 0.7f));
        QCOMPARE(scene.items().size(), itemsAtStart);
        QVERIFY(!scene.Handle(2)->isVisible());
        QCOMPARE(scene.PeakLevel() > 5.0f, true);
        scene.SetPlotRect(QRectF(0, 0, 90, 500)); // no wider than the margins
        QCOMPARE(scene.items().size(), itemsAtStart);
        scene.SetPlotRect(QRectF(0, 0, 995, 595));
        QVERIFY(scene.Handle(2)->isVisible());
        QCOMPARE(scene.Handle(2)->pos() + QPointF(5, 5), QPointF(kMap.SceneX(158), kMap.SceneY(6)));
    }

    void enabledLook()
    {
        Plot plot(true);
        QVERIFY(plot.Show());
        plot.Handle(2)->setSelected(true);
        plot.view->setEnabled(false);
        for (QGraphicsItem* item : plot.scene->items())
            QCOMPARE(item->opacity(), 0.35);
        plot.view->setEnabled(true);
        for (QGraphicsItem* item : plot.scene->items())
            QCOMPARE(item->opacity(), 1.0);
    }
};

QTEST_MAIN(TestEqPlot)
#include "tst_eq_plot.moc"
