#pragma once
// Character checks over ASCII alone, for the names and numbers the program takes from files, the
// system and servers. They stand where small regular expressions stood: every pattern compiled maps
// PCRE2's compiler and JIT into the process. QChar::isDigit and isLetter accept other scripts
// ("٣", "é"), so none of these uses them.
#include <QLatin1StringView>
#include <QStringView>

#include <algorithm>

namespace platform {

constexpr bool IsAsciiDigit(QChar c) { return c.unicode() >= u'0' && c.unicode() <= u'9'; }

constexpr bool IsAsciiLetter(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z');
}

constexpr bool IsAsciiAlnum(QChar c) { return IsAsciiDigit(c) || IsAsciiLetter(c); }

constexpr bool IsLowerHexDigit(QChar c) { return IsAsciiDigit(c) || (c.unicode() >= u'a' && c.unicode() <= u'f'); }

constexpr bool IsAsciiHexDigit(QChar c) { return IsLowerHexDigit(c) || (c.unicode() >= u'A' && c.unicode() <= u'F'); }

// Not empty, and every character an ASCII letter, an ASCII digit or one of `extra`.
inline bool IsAsciiWord(QStringView text, QLatin1StringView extra = {})
{
    return !text.isEmpty()
           && std::all_of(text.begin(), text.end(), [extra](QChar c) { return IsAsciiAlnum(c) || extra.contains(c); });
}

// Exactly `length` ASCII letters and digits.
inline bool IsAsciiAlnumOfLength(QStringView text, qsizetype length)
{
    return text.size() == length && std::all_of(text.begin(), text.end(), IsAsciiAlnum);
}

// Exactly `length` hex digits of either case.
inline bool IsAsciiHex(QStringView text, qsizetype length)
{
    return text.size() == length && std::all_of(text.begin(), text.end(), IsAsciiHexDigit);
}

// Exactly `length` lower-case hex digits, as digests are written.
inline bool IsLowerHex(QStringView text, qsizetype length)
{
    return text.size() == length && std::all_of(text.begin(), text.end(), IsLowerHexDigit);
}

// How many ASCII digits follow one another from `from` on (0 when `from` lies outside the text).
inline qsizetype AsciiDigitRun(QStringView text, qsizetype from = 0)
{
    qsizetype n = 0;
    while (from >= 0 && from + n < text.size() && IsAsciiDigit(text[from + n]))
        ++n;
    return n;
}

// Not empty, ASCII digits only.
inline bool IsAsciiNumber(QStringView text) { return !text.isEmpty() && AsciiDigitRun(text) == text.size(); }

// `text` holds `word` at `at`, ASCII letters compared without case; `word` is written in lower case.
// Only A-Z fold: the Unicode folds that end in ASCII (the Kelvin sign, the long s) do not count.
inline bool HasAsciiNoCaseAt(QStringView text, qsizetype at, QLatin1StringView word)
{
    if (at < 0 || word.size() > text.size() - at)
        return false;
    for (qsizetype i = 0; i < word.size(); ++i) {
        char16_t u = text[at + i].unicode();
        if (u >= u'A' && u <= u'Z')
            u = static_cast<char16_t>(u - u'A' + u'a');
        if (u != static_cast<unsigned char>(word[i].toLatin1()))
            return false;
    }
    return true;
}

} // namespace platform
