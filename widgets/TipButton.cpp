#include "widgets/TipButton.h"

#include "widgets/ACToolTip.h"
#include "widgets/HoverTip.h"
#include "widgets/TextHelpers.h"

#include <QStyleOptionButton>

TipButton::TipButton(QWidget* parent) : QPushButton(parent) {}

void TipButton::SetText(const QString& text)
{
    fullText = text;
    setText(text);
}

void TipButton::enterEvent(QEnterEvent* event)
{
    if (!fullText.isEmpty() && IsTextTooLong(font(), fullText, width() - 7))
        hover_tip::ShowCentred(this, fullText);
    QPushButton::enterEvent(event);
}

void TipButton::leaveEvent(QEvent* event)
{
    ACToolTip::HideText();
    QPushButton::leaveEvent(event);
}

void TipButton::paintEvent(QPaintEvent* event)
{
    if (!IsTextTooLong(font(), text(), width() - 7)) {
        QPushButton::paintEvent(event);
        return;
    }
    QStyleOptionButton option;
    initStyleOption(&option);
    hover_tip::PaintWithCaption(this, option, QStyle::CE_PushButton, GetWidgetElidedText(this, text(), 10));
}
