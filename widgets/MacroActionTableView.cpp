#include "widgets/MacroActionTableView.h"

#include <QItemSelectionModel>

MacroActionTableView::MacroActionTableView(QWidget* parent) : QTableView(parent) {}

void MacroActionTableView::resizeEvent(QResizeEvent* event)
{
    QTableView::resizeEvent(event);
    if (!selectionModel())
        return;
    const QModelIndexList rows = selectionModel()->selectedRows(0);
    if (!rows.isEmpty())
        scrollTo(rows.first(), QAbstractItemView::EnsureVisible);
}
