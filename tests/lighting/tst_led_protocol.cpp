// The lighting records, cache and profile readers, colour helpers and the per-model report bytes.
#include "lighting/LedCacheFile.h"
#include "lighting/LedConfig.h"
#include "lighting/LedEndpoint_Kadrine.h"
#include "lighting/LedEndpoint_Ravosk.h"
#include "lighting/LedEndpoint_Zentho_Wexmor.h"

#include <QJsonDocument>
#include <QStringList>
#include <QTest>

#include <algorithm>

namespace {
using Bytes = std::vector<uchar>;
Bytes Hex(const char* text)
{
    Bytes b;
    for (const QByteArray& part : QByteArray(text).split(' ')) {
        if (!part.isEmpty())
            b.push_back(static_cast<uchar>(part.toUInt(nullptr, 16)));
    }
    return b;
}
QByteArray Show(const Bytes& b)
{
    return QByteArray(reinterpret_cast<const char*>(b.data()), int(b.size())).toHex(' ');
}
} // namespace

class TestLedProtocol : public QObject {
    Q_OBJECT
private slots:
    void colourHelpers()
    {
        QCOMPARE(uint(ApplyBrightness(0xFF0000, 5)), 0xFF7F0000u);
        QCOMPARE(uint(ApplyBrightness(0x336699, 10)), 0xFF336699u);
        QCOMPARE(uint(ApplyBrightness(0x336699, 0)), 0xFF000000u);
        QVERIFY(IsNearLedStrip(-511));
        QVERIFY(IsNearLedStrip(3327));
        QVERIFY(!IsNearLedStrip(-512));
        QVERIFY(!IsNearLedStrip(3328));
        QCOMPARE(StepTowards(10, 5, 100), 15);
        QCOMPARE(StepTowards(10, 95, 100), 100);
        QCOMPARE(StepTowards(10, 100, 5), 90);
        QCOMPARE(StepTowards(10, 8, 5), 5);
        QColor c(10, 250, 100, 7);
        StepColorTowards(c, 255, 0, 100, 20);
        QCOMPARE(c, QColor(30, 230, 100, 255));
    }

    void fadeTable()
    {
        std::vector<int> t(128, 0);
        BuildFadeTable(0xFF0000, 0x222222, t.data(), 128);
        QCOMPARE(uint(t[0]), 0xFFFF2222u);
        int last = 256;
        for (int v : t) {
            QCOMPARE(v & 0xFFFF, 0x2222);
            QCOMPARE(uint(v) >> 24, 0xFFu);
            const int red = (v >> 16) & 0xFF;
            QVERIFY(red <= last);
            QVERIFY(red > 0x22);
            last = red;
        }
    }

