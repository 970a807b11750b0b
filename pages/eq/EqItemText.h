#pragma once
// Shortened names on the equaliser pages' buttons, with the full name on hover.
#include <QString>

class QPushButton;
class QWidget;

namespace eqitem {

// Shows `text` on the button, shortened on the right with an ellipsis to at most maxWidth px in
// the button's font; returns the full text when it was shortened, else an empty string.
QString SetElidedText(QPushButton* button, const QString& text, int maxWidth);

// The full name centred under the button for three seconds; nothing when fullName is empty.
void ShowFullName(QWidget* button, const QString& fullName);
void HideFullName();

} // namespace eqitem
