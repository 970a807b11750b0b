#pragma once
#include <QPixmap>
#include <QRadioButton>

// A radio button drawn from pictures; only the opaque pixels of its picture are clickable.
class ImageButton : public QRadioButton {
    Q_OBJECT
public:
    explicit ImageButton(QWidget* parent = nullptr);

    // Null hover, down or disabled pictures fall back to the normal one; the size follows normal.
    void SetPixmaps(const QPixmap& normal, const QPixmap& hover, const QPixmap& down, const QPixmap& disabled);
    void SetSelected(bool selected);

    const QPixmap& CurrentPixmap() const { return currentPixmap; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    bool hitButton(const QPoint& pos) const override;
    void changeEvent(QEvent* event) override;

private:
    QPixmap normalPixmap;
    QPixmap hoverPixmap;
    QPixmap downPixmap;
    QPixmap disabledPixmap;
    QPixmap currentPixmap;
    bool hovered = false;
    bool selected = false;
};
