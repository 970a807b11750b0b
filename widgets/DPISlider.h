#pragma once
#include <QColor>
#include <QPixmap>
#include <QRect>
#include <QSlider>
#include <QString>

// The sensitivity slider: segmented groove with a DPI scale under it and the top DPI at its right end.
class DPISlider : public QSlider {
    Q_OBJECT
public:
    DPISlider(QWidget* parent, QColor segmentColor, const QString& maxText);

    void SetValue(int value);

    // Where the top DPI is written: right-aligned at the end of the scale, wide enough for the text.
    QRect MaxTextRect() const;

    const QPixmap& TrackPixmap() const { return trackPixmap; }
    const QPixmap& FillPixmap() const { return fillPixmap; }

signals:
    // Every left-button release, whether or not the value moved.
    void valueChangeEnd();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void DrawScale(QPainter& painter, int bottom, int axisEnd) const;

    QPixmap trackPixmap;
    QPixmap fillPixmap;
    QColor segmentColor;
    bool cachedEnabled = true;
    QString maxText;
};
