#include "pages/audio/SurroundTestView.h"

#include "widgets/ImageView.h"

#include <QImageReader>

#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QTransform>

#include <cmath>
#include <numbers>

namespace {
const QString kClosed = QStringLiteral(":/ARVELOConnect/surround_effect1");
const QString kOpen = QStringLiteral(":/ARVELOConnect/surround_effect1_open");

// The icon of one position: the woofer smaller and upright, the others doubled and turned to
// face the listener.
QPixmap Prepare(const QPixmap& icon, int position)
{
    if (icon.isNull())
        return icon;
    if (position == 4)
        return icon.scaled(icon.size() * 1.5, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    QPixmap doubled = icon.scaled(icon.size() * 2, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    if (position == 0)
        return doubled;
    const QImage image = doubled.toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    return QPixmap::fromImage(image.transformed(QTransform().rotate(45.0 * position), Qt::SmoothTransformation));
}
} // namespace

SurroundTestView::SurroundTestView(QWidget* parent) : QWidget(parent)
{
    const QSize nominal = QImageReader(kClosed).size();
    setFixedSize(qRound(nominal.width() / 2.0), qRound(nominal.height() / 2.0));
    background = DecodePicture(kClosed, 0.5 * devicePixelRatioF());
    const QPixmap normal = DecodePicture(QStringLiteral(":/ARVELOConnect/surround_test1"));
    const QPixmap hover = DecodePicture(QStringLiteral(":/ARVELOConnect/surround_test_hover1"));
    const QPixmap disabled = DecodePicture(QStringLiteral(":/ARVELOConnect/surround_test_disable1"));
    const QPointF centre(width() / 2, height() / 2);
    for (int i = 0; i < kPositions; ++i) {
        normalIcons[i] = Prepare(normal, i);
        hoverIcons[i] = Prepare(hover, i);
        disabledIcons[i] = Prepare(disabled, i);
        QPointF point;
        if (i == 4) {
            point = centre + QPointF(0, static_cast<int>(-kRadius * 0.6));
        } else {
            // Position 0 straight above the listener, then clockwise in 45 degree steps.
            const double a = (90.0 - 45.0 * i) * std::numbers::pi / 180.0;
            point = centre + QPointF(kRadius * std::cos(a), -kRadius * std::sin(a));
        }
        const double w = normalIcons[i].width();
        const double h = normalIcons[i].height();
        // Drawn at half the prepared size, 5 pixels below its point.
        hitRects[i] = QRectF(point.x() - w / 4, point.y() - h / 4 + 5, w / 2, h / 2);
    }
    setMouseTracking(true);
}

void SurroundTestView::SetOpen(bool on)
{
    open = on;
    background = DecodePicture(on ? kOpen : kClosed, 0.5 * devicePixelRatioF());
    update();
}

int SurroundTestView::PositionAt(const Rects& rects, const QPointF& point)
{
    for (int i = 0; i < kPositions; ++i) {
        if (rects[i].contains(point))
            return i;
    }
    return -1;
}

void SurroundTestView::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform | QPainter::LosslessImageRendering);
    p.drawPixmap(rect(), background);
    for (int i = 0; i < kPositions; ++i) {
        const QPixmap& icon = !isEnabled() ? disabledIcons[i] : i == hovered ? hoverIcons[i] : normalIcons[i];
        p.drawPixmap(hitRects[i], icon, QRectF(0, 0, normalIcons[i].width(), normalIcons[i].height()));
    }
}

void SurroundTestView::mouseMoveEvent(QMouseEvent* event)
{
    const int now = PositionAt(hitRects, event->position());
    if (now != hovered) {
        hovered = now;
        update();
    }
    QWidget::mouseMoveEvent(event);
}

void SurroundTestView::leaveEvent(QEvent* event)
{
    if (hovered != -1) {
        hovered = -1;
        update();
    }
    QWidget::leaveEvent(event);
}

void SurroundTestView::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        const int position = PositionAt(hitRects, event->position());
        if (position >= 0)
            emit testDirection(position);
    }
    QWidget::mouseReleaseEvent(event);
}
