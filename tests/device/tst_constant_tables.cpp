#include "device/ConstantTables.h"

#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <set>

class TestConstantTables : public QObject {
    Q_OBJECT
private slots:
    void keyLookup_data()
    {
        QTest::addColumn<int>("vk");
        QTest::addColumn<int>("scan");
        QTest::addColumn<int>("flags");
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("label");
        QTest::addColumn<int>("keyCode");
        QTest::newRow("LAlt with Alt-down") << 164 << 56 << 32 << 68 << "LAlt" << 164;
        QTest::newRow("LAlt without") << 164 << 56 << 0 << 69 << "LAlt" << 164;
        QTest::newRow("LAlt release") << 164 << 56 << (32 | 128) << 68 << "LAlt" << 164;
        QTest::newRow("RAlt with Alt-down") << 165 << 56 << 33 << 71 << "RAlt" << 165;
        QTest::newRow("RAlt without") << 165 << 56 << 1 << 72 << "RAlt" << 165;
        QTest::newRow("keypad Enter") << 13 << 28 << 1 << 105 << "Enter" << 7;
        QTest::newRow("main Enter") << 13 << 28 << 0 << 53 << "Enter" << 13;
        QTest::newRow("Backspace") << 8 << 14 << 0 << 26 << "←" << 8;
        QTest::newRow("Left arrow") << 37 << 75 << 1 << 86 << "←" << 37;
        QTest::newRow("Print Screen") << 44 << 55 << 1 << 76 << "Print\r\nScreen" << 44;
        QTest::newRow("Num Lock") << 144 << 69 << 1 << 89 << "Num" << 144;
        QTest::newRow("Pause") << 19 << 69 << 0 << 78 << "Pause" << 19;
        QTest::newRow("Mute injected extended") << 173 << 0 << 17 << 106 << "Mute" << 173;
        QTest::newRow("K45 as hooked") << 226 << 86 << 0 << 123 << "K45" << 501;
        QTest::newRow("K107 as hooked") << 194 << 126 << 0 << 124 << "K107" << 502;
        QTest::newRow("Korean key") << 255 << 114 << 0 << 131 << "K151\r\n한/영 かな" << 509;
    }
    void keyLookup()
    {
        QFETCH(int, vk);
        QFETCH(int, scan);
        QFETCH(int, flags);
        QFETCH(int, row);
        QFETCH(QString, label);
        QFETCH(int, keyCode);
        QCOMPARE(FindKeyIndex(vk, scan, flags), row);
        const KeyInfo* k = FindKey(vk, scan, flags);
        QVERIFY(k);
        QCOMPARE(k->label, label);
        QCOMPARE(k->keyCode, keyCode);
    }

    void unknownKey()
    {
        QCOMPARE(FindKeyIndex(164, 56, 1), -1);
        QVERIFY(!FindKey(0x7777, 0, 0));
    }

    void duplicateLabelsDifferInCodes()
    {
        for (const QString& label : {QString("←"), QString("Enter"), QString("K45"), QString("K107")}) {
            QList<int> rows;
            for (int i = 0; i < int(g_keyInfos.size()); ++i)
                if (g_keyInfos[i].label == label)
                    rows << i;
            QCOMPARE(rows.size(), 2);
            const KeyInfo& a = g_keyInfos[rows[0]];
            const KeyInfo& b = g_keyInfos[rows[1]];
            QVERIFY(a.vkCode != b.vkCode || a.hookFlags != b.hookFlags || a.keyCode != b.keyCode);
        }
    }

    void everyOrdinaryKeyIsReachable()
    {
        // A hooked key with a virtual-key code must find its own row, or an earlier twin with equal codes.
        for (int i = 0; i < int(g_keyInfos.size()); ++i) {
            const KeyInfo& k = g_keyInfos[i];
            if (k.vkCode == 0)
                continue;
            const int found = FindKeyIndex(k.vkCode, k.scanCode, k.hookFlags);
            QVERIFY2(found == i, qPrintable(QString("row %1 found %2").arg(i).arg(found)));
        }
        std::set<int> usages;
        for (int i = 0; i <= 104; ++i)
            if (g_keyInfos[i].kind == Key)
                QVERIFY2(usages.insert(g_keyInfos[i].hidUsage).second, qPrintable(QString::number(i)));
    }

    void modifiers()
    {
        QCOMPARE(g_modifierKeyInfos[0].label, QString("LShift"));
        QCOMPARE(g_modifierKeyInfos[1].label, QString("LCtrl"));
        QCOMPARE(g_modifierKeyInfos[2].label, QString("LAlt"));
        QCOMPARE(g_modifierKeyInfos[2].hookFlags, 32);
        QCOMPARE(g_modifierKeyInfos[3].label, QString("LWin"));
        QCOMPARE(FindModifierIndexByBit(4), 2);
        QCOMPARE(FindModifierIndexByBit(64), -1);
        QCOMPARE(FindKeyIndexByUsage(4, Modifier), 68);
        QCOMPARE(FindKeyIndexByUsage(4, Key), 42);
    }

    void mediaKeys()
    {
        std::set<int> lows;
        for (const auto& m : g_mediaKeyInfos) {
            QCOMPARE(int(m.kind), 2);
            QVERIFY(lows.insert(m.usageLow).second);
        }
        QCOMPARE(g_mediaKeyInfos[2].label, QString("Previous track"));
        QCOMPARE((g_mediaKeyInfos[2].usageHigh << 8) | g_mediaKeyInfos[2].usageLow, 0x00B6);
        QCOMPARE((g_mediaKeyInfos[3].usageHigh << 8) | g_mediaKeyInfos[3].usageLow, 0x00B5);
        QCOMPARE(FindMediaKeyIndex(2, 0x2A), 17);
        QCOMPARE(FindMediaKeyIndex(1, 0x2A), -1);
    }

    void smallTables()
    {
        QCOMPARE(g_ledGradientColors.size(), 24);
        QCOMPARE(g_ledGradientColors[4], QColor("#991AFF"));
        QCOMPARE(g_ledGradientColors[17], QColor("#8B00FF"));
        QCOMPARE(g_pollingRates[6], QString("8000"));
        QCOMPARE(g_uiLanguages[0].translation, QString(":/Translation/zh-CN"));
        QCOMPARE(g_uiLanguages[1].language, 1);
        QCOMPARE(g_sampleRates[2].label, QString("88.2k"));
        QCOMPARE(g_speakerTestChannels[2].channelMask, 1024);
        QCOMPARE(g_speakerTestChannels[7].waveFile, QString("L-Front.wav"));
    }

    void addressesAreSettings()
    {
        QVERIFY(g_manualBaseUrl.startsWith("https://"));
        QVERIFY(g_manualBaseUrl.endsWith("/manual/"));
        QTemporaryDir dir;
        QSettings s(dir.filePath("setting.ini"), QSettings::IniFormat);
        s.setValue("ManualBaseUrl", "https://127.0.0.1:9/manual/");
        s.setValue("ShopUrl", "https://127.0.0.1:9/shop");
        LoadAddressSettings(s);
        QCOMPARE(g_manualBaseUrl, QString("https://127.0.0.1:9/manual/"));
        QCOMPARE(g_shopUrl, QUrl("https://127.0.0.1:9/shop"));
    }
};

QTEST_GUILESS_MAIN(TestConstantTables)
#include "tst_constant_tables.moc"
