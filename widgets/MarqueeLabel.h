#pragma once
#include <QLabel>

class QTimer;

// A label that scrolls its text sideways when it does not fit.
class MarqueeLabel : public QLabel {
    Q_OBJECT
public:
    explicit MarqueeLabel(QWidget* parent);
    ~MarqueeLabel() override;

    void StartScroll(int intervalMs);
    // One timer tick: two pixels to the right, back to one width left of the label once past it.
    void ScrollStep();

    int ScrollOffset() const { return offset; }
    void SetScrollOffset(int pixels) { offset = pixels; }
    const QTimer* ScrollTimer() const { return timer; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QTimer* timer = nullptr;
    int offset = 0;
};
