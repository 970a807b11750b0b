#pragma once
// The pointer entering and leaving a widget, delivered directly (no real pointer moves).
#include <QCoreApplication>
#include <QEnterEvent>
#include <QWidget>

namespace hover {

inline void Enter(QWidget* widget)
{
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), widget->mapToGlobal(QPointF(5, 5)));
    QCoreApplication::sendEvent(widget, &enter);
}

inline void Leave(QWidget* widget)
{
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(widget, &leave);
}

} // namespace hover
