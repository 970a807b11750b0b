// Button functions in the mouse's settings block: records, key sequences, the left-click rule,
// labels and the macro slot rules, as byte dumps against a patterned block.
#include "JMSDK/JMHidMessage.h"
#include "pages/mouse/ButtonFunctions.h"

#include <QTest>

#include <cstring>

using namespace buttonfn;

namespace {
// Every byte set, so that bytes a writer must leave alone are seen to stay.
MouseFlashDataMap Patterned()
{
    MouseFlashDataMap b;
    auto* bytes = reinterpret_cast<unsigned char*>(&b);
    for (size_t i = 0; i < sizeof b; ++i)
        bytes[i] = static_cast<unsigned char>((i * 13 + 5) & 0xFF);
    for (int j = 0; j < kButtonRecords; ++j)
        b.Keys[j] = Record(kMouseKey, 2);
    return b;
}

QByteArray Bytes(const void* p, int n) { return QByteArray(static_cast<const char*>(p), n); }
QString Hex(const KeyAction& a) { return Bytes(&a, sizeof a).toHex(' ').toUpper(); }
QString Rec(const ButtonFunction& f) { return QString("%1 %2 %3").arg(f.type).arg(f.param1).arg(f.param2); }

LabelTexts Texts()
{
    LabelTexts t;
    t.close = "Close";
    t.fireKey = "Fire Key";
    t.reportKey = "report key";
    t.buttonNames = {"Left Key", "Right Key", "Wheel Key", "Back Key", "Forward Key"};
    t.dpiNames = {"DPI Loop", "DPI+", "DPI-"};
    t.scrollUpDownNames = {"Scroll UP", "Scroll Down"};
    t.scrollLeftRightNames = {"Scroll Left", "Scroll Right"};
    for (const MediaKey& m : kMediaKeys)
        t.mediaNames << m.name;
    return t;
}

MacroKey Macro(const QString& name, int actions)
{
    MacroKey m;
    std::memset(&m, 0, sizeof m);
    JMHidMessage::StringToBytes(name, m.name, &m.nameLength, 30);
    m.contextCount = static_cast<uint8_t>(actions);
    for (int i = 0; i < actions; ++i)
        m.context[i] = Action(static_cast<uint8_t>(i % 2), 1, static_cast<uint16_t>(4 + i));
    return m;
}
} // namespace

class TestButtonFunctions : public QObject {
    Q_OBJECT

private slots:
    void mediaKeyNextSong()
    {
        MouseFlashDataMap b = Patterned();
        const MouseFlashDataMap before = b;
        QVERIFY(WriteMediaKey(b, 2, 2));
        QCOMPARE(Rec(b.Keys[2]), QString("5 0 0"));
        QCOMPARE(b.ShortCutKeys[2].contextCount, uint8_t{2});
        QCOMPARE(Hex(b.ShortCutKeys[2].context[0]), QString("00 02 B5 00 00 00 00 00"));
        QCOMPARE(Hex(b.ShortCutKeys[2].context[1]), QString("01 02 B5 00 00 00 00 00"));
        // Only the record, the count and the two actions changed.
        QCOMPARE(Bytes(b.ShortCutKeys[2].reserved, 3), Bytes(before.ShortCutKeys[2].reserved, 3));
        QCOMPARE(Bytes(&b.ShortCutKeys[2].context[2], 32), Bytes(&before.ShortCutKeys[2].context[2], 32));
        QCOMPARE(Bytes(&b.ShortCutKeys[3], 52 * 13), Bytes(&before.ShortCutKeys[3], 52 * 13));
        QCOMPARE(ButtonLabel(b, 2, Texts()), std::optional<QString>("Next Song"));
        QVERIFY(!WriteMediaKey(b, 2, 18));
    }

