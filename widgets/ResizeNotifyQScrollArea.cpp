#include "widgets/ResizeNotifyQScrollArea.h"

#include <QScrollBar>
#include <QWheelEvent>

#include <algorithm>

bool ScrollAreaWheel(QAbstractScrollArea* area, QWheelEvent* event)
{
    QScrollBar* horizontal = area->horizontalScrollBar();
    QScrollBar* vertical = area->verticalScrollBar();
    QScrollBar* bar = nullptr;
    if (horizontal->isVisible() && ((event->modifiers() & Qt::ShiftModifier) || !vertical->isVisible()))
        bar = horizontal;
    else if (vertical->isVisible())
        bar = vertical;
    if (!bar)
        return false;
    const int value = std::clamp(bar->value() - event->angleDelta().y(), bar->minimum(), bar->maximum());
    bar->setValue(value);
    event->accept();
    return true;
}

ResizeNotifyQScrollArea::ResizeNotifyQScrollArea(QWidget* parent) : QScrollArea(parent) {}

void ResizeNotifyQScrollArea::wheelEvent(QWheelEvent* event)
{
    if (!ScrollAreaWheel(this, event))
        QScrollArea::wheelEvent(event);
}

void ResizeNotifyQScrollArea::resizeEvent(QResizeEvent* event)
{
    emit sizeChanged();
    QScrollArea::resizeEvent(event);
}

ResizeNotifyWidget::ResizeNotifyWidget(QWidget* parent) : QWidget(parent) {}

void ResizeNotifyWidget::resizeEvent(QResizeEvent* event)
{
    emit sizeChanged();
    QWidget::resizeEvent(event);
}
