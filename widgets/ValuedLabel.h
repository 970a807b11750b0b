#pragma once
#include <QString>
#include <QWidget>

class QLabel;
class QLineEdit;

// A large value with a title and a unit beside it.
class ValuedLabel : public QWidget {
    Q_OBJECT
public:
    ValuedLabel(QWidget* parent, const QString& unit, bool editable);

    void SetTitle(const QString& title);
    void SetValue(const QString& value);

    QLabel* GetTitleLabel() const { return titleLabel; }
    QLabel* GetValueLabel() const { return valueLabel; }
    QLineEdit* GetValueEdit() const { return valueEdit; }
    QLabel* GetUnitLabel() const { return unitLabel; }

private:
    QLabel* titleLabel = nullptr;
    QLabel* valueLabel = nullptr;
    QLineEdit* valueEdit = nullptr;
    QLabel* unitLabel = nullptr;
    bool editable = false;
};
