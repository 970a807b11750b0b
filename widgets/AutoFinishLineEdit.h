#pragma once
#include <QLineEdit>

// A line edit that reports the end of editing (editingFinished, once) whenever it loses the focus
// inside its window, changed or not; its window losing the activation (a box over it) ends nothing.
// An edit ended already (Enter) and left unchanged is not reported again when the focus goes.
class AutoFinishLineEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit AutoFinishLineEdit(QWidget* parent);

protected:
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    bool reported = false; // the current edit has ended
};
