#pragma once
#include <QProgressBar>

// A bar drawn from two rounded pictures, the percentage written under it.
class RadiusProgressBar : public QProgressBar {
    Q_OBJECT
public:
    explicit RadiusProgressBar(QWidget* parent = nullptr);

    // The filled part of the bar area for the current value.
    QRect FilledRect() const;

protected:
    void paintEvent(QPaintEvent* event) override;
};
