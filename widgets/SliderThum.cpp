#include "widgets/SliderThum.h"

#include <QPainter>
#include <QPolygon>

SliderThum::SliderThum(QColor c, QWidget* parent) : QWidget(parent), color(c) {}

void SliderThum::SetSelected(bool s)
{
    selected = s;
    update();
}

void SliderThum::paintEvent(QPaintEvent*)
{
    const int w = width();
    const int h = height();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(color);
    if (selected)
        painter.drawPolygon(QPolygon({QPoint(w / 2, 0), QPoint(0, h / 2), QPoint(w / 2, h), QPoint(w, h / 2)}));
    else
        painter.drawEllipse(QPoint(w / 2, h / 2), h / 2, h / 2);
}
