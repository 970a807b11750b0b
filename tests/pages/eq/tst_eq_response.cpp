// Band filter response: the coefficients and the closed-form magnitude against a direct complex
// evaluation of the cookbook filters written out here.
#include "pages/eq/BiquadFilter.h"

#include <QTest>

#include <cmath>
#include <complex>
#include <limits>

namespace {
// The cookbook filter of one type, unnormalised, evaluated as H(e^jw) with complex numbers.
double ReferenceDb(int type, double gainDb, double f0, double fs, double width, bool bwOrSlope, double f)
{
    const double pi = std::acos(-1.0);
    const bool usesSqrtA = type >= 5;
    const double A = usesSqrtA ? std::pow(10.0, gainDb / 40.0) : std::pow(10.0, gainDb / 20.0);
    const double w0 = 2.0 * pi * f0 / fs;
    const double s = std::sin(w0), c = std::cos(w0);
    double alpha;
    if (!bwOrSlope)
        alpha = s / (2.0 * width);
    else if (type == 6 || type == 7)
        alpha = s / 2.0 * std::sqrt((A + 1.0 / A) * (1.0 / width - 1.0) + 2.0);
    else
        alpha = s * std::sinh(std::log(2.0) / 2.0 * width * w0 / s);
    const double r = 2.0 * std::sqrt(A) * alpha;
    // Types 0 to 4 share their feedback coefficients.
    double b[3], a[3] = {1 + alpha, -2 * c, 1 - alpha};
    const auto set = [](double(&x)[3], double x0, double x1, double x2) { x[0] = x0, x[1] = x1, x[2] = x2; };
    switch (type) {
    case 0: set(b, (1 - c) / 2, 1 - c, (1 - c) / 2); break;
    case 1: set(b, (1 + c) / 2, -(1 + c), (1 + c) / 2); break;
    case 2: set(b, alpha, 0, -alpha); break;
    case 3: set(b, 1, -2 * c, 1); break;
    case 4: set(b, 1 - alpha, -2 * c, 1 + alpha); break;
    case 5:
        set(b, 1 + alpha * A, -2 * c, 1 - alpha * A);
        set(a, 1 + alpha / A, -2 * c, 1 - alpha / A);
        break;
    case 6:
        set(b, A * ((A + 1) - (A - 1) * c + r), 2 * A * ((A - 1) - (A + 1) * c), A * ((A + 1) - (A - 1) * c - r));
        set(a, (A + 1) + (A - 1) * c + r, -2 * ((A - 1) + (A + 1) * c), (A + 1) + (A - 1) * c - r);
        break;
    default:
        set(b, A * ((A + 1) + (A - 1) * c + r), -2 * A * ((A - 1) + (A + 1) * c), A * ((A + 1) + (A - 1) * c - r));
        set(a, (A + 1) - (A - 1) * c + r, 2 * ((A - 1) - (A + 1) * c), (A + 1) - (A - 1) * c - r);
        break;
    }
    const std::complex<double> z1 = std::polar(1.0, -2.0 * pi * f / fs); // z^-1
    const std::complex<double> h = (b[0] + b[1] * z1 + b[2] * z1 * z1) / (a[0] + a[1] * z1 + a[2] * z1 * z1);
    return 20.0 * std::log10(std::abs(h));
}

constexpr double kFs = 192000.0;
constexpr double kNone = std::numeric_limits<double>::quiet_NaN();
} // namespace

class TestEqResponse : public QObject {
    Q_OBJECT
private slots:
    void magnitude_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<double>("gain");
        QTest::addColumn<double>("f0");
        QTest::addColumn<double>("width");
        QTest::addColumn<bool>("bwOrSlope");
        QTest::addColumn<double>("f");
        QTest::addColumn<double>("expected"); // NaN: the reference alone decides
        QTest::addColumn<double>("tolerance");

