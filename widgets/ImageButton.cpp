#include "widgets/ImageButton.h"

#include <QBitmap>
#include <QEvent>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>

ImageButton::ImageButton(QWidget* parent) : QRadioButton(parent)
{
    setStyleSheet(QStringLiteral("border:0px; background:transparent;"));
}

void ImageButton::SetPixmaps(const QPixmap& normal, const QPixmap& hover, const QPixmap& down, const QPixmap& disabled)
{
    hovered = false;
    selected = false;
    normalPixmap = normal;
    hoverPixmap = hover.isNull() ? normal : hover;
    downPixmap = down.isNull() ? normal : down;
    disabledPixmap = disabled.isNull() ? normal : disabled;
    currentPixmap = isEnabled() ? normalPixmap : disabledPixmap;
    setFixedSize(normal.size());
}

void ImageButton::SetSelected(bool value)
{
    selected = value;
    update();
}

void ImageButton::paintEvent(QPaintEvent*)
{
    // Only selected, hovered and normal decide the look; the disabled picture never outlives a paint.
    currentPixmap = selected ? downPixmap : hovered ? hoverPixmap : normalPixmap;
    setMask(currentPixmap.mask());
    QPainter painter(this);
    painter.drawPixmap(rect(), currentPixmap);
}

void ImageButton::enterEvent(QEnterEvent* event)
{
    if (isEnabled()) {
        currentPixmap = hoverPixmap;
        hovered = true;
        update();
    }
    QRadioButton::enterEvent(event);
}

void ImageButton::leaveEvent(QEvent* event)
{
    currentPixmap = normalPixmap;
    hovered = false;
    update();
    QRadioButton::leaveEvent(event);
}

void ImageButton::mousePressEvent(QMouseEvent* event)
{
    if (isEnabled()) {
        currentPixmap = downPixmap;
        update();
    }
    QRadioButton::mousePressEvent(event);
}

void ImageButton::mouseReleaseEvent(QMouseEvent* event)
{
    if (isEnabled()) {
        if (isChecked())
            currentPixmap = downPixmap;
        else if (rect().contains(event->position().toPoint()))
            currentPixmap = hoverPixmap;
        else
            currentPixmap = normalPixmap;
        update();
    }
    QRadioButton::mouseReleaseEvent(event);
}

bool ImageButton::hitButton(const QPoint& pos) const
{
    if (currentPixmap.isNull() || !currentPixmap.rect().contains(pos))
        return false;
    return currentPixmap.toImage().pixelColor(pos).alpha() > 0;
}

void ImageButton::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::EnabledChange)
        currentPixmap = isEnabled() ? normalPixmap : disabledPixmap;
    update();
    QRadioButton::changeEvent(event);
}
