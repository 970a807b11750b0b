#include "pages/eq/BandItem.h"

#include <QBrush>
#include <QCursor>
#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <QRadialGradient>

#include <algorithm>

namespace {
constexpr qreal kSize = 10.0;
// The selection glow: radius 20 around the point 12 px below the body's centre.
constexpr qreal kGlowRadius = 20.0;
const QPointF kGlowCentre(kSize / 2, kSize / 2 + 12.0);
} // namespace

BandItem::BandItem(QGraphicsItem* parent, const QColor& fillColor, const QColor& ringColor)
    : QGraphicsItem(parent)
    , proxy(new GraphicsItemProxy)
    , fillColor(fillColor)
    , ringColor(ringColor)
{
    setFlags(ItemIsMovable | ItemIsSelectable | ItemSendsGeometryChanges);
    setCursor(Qt::SizeAllCursor);
}

BandItem::~BandItem() { delete proxy; }

QRectF BandItem::boundingRect() const
{
    // Covers the glow too (it reaches beyond the body), so a deselected handle leaves no trail;
    // one extra pixel for antialiasing and the ring's pen.
    const QRectF glow(kGlowCentre.x() - kGlowRadius, kGlowCentre.y() - kGlowRadius, 2 * kGlowRadius, 2 * kGlowRadius);
    return glow.united(QRectF(0, 0, kSize, kSize)).adjusted(-1, -1, 1, 1);
}

QPainterPath BandItem::shape() const
{
    QPainterPath path;
    path.addEllipse(QRectF(0, 0, kSize, kSize));
    return path;
}

void BandItem::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*)
{
    painter->setBrush(fillColor);
    if (ringColor.isValid())
        painter->setPen(QPen(ringColor, 2));
    else
        painter->setPen(Qt::NoPen);
    painter->drawEllipse(QRectF(0, 0, kSize, kSize));

    if (isSelected()) {
        QRadialGradient glow(kGlowCentre, kGlowRadius);
        glow.setColorAt(0, QColor(0, 255, 255, 150));
        glow.setColorAt(0.5, QColor(0, 255, 255, 60));
        glow.setColorAt(1, QColor(0, 255, 255, 0));
        painter->setPen(Qt::NoPen);
        painter->setBrush(glow);
        painter->drawEllipse(kGlowCentre, kGlowRadius, kGlowRadius);
    }
}

void BandItem::mousePressEvent(QGraphicsSceneMouseEvent* event)
{
    pressPos = pos();
    pressed = true;
    QGraphicsItem::mousePressEvent(event);
}

void BandItem::mouseMoveEvent(QGraphicsSceneMouseEvent* event) { QGraphicsItem::mouseMoveEvent(event); }

void BandItem::mouseReleaseEvent(QGraphicsSceneMouseEvent* event)
{
    const bool moved = pressed && pos() != pressPos;
    pressed = false;
    if (moved)
        emit proxy->itemPositionHasChanged(this);
    QGraphicsItem::mouseReleaseEvent(event);
}

QVariant BandItem::itemChange(GraphicsItemChange change, const QVariant& value)
{
    if (change == ItemPositionChange) {
        const QPointF p = value.toPointF();
        const bool insideX = p.x() >= moveBounds.left() && p.x() <= moveBounds.right();
        const bool insideY = p.y() >= moveBounds.top() && p.y() <= moveBounds.bottom();
        if (insideX && insideY) {
            announcePending = !silentMove;
            return p;
        }
        // Clamped on one axis the handle still follows the other one, which is announced even
        // while silent; beyond a corner it does not move along either and nothing is announced.
        announcePending = insideX != insideY;
        return QPointF(std::clamp(p.x(), moveBounds.left(), std::max(moveBounds.left(), moveBounds.right())),
                       std::clamp(p.y(), moveBounds.top(), std::max(moveBounds.top(), moveBounds.bottom())));
    }
    if (change == ItemPositionHasChanged) {
        // Announced only now, so a receiver reading pos() sees the position just taken.
        if (announcePending) {
            announcePending = false;
            emit proxy->positionChanged(this);
        }
    } else if (change == ItemSelectedHasChanged && value.toBool()) {
        emit proxy->itemSelectChanged(this);
    }
    return QGraphicsItem::itemChange(change, value);
}
