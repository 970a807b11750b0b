#pragma once
#include <QtGlobal>

#include <array>

// One complete ten-band parametric equaliser setting.
struct EqConfig {
    static constexpr int kBandCount = 10;

    std::array<float, kBandCount> gains{};         // dB, band 0 lowest
    std::array<quint16, kBandCount> frequencies{}; // Hz
    std::array<float, kBandCount> qs{};
    float globalGain = 0.0f;                       // dB

    // standardBands: octave centres (Q 1.4, global gain 12); else the alternative layout.
    explicit EqConfig(bool standardBands = false);

    // Gains, Q values and global gain compared fuzzily, frequencies exactly.
    bool operator==(const EqConfig& other) const;
};

// The same comparison as a free function.
bool IsSameEqConfig(const EqConfig& a, const EqConfig& b);
