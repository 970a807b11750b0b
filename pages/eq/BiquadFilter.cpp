#include "pages/eq/BiquadFilter.h"

#include <cmath>
#include <initializer_list>

namespace {
constexpr double kTwoPi = 6.283185307179586;
constexpr double kHalfLn2 = 0.34657359027997264;
constexpr double kTenOverLn10 = 4.3429448190325182765; // 10 / ln(10): 10·log10(x) = this·ln(x)

bool AllFinite(std::initializer_list<double> values)
{
    for (double v : values)
        if (!std::isfinite(v))
            return false;
    return true;
}
} // namespace

BiquadCoefficients::BiquadCoefficients(int type, double gain, double frequency, double sampleRate, double width,
                                       bool widthIsBandwidthOrSlope)
{
    // Presets and missing service values can carry a width or centre of 0: no filter is defined
    // there, and the cookbook formulas would give NaN, so such a band stays flat.
    if (type < BiquadLowPass || type > BiquadHighShelf || !AllFinite({gain, frequency, sampleRate, width})
        || width <= 0.0 || frequency <= 0.0 || sampleRate <= 0.0)
        return;

    const bool shelf = type == BiquadLowShelf || type == BiquadHighShelf;
    const double A = std::pow(10.0, gain / (type >= BiquadPeaking ? 40.0 : 20.0));
    const double w0 = kTwoPi * frequency / sampleRate;
    const double sn = std::sin(w0);
    const double cs = std::cos(w0);

    double alpha;
    if (!widthIsBandwidthOrSlope)
        alpha = sn / (2.0 * width);
    else if (shelf)
        alpha = sn / 2.0 * std::sqrt((A + 1.0 / A) * (1.0 / width - 1.0) + 2.0);
    else
        alpha = sn * std::sinh(kHalfLn2 * width * w0 / sn);

    double b0, b1, b2, a0, a1, a2;
    switch (type) {
    case BiquadLowPass:
        b0 = (1.0 - cs) / 2.0;
        b1 = 1.0 - cs;
        b2 = (1.0 - cs) / 2.0;
        a0 = 1.0 + alpha;
        a1 = -2.0 * cs;
        a2 = 1.0 - alpha;
        break;
    case BiquadHighPass:
        b0 = (1.0 + cs) / 2.0;
        b1 = -(1.0 + cs);
        b2 = (1.0 + cs) / 2.0;
        a0 = 1.0 + alpha;
        a1 = -2.0 * cs;
        a2 = 1.0 - alpha;
        break;
    case BiquadBandPass:
        b0 = alpha;
        b1 = 0.0;
        b2 = -alpha;
        a0 = 1.0 + alpha;
        a1 = -2.0 * cs;
        a2 = 1.0 - alpha;
        break;
    case BiquadNotch:
        b0 = 1.0;
        b1 = -2.0 * cs;
        b2 = 1.0;
        a0 = 1.0 + alpha;
        a1 = -2.0 * cs;
        a2 = 1.0 - alpha;
        break;
    case BiquadAllPass:
        b0 = 1.0 - alpha;
        b1 = -2.0 * cs;
        b2 = 1.0 + alpha;
        a0 = 1.0 + alpha;
        a1 = -2.0 * cs;
        a2 = 1.0 - alpha;
        break;
    case BiquadPeaking:
        b0 = 1.0 + alpha * A;
        b1 = -2.0 * cs;
        b2 = 1.0 - alpha * A;
        a0 = 1.0 + alpha / A;
        a1 = -2.0 * cs;
        a2 = 1.0 - alpha / A;
        break;
    case BiquadLowShelf: {
        const double k = 2.0 * std::sqrt(A) * alpha;
        b0 = A * ((A + 1.0) - (A - 1.0) * cs + k);
        b1 = 2.0 * A * ((A - 1.0) - (A + 1.0) * cs);
        b2 = A * ((A + 1.0) - (A - 1.0) * cs - k);
        a0 = (A + 1.0) + (A - 1.0) * cs + k;
        a1 = -2.0 * ((A - 1.0) + (A + 1.0) * cs);
        a2 = (A + 1.0) + (A - 1.0) * cs - k;
        break;
    }
    default: { // high shelf
        const double k = 2.0 * std::sqrt(A) * alpha;
        b0 = A * ((A + 1.0) + (A - 1.0) * cs + k);
        b1 = -2.0 * A * ((A - 1.0) + (A + 1.0) * cs);
        b2 = A * ((A + 1.0) + (A - 1.0) * cs - k);
        a0 = (A + 1.0) - (A - 1.0) * cs + k;
        a1 = 2.0 * ((A - 1.0) - (A + 1.0) * cs);
        a2 = (A + 1.0) - (A - 1.0) * cs - k;
        break;
    }
    }

    // A slope beyond the shelf's limit or a band edge at the Nyquist frequency leaves no filter.
    if (a0 == 0.0 || !AllFinite({alpha, b0 / a0, b1 / a0, b2 / a0, a1 / a0, a2 / a0}))
        return;
    this->b0 = b0 / a0;
    this->b1 = b1 / a0;
    this->b2 = b2 / a0;
    this->a1 = a1 / a0;
    this->a2 = a2 / a0;
}

double BiquadPhi(double frequency, double sampleRate)
{
    const double s = std::sin(kTwoPi * frequency / sampleRate / 2.0);
    return s * s;
}

double BiquadMagnitudeDbAtPhi(const BiquadCoefficients& c, double phi)
{
    const double sb = c.b0 + c.b1 + c.b2;
    const double sa = 1.0 + c.a1 + c.a2;
    double n = sb * sb - 4.0 * (c.b0 * c.b1 + 4.0 * c.b0 * c.b2 + c.b1 * c.b2) * phi + 16.0 * c.b0 * c.b2 * phi * phi;
    double d = sa * sa - 4.0 * (c.a1 + 4.0 * c.a2 + c.a1 * c.a2) * phi + 16.0 * c.a2 * phi * phi;
    // Rounding can push a zero of the response a hair below 0: that is a zero, not a NaN.
    n = n > 0.0 ? n : 0.0;
    d = d > 0.0 ? d : 0.0;
    if (n == d)
        return 0.0;
    // One logarithm of the ratio: the curves need 40960 of these per complete update.
    return kTenOverLn10 * std::log(n / d);
}

double BiquadMagnitudeDb(const BiquadCoefficients& c, double frequency, double sampleRate)
{
    return BiquadMagnitudeDbAtPhi(c, BiquadPhi(frequency, sampleRate));
}
