#include "widgets/customWidget.h"

customWidget::customWidget(QWidget* parent) : QWidget(parent) {}

void customWidget::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    emit resized();
}