    void combinationOrderAndLabel_data()
    {
        QTest::addColumn<int>("modifier");    // choice id 1..4
        QTest::addColumn<QList<int>>("keys"); // HID usages of keyboard keys
        QTest::addColumn<QString>("order");
        QTest::addColumn<QString>("label");
        QTest::newRow("Ctrl+A+B") << 2 << QList<int>{4, 5} << "0:1 1:4 1:5 1:5 1:4 0:1"
                                  << "LCtrl+A+B";
        QTest::newRow("Shift+C") << 1 << QList<int>{6} << "0:2 1:6 1:6 0:2"
                                 << "LShift+C";
        QTest::newRow("Win+Enter") << 4 << QList<int>{40} << "0:8 1:40 1:40 0:8"
                                   << "LWin+Enter";
    }
    void combinationOrderAndLabel()
    {
        QFETCH(int, modifier);
        QFETCH(QList<int>, keys);
        QFETCH(QString, order);
        QFETCH(QString, label);
        MouseFlashDataMap b = Patterned();
        PendingKeys pending;
        for (int k : keys)
            AppendPendingKey(pending, kKeyAction, static_cast<uint16_t>(k));
        QVERIFY(WriteCombination(b, 3, kModifierChoices[modifier - 1].bit, pending));
        const ShortCutKey& seq = b.ShortCutKeys[3];
        QCOMPARE(Rec(b.Keys[3]), QString("5 0 0"));
        QStringList got;
        for (int i = 0; i < seq.contextCount; ++i) {
            got << QString("%1:%2").arg(seq.context[i].type).arg(ActionCode(seq.context[i]));
            QCOMPARE(seq.context[i].keyState, uint8_t(i < seq.contextCount / 2 ? 0 : 1));
            QCOMPARE(seq.context[i].delay, 0u);
        }
        QCOMPARE(got.join(' '), order);
        QCOMPARE(ButtonLabel(b, 3, Texts()), std::optional<QString>(label));
        QCOMPARE(ModifierChoiceOf(seq.context[0].value_0), modifier);

        // Read back and written again unchanged: the same record.
        const QByteArray first = Bytes(&seq, sizeof seq);
        QVERIFY(WriteCombination(b, 3, seq.context[0].value_0, PendingKeysFrom(seq)));
        QCOMPARE(Bytes(&b.ShortCutKeys[3], sizeof seq), first);
    }

    void combinationNeedsOneOrTwoKeys()
    {
        MouseFlashDataMap b = Patterned();
        const MouseFlashDataMap before = b;
        QVERIFY(!WriteCombination(b, 3, 0x01, {}));
        PendingKeys three;
        for (uint16_t k : {4, 5, 6}) {
            three.append(Action(0, kKeyAction, k));
            three.append(Action(1, kKeyAction, k));
        }
        QVERIFY(!WriteCombination(b, 3, 0x01, three));
        QCOMPARE(Bytes(&b, sizeof b), Bytes(&before, sizeof before));
    }

    void thirdKeyStartsAgain()
    {
        PendingKeys pending;
        AppendPendingKey(pending, kKeyAction, 4);
        AppendPendingKey(pending, kKeyAction, 5);
        AppendPendingKey(pending, kKeyAction, 6);
        QCOMPARE(pending.size(), 2);
        QCOMPARE(ActionCode(pending[0]), uint16_t{6});
        QCOMPARE(pending[1].keyState, uint8_t{1});
    }

    void leftClickRule_data()
    {
        QTest::addColumn<QList<int>>("leftClickRecords");
        QTest::addColumn<int>("button");
        QTest::addColumn<bool>("allowed");
        QTest::newRow("only left click refused") << QList<int>{0} << 0 << false;
        QTest::newRow("another button allowed") << QList<int>{0} << 1 << true;
        QTest::newRow("two left clicks") << QList<int>{0, 1} << 0 << true;
        QTest::newRow("entry 9 counts") << QList<int>{0, 9} << 0 << true;
        QTest::newRow("no left click at all") << QList<int>{} << 0 << true;
    }
    void leftClickRule()
    {
        QFETCH(QList<int>, leftClickRecords);
        QFETCH(int, button);
        QFETCH(bool, allowed);
        MouseFlashDataMap b = Patterned();
        for (int j : leftClickRecords)
            b.Keys[j] = Record(kMouseKey, 1, static_cast<uint8_t>(j)); // param2 does not matter
        QCOMPARE(CanEditButton(b, button), allowed);
    }

