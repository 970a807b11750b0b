#include "widgets/TipRadioButton.h"

#include "widgets/ACToolTip.h"
#include "widgets/HoverTip.h"
#include "widgets/TextHelpers.h"

#include <QStyleOptionButton>

TipRadioButton::TipRadioButton(QWidget* parent) : QRadioButton(parent) {}

void TipRadioButton::SetText(const QString& text)
{
    fullText = text;
    setText(text);
}

void TipRadioButton::enterEvent(QEnterEvent* event)
{
    if (!fullText.isEmpty() && IsTextTooLong(font(), fullText, width()))
        hover_tip::ShowCentred(this, fullText);
    QRadioButton::enterEvent(event);
}

void TipRadioButton::leaveEvent(QEvent* event)
{
    ACToolTip::HideText();
    QRadioButton::leaveEvent(event);
}

void TipRadioButton::paintEvent(QPaintEvent* event)
{
    if (!IsTextTooLong(font(), text(), width())) {
        QRadioButton::paintEvent(event);
        return;
    }
    QStyleOptionButton option;
    initStyleOption(&option);
    hover_tip::PaintWithCaption(this, option, QStyle::CE_RadioButton, GetWidgetElidedText(this, text(), 10));
}
