#pragma once
#include <QLineEdit>

// A line edit that reports the end of editing (editingFinished, once) whenever it loses the focus,
// changed or not.
class AutoFinishLineEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit AutoFinishLineEdit(QWidget* parent);

protected:
    void focusOutEvent(QFocusEvent* event) override;
};
