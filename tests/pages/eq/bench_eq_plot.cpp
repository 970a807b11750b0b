// Response-plot benchmark, run by hand from a release build: bench_eq_plot [runs]
// 1. The full response (10 bands × 4096 points and their clamped sum) after one band changes and
//    after all ten change: median over the runs, without drawing.
// 2. The same with the curve path rebuilt (the plot laid out, no view).
// 3. One drag step at 1000 × 600 offscreen: the handle moves, the band and the sum are recomputed,
//    the curve rebuilt and the viewport repainted.
#include "pages/eq/BandItem.h"
#include "pages/eq/EQPlotScene.h"
#include "pages/eq/EQPlotView.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTest>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {
double MedianUs(int runs, const std::function<void(int)>& step)
{
    std::vector<double> times;
    times.reserve(runs);
    QElapsedTimer timer;
    for (int i = 0; i < runs; ++i) {
        timer.start();
        step(i);
        times.push_back(timer.nsecsElapsed() / 1000.0);
    }
    std::nth_element(times.begin(), times.begin() + runs / 2, times.end());
    return times[runs / 2];
}

// A band set that differs from the previous run's in one band or in all ten.
EqConfig Varied(int run, bool allBands)
{
    EqConfig c(true);
    for (int band = 0; band < 10; ++band)
        c.gains[band] = allBands || band == 4 ? float((run + band) % 23 - 11) * 0.5f : 0.0f;
    return c;
}

void Response(const char* title, EQPlotScene& scene, int runs)
{
    scene.ApplyBands(Varied(runs + 1, true));
    const double one = MedianUs(runs, [&](int i) { scene.ApplyBands(Varied(i, false)); });
    const double ten = MedianUs(runs, [&](int i) { scene.ApplyBands(Varied(i, true)); });
    std::printf("%s: one band changed %.1f us, all ten changed %.1f us (median of %d)\n", title, one, ten, runs);
}
} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(11, std::atoi(argv[1])) : 501;

    EQPlotScene laid(true, nullptr);
    laid.SetPlotRect(QRectF(0, 0, 995, 595));
    Response("response and curve path", laid, runs);
    EQPlotScene unlaid(true, nullptr);
    Response("response only", unlaid, runs);

    EQPlotView view(true, nullptr);
    view.resize(1000, 600);
    view.show();
    if (!QTest::qWaitForWindowExposed(&view))
        return 1;
    view.SetConfig(Varied(3, true));
    view.viewport()->repaint();
    BandItem* handle = view.PlotScene()->Handle(5);
    const QPointF start = handle->pos();
    const double drag = MedianUs(std::min(runs, 301), [&](int i) {
        handle->setPos(start + QPointF((i % 40) - 20, (i % 30) - 15));
        view.viewport()->repaint();
    });
    std::printf("drag step at 1000 x 600 (curve update and repaint): %.2f ms (median)\n", drag / 1000.0);
    return 0;
}