        // The figures the plot is known by.
        QTest::newRow("peak 6 dB Q 1.4 at f0") << 5 << 6.0 << 1000.0 << 1.4 << false << 1000.0 << 6.0 << 1e-9;
        QTest::newRow("peak 6 dB Q 0.3 at f0") << 5 << 6.0 << 1000.0 << 0.3 << false << 1000.0 << 6.0 << 1e-9;
        QTest::newRow("peak 6 dB Q 9 at f0") << 5 << 6.0 << 250.0 << 9.0 << false << 250.0 << 6.0 << 1e-9;
        QTest::newRow("peak -7.5 dB at f0") << 5 << -7.5 << 4000.0 << 0.7 << false << 4000.0 << -7.5 << 1e-9;
        QTest::newRow("peak 6 dB Q 1.4 at 2 kHz") << 5 << 6.0 << 1000.0 << 1.4 << false << 2000.0 << 1.15 << 0.005;
        QTest::newRow("peak 6 dB Q 0.7 at 2 kHz") << 5 << 6.0 << 1000.0 << 0.7 << false << 2000.0 << 2.86 << 0.005;
        QTest::newRow("peak at DC") << 5 << 9.0 << 1000.0 << 1.4 << false << 0.0 << 0.0 << 1e-12;
        QTest::newRow("peak gain 0") << 5 << 0.0 << 1000.0 << 1.4 << false << 1234.0 << 0.0 << 0.0;
        QTest::newRow("peak gain 0 at f0") << 5 << 0.0 << 541.0 << 0.7 << false << 541.0 << 0.0 << 0.0;
        QTest::newRow("peak bandwidth form") << 5 << 6.0 << 1000.0 << 1.0 << true << 1414.0 << kNone << 1e-9;

