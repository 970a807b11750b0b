#include "widgets/OnScreen.h"

#include <QRect>
#include <QWidget>

bool IsShownOnScreen(const QWidget* widget)
{
    if (!widget->isVisible())
        return false;
    // The part of it each parent leaves in sight.
    QRect seen = widget->rect();
    const QWidget* w = widget;
    while (!w->isWindow() && w->parentWidget()) {
        seen.translate(w->pos());
        w = w->parentWidget();
        seen &= w->rect();
        if (seen.isEmpty())
            return false;
    }
    return !w->isMinimized();
}
