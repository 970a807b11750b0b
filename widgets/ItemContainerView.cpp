#include "widgets/ItemContainerView.h"

#include "widgets/ResizeNotifyQScrollArea.h"

#include <QEvent>
#include <QLabel>
#include <QWheelEvent>

#include <algorithm>

ItemContainerView::ItemContainerView(QWidget* parent, bool horizontal) : QScrollArea(parent)
{
    auto* inner = new QWidget;
    inner->setStyleSheet(QStringLiteral(".QWidget{background-color:transparent;}"));
    setWidget(inner);
    emptyLabel = new QLabel(inner);
    emptyLabel->setAlignment(Qt::AlignCenter);
    emptyLabel->setStyleSheet(QStringLiteral("QLabel{font-size:24px;color:white;}"));
    emptyLabel->setText(tr("No Device!"));
    emptyLabel->hide();
    SetHorizontal(horizontal);
}

void ItemContainerView::AddItem(QWidget* item)
{
    item->setParent(widget());
    items.append(item);
    Relayout();
}

void ItemContainerView::RemoveItem(int index)
{
    if (index < 0 || index >= items.size())
        return;
    items.takeAt(index)->deleteLater();
    Relayout();
}

void ItemContainerView::ClearItems()
{
    for (QWidget* item : items)
        item->deleteLater();
    items.clear();
}

void ItemContainerView::SetHorizontal(bool value)
{
    horizontal = value;
    setHorizontalScrollBarPolicy(horizontal ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(horizontal ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAsNeeded);
    Relayout();
}

void ItemContainerView::Relayout()
{
    QWidget* inner = widget();
    if (items.isEmpty()) {
        inner->setFixedSize(size());
        emptyLabel->setFixedSize(size());
        emptyLabel->show();
        return;
    }
    emptyLabel->hide();
    const int W = width();
    int x = margins.left();
    int y = margins.top();
    int rowHeight = 0;
    contentWidth = margins.left() + margins.right();
    for (QWidget* item : items) {
        // Only an item that is not the first of its row moves down; a too-wide one stays put.
        if (!horizontal && x != margins.left() && W - margins.right() < x + item->width()) {
            y += verticalSpacing + rowHeight;
            rowHeight = 0;
            x = margins.left();
        }
        item->move(x, y);
        item->show();
        x += item->width() + horizontalSpacing;
        rowHeight = std::max(rowHeight, item->height());
        contentWidth += item->width() + horizontalSpacing;
    }
    y += rowHeight + margins.bottom();
    contentWidth -= horizontalSpacing;
    contentHeight = y;
    if (horizontal)
        inner->setFixedSize(contentWidth, contentHeight);
    else
        inner->setFixedSize(W, contentHeight);
}

// The room a short window leaves can be below zero; a widget's size never is.
void ItemContainerView::AdjustWidth(int width)
{
    width = std::max(0, width);
    if (!items.isEmpty() && contentWidth < width)
        setFixedWidth(contentWidth);
    else
        setFixedWidth(width);
}

void ItemContainerView::AdjustHeight(int height) { setFixedHeight(std::max(0, std::min(height, contentHeight))); }

void ItemContainerView::SetEmptyText(const QString& text)
{
    emptyLabel->setText(text);
    customEmptyText = true;
}

void ItemContainerView::SetContentMargins(const QMargins& contentMargins)
{
    margins = contentMargins;
    Relayout();
}

void ItemContainerView::SetItemSpacing(int spacing)
{
    horizontalSpacing = spacing;
    Relayout();
}

void ItemContainerView::wheelEvent(QWheelEvent* event)
{
    if (!ScrollAreaWheel(this, event))
        QScrollArea::wheelEvent(event);
}

void ItemContainerView::resizeEvent(QResizeEvent* event)
{
    Relayout();
    QScrollArea::resizeEvent(event);
}

void ItemContainerView::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange && !customEmptyText)
        emptyLabel->setText(tr("No Device!"));
    QScrollArea::changeEvent(event);
}
