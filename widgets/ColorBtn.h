#pragma once
#include <QPixmap>
#include <QPoint>
#include <QPushButton>
#include <QRgb>

class ImageView;

// One round, checkable colour swatch. A deletable one asks to be removed when dragged 20 px away
// or on Delete; its owner removes it (deferred), never the swatch itself.
class ColorBtn : public QPushButton {
    Q_OBJECT
public:
    ColorBtn(QWidget* parent, bool deletable, QRgb color);

    QRgb GetColor() const { return color; }
    bool IsDeletable() const { return deletable; }
    // true when the swatch counts as light and wears the black check mark.
    static bool IsLight(QRgb color);
    ImageView* CheckMark() const { return checkMark; }

    // Manhattan distances from the press: from this far on the cursor shows the dot, then the bin.
    static constexpr int kDragStart = 5;
    static constexpr int kDeleteDistance = 20;

signals:
    void deleted(ColorBtn* button);
    void selected(QRgb color);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QRgb color;
    bool deletable;
    QPoint pressPos;
    QPixmap dragCursor;
    QPixmap deleteCursor;
    ImageView* checkMark;
};
