// The settings block's profile form: the writer, both readers, and what they must leave alone.
#include "JMSDK/JMHidMessage.h"
#include "JMSDK/MouseProfile.h"
#include "MouseTestSupport.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>

using mousetest::Bytes;
using mousetest::PatternBlock;

Q_DECLARE_METATYPE(MouseProfileReader)

namespace {
// Byte ranges the system does not interpret, as offsets in the block.
QList<QPair<int, int>> GapRanges()
{
    QList<QPair<int, int>> gaps = {{18, 2}, {36, 6}, {43, 5}, {155, 1}, {10460, 20}};
    for (int i = 0; i < 16; ++i)
        gaps.append({156 + 52 * i + 1, 3});
    return gaps;
}

QJsonObject ProfileOf(const MouseFlashDataMap& block)
{
    QJsonObject profile;
    WriteMouseProfile(block, profile);
    return profile;
}

QJsonArray Repeated(const QJsonValue& v, int n)
{
    QJsonArray a;
    for (int i = 0; i < n; ++i)
        a.append(v);
    return a;
}

QJsonObject Action(int type, int keyState, const QJsonValue& delay, int v0, int v1)
{
    return QJsonObject{{"type", type}, {"keyState", keyState}, {"delay", delay}, {"value_0", v0}, {"value_1", v1}};
}
} // namespace

class TestMouseBlock : public QObject {
    Q_OBJECT

private slots:
    void roundTripKeepsValuesAndGaps_data()
    {
        QTest::addColumn<MouseProfileReader>("reader");
        QTest::newRow("device object") << MouseProfileReader::Device;
        QTest::newRow("view") << MouseProfileReader::View;
    }

    void roundTripKeepsValuesAndGaps()
    {
        QFETCH(MouseProfileReader, reader);
        const MouseFlashDataMap source = PatternBlock(1);
        // Through JSON text, as a stored profile travels.
        const QJsonObject profile = QJsonDocument::fromJson(QJsonDocument(ProfileOf(source)).toJson()).object();

        // Read back onto itself: nothing changes.
        MouseFlashDataMap same = source;
        ReadMouseProfile(profile, same, reader);
        QCOMPARE(Bytes(same), Bytes(source));

        // Read onto another block: the interpreted fields follow the profile, the gaps stay.
        const MouseFlashDataMap before = PatternBlock(2);
        MouseFlashDataMap other = before;
        ReadMouseProfile(profile, other, reader);
        QCOMPARE(other.sensitivityPositiveX, source.sensitivityPositiveX);
        QCOMPARE(other.sensitivityNegativeX, source.sensitivityNegativeX);
        QCOMPARE(other.sensitivityPositiveY, source.sensitivityPositiveY);
        QCOMPARE(other.sensitivityNegativeY, source.sensitivityNegativeY);
        const QByteArray got = Bytes(other), was = Bytes(before), src = Bytes(source);
        for (const auto& [offset, size] : GapRanges())
            QCOMPARE(got.mid(offset, size), was.mid(offset, size));
        QCOMPARE(got.mid(0, 18), src.mid(0, 18));
        QCOMPARE(got.mid(48, 107), src.mid(48, 107)); // DPI levels, lights, buttons
        QCOMPARE(other.MacroKeys[5].nameLength, source.MacroKeys[5].nameLength);
        QCOMPARE(QByteArray(other.MacroKeys[5].name, other.MacroKeys[5].nameLength),
                 QByteArray(source.MacroKeys[5].name, source.MacroKeys[5].nameLength));
        // The 20,000 fps switch only through the view's reader.
        QCOMPARE(other.sensor_fps20KEnable,
                 reader == MouseProfileReader::View ? source.sensor_fps20KEnable : before.sensor_fps20KEnable);
    }

    void writerAlwaysWritesWholeArrays()
    {
        MouseFlashDataMap block = {};
        block.ShortCutKeys[0].contextCount = 200; // more than a record holds
        block.MacroKeys[0].nameLength = 255;
        block.MacroKeys[0].contextCount = 255;
        const QJsonObject p = ProfileOf(block);
        QCOMPARE(p.value("DPIConfig").toArray().size(), 8);
        QCOMPARE(p.value("Keys").toArray().size(), 16);
        QCOMPARE(p.value("ShortCutKey").toArray().size(), 16);
        QCOMPARE(p.value("MacroKey").toArray().size(), 16);
        QCOMPARE(p.value("MouseConfig").toObject().size(), 23);
        QCOMPARE(p.value("ShortCutKey")[0]["context"].toArray().size(), 6);
        QCOMPARE(p.value("MacroKey")[0]["name"].toArray().size(), 30);
        QCOMPARE(p.value("MacroKey")[0]["context"].toArray().size(), 70);

        QJsonObject withOthers{{"Name", "kept"}, {"Keys", "replaced"}};
        WriteMouseProfile(block, withOthers);
        QCOMPARE(withOthers.value("Name").toString(), QString("kept"));
        QVERIFY(withOthers.value("Keys").isArray());
    }