    void cacheFile_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<bool>("parsed");
        QTest::addColumn<bool>("hasCache");
        QTest::addColumn<int>("cacheSize");
        QTest::addColumn<bool>("hasDockCache");
        QTest::addColumn<QStringList>("wrong");
        QTest::newRow("empty main list empties")
            << QByteArray(R"({"LedConfigCache": []})") << true << true << 0 << false << QStringList{};
        QTest::newRow("empty dock list keeps")
            << QByteArray(R"({"DockLedConfigCache": []})") << true << false << 0 << false << QStringList{};
        QTest::newRow("dock list") << QByteArray(R"({"DockLedConfigCache": [{"Mode": 7}]})") << true << false << 0
                                   << true << QStringList{};
        QTest::newRow("not an array") << QByteArray(R"({"LedConfigCache": {"Mode": 1}})") << true << false << 0 << false
                                      << QStringList{"LedConfigCache"};
        QTest::newRow("non-object entries") << QByteArray(R"({"LedConfigCache": [3, "x", {}]})") << true << true << 3
                                            << false << QStringList{"LedConfigCache[0]", "LedConfigCache[1]"};
        QTest::newRow("wrong field types")
            << QByteArray(R"({"CurLedConfig": 5, "LedConfigCache": [{"LedOn": 1, "MicLedOn": "x", "Mode": 2.5,
                 "Color": null, "Speed": [], "Bright": {}, "Direction": "d"}], "DockLedConfigCache": {"Mode": 7}})")
            << true << true << 1 << false
            << QStringList{"CurLedConfig",
                           "LedConfigCache[0].LedOn",
                           "LedConfigCache[0].MicLedOn",
                           "LedConfigCache[0].Mode",
                           "LedConfigCache[0].Color",
                           "LedConfigCache[0].Speed",
                           "LedConfigCache[0].Bright",
                           "LedConfigCache[0].Direction",
                           "DockLedConfigCache"};
        QTest::newRow("empty object") << QByteArray("{}") << false << false << 0 << false << QStringList{};
        QTest::newRow("array document") << QByteArray("[1]") << false << false << 0 << false << QStringList{};
        QTest::newRow("broken") << QByteArray(R"({"CurLedConfig": )") << false << false << 0 << false << QStringList{};
    }
    void cacheFile()
    {
        QFETCH(QByteArray, text);
        QFETCH(bool, parsed);
        QFETCH(bool, hasCache);
        QFETCH(int, cacheSize);
        QFETCH(bool, hasDockCache);
        QFETCH(QStringList, wrong);
        LedCacheContents c;
        c.cache.resize(9);
        QCOMPARE(ParseLedCache(text, c), parsed);
        if (!parsed) {
            QCOMPARE(int(c.cache.size()), 9); // untouched
            return;
        }
        QCOMPARE(c.hasCache, hasCache);
        QCOMPARE(int(c.cache.size()), cacheSize);
        QCOMPARE(c.hasDockCache, hasDockCache);
        QStringList named;
        QVERIFY(ParseLedCache(text, c, &named));
        QCOMPARE(named, wrong);
        // A missing key reads as false or 0; one of the wrong type, or an entry that is no
        // object, takes the configuration's default (never a zero that darkens the light).
        for (size_t i = 0; i < c.cache.size(); ++i) {
            const QString entry = QStringLiteral("LedConfigCache[%1]").arg(i);
            const bool wrongEntry = std::any_of(wrong.begin(), wrong.end(),
                                                [&](const QString& w) { return w.startsWith(entry); });
            QCOMPARE(c.cache[i], (wrongEntry ? LedConfig() : LedConfig{false, false, 0, 0, QString(), 0, 0, 0}));
        }
        QCOMPARE(c.hasCurrent, false); // a current configuration that is no object leaves the one in use
    }

    void cacheRoundTrip()
    {
        LedCacheContents c;
        c.hasCurrent = c.hasCache = c.hasDockCurrent = true;
        c.current = LedConfig{true, false, 5, 0x123456, "Red", 3, 7, 2};
        c.cache = {LedConfig{}, LedConfig{false, true, 1, 0xABCDEF, QString(), 1, 2, 3}};
        c.dockCurrent.Mode = 7;
        const QByteArray text = SerializeLedCache(c, true);
        const QJsonObject o = QJsonDocument::fromJson(text).object();
        QCOMPARE(o.value("CurLedConfig").toObject().value("Color").toInt(), 0x123456);
        QVERIFY(!o.value("CurLedConfig").toObject().contains("ColorName"));
        QCOMPARE(o.value("LedConfigCache").toArray().first().toObject().value("Color").toInt(), 65535);
        LedCacheContents back;
        QVERIFY(ParseLedCache(text, back));
        LedConfig expected = c.current;
        expected.ColorName.clear();
        QCOMPARE(back.current, expected);
        QCOMPARE(back.cache, c.cache);
        QCOMPARE(back.dockCurrent.Mode, 7);
        QVERIFY(!SerializeLedCache(c, false).contains("Dock"));
        // Only the parts held are written: a light whose state is not known leaves no keys.
        c.hasCurrent = c.hasCache = false;
        const QJsonObject dockOnly = QJsonDocument::fromJson(SerializeLedCache(c, true)).object();
        QCOMPARE(dockOnly.keys(), QStringList{"CurDockLedConfig"});
        // A missing key reads as false or 0, not as the default.
        QVERIFY(ParseLedCache(R"({"CurLedConfig": {"Mode": 3}})", back));
        QCOMPARE(back.current, (LedConfig{false, false, 3, 0, QString(), 0, 0, 0}));
    }

    void profileKeys()
    {
        // A profile without any LED key switches the light off with mode 0 and colour 0.
        QCOMPARE(LedConfigFromProfile(QJsonObject{}, QString()), (LedConfig{false, false, 0, 0, QString(), 0, 0, 0}));
        QJsonObject p;
        LedConfigToProfile(LedConfig{true, true, 2, 0xFF00, QString(), 4, 9, 1}, "dock_", p);
        QCOMPARE(p.value("dock_Bright").toInt(), 9);
        QVERIFY(!p.contains("Bright"));
        QCOMPARE(LedConfigFromProfile(p, "dock_"), (LedConfig{true, true, 2, 0xFF00, QString(), 4, 9, 1}));
    }

    void mergeModeSettings_data()
    {
        QTest::addColumn<QByteArray>("settings");
        QTest::addColumn<QList<int>>("expected"); // per cache entry (modes 0, 1, 2): Color, Speed, Bright
        const QList<int> untouched{1, 1, 1, 2, 2, 2, 3, 3, 3};
        QTest::newRow("no mode") << QByteArray(R"([{"Color": 9}])") << untouched;
        QTest::newRow("mode -1") << QByteArray(R"([{"Mode": -1, "Color": 9}])") << untouched;
        QTest::newRow("text mode") << QByteArray(R"([{"Mode": "x", "Color": 9}])") << untouched;
        QTest::newRow("mode not cached") << QByteArray(R"([{"Mode": 6, "Color": 9}])") << untouched;
        QTest::newRow("not an object") << QByteArray(R"([1, [2]])") << untouched;
        QTest::newRow("only mode: defaults")
            << QByteArray(R"([{"Mode": 1}])") << QList<int>{1, 1, 1, 0xFFFF, 5, 10, 3, 3, 3};
        QTest::newRow("later wins") << QByteArray(R"([{"Mode": 2, "Color": 7}, {"Mode": 2, "Speed": 8}])")
                                    << QList<int>{1, 1, 1, 2, 2, 2, 0xFFFF, 8, 10};
        QTest::newRow("text value reads as default")
            << QByteArray(R"([{"Mode": 0, "Color": "red", "Speed": 2, "Bright": 4}])")
            << QList<int>{0xFFFF, 2, 4, 2, 2, 2, 3, 3, 3};
    }
    void mergeModeSettings()
    {
        std::vector<LedConfig> cache;
        for (int m : {0, 1, 2})
            cache.push_back(LedConfig{m % 2 == 0, true, m, m + 1, QString(), m + 1, m + 1, 4});
        QFETCH(QByteArray, settings);
        MergeModeSettings(QJsonDocument::fromJson(settings).array(), cache);
        QFETCH(QList<int>, expected);
        for (int i = 0; i < 3; ++i) {
            QCOMPARE(cache[i].Color, expected[3 * i]);
            QCOMPARE(cache[i].Speed, expected[3 * i + 1]);
            QCOMPARE(cache[i].Bright, expected[3 * i + 2]);
            QCOMPARE(cache[i].Mode, i);
            QCOMPARE(cache[i].Direction, 4);
            QCOMPARE(cache[i].LedOn, i % 2 == 0);
        }
    }

    void kadrineReports()
    {
        QCOMPARE(Show(LedEndpoint_Kadrine::StateReport(true, LedEndpoint_Kadrine::ModeCode(4), 0x123456)),
                 Show(Hex("ED 06 10 01 03 12 34 56 00 00 00 00 00 00 00 00")));
        QCOMPARE(Show(LedEndpoint_Kadrine::StateRequest()),
                 Show(Hex("ED 10 00 00 00 00 00 00 00 00 00 00 00 00 00 00")));
        for (int mode : {2, 6, 7, 25, -1})
            QCOMPARE(LedEndpoint_Kadrine::ModeCode(mode), -1);
        const QList<QPair<int, int>> codes{{0, 0}, {1, 1}, {2, 3}, {3, 4}, {4, 5}, {5, 5}, {255, 5}};
        for (const auto& [code, mode] : codes)
            QCOMPARE(LedEndpoint_Kadrine::ModeFromCode(uchar(code)), mode);
        LedConfig cfg;
        const Bytes answer = Hex("ED 06 10 00 02 AB CD EF");
        QVERIFY(LedEndpoint_Kadrine::ParseState(answer.data(), int(answer.size()), cfg));
        QCOMPARE(cfg, (LedConfig{false, true, 3, 0xABCDEF, QString(), 5, 10, 0}));
        // Shorter than the state: not taken.
        cfg = LedConfig{};
        QVERIFY(!LedEndpoint_Kadrine::ParseState(answer.data(), 7, cfg));
        QCOMPARE(cfg, LedConfig{});
    }

    void ravoskReports()
    {
        LedConfig cfg{true, true, 7, 0x102030, QString(), 0, 15, 0};
        QCOMPARE(Show(LedEndpoint_Ravosk::ConfigReport(0xED, cfg)), Show(Hex("ED 35 DE 08 0F 04 01 0A 00 10 20 30")));
        QCOMPARE(Show(LedEndpoint_Ravosk::SwitchReport(0xEE, false)), Show(Hex("EE 35 DE 02 02 00")));
        QCOMPARE(Show(LedEndpoint_Ravosk::ReadRequest(0xED)), Show(Hex("ED 35 DE 01 00")));
        QCOMPARE(LedEndpoint_Ravosk::ModeCode(3), -1);
    }

    void ravoskInput_data()
    {
        QTest::addColumn<QByteArray>("report");
        QTest::addColumn<bool>("isConfig");
        QTest::addColumn<LedConfig>("expected");
        const LedConfig base{true, true, 2, 0x010203, QString(), 5, 10, 0};
        LedConfig colourOnly = base;
        colourOnly.Color = 0xAABBCC;
        QTest::newRow("4: colour only") << QByteArray("ED 35 DE 04 00 AA BB CC") << true << colourOnly;
        LedConfig noColour = base;
        noColour.LedOn = false;
        noColour.Mode = 7;
        noColour.Speed = 12;
        noColour.Bright = 0;
        QTest::newRow("8: no colour") << QByteArray("ED 35 DE 08 01 00 04 0C 00 00 AA BB CC") << true << noColour;
        LedConfig full{true, true, 0, 0xAABBCC, QString(), 3, 4, 0};
        QTest::newRow("10: full") << QByteArray("ED 35 DE 0A 01 01 00 03 04 00 AA BB CC") << true << full;
        LedConfig unknownCode = full;
        unknownCode.Mode = 2;
        QTest::newRow("code 3 keeps mode")
            << QByteArray("ED 35 DE 0A 01 01 03 03 04 00 AA BB CC") << true << unknownCode;
        QTest::newRow("7 bytes") << QByteArray("ED 35 DE 05 00 01 02") << false << base;
        QTest::newRow("byte 4 not 0/1") << QByteArray("ED 35 DE 05 02 01 02 03") << false << base;
        QTest::newRow("other id") << QByteArray("EE 35 DE 05 00 01 02 03") << false << base;
        QTest::newRow("other vendor") << QByteArray("ED 35 BB 05 00 01 02 03") << false << base;
    }
    void ravoskInput()
    {
        QFETCH(QByteArray, report);
        QFETCH(bool, isConfig);
        QFETCH(LedConfig, expected);
        LedConfig cfg{true, true, 2, 0x010203, QString(), 5, 10, 0};
        QCOMPARE(LedEndpoint_Ravosk::ParseConfigReport(Hex(report.constData()), 0xED, cfg), isConfig);
        QCOMPARE(cfg, expected);
    }

    void zenthoReports()
    {
        LedConfig constant{true, true, 0, 0xFF0000, QString(), 1, 10, 0};
        auto r = LedEndpoint_Zentho::BuildReports(constant);
        QCOMPARE(int(r.size()), 7);
        size_t total = 0;
        for (const Bytes& b : r)
            total += b.size();
        QCOMPARE(int(total), 2 + 4 + 16 * 5);
        QCOMPARE(Show(r[0]), Show(Hex("ED 0B")));
        QCOMPARE(Show(r[1]), Show(Hex("ED 02 0B 01")));
        QCOMPARE(Show(r[2]), Show(Hex("FF 02 0B 01 00 00 00 00 00 00 00 00 00 00 00 00")));
        QCOMPARE(Show(r[3]), Show(Hex("FF 03 00 80 00 64 00 00 00 00 00 00 00 00 00 00")));
        QCOMPARE(Show(r[4]), Show(Hex("FF 04 00 00 FF 00 00 00 00 00 00 00 00 00 00 00")));
        QCOMPARE(Show(r[5]), Show(Hex("FF 01 00 00 FF 00 00 00 00 00 00 00 00 00 00 00")));
        QCOMPARE(Show(r[6]), Show(Hex("FF 05 00 00 FF 00 00 00 00 00 00 00 00 00 00 00")));

        LedConfig breathe{true, true, 1, 0x808080, QString(), 10, 10, 0};
        r = LedEndpoint_Zentho::BuildReports(breathe);
        QCOMPARE(int(r.size()), 38);
        QCOMPARE(Show(r[3]).left(20), Show(Hex("FF 03 02 80 00 0A 00")));
        QCOMPARE(Show(r[4]), Show(Hex("FF 04 00 00 80 80 80 7F 7F 7F 7E 7E 7E 7D 7D 7D")));
        QCOMPARE(int(r[35][2]), 124);
        QCOMPARE(Show(r[37]).left(5), QByteArray("ff 05"));

        LedConfig cycle{true, true, 2, 0, QString(), 5, 10, 0};
        r = LedEndpoint_Zentho::BuildReports(cycle);
        QCOMPARE(int(r.size()), 38);
        QCOMPARE(Show(r[4]), Show(Hex("FF 04 00 00 C8 0A 00 C8 14 00 C8 1E 00 C8 28 00")));

        LedConfig off = constant;
        off.LedOn = false;
        r = LedEndpoint_Zentho::BuildReports(off);
        QCOMPARE(int(r.size()), 2);
        QCOMPARE(Show(r[1]), Show(Hex("ED 02 0B 00")));
        off.Mode = 6;
        QVERIFY(LedEndpoint_Zentho::BuildReports(off).empty());

        const QList<QPair<int, int>> periods{{1, 100}, {10, 10}, {0, 100}, {12, 10}, {5, 60}};
        for (const auto& [speed, period] : periods)
            QCOMPARE(LedFramePeriodMs(speed), period);
    }

    void colourCycle()
    {
        const auto& t = LedColorCycleTable();
        const QList<QPair<int, int>> spots{{0, 0xC80A00},   {19, 0xC8C800},  {20, 0xC8C800}, {21, 0xBEC800},
                                           {28, 0x78C800},  {29, 0x64C800},  {39, 0x00C800}, {40, 0x00C80A},
                                           {60, 0x00C8C8},  {79, 0x0000C8},  {80, 0x0A00C8}, {100, 0xC800C8},
                                           {101, 0xC800BE}, {119, 0xC80000}, {127, 0xC80000}};
        for (const auto& [i, rgb] : spots)
            QCOMPARE(QString::number(t[size_t(i)], 16), QString::number(rgb, 16));
    }

    void wexmorCodes()
    {
        const std::vector<int> defaults{0xFF0000, 0x00FF00, 0x0000FF};
        QCOMPARE(LedEndpoint_Wexmor::CommandCodes(LedConfig{true, true, 1, 0, QString(), 5, 10, 0}, 2), Hex("13 0A"));
        QCOMPARE(LedEndpoint_Wexmor::CommandCodes(LedConfig{true, true, 0, 0, QString(), 5, 10, 0}, 0), Hex("13 01"));
        QCOMPARE(LedEndpoint_Wexmor::CommandCodes(LedConfig{true, true, 2, 0, QString(), 5, 10, 0}, 0), Hex("13 0F"));
        QCOMPARE(LedEndpoint_Wexmor::CommandCodes(LedConfig{true, true, 6, 0, QString(), 5, 10, 0}, 0), Hex("13 14"));
        QCOMPARE(LedEndpoint_Wexmor::CommandCodes(LedConfig{false, true, 6, 0, QString(), 5, 10, 0}, 0), Hex("00"));
        QVERIFY(LedEndpoint_Wexmor::CommandCodes(LedConfig{true, true, 3, 0, QString(), 5, 10, 0}, 0).empty());

        const LedConfig base{false, true, 6, 0x123456, QString(), 5, 10, 0};
        QCOMPARE(LedEndpoint_Wexmor::FromCode(base, 0x09, defaults),
                 (LedConfig{true, true, 1, 0x00FF00, QString(), 5, 10, 0}));
        QCOMPARE(LedEndpoint_Wexmor::FromCode(base, 0x13, defaults),
                 (LedConfig{true, true, 6, 0x123456, QString(), 5, 10, 0}));
        QCOMPARE(LedEndpoint_Wexmor::FromCode(base, 0x00, defaults).LedOn, false);
        QCOMPARE(LedEndpoint_Wexmor::FromCode(base, 0x0F, defaults).Mode, 2);
        // Default colour 5 is past this device's three: the colour stays.
        QCOMPARE(LedEndpoint_Wexmor::FromCode(base, 0x05, defaults),
                 (LedConfig{true, true, 0, 0x123456, QString(), 5, 10, 0}));
    }
};

QTEST_GUILESS_MAIN(TestLedProtocol)
#include "tst_led_protocol.moc"
