#pragma once
#include <QLineEdit>

// A line edit that reports the end of editing (editingFinished, once) whenever it loses the focus
// inside its window, changed or not; its window losing the activation (a box over it) ends nothing.
class AutoFinishLineEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit AutoFinishLineEdit(QWidget* parent);

protected:
    void focusOutEvent(QFocusEvent* event) override;
};
