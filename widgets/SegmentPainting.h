#pragma once
#include <QColor>
#include <QLinearGradient>
#include <QPixmap>
#include <QPoint>
#include <QRect>
#include <QRegion>
#include <QSize>
#include <QVector>

class QPainter;

// The segmented look shared by the painted sliders and the progress bar.
namespace segments {

// Start offsets of the segments laid along length: n = (length + gap) / (segment + gap) segments,
// spread evenly so the last one ends at the far end; none when fewer than two fit.
QVector<int> Starts(int length, int segment, int nominalGap);

// Dark-to-bright cyan gradient (dim variant while disabled) from one point to another;
// reversed runs bright-to-dark.
QLinearGradient Gradient(QPointF from, QPointF to, bool enabled, bool reversed = false);

// Rebuilds a row of segments across a pixmap of the given size (twice the widget's): back holds
// them in colour (#2F2F2F while disabled), front in the gradient running along the whole row.
void BuildRow(QPixmap& back, QPixmap& front, QSize pixmapSize, int segment, int nominalGap, QColor colour,
              bool enabled);

// Draws the part of each region rectangle inside target from a cache pixmap held at twice the
// widget's resolution; the pixmap's (0, 0) stands for widget point origin.
void DrawFromCache(QPainter& painter, const QRegion& region, const QRect& target, QPoint origin, const QPixmap& cache);

} // namespace segments
