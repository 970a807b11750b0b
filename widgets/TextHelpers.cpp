#include "widgets/TextHelpers.h"

#include <QFontMetrics>
#include <QWidget>

int GetTextWidth(const QFont& font, const QString& text) { return QFontMetrics(font).horizontalAdvance(text); }

bool IsTextTooLong(const QFont& font, const QString& text, int width) { return GetTextWidth(font, text) > width; }

QString GetElidedText(const QFont& font, const QString& text, int width, Qt::TextElideMode mode)
{
    return QFontMetrics(font).elidedText(text, mode, width);
}

QString GetWidgetElidedText(const QWidget* widget, const QString& text, int margin)
{
    if (!widget)
        return text;
    return GetElidedText(widget->font(), text, widget->width() - margin, Qt::ElideRight);
}
