#include "CMediaSDK/ConfLibText.h"

#include <QLocale>
#include <QStringView>

#include <cmath>
#include <limits>

namespace conflibtext {

namespace {
bool IsWideSpace(QChar c)
{
    const ushort u = c.unicode();
    return u == ' ' || (u >= '\t' && u <= '\r');
}
} // namespace

QString TerminatedText(const char16_t* buffer, int units)
{
    // A last unit the library wrote means it may have run out of room for the terminator.
    if (!buffer || units <= 0 || buffer[units - 1] != 0)
        return {};
    for (int i = 0; i < units; ++i) {
        if (buffer[i] == 0)
            return QString::fromUtf16(buffer, i);
    }
    return {};
}

int ToInt(const QString& text)
{
    int i = 0;
    const int n = text.size();
    while (i < n && IsWideSpace(text[i]))
        ++i;
    bool negative = false;
    if (i < n && (text[i] == u'+' || text[i] == u'-'))
        negative = text[i++] == u'-';
    long long value = 0;
    constexpr long long kLimit = static_cast<long long>(std::numeric_limits<int>::max()) + 1;
    for (; i < n && text[i] >= u'0' && text[i] <= u'9'; ++i) {
        value = value * 10 + (text[i].unicode() - u'0');
        if (value > kLimit)
            value = kLimit; // saturate, as the C library does on overflow
    }
    if (negative)
        return static_cast<int>(-value);
    return value >= kLimit ? std::numeric_limits<int>::max() : static_cast<int>(value);
}

float ToFloat(const QString& text)
{
    int i = 0;
    const int n = text.size();
    while (i < n && IsWideSpace(text[i]))
        ++i;
    const int start = i;
    if (i < n && (text[i] == u'+' || text[i] == u'-'))
        ++i;
    int digits = 0;
    while (i < n && text[i] >= u'0' && text[i] <= u'9') {
        ++i;
        ++digits;
    }
    if (i < n && text[i] == u'.') {
        ++i;
        while (i < n && text[i] >= u'0' && text[i] <= u'9') {
            ++i;
            ++digits;
        }
    }
    if (digits == 0)
        return 0.0f;
    int end = i;
    if (i < n && (text[i] == u'e' || text[i] == u'E')) {
        int j = i + 1;
        if (j < n && (text[j] == u'+' || text[j] == u'-'))
            ++j;
        const int expStart = j;
        while (j < n && text[j] >= u'0' && text[j] <= u'9')
            ++j;
        if (j > expStart)
            end = j;
    }
    bool ok = false;
    const double v = QLocale::c().toDouble(QStringView(text).mid(start, end - start), &ok);
    if (!ok || !std::isfinite(v) || std::fabs(v) > std::numeric_limits<float>::max())
        return 0.0f;
    return static_cast<float>(v);
}

QStringList SupportFeatureItems(const QString& text) { return text.split(u',', Qt::SkipEmptyParts); }

} // namespace conflibtext
