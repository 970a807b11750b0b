#pragma once

#include <QObject>

#include <functional>

class QWidget;

// Tells when a watched window comes into sight or goes out of it (IsWindowInSight). What rests
// while its window is out of sight and paints nothing of its own to wake it (an animation's
// timer) listens here.
class WindowSight : public QObject {
    Q_OBJECT
public:
    static WindowSight* Instance();

signals:
    void sightChanged(QWidget* window, bool inSight);
};

// Whether any of the widget is in sight: shown, not clipped away by its parents (a scroll area's
// viewport clips its contents) and in a window that is not minimised and that the window system
// shows (IsWindowInSight).
bool IsShownOnScreen(const QWidget* widget);

// Whether the window system shows the window (a top-level widget): exposed (mapped: not minimised,
// not on another desktop) and, on X11, not wholly covered by other windows. A window asked about is
// watched from then on; when it comes back in sight it is repainted, and WindowSight says so.
bool IsWindowInSight(const QWidget* window);

// Tests: the answer of IsWindowInSight for every window (empty: the window system's again).
void SetWindowSightSource(std::function<bool(const QWidget* window)> source);
// What the watch does when a window's sight changes: repainted when in sight now, and told
// through WindowSight either way.
void WindowSightChanged(QWidget* window);
