#pragma once
#include <QDoubleSpinBox>

class QWidget;

// Gives a widget a fixed size equal to its size hint.
void FixSizeToHint(QWidget* widget);

// A spin box as wide as its text (at least as wide as "0.0") plus room for the arrows.
class AutoWidthDoubleSpinBox : public QDoubleSpinBox {
    Q_OBJECT
public:
    explicit AutoWidthDoubleSpinBox(QWidget* parent);

    QSize sizeHint() const override;

private slots:
    void onAdjustWidth();
};
