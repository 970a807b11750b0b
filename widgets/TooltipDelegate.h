#pragma once
#include <QStyledItemDelegate>

// Gives a combo box's popup list full-text tips, through the platform tooltip, for items that are
// cut or carry a tip of their own.
class TooltipDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    explicit TooltipDelegate(QObject* parent);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override;
};
