#pragma once
#include <QColor>
#include <QGraphicsItem>
#include <QObject>
#include <QPointF>
#include <QRectF>

class BandItem;

// Signal carrier of one band handle: graphics items cannot emit signals themselves.
class GraphicsItemProxy : public QObject {
    Q_OBJECT
public:
    GraphicsItemProxy() = default;

signals:
    void positionChanged(BandItem* item);
    void itemSelectChanged(BandItem* item);
    void itemPositionHasChanged(BandItem* item);
};

// The round marker of one equaliser band on the response plot: dragged to change the band's
// frequency and gain, clicked to select it. Its position is the top-left corner of its 10 × 10 body.
class BandItem : public QGraphicsItem {
public:
    BandItem(QGraphicsItem* parent, const QColor& fillColor, const QColor& ringColor);
    ~BandItem() override;

    QRectF boundingRect() const override;
    QPainterPath shape() const override;
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

    void SetSilentMove(bool silent) { silentMove = silent; }
    void SetMoveBounds(const QRectF& bounds) { moveBounds = bounds; }
    QRectF MoveBounds() const { return moveBounds; }

    GraphicsItemProxy* proxy;

protected:
    void mousePressEvent(QGraphicsSceneMouseEvent* event) override;
    void mouseMoveEvent(QGraphicsSceneMouseEvent* event) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent* event) override;
    QVariant itemChange(GraphicsItemChange change, const QVariant& value) override;

private:
    QColor fillColor;
    QColor ringColor;
    bool silentMove = false;
    QRectF moveBounds;
    bool pressed = false;
    QPointF pressPos;
    // Set while a proposed position is being taken that must be announced once it is taken.
    bool announcePending = false;
};
