#include "widgets/IconButton.h"

#include <QEnterEvent>
#include <QEvent>
#include <QIcon>

IconButton::IconButton(QWidget* parent, QString base) : QPushButton(parent), iconBase(std::move(base))
{
    setIcon(QIcon(iconBase));
    connect(this, &QPushButton::toggled, this, &IconButton::UpdateIcon);
}

void IconButton::UpdateIcon()
{
    QString variant;
    if (!isEnabled())
        variant = iconBase + QStringLiteral("_disable");
    else if (isChecked())
        variant = iconBase + QStringLiteral("_selected");
    else if (hovered)
        variant = iconBase + QStringLiteral("_hover");
    if (!variant.isEmpty()) {
        const QIcon icon(variant);
        if (!icon.isNull()) {
            setIcon(icon);
            return;
        }
    }
    setIcon(QIcon(iconBase));
}

void IconButton::enterEvent(QEnterEvent* event)
{
    hovered = true;
    UpdateIcon();
    QPushButton::enterEvent(event);
}

void IconButton::leaveEvent(QEvent* event)
{
    hovered = false;
    UpdateIcon();
    QPushButton::leaveEvent(event);
}

void IconButton::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::EnabledChange)
        UpdateIcon();
    QPushButton::changeEvent(event);
}
