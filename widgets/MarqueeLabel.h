#pragma once
#include <QFont>
#include <QLabel>
#include <QString>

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
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    bool TextTooLong() const;

    QTimer* timer = nullptr;
    int offset = 0;
    bool scrolling = false; // StartScroll was called: the timer runs while shown and too long
    mutable QString measuredText;
    mutable QFont measuredFont;
    mutable int measuredWidth = -1;
};
