#pragma once
// The speaker test of the surround page: eight speaker icons around a listener; a click on one
// asks for a test sound on that channel.
#include <QPixmap>
#include <QPointF>
#include <QRectF>
#include <QWidget>

#include <array>

class SurroundTestView : public QWidget {
    Q_OBJECT
public:
    static constexpr int kPositions = 8;
    static constexpr int kRadius = 205;
    using Rects = std::array<QRectF, kPositions>;

    explicit SurroundTestView(QWidget* parent);

    void SetOpen(bool on);
    bool IsOpen() const { return open; }
    const Rects& HitRects() const { return hitRects; }
    int HoveredPosition() const { return hovered; }

    // The first position, in index order, whose rectangle holds the point; -1 for none.
    static int PositionAt(const Rects& rects, const QPointF& point);

signals:
    void testDirection(int direction);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    QPixmap background;
    std::array<QPixmap, kPositions> normalIcons;
    std::array<QPixmap, kPositions> hoverIcons;
    std::array<QPixmap, kPositions> disabledIcons;
    Rects hitRects;
    int hovered = -1;
    bool open = false;
};
