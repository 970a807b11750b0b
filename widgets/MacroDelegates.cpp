#include "widgets/MacroDelegates.h"

#include "widgets/LengthValidator.h"
#include "widgets/SvgIcon.h"

#include <QFontMetrics>
#include <QIcon>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>

#include <algorithm>

namespace {
bool IsSelected(const QStyleOptionViewItem& option) { return option.state & QStyle::State_Selected; }

// Cyan bold on the selected row, white regular elsewhere, at 14 px.
QColor TextColor(bool selected) { return selected ? QColor(0x00FFFF) : QColor(0xFFFFFF); }

QFont TextFont(const QStyleOptionViewItem& option, bool selected)
{
    QFont font = option.font;
    font.setPixelSize(14);
    font.setBold(selected);
    return font;
}

QString DisplayText(const QModelIndex& index) { return index.data(Qt::DisplayRole).toString(); }

// The cell's text centred in it, in the row's colour; the painter's state is left as found.
void DrawCentredText(QPainter* painter, const QFont& font, const QRect& cell, bool selected, const QString& text)
{
    painter->setFont(font);
    painter->save();
    painter->setPen(TextColor(selected));
    painter->drawText(cell, Qt::AlignCenter, text);
    painter->restore();
}

void DrawStretched(QPainter* painter, const QRect& cell, const QString& image)
{
    painter->save();
    painter->setClipRect(cell);
    painter->drawPixmap(cell, QPixmap(image));
    painter->restore();
}

// The base editor of the delegate's own column, in the cell's look (the bar picture behind centred
// text); no editor for any other column.
QWidget* ColumnEditor(const QStyledItemDelegate& delegate, int column, const QString& image, QWidget* parent,
                      const QStyleOptionViewItem& option, const QModelIndex& index)
{
    if (index.column() != column)
        return nullptr;
    QWidget* editor = delegate.QStyledItemDelegate::createEditor(parent, option, index);
    if (!editor)
        return nullptr;
    editor->setStyleSheet(QStringLiteral("QLineEdit{border-image:url(%1) ; }").arg(image));
    if (auto* line = qobject_cast<QLineEdit*>(editor))
        line->setAlignment(Qt::AlignCenter);
    return editor;
}
} // namespace

KeyDelegate::KeyDelegate(QObject* parent) : QStyledItemDelegate(parent) {}

QString KeyDelegate::KeyName(const QString& text)
{
    const QStringList parts = text.split(QLatin1Char('-'), Qt::KeepEmptyParts, Qt::CaseSensitive);
    if (parts.size() > 2)
        return QStringLiteral("-");
    return parts.value(0);
}

QRect KeyDelegate::IconRect(const QRect& cell)
{
    const int side = std::min(cell.width() / 2 - 2, cell.height() - 2);
    const QPoint centre = cell.center();
    return QRect(centre.x() - side, centre.y() - side / 2 + 1, side - 2, side - 2);
}

void KeyDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const QRect R = option.rect;
    const bool selected = IsSelected(option);
    if (selected) {
        const QPixmap cap(QStringLiteral(":/ARVELOConnect/leftt"));
        painter->drawPixmap(QRect(R.x(), R.y(), 10, R.height()), cap, QRect(0, 0, 10, cap.height()));
        painter->drawPixmap(QRect(R.x() + 10, R.y(), R.width() - 10, R.height()), cap,
                            QRect(10, 0, cap.width() - 10, cap.height()));
    }
    painter->setFont(TextFont(option, selected));
    painter->save();
    const QString text = DisplayText(index);
    const QRect iconRect = IconRect(R);
    const bool mouse = text.contains(QLatin1String("mouse"), Qt::CaseSensitive);
    // The resting pictures are named .png: Qt picks their engine by that suffix, without the MIME
    // look-up, and they stay drawn as they were.
    const QIcon icon = selected ? SvgIcon(mouse ? QStringLiteral(":/ARVELOConnect/mouse_down")
                                                : QStringLiteral(":/ARVELOConnect/keyboard_down"))
                                : QIcon(mouse ? QStringLiteral(":/ARVELOConnect/resource/macro/mouse.png")
                                              : QStringLiteral(":/ARVELOConnect/resource/macro/keyboard.png"));
    if (!icon.isNull())
        icon.paint(painter, iconRect, Qt::AlignCenter, QIcon::Normal, QIcon::Off);
    QRect textRect = R;
    textRect.setLeft(iconRect.left() + R.height() + 5);
    painter->setPen(TextColor(selected));
    painter->drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter, KeyName(text));
    painter->restore();
}

