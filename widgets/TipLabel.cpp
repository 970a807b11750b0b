#include "widgets/TipLabel.h"

#include "widgets/ACToolTip.h"
#include "widgets/HoverTip.h"

#include <QPainter>

TipLabel::TipLabel(QWidget* parent) : QLabel(parent) {}

void TipLabel::SetTipText(const QString& tip) { tipText = tip; }

void TipLabel::enterEvent(QEnterEvent* event)
{
    if (!tipText.isEmpty())
        hover_tip::ShowAligned(this, tipText);
    QLabel::enterEvent(event);
}

void TipLabel::leaveEvent(QEvent* event)
{
    ACToolTip::HideText();
    QLabel::leaveEvent(event);
}

void TipLabel::paintEvent(QPaintEvent*)
{
    const QPixmap picture = pixmap();
    if (picture.isNull())
        return;
    QPainter painter(this);
    painter.setRenderHints(QPainter::SmoothPixmapTransform | QPainter::Antialiasing | QPainter::LosslessImageRendering);
    painter.drawPixmap(rect(), picture);
}
