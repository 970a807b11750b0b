#pragma once
#include <QtGlobal>

#include <array>

// One complete ten-band parametric equaliser setting.
struct EqConfig {
    static constexpr int kBandCount = 10;

    std::array<float, kBandCount> gains{};         // dB, band 0 lowest
    std::array<quint16, kBandCount> frequencies{}; // Hz
    std::array<float, kBandCount> qs{};
    float globalGain = 0.0f; // dB

    // standardBands: octave centres (Q 1.4, global gain 12); else the alternative layout.
    explicit EqConfig(bool standardBands = false);

    // Gains, Q values and global gain compared fuzzily, frequencies exactly.
    bool operator==(const EqConfig& other) const;
};

// The same comparison as a free function.
bool IsSameEqConfig(const EqConfig& a, const EqConfig& b);

class QJsonObject;

// Keys of the JSON form of one record (export file, user-equaliser entries, profiles).
namespace EqConfigKeys {
inline constexpr char kGain[] = "gain";
inline constexpr char kQ[] = "q";
inline constexpr char kFrequency[] = "frequency";
inline constexpr char kGlobalGain[] = "globalGain";
} // namespace EqConfigKeys

// The JSON form: "gain", "q" (each float widened to double, so 0.7 reads 0.699999988079071),
// "frequency" (integers) and "globalGain". How tolerant a reader is belongs to its file.
QJsonObject EqConfigToJson(const EqConfig& config);
