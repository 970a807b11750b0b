#pragma once
#include <QString>
#include <QStyle>

class QStyleOptionButton;
class QWidget;

// Where the kit's widgets put their hover tips.
namespace hover_tip {
// Below the widget's middle, or 20 pixels inside the nearest ancestor that carries the dynamic
// property "ToolTipAlignParent" and 40 pixels narrower than it.
void ShowAligned(const QWidget* widget, const QString& text);
// Centred under the widget.
void ShowCentred(const QWidget* widget, const QString& text);
// Paints a button through its style with a shortened caption, leaving the button's own text whole.
void PaintWithCaption(QWidget* button, QStyleOptionButton& option, QStyle::ControlElement element,
                      const QString& caption);
} // namespace hover_tip
