#pragma once
#include <QColor>
#include <QPixmap>
#include <QSlider>

// The kit's plain horizontal slider: a groove of short segments, the part up to the value lit.
class CommonSlider : public QSlider {
    Q_OBJECT
public:
    CommonSlider(QWidget* parent, QColor segmentColor);

    // The groove caches, at twice the widget's resolution.
    const QPixmap& TrackPixmap() const { return trackPixmap; }
    const QPixmap& FillPixmap() const { return fillPixmap; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    QPixmap trackPixmap;
    QPixmap fillPixmap;
    QColor segmentColor;
    bool cachedEnabled = true;
};
