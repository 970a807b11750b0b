#include "widgets/TooltipDelegate.h"

#include "widgets/TextHelpers.h"

#include <QAbstractItemView>
#include <QHelpEvent>
#include <QToolTip>

TooltipDelegate::TooltipDelegate(QObject* parent) : QStyledItemDelegate(parent) {}

void TooltipDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QStyledItemDelegate::paint(painter, option, index);
}

bool TooltipDelegate::helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                                const QModelIndex& index)
{
    if (!event || !view)
        return QStyledItemDelegate::helpEvent(event, view, option, index);
    if (event->type() == QEvent::ToolTip && index.isValid()) {
        const QString ownTip = index.data(Qt::ToolTipRole).toString();
        const QString display = index.data(Qt::DisplayRole).toString();
        const QString tip = ownTip.isEmpty() ? display : ownTip;
        const QRect area = view->visualRect(index);
        if (GetTextWidth(view->font(), display) > area.width() - 10 || !ownTip.isEmpty())
            QToolTip::showText(event->globalPos(), AsShownText(tip), view, area);
        else
            QToolTip::hideText();
        return true;
    }
    if (event->type() == QEvent::Leave) {
        QToolTip::hideText();
        return true;
    }
    return QStyledItemDelegate::helpEvent(event, view, option, index);
}
