#include "widgets/ToolTipLabel.h"

#include "widgets/ACToolTip.h"
#include "widgets/HoverTip.h"
#include "widgets/TextHelpers.h"

#include <QPainter>
#include <QStyle>

ToolTipLabel::ToolTipLabel(const QString& text, QWidget* parent) : QLabel(parent), fullText(text)
{
    // Names and values from devices and files: shown as they are.
    setTextFormat(Qt::PlainText);
    setText(text);
}

namespace {
// A wrapping label is short of room only when its wrapped lines do not fit its height.
bool TooLongFor(const QLabel* label, const QString& text)
{
    if (!label->wordWrap())
        return IsTextTooLong(label->font(), text, label->width());
    const QRect area = label->contentsRect();
    return label->fontMetrics().boundingRect(area, Qt::TextWordWrap, text).height() > area.height();
}
} // namespace

void ToolTipLabel::SetText(const QString& text)
{
    fullText = text;
    setText(text);
}

bool ToolTipLabel::IsElided() const { return !fullText.isEmpty() && TooLongFor(this, fullText); }

void ToolTipLabel::enterEvent(QEnterEvent* event)
{
    if (IsElided())
        hover_tip::ShowAligned(this, AsShownText(fullText));
    QLabel::enterEvent(event);
}

void ToolTipLabel::leaveEvent(QEvent* event)
{
    ACToolTip::HideText();
    QLabel::leaveEvent(event);
}

void ToolTipLabel::paintEvent(QPaintEvent* event)
{
    if (!TooLongFor(this, text())) {
        QLabel::paintEvent(event);
        return;
    }
    // The shortened copy is painted, never stored, so the label shows its whole text again once
    // it is wide enough.
    const QString shown = GetWidgetElidedText(this, text(), 10);
    QPainter painter(this);
    drawFrame(&painter);
    QRect area = contentsRect();
    area.adjust(margin(), margin(), -margin(), -margin());
    style()->drawItemText(&painter, area, int(QStyle::visualAlignment(layoutDirection(), alignment())), palette(),
                          isEnabled(), shown, foregroundRole());
}
