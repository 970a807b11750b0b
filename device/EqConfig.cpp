#include "device/EqConfig.h"

#include <QJsonArray>
#include <QJsonObject>

namespace {
constexpr std::array<quint16, EqConfig::kBandCount> kStandardFrequencies{32,   63,   125,  250,  500,
                                                                         1000, 2000, 4000, 8000, 16000};
// Used exactly as listed (1001, not 1000): these are the device's own centres.
constexpr std::array<quint16, EqConfig::kBandCount> kAlternativeFrequencies{32,   87,   158,  301,  541,
                                                                            1001, 1851, 3431, 6351, 11761};
} // namespace

EqConfig::EqConfig(bool standardBands)
{
    frequencies = standardBands ? kStandardFrequencies : kAlternativeFrequencies;
    gains.fill(0.0f);
    qs.fill(standardBands ? 1.4f : 0.7f);
    globalGain = standardBands ? 12.0f : 0.0f;
}

bool EqConfig::operator==(const EqConfig& other) const
{
    if (!qFuzzyCompare(globalGain, other.globalGain))
        return false;
    for (int i = 0; i < kBandCount; ++i) {
        if (!qFuzzyCompare(gains[i], other.gains[i]) || !qFuzzyCompare(qs[i], other.qs[i])
            || frequencies[i] != other.frequencies[i])
            return false;
    }
    return true;
}

bool IsSameEqConfig(const EqConfig& a, const EqConfig& b) { return a == b; }

QJsonObject EqConfigToJson(const EqConfig& config)
{
    QJsonArray gains, qs, frequencies;
    for (int i = 0; i < EqConfig::kBandCount; ++i) {
        gains.append(double(config.gains[i]));
        qs.append(double(config.qs[i]));
        frequencies.append(int(config.frequencies[i]));
    }
    QJsonObject object;
    object.insert(QLatin1String(EqConfigKeys::kGain), gains);
    object.insert(QLatin1String(EqConfigKeys::kQ), qs);
    object.insert(QLatin1String(EqConfigKeys::kFrequency), frequencies);
    object.insert(QLatin1String(EqConfigKeys::kGlobalGain), double(config.globalGain));
    return object;
}
