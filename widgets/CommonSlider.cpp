#include "widgets/CommonSlider.h"

#include "widgets/SegmentPainting.h"

#include <QPaintEvent>
#include <QPainter>
#include <QWheelEvent>

namespace {
constexpr int kGroove = 6;
}

CommonSlider::CommonSlider(QWidget* parent, QColor color) : QSlider(parent), segmentColor(color)
{
    setStyleSheet(
        QStringLiteral("QSlider::groove:horizontal{height: 6px;top: 0px;bottom: 0px;border:none;border-radius:0px;"
                       "background-color:transparent;}"
                       "QSlider::handle:horizontal{width:  8px;height: 18px;margin-top: -6px;margin-left: 0px;"
                       "margin-bottom: -6px;margin-right: 0px;border-image:url(:/ARVELOConnect/sld_handle_h);}"
                       "QSlider::handle:horizontal:disabled{border-image:url(:/ARVELOConnect/sld_handle_h_disable);}"
                       "QSlider::sub-page:horizontal{background-color:transparent;}"));
    setOrientation(Qt::Horizontal);
    setMinimumHeight(18);
}

void CommonSlider::paintEvent(QPaintEvent* event)
{
    const int w = width();
    if (trackPixmap.width() != 2 * w || cachedEnabled != isEnabled()) {
        cachedEnabled = isEnabled();
        segments::BuildRow(trackPixmap, fillPixmap, QSize(2 * w, 2 * kGroove), 6, 4, segmentColor, cachedEnabled);
    }
    {
        QPainter painter(this);
        painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
        const QRect groove(0, (height() - kGroove) / 2, w, kGroove);
        segments::DrawFromCache(painter, event->region(), groove, groove.topLeft(), trackPixmap);
        const int span = maximum() - minimum();
        if (span > 0) {
            const QRect fill(groove.left(), groove.top(), int(qint64(w) * (value() - minimum()) / span), kGroove);
            segments::DrawFromCache(painter, event->region(), fill, fill.topLeft(), fillPixmap);
        }
    }
    QSlider::paintEvent(event);
}

void CommonSlider::wheelEvent(QWheelEvent* event)
{
    // Swallowed so that neither the value nor an enclosing scroll area moves.
    event->accept();
}
