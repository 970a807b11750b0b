// The DPI coding of every sensor family: the 24000 table, positions to entries and back, typed
// values, and entries no coding produces.
#include "pages/mouse/DpiCodec.h"

#include <QTest>

#include <set>

Q_DECLARE_METATYPE(DpiFamily)

namespace {
DPIConfigEntry Entry(int code, uint8_t flags)
{
    DPIConfigEntry e{};
    e.xDPI = e.yDPI = static_cast<uint8_t>(code & 0xFF);
    const auto high = static_cast<uint8_t>((code >> 8) & 3);
    e.DPIex = static_cast<uint8_t>((high << 6) | (high << 2) | flags);
    return e;
}
} // namespace

class TestDpiCodec : public QObject {
    Q_OBJECT
private slots:
    void table24000()
    {
        const Dpi24000Row* t = Dpi24000Table();
        QCOMPARE(t[0].code, 1);
        QCOMPARE(t[0].dpi, 50);
        QCOMPARE(t[5].code, 6);
        QCOMPARE(t[6].code, 8);
        QCOMPARE(t[6].dpi, 350);
        QCOMPARE(t[100].code, 118);
        QCOMPARE(t[119].code, 141);
        QCOMPARE(t[199].code, 235);
        QCOMPARE(t[199].dpi, 10000);
        std::set<int> codes;
        for (int r = 0; r < 200; ++r) {
            QVERIFY(r == 0 || t[r].code > t[r - 1].code);
            QCOMPARE(t[r].dpi, 50 * (r + 1));
            codes.insert(t[r].code);
        }
        QCOMPARE(codes.size(), size_t{200});
        for (int skipped : {7, 13, 20, 100, 226, 233})
            QVERIFY(!codes.count(skipped));
        for (int r = 200; r < kDpi24000Rows; ++r) {
            QCOMPARE(t[r].code, t[r - 100].code);
            QCOMPARE(t[r].dpi, 10100 + 100 * (r - 200));
        }
    }

    void encode_data()
    {
        QTest::addColumn<DpiFamily>("family");
        QTest::addColumn<int>("position");
        QTest::addColumn<int>("code");
        QTest::addColumn<int>("dpiex");
        QTest::addColumn<int>("dpi");
        QTest::addColumn<int>("shown"); // the position the decoded entry puts the slider at
        QTest::newRow("42000 fine end") << DpiFamily::Dpi42000 << 239 << 119 << 0 << 6000 << 238;
        QTest::newRow("42000 coarse start") << DpiFamily::Dpi42000 << 240 << 121 << 0 << 6100 << 240;
        QTest::newRow("42000 200-steps") << DpiFamily::Dpi42000 << 440 << 523 << 0x88 << 26200 << 440;
        QTest::newRow("42000 unit 100") << DpiFamily::Dpi42000 << 460 << 302 << 0x55 << 30200 << 460;
        QTest::newRow("42000 top") << DpiFamily::Dpi42000 << 519 << 420 << 0x55 << 42000 << 519;
        QTest::newRow("3950 top") << DpiFamily::Dpi32000Sensor3950 << 469 << 320 << 0x55 << 32000 << 469;
        QTest::newRow("32000 coarse start") << DpiFamily::Dpi32000 << 440 << 261 << 0x66 << 26100 << 440;
        QTest::newRow("32000 top") << DpiFamily::Dpi32000 << 499 << 320 << 0x66 << 32000 << 499;
        QTest::newRow("26000 fine end") << DpiFamily::Dpi26000 << 319 << 159 << 0 << 8000 << 318;
        QTest::newRow("26000 coarse start") << DpiFamily::Dpi26000 << 320 << 161 << 0 << 8100 << 320;
        QTest::newRow("26000 top") << DpiFamily::Dpi26000 << 499 << 519 << 0x88 << 26000 << 499;
        QTest::newRow("24000 bottom") << DpiFamily::Dpi24000 << 0 << 1 << 0 << 50 << 0;
        QTest::newRow("24000 10000") << DpiFamily::Dpi24000 << 359 << 235 << 0 << 10000 << 359;
        QTest::newRow("24000 10100") << DpiFamily::Dpi24000 << 360 << 118 << 0x22 << 10100 << 360;
        QTest::newRow("24000 12100") << DpiFamily::Dpi24000 << 380 << 142 << 0x11 << 12100 << 380;
        QTest::newRow("24000 top") << DpiFamily::Dpi24000 << 479 << 141 << 0x33 << 24000 << 479;
    }
    void encode()
    {
        QFETCH(DpiFamily, family);
        QFETCH(int, position);
        QFETCH(int, code);
        QFETCH(int, dpiex);
        QFETCH(int, dpi);
        QFETCH(int, shown);
        DPIConfigEntry e{};
        e.Red = 1;
        e.Green = 2;
        e.Blue = 3;
        QVERIFY(EncodeDpiPosition(family, position, e));
        QCOMPARE(DpiCode(e), code);
        QCOMPARE(int(e.yDPI), code & 0xFF);
        QCOMPARE(int(e.DPIex), dpiex);
        QCOMPARE(int(e.Red) * 100 + e.Green * 10 + e.Blue, 123); // colour untouched
        const DpiDecoded d = DecodeDpiEntry(family, e);
        QCOMPARE(d.dpi, dpi);
        QCOMPARE(d.position, shown);
    }

