#pragma once
#include <QString>

// The framed look of the kit's toggle tiles (DPI values, directions): white text, cyan on the
// selected frame while checked.
QString FramedButtonStyle();
