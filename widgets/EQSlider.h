#pragma once
#include <QPixmap>
#include <QSlider>

class QLabel;

// A vertical equaliser band: segments lit from the middle (0 dB) to the handle, and a pop-up with the
// band's gain while the pointer is over it.
class EQSlider : public QSlider {
    Q_OBJECT
public:
    // One dB is 10 / precision slider steps.
    explicit EQSlider(QWidget* parent = nullptr, int precision = 10);

    QLabel* PopupLabel() const { return popup; }
    // The pop-up's text for a slider value.
    QString GainText(int value) const;

    const QPixmap& TrackPixmap() const { return trackPixmap; }
    const QPixmap& FillPixmap() const { return fillPixmap; }

protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void UpdatePopupText(int value);

    QPixmap trackPixmap;
    QPixmap fillPixmap;
    QLabel* popup = nullptr;
    bool cachedEnabled = true;
    int precision;
};
