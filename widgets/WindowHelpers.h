#pragma once
#include <functional>

class QWidget;

// The device-pixel ratio of the screen under the cursor (1 without a screen).
double GetCursorScreenDevicePixelRatio();

// Runs the event loop with the main window, which deletes itself when closed and ends the loop;
// a window still there when the loop ends otherwise is deleted once. Then `shutdown` runs (the
// core's singletons, in order). Returns the loop's exit code.
int RunMainWindow(QWidget* window, const std::function<void()>& shutdown);
