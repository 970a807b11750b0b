#pragma once
#include <QFont>
#include <QString>
#include <Qt>

class QWidget;

// Text measuring and right-elision shared by the kit's tip widgets.
int GetTextWidth(const QFont& font, const QString& text);
bool IsTextTooLong(const QFont& font, const QString& text, int width);
QString GetElidedText(const QFont& font, const QString& text, int width, Qt::TextElideMode mode);
// Elided at the right to the widget's width less margin; the text unchanged without a widget.
QString GetWidgetElidedText(const QWidget* widget, const QString& text, int margin);
