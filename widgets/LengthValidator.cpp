#include "widgets/LengthValidator.h"

#include <QStringView>

namespace {
// Weight of one code unit: the ideograph blocks lie in the basic plane, so a surrogate counts 1.
int UnitWeight(QChar unit)
{
    const char16_t c = unit.unicode();
    return ((c >= 0x3400 && c <= 0x4DBF) || (c >= 0x4E00 && c <= 0x9FFF)) ? 2 : 1;
}

// Length in code units of the character (one unit, or a whole surrogate pair) starting at i.
qsizetype CharLength(const QString& text, qsizetype i)
{
    if (text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate())
        return 2;
    return 1;
}

int Weight(QStringView part)
{
    int weight = 0;
    for (QChar unit : part)
        weight += UnitWeight(unit);
    return weight;
}
} // namespace

LengthValidator::LengthValidator(int maxLength, QObject* parent) : QValidator(parent), maxLength(maxLength) {}

int LengthValidator::GetWeightedLength(const QString& text) { return Weight(text); }

// Keeps the input's characters in order while they fit; at the first that does not, either stops
// (the longest prefix) or skips it and tries the narrower ones after it.
QString LengthValidator::Fit(const QString& input, bool stopAtFirstMiss) const
{
    QString kept;
    int weight = 0;
    for (qsizetype i = 0; i < input.size();) {
        const qsizetype length = CharLength(input, i);
        const QStringView character = QStringView(input).mid(i, length);
        const int next = Weight(character);
        i += length;
        if (weight + next > maxLength) {
            if (stopAtFirstMiss)
                break;
            continue;
        }
        kept += character;
        weight += next;
    }
    return kept;
}

QValidator::State LengthValidator::validate(QString& input, int& pos) const
{
    if (GetWeightedLength(input) <= maxLength)
        return Acceptable;
    input = Fit(input, true);
    pos = static_cast<int>(input.size());
    return Acceptable;
}

void LengthValidator::fixup(QString& input) const { input = Fit(input, false); }
