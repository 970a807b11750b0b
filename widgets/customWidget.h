#pragma once
#include <QWidget>

// A plain container that announces every change of its size.
class customWidget : public QWidget {
    Q_OBJECT
public:
    explicit customWidget(QWidget* parent);

signals:
    void resized();

protected:
    void resizeEvent(QResizeEvent* event) override;
};
