#include "platform/LaterText.h"

#include <QCoreApplication>

namespace platform {

LaterText::LaterText(const char* context, const char* source, std::vector<LaterText> args)
    : m_context(context)
    , m_source(source)
    , m_args(std::move(args))
{
}

LaterText LaterText::Plain(QString text)
{
    LaterText out;
    out.m_plain = std::move(text);
    return out;
}

QString LaterText::Text() const
{
    if (!m_source)
        return m_plain;
    const QString pattern = QCoreApplication::translate(m_context, m_source);
    // One pass: a "%2" inside a path put in for %1 stays as it is.
    QString out;
    out.reserve(pattern.size());
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        const QChar c = pattern.at(i);
        if (c == u'%' && i + 1 < pattern.size() && pattern.at(i + 1) >= u'1' && pattern.at(i + 1) <= u'9') {
            const size_t n = size_t(pattern.at(i + 1).unicode() - u'1');
            if (n < m_args.size()) {
                out += m_args[n].Text();
                ++i;
                continue;
            }
        }
        out += c;
    }
    return out;
}

} // namespace platform
