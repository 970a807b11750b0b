#include "widgets/ACProgressBar.h"

#include "widgets/SegmentPainting.h"

#include <QPaintEvent>
#include <QPainter>
#include <QTime>

#include <algorithm>

ACProgressBar::ACProgressBar(QWidget* parent, QColor color) : QProgressBar(parent), trackColor(color)
{
    setStyleSheet(QStringLiteral("QProgressBar{border:none;border-radius:0px;background-color:transparent;}"
                                 "QProgressBar::chunk{border:none;border-radius:0px;background-color:transparent;}"));
    setOrientation(Qt::Horizontal);
    setMinimumHeight(18);
}

QRect ACProgressBar::BusyRect(int W, int H, int t)
{
    const int L = W / 3;
    const int x = (W + L) * t / 100 - L;
    int w = 0;
    if (x < 0)
        w = L + x;
    else if (x < W - L)
        w = L;
    else
        w = W - x;
    return QRect(std::max(x, 0), 0, w, H);
}

void ACProgressBar::paintEvent(QPaintEvent* event)
{
    const int W = width();
    const int H = height();
    if (backPixmap.width() != 2 * W || cachedEnabled != isEnabled()) {
        cachedEnabled = isEnabled();
        segments::BuildRow(backPixmap, frontPixmap, QSize(2 * W, 2 * H), 6, 10, trackColor, cachedEnabled);
    }
    {
        QPainter painter(this);
        painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
        const QRegion& region = event->region();
        segments::DrawFromCache(painter, region, rect(), QPoint(0, 0), backPixmap);
        const int span = maximum() - minimum();
        if (span > 0) {
            const QRect filled(0, 0, int(qint64(W) * (value() - minimum()) / span), H);
            segments::DrawFromCache(painter, region, filled, QPoint(0, 0), frontPixmap);
        }
        if (minimum() == 0 && maximum() == 0) {
            const int t = QTime::currentTime().msecsSinceStartOfDay() / 20 % 100;
            const QRect busy = BusyRect(W, H, t);
            segments::DrawFromCache(painter, region, busy, busy.topLeft(), frontPixmap);
        }
    }
    QProgressBar::paintEvent(event);
}