    // Every position of every family comes back as itself or, where two positions share a code,
    // as the lower one of the pair; coding that again changes nothing, and the DPI rises.
    void everyPositionRoundTrips_data()
    {
        QTest::addColumn<DpiFamily>("family");
        QTest::newRow("42000") << DpiFamily::Dpi42000;
        QTest::newRow("32000/3950") << DpiFamily::Dpi32000Sensor3950;
        QTest::newRow("32000") << DpiFamily::Dpi32000;
        QTest::newRow("26000") << DpiFamily::Dpi26000;
        QTest::newRow("24000") << DpiFamily::Dpi24000;
    }
    void everyPositionRoundTrips()
    {
        QFETCH(DpiFamily, family);
        int previous = 0;
        for (int p = 0; p <= DpiLastPosition(family); ++p) {
            DPIConfigEntry e{};
            QVERIFY(EncodeDpiPosition(family, p, e));
            const DpiDecoded d = DecodeDpiEntry(family, e);
            QVERIFY2(d.position == p || d.position == p - 1,
                     qPrintable(QString("position %1 came back as %2").arg(p).arg(d.position)));
            DPIConfigEntry again{};
            QVERIFY(EncodeDpiPosition(family, d.position, again));
            QCOMPARE(DpiCode(again), DpiCode(e));
            QCOMPARE(again.DPIex, e.DPIex);
            QVERIFY2(d.dpi >= previous,
                     qPrintable(QString("position %1: %2 after %3").arg(p).arg(d.dpi).arg(previous)));
            previous = d.dpi;
            // A typed value of what is shown lands on the same position.
            QCOMPARE(TypedDpiPosition(family, d.dpi), d.position);
        }
        QCOMPARE(previous, DpiMaximum(family));
    }

