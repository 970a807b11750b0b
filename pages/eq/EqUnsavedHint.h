#pragma once
class QLabel;
class QPushButton;
class QString;
class QWidget;

// The "not saved" warning row of the equaliser pages and the Save As / Restore buttons that go
// with it. Hidden, the row keeps a width of 1 so the layout around it does not move.
namespace equnsaved {

// The warning icon and the label, with the three text parts the pages translate (the middle one
// red); starts hidden.
QWidget* MakeRow(int leftMargin, const QString& before, const QString& saveAs, const QString& after);
QLabel* RowLabel(QWidget* row);
void Show(QWidget* row, QPushButton* saveAsButton, QPushButton* restoreButton, bool show);

} // namespace equnsaved
