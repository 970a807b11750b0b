#include "widgets/TextHelpers.h"

#include <QTextDocument>

#include <QFontMetrics>
#include <QTextBoundaryFinder>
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

QString WithBreaksInLongRuns(const QFont& font, const QString& text, int width)
{
    const QFontMetrics metrics(font);
    const QChar kBreak(0x200B);
    QString out;
    out.reserve(text.size());
    QTextBoundaryFinder lines(QTextBoundaryFinder::Line, text);
    qsizetype start = 0;
    while (start < text.size()) {
        qsizetype end = lines.toNextBoundary();
        if (end < 0 || end <= start)
            end = text.size();
        const QString run = text.mid(start, end - start);
        if (metrics.horizontalAdvance(run.trimmed()) <= width) {
            out += run;
        } else {
            // Between grapheme clusters, so that no pair of surrogates or combining mark is split.
            QTextBoundaryFinder characters(QTextBoundaryFinder::Grapheme, run);
            qsizetype from = 0;
            for (qsizetype to = characters.toNextBoundary(); to > 0; to = characters.toNextBoundary()) {
                if (from > 0 && !run.at(from).isSpace())
                    out += kBreak;
                out += run.mid(from, to - from);
                from = to;
            }
        }
        start = end;
    }
    return out;
}

QString AsShownText(const QString& text)
{
    if (!Qt::mightBeRichText(text))
        return text;
    return Qt::convertFromPlainText(text, Qt::WhiteSpaceNormal);
}