    void configNumbersKeepTheirLowByte_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QJsonValue>("value");
        QTest::addColumn<int>("stored");
        QTest::newRow("300") << "reportRate" << QJsonValue(300) << 44;
        QTest::newRow("-1") << "currentDPI" << QJsonValue(-1) << 255;
        QTest::newRow("fraction") << "maxDPI" << QJsonValue(2.5) << 0;
        QTest::newRow("text") << "silenceHeight" << QJsonValue("2") << 0;
        QTest::newRow("huge") << "allLedOffTime" << QJsonValue(1e300) << 0;
    }

    void configNumbersKeepTheirLowByte()
    {
        QFETCH(QString, key);
        QFETCH(QJsonValue, value);
        QFETCH(int, stored);
        MouseFlashDataMap block = PatternBlock(3);
        ReadMouseProfile(QJsonObject{{"MouseConfig", QJsonObject{{key, value}}}}, block, MouseProfileReader::Device);
        const QByteArray b = Bytes(block);
        const int offsets[] = {0, 2, 1, 5, 8};
        const QStringList keys = {"reportRate", "currentDPI", "maxDPI", "silenceHeight", "allLedOffTime"};
        QCOMPARE(static_cast<uint8_t>(b.at(offsets[keys.indexOf(key)])), stored);
        // Keys missing from a present "MouseConfig" store 0.
        QCOMPARE(block.motionSyncEnable, 0);
        QCOMPARE(block.sensitivityNegativeY, 0.0f);
    }

    void partsOfTheWrongShapeChangeNothing_data()
    {
        QTest::addColumn<QJsonObject>("profile");
        const QJsonObject dpi{{"xDPI", 9}};
        const QJsonObject key{{"type", 9}};
        QTest::newRow("no MouseConfig") << QJsonObject{{"Other", 1}};
        QTest::newRow("empty MouseConfig") << QJsonObject{{"MouseConfig", QJsonObject()}};
        QTest::newRow("DPIConfig of 7") << QJsonObject{{"DPIConfig", Repeated(dpi, 7)}};
        QTest::newRow("Keys of 15") << QJsonObject{{"Keys", Repeated(key, 15)}};
        QTest::newRow("Keys of empty objects") << QJsonObject{{"Keys", Repeated(QJsonObject(), 16)}};
        QTest::newRow("ShortCutKey of 15")
            << QJsonObject{{"ShortCutKey", Repeated(QJsonObject{{"contextCount", 1}}, 15)}};
        QTest::newRow("lights empty") << QJsonObject{{"DPILed", QJsonObject()}, {"LedBar", 5}};
        QTest::newRow("MacroKey empty") << QJsonObject{{"MacroKey", QJsonArray()}};
    }

    void partsOfTheWrongShapeChangeNothing()
    {
        QFETCH(QJsonObject, profile);
        const MouseFlashDataMap before = PatternBlock(4);
        MouseFlashDataMap block = before;
        ReadMouseProfile(profile, block, MouseProfileReader::View);
        QCOMPARE(Bytes(block), Bytes(before));
    }

    void shortMacroArrayLeavesLaterSlots()
    {
        const MouseFlashDataMap before = PatternBlock(5);
        MouseFlashDataMap block = before;
        const QJsonObject slot{{"nameLength", 40}, {"contextCount", 0}, {"name", Repeated(65, 40)}};
        ReadMouseProfile(QJsonObject{{"MacroKey", Repeated(slot, 3)}}, block, MouseProfileReader::Device);
        for (int i = 0; i < 3; ++i) {
            QCOMPARE(block.MacroKeys[i].nameLength, 30);
            QCOMPARE(QByteArray(block.MacroKeys[i].name, 30), QByteArray(30, 'A'));
        }
        const QByteArray got = Bytes(block), was = Bytes(before);
        const int slot3 = 988 + 3 * 592;
        QCOMPARE(got.mid(slot3, 13 * 592), was.mid(slot3, 13 * 592));
    }

    void shortCutCountAndActions()
    {
        MouseFlashDataMap block = PatternBlock(6);
        QJsonArray records = Repeated(QJsonObject(), 16);
        const QJsonObject a = Action(1, 0, 250, 4, 0);
        records[0] = QJsonObject{{"contextCount", 9}, {"context", Repeated(a, 9)}};
        records[1] = QJsonObject{{"contextCount", 1}, {"context", QJsonArray{Action(2, 1, "slow", 0xE9, 0)}}};
        // Fewer actions than the count: none read, and none of the old ones may play.
        records[2] = QJsonObject{{"contextCount", 4}, {"context", Repeated(a, 2)}};
        const ShortCutKey untouched = block.ShortCutKeys[3];
        ReadMouseProfile(QJsonObject{{"ShortCutKey", records}}, block, MouseProfileReader::Device);

        QCOMPARE(block.ShortCutKeys[0].contextCount, 6);
        for (int k = 0; k < 6; ++k) {
            QCOMPARE(block.ShortCutKeys[0].context[k].type, 1);
            QCOMPARE(block.ShortCutKeys[0].context[k].delay, 250u);
        }
        QCOMPARE(block.ShortCutKeys[1].context[0].value_0, 0xE9);
        QCOMPARE(block.ShortCutKeys[1].context[0].delay, 0u);
        QCOMPARE(block.ShortCutKeys[2].contextCount, 4);
        for (int k = 0; k < 4; ++k)
            QCOMPARE(QByteArray(reinterpret_cast<const char*>(&block.ShortCutKeys[2].context[k]), 8), QByteArray(8, 0));
        QCOMPARE(QByteArray(reinterpret_cast<const char*>(&block.ShortCutKeys[3]), 52),
                 QByteArray(reinterpret_cast<const char*>(&untouched), 52));
    }

    void macroActions()
    {
        MouseFlashDataMap block = PatternBlock(7);
        const QJsonObject a = Action(4, 1, 4294967296.0 + 7, 2, 0); // delay keeps its low 32 bits
        QJsonArray slotList;
        slotList.append(QJsonObject{{"nameLength", 0}, {"contextCount", 5}, {"context", Repeated(a, 71)}});
        slotList.append(QJsonObject{{"nameLength", 0}, {"contextCount", 3}, {"context", Repeated(a, 1)}});
        ReadMouseProfile(QJsonObject{{"MacroKey", slotList}}, block, MouseProfileReader::View);

        // 71 actions read none, yet the count is stored: the counted actions are cleared.
        QCOMPARE(block.MacroKeys[0].contextCount, 5);
        for (int k = 0; k < 5; ++k)
            QCOMPARE(block.MacroKeys[0].context[k].type, 0);
        QCOMPARE(block.MacroKeys[1].contextCount, 3);
        QCOMPARE(block.MacroKeys[1].context[0].type, 4);
        QCOMPARE(block.MacroKeys[1].context[0].delay, 7u);
        QCOMPARE(block.MacroKeys[1].context[1].type, 0);
        QCOMPARE(block.MacroKeys[1].context[2].delay, 0u);
    }

    void macroNameBytes_data()
    {
        QTest::addColumn<QByteArray>("utf8");
        QTest::addColumn<int>("length");
        QTest::newRow("short") << QByteArray("Jump") << 4;
        QTest::newRow("40 bytes") << QByteArray(40, 'x') << 30;
        QTest::newRow("300 bytes") << QByteArray(300, 'y') << 30;
    }

    void macroNameBytes()
    {
        QFETCH(QByteArray, utf8);
        QFETCH(int, length);
        char dst[31];
        std::memset(dst, 0x7F, sizeof dst);
        uchar n = 0;
        JMHidMessage::StringToBytes(QString::fromUtf8(utf8), dst, &n, 30);
        QCOMPARE(int(n), length);
        QCOMPARE(dst[length], '\0');
        QCOMPARE(QByteArray(dst, length), utf8.left(length));
    }

    void cutCharacterDecodesToOneReplacement()
    {
        const QByteArray text = QString::fromUtf8("Sprung\xC3\xBC").toUtf8(); // ends in a two-byte character
        QString out;
        JMHidMessage::BytesToString(out, text.constData(), static_cast<int>(text.size()) - 1);
        QCOMPARE(out, QString("Sprung") + QChar(QChar::ReplacementCharacter));
        JMHidMessage::BytesToString(out, text.constData(), static_cast<int>(text.size()));
        QCOMPARE(out, QString::fromUtf8("Sprung\xC3\xBC"));
    }
};

QTEST_GUILESS_MAIN(TestMouseBlock)
#include "tst_mouse_block.moc"
