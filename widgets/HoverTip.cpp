#include "widgets/HoverTip.h"

#include "widgets/ACToolTip.h"

#include <QStyleOptionButton>
#include <QStylePainter>
#include <QVariant>
#include <QWidget>

#include <algorithm>

namespace hover_tip {

void ShowAligned(const QWidget* widget, const QString& text)
{
    QPoint at = widget->mapToGlobal(QPoint(widget->width() / 2, widget->height() + 10));
    int maxWidth = -1;
    for (const QWidget* ancestor = widget->parentWidget(); ancestor; ancestor = ancestor->parentWidget()) {
        if (!ancestor->property("ToolTipAlignParent").isValid())
            continue;
        at.setX(ancestor->mapToGlobal(QPoint(0, 0)).x() + 20);
        // An ancestor narrower than 70 pixels would ask for a tip narrower than its padding, or for
        // -1, the natural width.
        maxWidth = std::max(ancestor->width() - 40, 30);
        break;
    }
    ACToolTip::ShowText(at, text, -1, maxWidth, false);
}

void ShowCentred(const QWidget* widget, const QString& text)
{
    ACToolTip::ShowText(widget->mapToGlobal(QPoint(widget->width() / 2, widget->height() + 5)), text, -1, -1, true);
}

void PaintWithCaption(QWidget* button, QStyleOptionButton& option, QStyle::ControlElement element,
                      const QString& caption)
{
    option.text = caption;
    QStylePainter painter(button);
    painter.drawControl(element, option);
}

} // namespace hover_tip
