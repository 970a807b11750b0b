#include "pages/mouse/DpiColorChoice.h"

#include <QColorDialog>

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
    const QColor chosen = QColorDialog::getColor(initial, nullptr);
    if (!chosen.isValid())
        return std::nullopt;
    return chosen;
}

void SetColorChooserForTests(ColorChooser chooser) { Chooser() = std::move(chooser); }

} // namespace mousepages
