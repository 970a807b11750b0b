#pragma once
#include <QList>
#include <QMargins>
#include <QPixmap>
#include <QRect>
#include <QString>
#include <QWidget>

// A picture stretched over the whole widget as a nine-slice with 50-pixel borders, drawn as a
// style sheet's border-image draws it. The picture is decoded past Qt's pixmap cache: a large
// frame goes with its widget.
class BkLabel : public QWidget {
    Q_OBJECT
public:
    BkLabel(QWidget* parent, const QString& picture);

    struct Piece {
        QRect source;
        QRect target;
    };
    // The nine pieces in drawing order (corners, top and bottom edges, left and right edges,
    // centre); empty when there is nothing to draw.
    static QList<Piece> NineSlice(const QSize& picture, const QRect& target, const QMargins& margins);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPixmap background;
};
