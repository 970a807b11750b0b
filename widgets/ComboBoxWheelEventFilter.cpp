#include "widgets/ComboBoxWheelEventFilter.h"

#include <QEvent>

ComboBoxWheelEventFilter::ComboBoxWheelEventFilter(QObject* parent) : QObject(parent) {}

bool ComboBoxWheelEventFilter::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Wheel)
        return true;
    return QObject::eventFilter(watched, event);
}
