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
// The text with a zero-width space between the characters of every unbroken run (a file path, a
// long name) wider than `width`, so that word wrapping may break it anywhere; shorter runs and the
// rest of the text are left as they are.
QString WithBreaksInLongRuns(const QFont& font, const QString& text, int width);
// Text from outside the program (a name, a path, a reason) for a tip or label that reads markup:
// as it is when Qt would show it as plain text anyway, else escaped inside a paragraph, so that no
// tag of it is read (a picture it names is never opened).
QString AsShownText(const QString& text);
