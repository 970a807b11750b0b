#include "Calvenor/CalvenorText.h"

#include "platform/AsciiText.h"

#include <cstring>

QString OneLine(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u < 0x20 || u == 0x7f)
            out += QStringLiteral("\\x%1").arg(uint(u), 2, 16, QLatin1Char('0'));
        else if ((u >= 0x80 && u < 0xa0) || u == 0x2028 || u == 0x2029)
            out += QStringLiteral("\\u%1").arg(uint(u), 4, 16, QLatin1Char('0'));
        else
            out += c;
    }
    return out;
}

bool IsMd5Text(const QString& text) { return platform::IsLowerHex(text, 32); }

QString ErrnoText(int error) { return QString::fromLocal8Bit(std::strerror(error)); }
