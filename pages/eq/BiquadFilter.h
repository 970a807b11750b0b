#pragma once
// Second-order (biquad) equaliser filters, used only to draw responses: coefficients from the
// band settings and the closed-form magnitude in dB.

// Filter types by number.
enum BiquadType {
    BiquadLowPass = 0,
    BiquadHighPass = 1,
    BiquadBandPass = 2, // constant 0 dB peak gain
    BiquadNotch = 3,
    BiquadAllPass = 4,
    BiquadPeaking = 5,
    BiquadLowShelf = 6,
    BiquadHighShelf = 7,
};

// The five coefficients, each already divided by a0 (so a0 is 1 and not kept).
struct BiquadCoefficients {
    double b1 = 0.0;
    double b2 = 0.0;
    double a1 = 0.0;
    double a2 = 0.0;
    double b0 = 1.0;

    // A flat filter (0 dB everywhere).
    BiquadCoefficients() = default;
    // widthIsBandwidthOrSlope false: width is Q. True: the shelf slope S for the shelves, the
    // bandwidth in octaves for every other type. Inputs with no defined filter (a type outside
    // 0..7, a width of 0 or less, a centre or sample rate of 0 or less, any non-finite value)
    // give the flat filter rather than NaN coefficients.
    BiquadCoefficients(int type, double gain, double frequency, double sampleRate, double width,
                       bool widthIsBandwidthOrSlope);

    bool IsFlat() const { return b0 == 1.0 && b1 == 0.0 && b2 == 0.0 && a1 == 0.0 && a2 == 0.0; }
};

// Magnitude response in dB at `frequency`.
double BiquadMagnitudeDb(const BiquadCoefficients& c, double frequency, double sampleRate);

// The frequency term of the closed form, sin²(π f / fs); a curve sampled at fixed frequencies
// computes it once per frequency and reuses it for every band.
double BiquadPhi(double frequency, double sampleRate);
// Magnitude in dB from a precomputed BiquadPhi.
double BiquadMagnitudeDbAtPhi(const BiquadCoefficients& c, double phi);