ImageDelegate::ImageDelegate(QObject* parent) : QStyledItemDelegate(parent) {}

void ImageDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const QRect R = option.rect;
    const bool selected = IsSelected(option);
    if (selected)
        DrawStretched(painter, R, QStringLiteral(":/ARVELOConnect/center"));
    painter->setFont(TextFont(option, selected));
    painter->save();
    const QString text = DisplayText(index);
    // Measured with the option's own font, as the rows have always been laid out.
    const QFontMetrics metrics(option.font);
    const QRect bounds = metrics.boundingRect(text);
    painter->setPen(TextColor(selected));
    painter->drawText(QPoint(R.x() + (R.width() - bounds.width()) / 2,
                             R.y() + (R.height() - bounds.height()) / 2 + metrics.ascent()),
                      text);
    painter->restore();
}

QWidget* ImageDelegate::createEditor(QWidget*, const QStyleOptionViewItem&, const QModelIndex&) const
{
    return nullptr;
}

ColumnEditDelegate::ColumnEditDelegate(int column, const QString& image, QObject* parent)
    : QStyledItemDelegate(parent)
    , editableColumn(column)
    , imagePath(image)
{
}

void ColumnEditDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const QRect R = option.rect;
    const bool selected = IsSelected(option);
    if (selected) {
        const QPixmap bar(imagePath);
        painter->drawPixmap(QRect(R.x(), R.y(), R.width() - 10, R.height()), bar,
                            QRect(0, 0, bar.width() - 10, bar.height()));
        painter->drawPixmap(QRect(R.x() + R.width() - 10, R.y(), 10, R.height()), bar,
                            QRect(bar.width() - 10, 0, 10, bar.height()));
    }
    DrawCentredText(painter, TextFont(option, selected), R, selected, DisplayText(index));
}

QWidget* ColumnEditDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                                          const QModelIndex& index) const
{
    return ColumnEditor(*this, editableColumn, imagePath, parent, option, index);
}

CustomEditDelegate::CustomEditDelegate(int column, const QString& image, QObject* parent)
    : QStyledItemDelegate(parent)
    , editableColumn(column)
    , imagePath(image)
{
}

void CustomEditDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const QRect R = option.rect;
    const bool selected = IsSelected(option);
    QFont font = option.font;
    if (selected)
        DrawStretched(painter, R, imagePath);
    font.setBold(selected);
    if (index.row() == 0) {
        font.setBold(true);
        font.setPixelSize(18);
    } else {
        font.setPixelSize(14);
    }
    const QString mark = index.data(kNotSavedMarkRole).toString();
    if (mark.isEmpty()) {
        DrawCentredText(painter, font, R, selected, DisplayText(index));
        return;
    }
    // The name in the row's colour, the mark after it in amber; the two centred as one.
    const QString name = DisplayText(index);
    const QFontMetrics metrics(font);
    const int nameWidth = metrics.horizontalAdvance(name);
    const int left = R.x() + (R.width() - nameWidth - metrics.horizontalAdvance(mark)) / 2;
    painter->save();
    painter->setFont(font);
    painter->setPen(TextColor(selected));
    painter->drawText(QRect(left, R.y(), R.right() - left, R.height()), Qt::AlignVCenter | Qt::AlignLeft, name);
    painter->setPen(QColor(0xFF, 0xB0, 0x20));
    painter->drawText(QRect(left + nameWidth, R.y(), R.right() - left - nameWidth, R.height()),
                      Qt::AlignVCenter | Qt::AlignLeft, mark);
    painter->restore();
}

QSize CustomEditDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    size.setHeight(index.row() == 0 ? 60 : 30);
    return size;
}

QWidget* CustomEditDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                                          const QModelIndex& index) const
{
    QWidget* editor = ColumnEditor(*this, editableColumn, imagePath, parent, option, index);
    if (auto* line = qobject_cast<QLineEdit*>(editor)) {
        line->setValidator(new LengthValidator(kMaxNameLength, line));
        line->setPlaceholderText(tr("只允许输入字母、数字、中文、空格、-、_"));
    }
    return editor;
}
