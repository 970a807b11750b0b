#include "widgets/RadiusProgressBar.h"

#include "widgets/KitFont.h"

#include <QFont>
#include <QPainter>
#include <QPixmap>

RadiusProgressBar::RadiusProgressBar(QWidget* parent) : QProgressBar(parent)
{
    setRange(0, 100);
    setValue(0);
}

QRect RadiusProgressBar::FilledRect() const
{
    const QRect upper(0, 0, width(), height() / 2);
    if (maximum() == minimum())
        return QRect(upper.topLeft(), QSize(0, upper.height()));
    const double ratio = double(value() - minimum()) / double(maximum() - minimum());
    return QRect(upper.topLeft(), QSize(int(upper.width() * ratio), upper.height()));
}

void RadiusProgressBar::paintEvent(QPaintEvent*)
{
    const int W = width();
    const int H = height();
    const QRect upper(0, 0, W, H / 2);
    const QRect textRect(0, H / 2, W, H / 2);
    QPainter painter(this);
    painter.drawPixmap(upper, QPixmap(QStringLiteral(":/ARVELOConnect/radius_back")));
    const QRect filled = FilledRect();
    if (filled.width() > 0)
        painter.drawPixmap(filled, QPixmap(QStringLiteral(":/ARVELOConnect/radius_front")), filled);
    QFont font(kit::FontFamily(), 15, 700, false);
    painter.setFont(font);
    painter.setPen(QColor(0x555555));
    painter.drawText(textRect, Qt::AlignCenter, QStringLiteral("%1%").arg(value()));
}
