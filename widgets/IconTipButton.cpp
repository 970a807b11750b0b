#include "widgets/IconTipButton.h"

#include "widgets/ACToolTip.h"
#include "widgets/HoverTip.h"
#include "widgets/TextHelpers.h"

#include <QStyleOptionButton>

IconTipButton::IconTipButton(QWidget* parent, const QString& iconBase) : IconButton(parent, iconBase)
{
    setCursor(Qt::PointingHandCursor);
    setStyleSheet(QStringLiteral("background:transparent;border:none;"));
}

IconTipButton::IconTipButton(const QString& iconBase, QWidget* parent) : IconTipButton(parent, iconBase) {}

void IconTipButton::SetText(const QString& text) { fullText = text; }

int IconTipButton::AvailableTextWidth() const
{
    QStyleOptionButton option;
    initStyleOption(&option);
    return style()->subElementRect(QStyle::SE_PushButtonContents, &option, this).width() - iconSize().width();
}

void IconTipButton::mousePressEvent(QMouseEvent* event)
{
    ACToolTip::HideText();
    IconButton::mousePressEvent(event);
}

void IconTipButton::enterEvent(QEnterEvent* event)
{
    if (!fullText.isEmpty() && (text().isEmpty() || IsTextTooLong(font(), fullText, AvailableTextWidth())))
        hover_tip::ShowCentred(this, fullText);
    IconButton::enterEvent(event);
}

void IconTipButton::leaveEvent(QEvent* event)
{
    ACToolTip::HideText();
    IconButton::leaveEvent(event);
}

void IconTipButton::paintEvent(QPaintEvent* event)
{
    const int available = AvailableTextWidth();
    if (text().isEmpty() || !IsTextTooLong(font(), fullText, available)) {
        IconButton::paintEvent(event);
        return;
    }
    QStyleOptionButton option;
    initStyleOption(&option);
    hover_tip::PaintWithCaption(this, option, QStyle::CE_PushButton,
                                GetElidedText(font(), text(), available, Qt::ElideRight));
}
