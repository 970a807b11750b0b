#pragma once
#include <QObject>

class QEvent;

// Keeps the mouse wheel from changing a combo box it is installed on.
class ComboBoxWheelEventFilter : public QObject {
    Q_OBJECT
public:
    explicit ComboBoxWheelEventFilter(QObject* parent);
    bool eventFilter(QObject* watched, QEvent* event) override;
};
