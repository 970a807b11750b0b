#pragma once
// Pieces the mouse pages share: combo box set-up and the bordered button style.
#include <QString>

class QComboBox;
class QObject;
class QWidget;

namespace mousepages {

// The kit's framed button look of the mouse pages.
extern const char* const kBorderedButtonStyle;

// Wheel events never change the box (a filter parented to `page`) and its popup is a frameless,
// translucent window.
void SetupComboBox(QComboBox* box, QObject* page);

} // namespace mousepages