    void labels_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("param1");
        QTest::addColumn<QString>("label"); // "-" leaves the label as it was
        QTest::newRow("close") << 0 << 0 << "Close";
        QTest::newRow("forward click") << 1 << 16 << "Forward Key";
        QTest::newRow("unknown mask") << 1 << 3 << "-";
        QTest::newRow("DPI down") << 2 << 3 << "DPI-";
        QTest::newRow("DPI out of range") << 2 << 4 << "-";
        QTest::newRow("scroll right") << 3 << 2 << "Scroll Right";
        QTest::newRow("fire key") << 4 << 50 << "Fire Key";
        QTest::newRow("report key") << 7 << 0 << "report key";
        QTest::newRow("code 9") << 9 << 0 << "-";
        QTest::newRow("scroll down") << 11 << 2 << "Scroll Down";
        QTest::newRow("scroll zero") << 11 << 0 << "-";
    }
    void labels()
    {
        QFETCH(int, type);
        QFETCH(int, param1);
        QFETCH(QString, label);
        MouseFlashDataMap b = Patterned();
        b.Keys[1] = Record(static_cast<uint8_t>(type), static_cast<uint8_t>(param1));
        const std::optional<QString> got = ButtonLabel(b, 1, Texts());
        QCOMPARE(got.value_or("-"), label);
    }

    void oversizedSequenceReadsSixActions()
    {
        MouseFlashDataMap b = Patterned();
        PendingKeys pending;
        AppendPendingKey(pending, kKeyAction, 4);
        AppendPendingKey(pending, kKeyAction, 5);
        QVERIFY(WriteCombination(b, 0, 0x01, pending));
        b.ShortCutKeys[0].contextCount = 200;
        QCOMPARE(ButtonLabel(b, 0, Texts()), std::optional<QString>("LCtrl+A+B"));
        QCOMPARE(PendingKeysFrom(b.ShortCutKeys[0]).size(), 4);
        b.ShortCutKeys[0].context[1].value_0 = 0xEE; // no key has it
        QVERIFY(!ButtonLabel(b, 0, Texts()));
    }

    void macroSlots()
    {
        MouseFlashDataMap b = Patterned();
        const MacroKey jump = Macro("Jump", 4);
        LinkMacro(b, 1, jump, 3);
        LinkMacro(b, 4, jump, 254);
        const MacroKey other = Macro("Other", 2);
        LinkMacro(b, 2, other, 1);
        QCOMPARE(Rec(b.Keys[1]), QString("6 1 3"));
        QCOMPARE(Rec(b.Keys[4]), QString("6 4 254"));
        QCOMPARE(Bytes(&b.MacroKeys[1], 592), Bytes(&jump, 592));
        QCOMPARE(ButtonLabel(b, 4, Texts()), std::optional<QString>("Jump"));
        QCOMPARE(ButtonsUsingMacro(b, "Jump"), (QList<int>{1, 4}));

        // Changed: the slots take the new actions and the new play type.
        const MacroKey longer = Macro("Jump", 9);
        QVERIFY(ChangeMacro(b, longer, 5));
        QCOMPARE(Rec(b.Keys[1]), QString("6 1 5"));
        QCOMPARE(b.MacroKeys[4].contextCount, uint8_t{9});
        QCOMPARE(Bytes(&b.MacroKeys[2], 592), Bytes(&other, 592));
        const MouseFlashDataMap before = b;
        QVERIFY(!ChangeMacro(b, Macro("Unused", 3), 1));
        QCOMPARE(Bytes(&b, sizeof b), Bytes(&before, sizeof before));

        // Deleted: natural functions back, the slots emptied, the other macro untouched.
        DeleteMacro(b, jump);
        QCOMPARE(Rec(b.Keys[1]), QString("1 2 0"));
        QCOMPARE(Rec(b.Keys[4]), QString("1 16 0"));
        QCOMPARE(b.MacroKeys[1].nameLength, uint8_t{0});
        QCOMPARE(b.MacroKeys[1].contextCount, uint8_t{0});
        QCOMPARE(b.MacroKeys[4].nameLength, uint8_t{0});
        QCOMPARE(b.MacroKeys[4].contextCount, uint8_t{0});
        QCOMPARE(Rec(b.Keys[2]), QString("6 2 1"));
        QVERIFY(ButtonsUsingMacro(b, "Jump").isEmpty());
    }

    void macroNamesAreWholeAndCaseSensitive()
    {
        MouseFlashDataMap b = Patterned();
        LinkMacro(b, 0, Macro("jump", 1), 1);
        LinkMacro(b, 3, Macro("Jumper", 1), 1);
        QVERIFY(ButtonsUsingMacro(b, "Jump").isEmpty());
        DeleteMacro(b, Macro("Jump", 1));
        QCOMPARE(Rec(b.Keys[0]), QString("6 0 1"));
        QCOMPARE(Rec(b.Keys[3]), QString("6 3 1"));
    }

    void fireKeyRecords_data()
    {
        QTest::addColumn<int>("interval");
        QTest::addColumn<int>("presses");
        QTest::addColumn<QString>("record");
        QTest::newRow("held") << 50 << 0 << "4 50 0";
        QTest::newRow("three") << 255 << 3 << "4 255 3";
        QTest::newRow("clamped") << 5 << 9 << "4 10 3";
    }
    void fireKeyRecords()
    {
        QFETCH(int, interval);
        QFETCH(int, presses);
        QFETCH(QString, record);
        QCOMPARE(Rec(FireKeyRecord(interval, presses)), record);
    }
};

QTEST_MAIN(TestButtonFunctions)
#include "tst_button_functions.moc"
