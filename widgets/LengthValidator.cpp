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

QValidator::State LengthValidator::validate(QString& input, int& pos) const
{
    if (GetWeightedLength(input) <= maxLength)
        return Acceptable;
    QString prefix;
    int weight = 0;
    for (qsizetype i = 0; i < input.size();) {
        const qsizetype length = CharLength(input, i);
        const QStringView character = QStringView(input).mid(i, length);
        const int next = Weight(character);
        if (weight + next > maxLength)
            break;
        prefix += character;
        weight += next;
        i += length;
    }
    input = prefix;
    pos = static_cast<int>(prefix.size());
    return Acceptable;
}

void LengthValidator::fixup(QString& input) const
{
    QString kept;
    int weight = 0;
    for (qsizetype i = 0; i < input.size();) {
        const qsizetype length = CharLength(input, i);
        const QStringView character = QStringView(input).mid(i, length);
        const int next = Weight(character);
        if (weight + next <= maxLength) {
            kept += character;
            weight += next;
        }
        i += length;
    }
    input = kept;
}
