#include "pages/mouse/DpiColorChoice.h"

#include "pages/lighting/ColorSetQDialog.h"

namespace mousepages {

namespace {
ColorChooser& Chooser()
{
    static ColorChooser chooser;
    return chooser;
}
} // namespace

std::optional<QColor> ChooseDpiColor(const QColor& initial)
{
    if (Chooser())
        return Chooser()(initial);
    ColorSetQDialog dialog(nullptr, initial);
    if (dialog.exec() != 1)
        return std::nullopt;
    // A picker never moved off opaque black holds an invalid colour, which reads as black.
    return QColor(dialog.GetColor().rgb());
}

void SetColorChooserForTests(ColorChooser chooser) { Chooser() = std::move(chooser); }

} // namespace mousepages
