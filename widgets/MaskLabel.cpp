#include "widgets/MaskLabel.h"

#include <QMouseEvent>

MaskLabel::MaskLabel(QWidget* parent) : QLabel(parent) { setCursor(Qt::PointingHandCursor); }

void MaskLabel::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        emit ShowMask(false);
    QLabel::mousePressEvent(event);
}
