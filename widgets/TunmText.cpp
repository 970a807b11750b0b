#include "widgets/TunmText.h"

#include <QPainter>
#include <QPen>

TunmText::TunmText(QColor color, QWidget* parent) : QWidget(parent), frameColor(color) {}

void TunmText::SetText(QString t)
{
    text = std::move(t);
    update();
}

void TunmText::SetSelected(bool s)
{
    selected = s;
    update();
}

void TunmText::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QFont font = painter.font();
    font.setPixelSize(18);
    painter.setFont(font);
    painter.setPen(QColor(255, 255, 255, 255));
    painter.drawText(QRect(1, 0, width(), height()), Qt::AlignHCenter | Qt::AlignTop, text);
    if (selected) {
        painter.setPen(QPen(frameColor, 2, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
        painter.drawRoundedRect(QRect(0, 0, width(), height()), 5, 5, Qt::AbsoluteSize);
    }
}
