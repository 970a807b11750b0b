#include "widgets/MarqueeLabel.h"

#include "widgets/OnScreen.h"
#include "widgets/TextHelpers.h"

#include <QFontMetrics>
#include <QPainter>
#include <QTimer>

MarqueeLabel::MarqueeLabel(QWidget* parent) : QLabel(parent), timer(new QTimer(this))
{
    setTextFormat(Qt::PlainText); // a device's name, as the device gives it
    connect(timer, &QTimer::timeout, this, [this] {
        // Out of sight (scrolled away, its window hidden or minimised) nothing scrolls: the
        // timer rests until the label is painted again, which it is once back in sight.
        if (!IsShownOnScreen(this)) {
            timer->stop();
            return;
        }
        ScrollStep();
    });
}

MarqueeLabel::~MarqueeLabel() { timer->stop(); }

void MarqueeLabel::StartScroll(int intervalMs)
{
    scrolling = true;
    timer->start(intervalMs);
}

void MarqueeLabel::ScrollStep()
{
    // A text that fits stands still: the timer rests until a paint finds it too long again.
    if (!TextTooLong()) {
        timer->stop();
        return;
    }
    offset += 2;
    if (offset > width())
        offset = -width();
    update();
}

bool MarqueeLabel::TextTooLong() const
{
    // Measured once per text and font, not on every step and paint.
    const QString& shown = text();
    if (measuredWidth < 0 || shown != measuredText || font() != measuredFont) {
        measuredText = shown;
        measuredFont = font();
        measuredWidth = GetTextWidth(measuredFont, measuredText);
    }
    return measuredWidth > width();
}

void MarqueeLabel::paintEvent(QPaintEvent* event)
{
    // A new text or width comes with a paint: a text that no longer fits sets the timer going.
    const bool tooLong = TextTooLong();
    if (tooLong && scrolling && !timer->isActive() && IsShownOnScreen(this))
        timer->start();
    if (!tooLong) {
        QLabel::paintEvent(event);
        return;
    }
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setClipRect(rect());
    painter.setFont(font());
    painter.setPen(palette().color(foregroundRole()));
    const QFontMetrics metrics(font());
    painter.drawText(offset, (height() - metrics.height()) / 2 + metrics.ascent(), text());
}

void MarqueeLabel::showEvent(QShowEvent* event)
{
    QLabel::showEvent(event);
    if (scrolling && !timer->isActive() && TextTooLong() && IsShownOnScreen(this))
        timer->start();
}

void MarqueeLabel::hideEvent(QHideEvent* event)
{
    // Nothing to scroll while not shown (a hidden window, another page).
    timer->stop();
    QLabel::hideEvent(event);
}
