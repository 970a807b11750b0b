#pragma once
#include <QLabel>

// The dark overlay the main window lays over itself while a modal box is open.
class MaskLabel : public QLabel {
    Q_OBJECT
public:
    explicit MaskLabel(QWidget* parent);

signals:
    void ShowMask(bool isShow);

protected:
    void mousePressEvent(QMouseEvent* event) override;
};
