#include "widgets/IconButton.h"

#include "widgets/SvgIcon.h"

#include <QEnterEvent>
#include <QEvent>
#include <QIcon>
#include <QImageReader>

namespace {
// The compiled-in pictures are all SVG: their icons skip the MIME database. A file on disk may be
// any picture Qt reads.
QIcon IconOf(const QString& path) { return path.startsWith(QLatin1String(":/")) ? SvgIcon(path) : QIcon(path); }
} // namespace

IconButton::IconButton(QWidget* parent, QString base) : QPushButton(parent), iconBase(std::move(base))
{
    setIcon(IconOf(iconBase));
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
    // A QIcon of a missing file is not null, so ask whether the picture can be read.
    if (!variant.isEmpty() && QImageReader(variant).canRead()) {
        setIcon(!isEnabled() && variant.startsWith(QLatin1String(":/")) ? SvgIcon(variant, true) : IconOf(variant));
        return;
    }
    setIcon(IconOf(iconBase));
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
