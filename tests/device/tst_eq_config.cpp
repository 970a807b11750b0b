// The ten-band equaliser record: both band layouts and the fuzzy equality.
#include "device/EqConfig.h"

#include <QTest>

class TestEqConfig : public QObject {
    Q_OBJECT
private slots:
    void layouts()
    {
        const EqConfig alt;
        const std::array<quint16, 10> altFreqs{32, 87, 158, 301, 541, 1001, 1851, 3431, 6351, 11761};
        QCOMPARE(alt.frequencies, altFreqs);
        for (int i = 0; i < 10; ++i) {
            QCOMPARE(alt.gains[i], 0.0f);
            QCOMPARE(alt.qs[i], 0.7f);
        }
        QCOMPARE(alt.globalGain, 0.0f);

        const EqConfig std(true);
        const std::array<quint16, 10> stdFreqs{32, 63, 125, 250, 500, 1000, 2000, 4000, 8000, 16000};
        QCOMPARE(std.frequencies, stdFreqs);
        for (int i = 0; i < 10; ++i) {
            QCOMPARE(std.gains[i], 0.0f);
            QCOMPARE(std.qs[i], 1.4f);
        }
        QCOMPARE(std.globalGain, 12.0f);
        QVERIFY(!(alt == std));
    }

    void copiesAreIndependent()
    {
        EqConfig a;
        EqConfig b = a;
        b.gains[3] = 4.0f;
        QCOMPARE(a.gains[3], 0.0f);
        a = b;
        b.qs[0] = 2.0f;
        QCOMPARE(a.gains[3], 4.0f);
        QCOMPARE(a.qs[0], 0.7f);
    }

    void equality_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<int>("band");
        QTest::addColumn<double>("base");
        QTest::addColumn<double>("other");
        QTest::addColumn<bool>("equal");
        QTest::newRow("gain 0 vs 1e-6") << "gain" << 2 << 0.0 << 0.000001 << false;
        QTest::newRow("gain 0 vs -0") << "gain" << 2 << 0.0 << -0.0 << true;
        QTest::newRow("gain 10 vs 10.00001") << "gain" << 9 << 10.0 << 10.00001 << true;
        QTest::newRow("gain 10 vs 10.001") << "gain" << 9 << 10.0 << 10.001 << false;
        QTest::newRow("q within margin") << "q" << 0 << 0.7 << 0.7000001 << true;
        QTest::newRow("q differs") << "q" << 5 << 0.7 << 0.71 << false;
        QTest::newRow("global gain within margin") << "global" << 0 << 5.0 << 5.00001 << true;
        QTest::newRow("global gain 0 vs tiny") << "global" << 0 << 0.0 << 1e-7 << false;
        QTest::newRow("frequency by 1 Hz") << "frequency" << 4 << 541.0 << 542.0 << false;
        QTest::newRow("frequency same") << "frequency" << 4 << 541.0 << 541.0 << true;
    }
    void equality()
    {
        QFETCH(QString, field);
        QFETCH(int, band);
        QFETCH(double, base);
        QFETCH(double, other);
        QFETCH(bool, equal);
        EqConfig a, b;
        const auto set = [&](EqConfig& c, double v) {
            if (field == "gain")
                c.gains[band] = float(v);
            else if (field == "q")
                c.qs[band] = float(v);
            else if (field == "global")
                c.globalGain = float(v);
            else
                c.frequencies[band] = quint16(v);
        };
        set(a, base);
        set(b, other);
        QCOMPARE(a == b, equal);
        QCOMPARE(b == a, equal);
        QCOMPARE(IsSameEqConfig(a, b), equal);
    }
};

QTEST_GUILESS_MAIN(TestEqConfig)
#include "tst_eq_config.moc"
