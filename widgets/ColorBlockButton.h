#pragma once
#include <QColor>
#include <QPushButton>
#include <QRect>

// A push button with a coloured block along its bottom quarter; a press on the block reports
// blockClicked instead of pressing the button.
class ColorBlockButton : public QPushButton {
    Q_OBJECT
public:
    explicit ColorBlockButton(QWidget* parent = nullptr);

    QRect BlockRect() const { return blockRect; }

signals:
    void blockClicked();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    void UpdateBlockRect();

    QColor blockColor{255, 0, 0};
    QRect blockRect;
};
