// Heap kept by the settings views' pictures, run by hand (not a ctest test), offscreen:
//     QT_QPA_PLATFORM=offscreen build-rel/tests/bench_view_pictures [views]
// Opens and closes `views` settings views' worth of pictures (default 5): a tab strip as high as
// a view (1200 x 880) and the spatial page's two surround pictures, each painted once, and prints
// the heap in use (mallinfo2: arena plus mapped blocks) before the first and after the last.
#include "widgets/ImageView.h"
#include "widgets/SelfScrollTabWidget.h"

#include <QApplication>
#include <QPixmap>
#include <QWidget>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <malloc.h>
#include <memory>

namespace {
double HeapMiB()
{
    malloc_trim(0);
    const struct mallinfo2 info = mallinfo2();
    return static_cast<double>(info.uordblks + info.hblkhd) / (1024.0 * 1024.0);
}

void OpenAndClose()
{
    auto view = std::make_unique<QWidget>();
    view->resize(1200, 880);
    auto* tabs = new SelfScrollTabWidget(view.get());
    tabs->resize(1200, 880);
    tabs->addTab(new QWidget, QStringLiteral("Volume"));
    tabs->addTab(new QWidget, QStringLiteral("Spatial"));
    auto* closed = new ImageView(view.get(), QStringLiteral(":/ARVELOConnect/surround_effect"));
    auto* open = new ImageView(view.get(), QStringLiteral(":/ARVELOConnect/surround_effect_open"));
    (void)closed;
    (void)open;
    view->grab(); // paints every child once, as a shown view does
}
} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const int views = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    // Qt's own first-use costs (fonts, style, the SVG plug-in) are not the views' part.
    {
        QWidget warm;
        warm.resize(10, 10);
        warm.grab();
        QPixmap(QStringLiteral(":/ARVELOConnect/combo_arrow"));
    }
    const double before = HeapMiB();
    for (int i = 0; i < views; ++i)
        OpenAndClose();
    const double after = HeapMiB();
    std::printf("views %d: heap before %.2f MiB, after %.2f MiB, kept %.2f MiB\n", views, before, after,
                after - before);
    return 0;
}
