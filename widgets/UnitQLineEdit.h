#pragma once
#include <QLineEdit>

class QLabel;

// A line edit with a unit text inside its right part.
class UnitQLineEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit UnitQLineEdit(QWidget* parent);

    // Places the label once, from the edit's width at this call; it is not moved on resize.
    void SetUnitText(const QString& unit);
    QLabel* UnitLabel() const { return unitLabel; }

private:
    QLabel* unitLabel;
};
