#pragma once

class QWidget;

// Whether any of the widget is in sight: shown, not clipped away by its parents (a scroll area's
// viewport clips its contents) and in a window that is not minimised.
bool IsShownOnScreen(const QWidget* widget);
