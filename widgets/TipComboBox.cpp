#include "widgets/TipComboBox.h"

#include "widgets/ACToolTip.h"
#include "widgets/HoverTip.h"
#include "widgets/TextHelpers.h"

#include <QStyleOptionComboBox>
#include <QStylePainter>

TipComboBox::TipComboBox(QWidget* parent) : QComboBox(parent) {}

void TipComboBox::SetPlaceholderText(const QString& text)
{
    placeholder = text;
    setPlaceholderText(text);
}

QRect TipComboBox::EditFieldRect() const
{
    QStyleOptionComboBox option;
    initStyleOption(&option);
    return style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, this);
}

QString TipComboBox::HoverTipText() const
{
    const int fieldWidth = EditFieldRect().width();
    if (currentIndex() == -1 && currentText().isEmpty())
        return IsTextTooLong(font(), placeholder, fieldWidth) ? placeholder : QString();
    if (currentIndex() != -1) {
        const QString item = itemText(currentIndex());
        return IsTextTooLong(font(), item, fieldWidth) ? item : QString();
    }
    return QString();
}

void TipComboBox::enterEvent(QEnterEvent* event)
{
    const QString tip = HoverTipText();
    if (!tip.isEmpty())
        hover_tip::ShowCentred(this, tip);
    QComboBox::enterEvent(event);
}

void TipComboBox::leaveEvent(QEvent* event)
{
    ACToolTip::HideText();
    QComboBox::leaveEvent(event);
}

void TipComboBox::paintEvent(QPaintEvent* event)
{
    const bool showPlaceholder = currentIndex() == -1 && currentText().isEmpty();
    const QRect field = EditFieldRect();
    if (!showPlaceholder && !IsTextTooLong(font(), currentText(), field.width())) {
        QComboBox::paintEvent(event);
        return;
    }
    QStylePainter painter(this);
    QStyleOptionComboBox option;
    initStyleOption(&option);
    painter.drawComplexControl(QStyle::CC_ComboBox, option);
    const QString text = showPlaceholder ? placeholder : option.currentText;
    painter.drawText(field, Qt::AlignLeft | Qt::AlignVCenter,
                     painter.fontMetrics().elidedText(text, Qt::ElideRight, field.width()));
}
