#include "pages/eq/EqItemText.h"
#include "widgets/TextHelpers.h"

#include <QFontMetrics>
#include <QPushButton>
#include <QToolTip>

namespace eqitem {

QString SetElidedText(QPushButton* button, const QString& text, int maxWidth)
{
    button->ensurePolished(); // the style sheet's font is the one that counts
    const QString shown = button->fontMetrics().elidedText(text, Qt::ElideRight, maxWidth);
    button->setText(shown);
    return shown == text ? QString() : text;
}

// Qt's own tooltip stands in for the kit's process-wide one until that one is available.
void ShowFullName(QWidget* button, const QString& fullName)
{
    if (fullName.isEmpty())
        return;
    const QPoint below = button->mapToGlobal(QPoint(button->width() / 2, button->height() + 5));
    QToolTip::showText(below, AsShownText(fullName), button, QRect(), 3000);
}

void HideFullName() { QToolTip::hideText(); }

} // namespace eqitem
