#include "widgets/UnderlineButton.h"

#include <QPainter>

UnderlineButton::UnderlineButton(QWidget* parent) : QPushButton(parent) {}

void UnderlineButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(textColor);
    QRect textRect;
    painter.drawText(rect(), Qt::AlignCenter, text(), &textRect);
    if (isChecked()) {
        // Just under the text, not at the widget's bottom, so it stays with the words.
        painter.setPen(QPen(Qt::white, 1, Qt::SolidLine));
        const int y = textRect.bottom() + 2;
        painter.drawLine(textRect.left(), y, textRect.right(), y);
    }
}
