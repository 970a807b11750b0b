#pragma once
#include <QList>
#include <QMargins>
#include <QPixmap>
#include <QRect>
#include <QWidget>

// The message-box card picture stretched over the whole widget as a nine-slice.
class BkLabel : public QWidget {
    Q_OBJECT
public:
    explicit BkLabel(QWidget* parent);

    struct Piece {
        QRect source;
        QRect target;
    };
    // The nine pieces in drawing order (corners, top and bottom edges, left and right edges,
    // centre); empty when there is nothing to draw.
    static QList<Piece> NineSlice(const QSize& picture, const QRect& target, const QMargins& margins);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QPixmap background;
    QMargins margins;
};