        // Every type in both width forms; the gain is ignored by types 0 to 4.
        QTest::newRow("low-pass Q") << 0 << 0.0 << 1000.0 << 0.707 << false << 3000.0 << kNone << 1e-9;
        QTest::newRow("low-pass Q, gain ignored") << 0 << 12.0 << 1000.0 << 0.707 << false << 3000.0
                                                  << ReferenceDb(0, 0.0, 1000.0, kFs, 0.707, false, 3000.0) << 1e-9;
        QTest::newRow("low-pass BW") << 0 << 0.0 << 2000.0 << 1.0 << true << 500.0 << kNone << 1e-9;
        QTest::newRow("high-pass Q") << 1 << 0.0 << 1000.0 << 0.707 << false << 300.0 << kNone << 1e-9;
        QTest::newRow("high-pass BW, gain ignored") << 1 << -5.0 << 1000.0 << 2.0 << true << 800.0
                                                    << ReferenceDb(1, 0.0, 1000.0, kFs, 2.0, true, 800.0) << 1e-9;
        QTest::newRow("band-pass peak 0 dB") << 2 << 0.0 << 1000.0 << 2.0 << false << 1000.0 << 0.0 << 1e-9;
        QTest::newRow("band-pass BW") << 2 << 3.0 << 1000.0 << 1.0 << true << 1500.0 << kNone << 1e-9;
        QTest::newRow("notch Q") << 3 << 0.0 << 1000.0 << 5.0 << false << 1050.0 << kNone << 1e-7;
        QTest::newRow("notch BW") << 3 << 0.0 << 1000.0 << 0.5 << true << 900.0 << kNone << 1e-7;
        QTest::newRow("all-pass is flat") << 4 << 6.0 << 1000.0 << 1.0 << false << 777.0 << 0.0 << 1e-9;
        QTest::newRow("all-pass BW") << 4 << 0.0 << 1000.0 << 1.0 << true << 3000.0 << 0.0 << 1e-9;
        QTest::newRow("low shelf Q, DC") << 6 << 6.0 << 300.0 << 0.707 << false << 0.0 << 6.0 << 1e-9;
        QTest::newRow("low shelf Q") << 6 << 6.0 << 300.0 << 0.707 << false << 400.0 << kNone << 1e-9;
        QTest::newRow("low shelf slope") << 6 << -4.0 << 300.0 << 1.0 << true << 200.0 << kNone << 1e-9;
        QTest::newRow("low shelf slope, f0 half gain") << 6 << 8.0 << 300.0 << 1.0 << true << 300.0 << 4.0 << 1e-9;
        QTest::newRow("high shelf Q") << 7 << 6.0 << 5000.0 << 0.707 << false << 8000.0 << kNone << 1e-9;
        QTest::newRow("high shelf slope") << 7 << 5.0 << 5000.0 << 0.5 << true << 3000.0 << kNone << 1e-9;
        QTest::newRow("high shelf slope, Nyquist") << 7 << 5.0 << 5000.0 << 1.0 << true << 96000.0 << 5.0 << 1e-6;
    }
    void magnitude()
    {
        QFETCH(int, type);
        QFETCH(double, gain);
        QFETCH(double, f0);
        QFETCH(double, width);
        QFETCH(bool, bwOrSlope);
        QFETCH(double, f);
        QFETCH(double, expected);
        QFETCH(double, tolerance);
        const BiquadCoefficients c(type, gain, f0, kFs, width, bwOrSlope);
        const double db = BiquadMagnitudeDb(c, f, kFs);
        const double reference = ReferenceDb(type, gain, f0, kFs, width, bwOrSlope, f);
        QVERIFY2(std::abs(db - reference) <= std::max(tolerance, 1e-9 * std::abs(reference)),
                 qPrintable(QStringLiteral("%1 dB, reference %2").arg(db, 0, 'g', 12).arg(reference, 0, 'g', 12)));
        if (!std::isnan(expected))
            QVERIFY2(std::abs(db - expected) <= tolerance,
                     qPrintable(QStringLiteral("%1 dB, expected %2").arg(db, 0, 'g', 12).arg(expected)));
    }

    // A larger Q narrows a peak: one octave off, Q 1.4 lifts less than Q 0.7.
    void largerQNarrows()
    {
        const BiquadCoefficients narrow(5, 6.0, 1000.0, kFs, 1.4, false);
        const BiquadCoefficients wide(5, 6.0, 1000.0, kFs, 0.7, false);
        QVERIFY(BiquadMagnitudeDb(narrow, 500.0, kFs) < BiquadMagnitudeDb(wide, 500.0, kFs));
    }

    // Normalised by a0: the stored record is the cookbook's coefficients divided by a0.
    void normalised()
    {
        const BiquadCoefficients c(5, 6.0, 1000.0, kFs, 1.4, false);
        const double A = std::pow(10.0, 6.0 / 40.0);
        const double w0 = 6.283185307179586 * 1000.0 / kFs;
        const double alpha = std::sin(w0) / 2.8;
        const double a0 = 1 + alpha / A;
        QCOMPARE(c.b0, (1 + alpha * A) / a0);
        QCOMPARE(c.b1, -2 * std::cos(w0) / a0);
        QCOMPARE(c.b2, (1 - alpha * A) / a0);
        QCOMPARE(c.a1, -2 * std::cos(w0) / a0);
        QCOMPARE(c.a2, (1 - alpha / A) / a0);
    }

    // Inputs with no defined filter reach the plot from presets and missing service values:
    // they must give a flat band, never NaN.
    void undefinedInputsAreFlat_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<double>("f0");
        QTest::addColumn<double>("width");
        QTest::addColumn<bool>("bwOrSlope");
        const double nan = std::numeric_limits<double>::quiet_NaN();
        QTest::newRow("Q 0") << 5 << 1000.0 << 0.0 << false;
        QTest::newRow("negative Q") << 5 << 1000.0 << -1.0 << false;
        QTest::newRow("bandwidth 0") << 2 << 1000.0 << 0.0 << true;
        QTest::newRow("slope 0") << 6 << 1000.0 << 0.0 << true;
        QTest::newRow("NaN Q") << 5 << 1000.0 << nan << false;
        QTest::newRow("centre 0") << 5 << 0.0 << 1.4 << false;
        QTest::newRow("type 8") << 8 << 1000.0 << 1.4 << false;
        QTest::newRow("type -1") << -1 << 1000.0 << 1.4 << false;
        QTest::newRow("slope beyond the shelf's limit") << 7 << 1000.0 << 50.0 << true;
        QTest::newRow("bandwidth edge at Nyquist") << 5 << 96000.0 << 1.0 << true;
    }
    void undefinedInputsAreFlat()
    {
        QFETCH(int, type);
        QFETCH(double, f0);
        QFETCH(double, width);
        QFETCH(bool, bwOrSlope);
        const BiquadCoefficients c(type, 6.0, f0, kFs, width, bwOrSlope);
        QVERIFY(c.IsFlat());
        for (double f : {0.0, 20.0, 1000.0, 19963.0})
            QCOMPARE(BiquadMagnitudeDb(c, f, kFs), 0.0);
    }
};

QTEST_GUILESS_MAIN(TestEqResponse)
#include "tst_eq_response.moc"
