#include "widgets/ColorBlockButton.h"

#include <QMouseEvent>
#include <QPainter>

ColorBlockButton::ColorBlockButton(QWidget* parent) : QPushButton(parent) { UpdateBlockRect(); }

void ColorBlockButton::UpdateBlockRect() { blockRect = QRect(0, (height() / 4) * 3, width(), height() / 4); }

void ColorBlockButton::paintEvent(QPaintEvent* event)
{
    QPushButton::paintEvent(event);
    UpdateBlockRect();
    QPainter painter(this);
    painter.setBrush(blockColor);
    painter.drawRect(blockRect);
}

void ColorBlockButton::mousePressEvent(QMouseEvent* event)
{
    // The size may have changed since the last paint.
    UpdateBlockRect();
    if (blockRect.contains(event->position().toPoint())) {
        emit blockClicked();
        return;
    }
    QPushButton::mousePressEvent(event);
}
