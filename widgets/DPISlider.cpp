#include "widgets/DPISlider.h"

#include "widgets/SegmentPainting.h"

#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QWheelEvent>

#include <algorithm>

namespace {
constexpr int kGroove = 20;
const QColor kScaleOff(0x2F2F2F);
const QColor kScaleOn(0xAFAFAF);
} // namespace

DPISlider::DPISlider(QWidget* parent, QColor color, const QString& text)
    : QSlider(parent)
    , segmentColor(color)
    , maxText(text)
{
    setStyleSheet(
        QStringLiteral("QSlider::groove:horizontal{height: 6px;top: 0px;bottom: 0px;border:none;border-radius:0px;"
                       "background-color:transparent;}"
                       "QSlider::handle:horizontal{background: white;width:  5px;height: 50px;margin-top: -17px;"
                       "margin-left: 0px;margin-bottom: -12px;margin-right: 0px;}"
                       "QSlider::sub-page:horizontal{background-color:transparent;}"));
    setOrientation(Qt::Horizontal);
    setMinimumHeight(18);
    setPageStep(1);
}

void DPISlider::SetValue(int v) { setValue(v); }

QRect DPISlider::MaxTextRect() const
{
    const int bottom = (height() - kGroove) / 3 + kGroove;
    const int textWidth = std::max(35, fontMetrics().horizontalAdvance(maxText) + 1);
    return QRect(width() - textWidth, bottom + 20, textWidth, 20);
}

void DPISlider::DrawScale(QPainter& painter, int bottom, int axisEnd) const
{
    const int w = width();
    painter.drawLine(0, bottom + 10, axisEnd, bottom + 10);
    painter.drawLine(0, bottom + 15, 0, bottom + 5);
    painter.drawLine(w, bottom + 15, w, bottom + 5);
}

void DPISlider::paintEvent(QPaintEvent* event)
{
    const int w = width();
    const int h = height();
    if (trackPixmap.width() != 2 * w || cachedEnabled != isEnabled()) {
        cachedEnabled = isEnabled();
        segments::BuildRow(trackPixmap, fillPixmap, QSize(2 * w, 2 * kGroove), 6, 4, segmentColor, cachedEnabled);
    }
    {
        QPainter painter(this);
        painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
        const QRect groove(0, (h - kGroove) / 3, w, kGroove);
        const int bottom = (h - kGroove) / 3 + kGroove;
        painter.setPen(kScaleOff);
        for (const QRect& r : event->region()) {
            segments::DrawFromCache(painter, QRegion(r), groove, groove.topLeft(), trackPixmap);
            DrawScale(painter, bottom, w);
        }
        const int span = maximum() - minimum();
        if (span > 0) {
            const QRect fill(0, groove.top(), int(qint64(w) * (value() - minimum()) / span), kGroove);
            painter.setPen(kScaleOn);
            for (const QRect& r : event->region()) {
                segments::DrawFromCache(painter, QRegion(r), fill, fill.topLeft(), fillPixmap);
                DrawScale(painter, bottom, fill.right() + 1);
            }
        }
        // A scale over a range that ends at 0 or below has no places to put its labels.
        if (maximum() > 0) {
            const float step = float(w) / float(maximum()) * 240 / 6;
            const auto x = [step](int k) { return int(step * float(k) - 18); };
            const struct {
                const char* text;
                int x;
                int flags;
            } labels[] = {
                {"50", 0, Qt::AlignLeft},         {"1000", x(1), Qt::AlignHCenter}, {"2000", x(2), Qt::AlignLeft},
                {"3000", x(3), Qt::AlignLeft},    {"4000", x(4), Qt::AlignHCenter}, {"5000", x(5), Qt::AlignHCenter},
                {"6000", x(6), Qt::AlignVCenter},
            };
            // A font wider than the boxes were made for shows the whole label rather than a cut one.
            for (const auto& label : labels)
                painter.drawText(QRect(label.x, bottom + 20, 30, 15), label.flags | Qt::TextDontClip,
                                 QString::fromLatin1(label.text));
        }
        painter.drawText(MaxTextRect(), Qt::AlignRight, maxText);
    }
    QSlider::paintEvent(event);
}

void DPISlider::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    QSlider::mousePressEvent(event);
}

void DPISlider::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    emit valueChangeEnd();
    QSlider::mouseReleaseEvent(event);
}

void DPISlider::wheelEvent(QWheelEvent* event) { event->accept(); }

void DPISlider::resizeEvent(QResizeEvent* event) { QSlider::resizeEvent(event); }
