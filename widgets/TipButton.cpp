#include "widgets/TipButton.h"

#include "widgets/ACToolTip.h"
#include "widgets/HoverTip.h"
#include "widgets/TextHelpers.h"

#include <QRadioButton>
#include <QStyleOptionButton>

template <class Button>
TipButtonBase<Button>::TipButtonBase(QWidget* parent, QStyle::ControlElement element, int margin)
    : Button(parent)
    , element(element)
    , margin(margin)
{
}

template <class Button>
void TipButtonBase<Button>::SetText(const QString& text)
{
    fullText = text;
    this->setText(text);
}

template <class Button>
void TipButtonBase<Button>::enterEvent(QEnterEvent* event)
{
    if (!fullText.isEmpty() && IsTextTooLong(this->font(), fullText, this->width() - margin))
        hover_tip::ShowCentred(this, fullText);
    Button::enterEvent(event);
}

template <class Button>
void TipButtonBase<Button>::leaveEvent(QEvent* event)
{
    ACToolTip::HideText();
    Button::leaveEvent(event);
}

template <class Button>
void TipButtonBase<Button>::paintEvent(QPaintEvent* event)
{
    if (!IsTextTooLong(this->font(), this->text(), this->width() - margin)) {
        Button::paintEvent(event);
        return;
    }
    QStyleOptionButton option;
    this->initStyleOption(&option);
    hover_tip::PaintWithCaption(this, option, element, GetWidgetElidedText(this, this->text(), 10));
}

template class TipButtonBase<QPushButton>;
template class TipButtonBase<QRadioButton>;

// A push button keeps 7 pixels of its width from the caption.
TipButton::TipButton(QWidget* parent) : TipButtonBase(parent, QStyle::CE_PushButton, 7) {}
