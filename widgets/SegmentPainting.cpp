#include "widgets/SegmentPainting.h"

#include <QColor>
#include <QPainter>

namespace segments {

QVector<int> Starts(int length, int segment, int nominalGap)
{
    QVector<int> starts;
    if (segment + nominalGap <= 0)
        return starts;
    const int n = (length + nominalGap) / (segment + nominalGap);
    if (n <= 1)
        return starts;
    const int gap = (length - n * segment) / (n - 1);
    starts.reserve(n);
    for (int k = 0; k < n; ++k)
        starts.append(k * (segment + gap));
    return starts;
}

QLinearGradient Gradient(QPointF from, QPointF to, bool enabled, bool reversed)
{
    const QColor dark(enabled ? 0x049A9A : 0x1C3A3A);
    const QColor middle(enabled ? 0x14DCDC : 0x1F4747);
    const QColor bright(enabled ? 0x00FFFF : 0x1B4E4E);
    QLinearGradient gradient(from, to);
    gradient.setColorAt(0, reversed ? bright : dark);
    gradient.setColorAt(0.5, middle);
    gradient.setColorAt(1, reversed ? dark : bright);
    return gradient;
}

void BuildRow(QPixmap& back, QPixmap& front, QSize pixmapSize, int segment, int nominalGap, QColor colour, bool enabled)
{
    back = QPixmap(pixmapSize);
    front = QPixmap(pixmapSize);
    back.fill(Qt::transparent);
    front.fill(Qt::transparent);
    const QVector<int> starts = Starts(pixmapSize.width(), segment, nominalGap);
    if (starts.isEmpty())
        return;
    QPainter backPainter(&back);
    QPainter frontPainter(&front);
    backPainter.setPen(Qt::NoPen);
    frontPainter.setPen(Qt::NoPen);
    backPainter.setBrush(enabled ? colour : QColor(0x2F2F2F));
    frontPainter.setBrush(Gradient(QPointF(0, 0), QPointF(pixmapSize.width(), 0), enabled));
    for (int x : starts) {
        const QRect cell(x, 0, segment, pixmapSize.height());
        backPainter.drawRect(cell);
        frontPainter.drawRect(cell);
    }
}

void DrawFromCache(QPainter& painter, const QRegion& region, const QRect& target, QPoint origin, const QPixmap& cache)
{
    if (cache.isNull() || target.isEmpty())
        return;
    for (const QRect& r : region) {
        const QRect part = r & target;
        if (part.isEmpty())
            continue;
        const QRect source((part.topLeft() - origin) * 2, part.size() * 2);
        painter.drawPixmap(part, cache, source);
    }
}

} // namespace segments
