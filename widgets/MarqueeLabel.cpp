#include "widgets/MarqueeLabel.h"

#include "widgets/TextHelpers.h"

#include <QFontMetrics>
#include <QPainter>
#include <QTimer>

MarqueeLabel::MarqueeLabel(QWidget* parent) : QLabel(parent), timer(new QTimer(this))
{
    connect(timer, &QTimer::timeout, this, &MarqueeLabel::ScrollStep);
}

MarqueeLabel::~MarqueeLabel()
{
    timer->stop();
}

void MarqueeLabel::StartScroll(int intervalMs)
{
    timer->start(intervalMs);
}

void MarqueeLabel::ScrollStep()
{
    offset += 2;
    if (offset > width())
        offset = -width();
    update();
}

void MarqueeLabel::paintEvent(QPaintEvent* event)
{
    if (GetTextWidth(font(), text()) <= width()) {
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
