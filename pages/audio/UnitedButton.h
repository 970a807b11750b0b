#pragma once
#include <QPushButton>
#include <QString>

class QLabel;

// A checkable button that shows a value and its unit side by side.
class UnitedButton : public QPushButton {
    Q_OBJECT
public:
    explicit UnitedButton(QWidget* parent);

    void SetText(const QString& value, const QString& unit);
    QLabel* ValueLabel() const { return valueLabel; }
    QLabel* UnitLabel() const { return unitLabel; }

private:
    QLabel* valueLabel = nullptr;
    QLabel* unitLabel = nullptr;
};
