#pragma once
// Asks the user for a DPI level's colour in the lighting colour dialog; tests answer through
// SetColorChooserForTests.
#include <QColor>

#include <functional>
#include <optional>

namespace mousepages {

using ColorChooser = std::function<std::optional<QColor>(const QColor& initial)>;

// The chosen colour, or nothing when the dialog was closed without accepting.
std::optional<QColor> ChooseDpiColor(const QColor& initial);
// An empty chooser restores the real dialog.
void SetColorChooserForTests(ColorChooser chooser);

} // namespace mousepages