    void typedValues_data()
    {
        QTest::addColumn<DpiFamily>("family");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("shown");
        QTest::newRow("between steps") << DpiFamily::Dpi42000 << "6050" << 6000;
        QTest::newRow("above the maximum") << DpiFamily::Dpi42000 << "50000" << 42000;
        QTest::newRow("no number") << DpiFamily::Dpi42000 << "fast" << 50;
        QTest::newRow("empty") << DpiFamily::Dpi26000 << "" << 50;
        QTest::newRow("negative") << DpiFamily::Dpi26000 << "-800" << 50;
        QTest::newRow("spaces") << DpiFamily::Dpi26000 << " 1600 " << 1600;
        QTest::newRow("too many digits") << DpiFamily::Dpi32000 << "99999999999999999999999" << 32000;
        QTest::newRow("32000 coarse") << DpiFamily::Dpi32000 << "26150" << 26100;
        QTest::newRow("3950 clamp") << DpiFamily::Dpi32000Sensor3950 << "42000" << 32000;
        QTest::newRow("24000 double range") << DpiFamily::Dpi24000 << "12150" << 12100;
        QTest::newRow("24000 quad range") << DpiFamily::Dpi24000 << "20350" << 20200;
    }
    void typedValues()
    {
        QFETCH(DpiFamily, family);
        QFETCH(QString, text);
        QFETCH(int, shown);
        DPIConfigEntry e{};
        QVERIFY(EncodeDpiPosition(family, TypedDpiPosition(family, ParseTypedDpi(family, text)), e));
        QCOMPARE(DecodeDpiEntry(family, e).dpi, shown);
    }

    // Entries no coding of the page produces still give a slider position inside the range.
    void foreignEntriesStayInRange_data()
    {
        QTest::addColumn<DpiFamily>("family");
        QTest::addColumn<int>("code");
        QTest::addColumn<int>("flags");
        QTest::addColumn<int>("dpi");
        QTest::addColumn<int>("position");
        QTest::newRow("24000 code not in the table") << DpiFamily::Dpi24000 << 7 << 0 << 0 << 0;
        QTest::newRow("24000 code 0") << DpiFamily::Dpi24000 << 0 << 0 << 0 << 0;
        QTest::newRow("24000 beyond the top") << DpiFamily::Dpi24000 << 235 << 0x33 << 40000 << 235;
        QTest::newRow("42000 code 1023") << DpiFamily::Dpi42000 << 1023 << 0x11 << 102300 << 519;
        QTest::newRow("26000 code 1023") << DpiFamily::Dpi26000 << 1023 << 0 << 51200 << 499;
        QTest::newRow("42000 unit flag with a small code") << DpiFamily::Dpi42000 << 10 << 0x11 << 1000 << 314;
    }
    void foreignEntriesStayInRange()
    {
        QFETCH(DpiFamily, family);
        QFETCH(int, code);
        QFETCH(int, flags);
        QFETCH(int, dpi);
        QFETCH(int, position);
        const DpiDecoded d = DecodeDpiEntry(family, Entry(code, static_cast<uint8_t>(flags)));
        QCOMPARE(d.dpi, dpi);
        QCOMPARE(d.position, position);
    }

    void families()
    {
        QCOMPARE(DpiFamilyOf(42000, 0), DpiFamily::Dpi42000);
        QCOMPARE(DpiFamilyOf(32000, 3950), DpiFamily::Dpi32000Sensor3950);
        QCOMPARE(DpiFamilyOf(32000, 3395), DpiFamily::Dpi32000);
        QCOMPARE(DpiFamilyOf(26000, 3395), DpiFamily::Dpi26000);
        QCOMPARE(DpiFamilyOf(24000, 3311), DpiFamily::Dpi24000);
        QCOMPARE(DpiFamilyOf(16000, 0), DpiFamily::Unlisted);
        QCOMPARE(DpiLastPosition(DpiFamily::Unlisted), 499);
        QCOMPARE(DpiSliderLabel(DpiFamily::Unlisted), QString("32000"));
        DPIConfigEntry e = Entry(40, 0);
        QVERIFY(!EncodeDpiPosition(DpiFamily::Unlisted, 100, e));
        QCOMPARE(DpiCode(e), 40);
        QCOMPARE(DecodeDpiEntry(DpiFamily::Unlisted, e).dpi, DecodeDpiEntry(DpiFamily::Dpi24000, e).dpi);
    }
};

QTEST_GUILESS_MAIN(TestDpiCodec)
#include "tst_dpi_codec.moc"
