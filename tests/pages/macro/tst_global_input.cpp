// The global keyboard and mouse hooks over the input source: what each procedure relays through
// the hub, the shared installation, the failure boxes, and the X11 translation of keys and
// buttons onto the key table's records.
#include "device/ConstantTables.h"
#include "pages/macro/KeyboardHook.h"
#include "platform/GlobalInput.h"
#include "platform/X11KeyMap.h"
#include "widgets/ModalAnswerHook.h"

#include <QSignalSpy>
#include <QTest>

using namespace globalinput;

namespace {

GlobalKeyRecord KeyRec(quint32 vk, quint32 scan, quint32 flags, quint32 time = 0) { return {vk, scan, flags, time, 0}; }

GlobalMouseRecord Button(quint32 xButton)
{
    GlobalMouseRecord r;
    r.mouseData = xButton << 16;
    return r;
}

} // namespace

class TestGlobalInput : public QObject {
    Q_OBJECT
private:
    FakeGlobalInput* fake = nullptr;
    JMHidMessage* hub = nullptr;

private slots:
    void initTestCase() { hub = JMHidMessage::Instance(); }
    void init()
    {
        fake = new FakeGlobalInput(this);
        SetGlobalInputForTesting(fake);
    }
    void cleanup()
    {
        SetGlobalInputForTesting(nullptr);
        delete fake;
    }

    void keyboardProcedure()
    {
        KeyboardHook hook;
        QVERIFY(hook.Install(true));
        QSignalSpy down(hub, &JMHidMessage::KEYDOW);
        QSignalSpy up(hub, &JMHidMessage::KEYUP);
        // Alt+F4 comes as a system key-down and is relayed as a press.
        QVERIFY(fake->InjectKey(kSysKeyDown, KeyRec(115, 62, kFlagAltDown, 1234)));
        QCOMPARE(down.size(), 1);
        QCOMPARE(down[0][0].toBool(), false);
        QCOMPARE(down[0][1].value<quintptr>(), quintptr(kSysKeyDown));
        const auto rec = down[0][2].value<HookEventRecord>();
        QCOMPARE(rec.vkCode, 115u);
        QCOMPARE(rec.scanCode, 62u);
        QCOMPARE(rec.flags, kFlagAltDown);
        QCOMPARE(rec.time, 1234u);
        QCOMPARE(down[0][3].toInt(), -1);
        QVERIFY(fake->InjectKey(kSysKeyUp, KeyRec(115, 62, kFlagAltDown | kFlagUp)));
        QVERIFY(fake->InjectKey(kKeyUp, KeyRec(164, 56, kFlagUp)));
        QCOMPARE(up.size(), 2);
        QCOMPARE(down.size(), 1);
    }

    void mouseProcedure_data()
    {
        QTest::addColumn<quint32>("message");
        QTest::addColumn<quint32>("xButton");
        QTest::addColumn<int>("downCode");
        QTest::addColumn<int>("upCode");
        QTest::newRow("left down") << kLButtonDown << 0u << 1 << 0;
        QTest::newRow("left up") << kLButtonUp << 0u << 0 << 1;
        QTest::newRow("right down") << kRButtonDown << 0u << 2 << 0;
        QTest::newRow("right up") << kRButtonUp << 0u << 0 << 2;
        QTest::newRow("middle down") << kMButtonDown << 0u << 4 << 0;
        QTest::newRow("middle up") << kMButtonUp << 0u << 0 << 4;
        QTest::newRow("x1 down") << kXButtonDown << 1u << 8 << 0;
        QTest::newRow("x1 up") << kXButtonUp << 1u << 0 << 8;
        QTest::newRow("x2 down") << kXButtonDown << 2u << 16 << 0;
        QTest::newRow("x2 up") << kXButtonUp << 2u << 0 << 16;
        QTest::newRow("x3 down") << kXButtonDown << 3u << 0 << 0;
        QTest::newRow("x0 up") << kXButtonUp << 0u << 0 << 0;
        QTest::newRow("wheel") << kMouseWheel << 0u << 0 << 0;
        QTest::newRow("hwheel") << kMouseHWheel << 0u << 0 << 0;
        QTest::newRow("move") << kMouseMove << 0u << 0 << 0;
    }
    void mouseProcedure()
    {
        QFETCH(quint32, message);
        QFETCH(quint32, xButton);
        QFETCH(int, downCode);
        QFETCH(int, upCode);
        KeyboardHook hook;
        QVERIFY(hook.Install(true));
        QSignalSpy down(hub, &JMHidMessage::KEYDOW);
        QSignalSpy up(hub, &JMHidMessage::KEYUP);
        QVERIFY(fake->InjectMouse(message, Button(xButton)));
        QCOMPARE(down.size(), downCode ? 1 : 0);
        QCOMPARE(up.size(), upCode ? 1 : 0);
        QSignalSpy& got = downCode ? down : up;
        if (downCode || upCode) {
            QCOMPARE(got[0][0].toBool(), true);
            QCOMPARE(got[0][3].toInt(), downCode ? downCode : upCode);
        }
    }

    void shortcutAndCaptureProcedures()
    {
        QSignalSpy shortcut(hub, &JMHidMessage::ShortcutKeyDOW);
        QSignalSpy capDown(hub, &JMHidMessage::InsertKeyDown);
        QSignalSpy capUp(hub, &JMHidMessage::InsertKeyUp);
        QSignalSpy macroDown(hub, &JMHidMessage::KEYDOW);
        KeyboardHook keys;
        QVERIFY(keys.Install(false));
        QVERIFY(!keys.HasMouseHook());
        QVERIFY(!fake->InjectMouse(kLButtonDown, {})); // no mouse hook: not even observed
        fake->InjectKey(kKeyDown, KeyRec(65, 30, 0));
        fake->InjectKey(kKeyUp, KeyRec(65, 30, kFlagUp)); // releases relay nothing here
        QCOMPARE(shortcut.size(), 1);
        QCOMPARE(macroDown.size(), 0);

        KeyboardHook capture;
        capture.InstallKeyCapture();
        fake->InjectKey(kSysKeyDown, KeyRec(65, 30, kFlagAltDown));
        fake->InjectKey(kSysKeyUp, KeyRec(65, 30, kFlagAltDown | kFlagUp));
        QCOMPARE(capDown.size(), 1);
        QCOMPARE(capUp.size(), 1);
        QCOMPARE(shortcut.size(), 2);
        QCOMPARE(fake->Users(GlobalInputSource::Keyboard), 2);

        keys.Uninstall();
        capture.Uninstall();
        QCOMPARE(fake->Users(GlobalInputSource::Keyboard), 0);
        QVERIFY(!fake->InjectKey(kKeyDown, KeyRec(65, 30, 0)));
    }

    // One shared hook per procedure: a second install or a second instance adds no second relay,
    // and the hook goes only when the last holder lets it go.
    void sharedInstallation()
    {
        QSignalSpy down(hub, &JMHidMessage::KEYDOW);
        KeyboardHook a;
        KeyboardHook b;
        QVERIFY(a.Install(true));
        QVERIFY(a.Install(true));
        QVERIFY(b.Install(true));
        QCOMPARE(fake->starts[GlobalInputSource::Keyboard], 1);
        QCOMPARE(fake->starts[GlobalInputSource::Mouse], 1);
        fake->InjectKey(kKeyDown, KeyRec(65, 30, 0));
        fake->InjectMouse(kLButtonDown, {});
        QCOMPARE(down.size(), 2);
        a.Uninstall();
        a.Uninstall(); // idle: nothing
        QVERIFY(fake->InjectKey(kKeyDown, KeyRec(65, 30, 0)));
        QCOMPARE(down.size(), 3);
        {
            KeyboardHook c;
            QVERIFY(c.Install(true));
        } // destruction uninstalls
        b.Uninstall();
        QCOMPARE(fake->Users(GlobalInputSource::Keyboard), 0);
        QCOMPARE(fake->Users(GlobalInputSource::Mouse), 0);
        QVERIFY(!fake->InjectMouse(kLButtonDown, {}));
    }

    void failureBoxes()
    {
        ScriptedModalAnswers answers;
        answers.Answer(2).Answer(2).Answer(2);
        fake->refuseKeyboard = true;
        KeyboardHook hook;
        QVERIFY(!hook.Install(true));
        QVERIFY(!hook.HasKeyboardHook());
        QVERIFY(!hook.HasMouseHook());
        hook.InstallKeyCapture();
        fake->refuseKeyboard = false;
        fake->refuseMouse = true;
        QVERIFY(hook.Install(true)); // keyboard relayed, mouse refused
        QVERIFY(hook.HasKeyboardHook());
        QVERIFY(!hook.HasMouseHook());
        QCOMPARE(answers.Asked().size(), 3);
        QCOMPARE(answers.Asked()[0].title, QString("Error"));
        QCOMPARE(answers.Asked()[0].text, QString("Failed to set keyboard hook"));
        QCOMPARE(answers.Asked()[1].text, QString("Failed to set hook"));
        QCOMPARE(answers.Asked()[2].title, QString("Warning"));
        QCOMPARE(answers.Asked()[2].text, QString("Failed to set mouse hook"));
        QCOMPARE(answers.Unexpected(), 0);
        QCOMPARE(fake->Users(GlobalInputSource::Mouse), 0);
    }

    // X11: keycodes are evdev codes + 8.
    void x11Keys_data()
    {
        QTest::addColumn<int>("evdev");
        QTest::addColumn<bool>("press");
        QTest::addColumn<bool>("alt");
        QTest::addColumn<quint32>("message");
        QTest::addColumn<quint32>("vk");
        QTest::addColumn<quint32>("scan");
        QTest::addColumn<quint32>("flags");
        QTest::newRow("A down") << 30 << true << false << kKeyDown << 65u << 30u << 0u;
        QTest::newRow("A up") << 30 << false << false << kKeyUp << 65u << 30u << 0x80u;
        QTest::newRow("left alt down") << 56 << true << true << kSysKeyDown << 164u << 56u << 0x20u;
        QTest::newRow("F4 with alt") << 62 << true << true << kSysKeyDown << 115u << 62u << 0x20u;
        QTest::newRow("left alt up") << 56 << false << false << kKeyUp << 164u << 56u << 0x80u;
        QTest::newRow("right alt down") << 100 << true << true << kSysKeyDown << 165u << 56u << 0x21u;
        QTest::newRow("right ctrl") << 97 << true << false << kKeyDown << 163u << 29u << 1u;
        QTest::newRow("keypad enter") << 96 << true << false << kKeyDown << 13u << 28u << 1u;
        QTest::newRow("enter") << 28 << true << false << kKeyDown << 13u << 28u << 0u;
        QTest::newRow("up arrow") << 103 << true << false << kKeyDown << 38u << 72u << 1u;
        QTest::newRow("keypad 8") << 72 << true << false << kKeyDown << 104u << 72u << 0u;
        QTest::newRow("left meta") << 125 << true << false << kKeyDown << 91u << 91u << 1u;
        QTest::newRow("mute") << 113 << true << false << kKeyDown << 173u << 0u << 0x11u;
        QTest::newRow("pause") << 119 << true << false << kKeyDown << 19u << 69u << 0u;
        QTest::newRow("num lock") << 69 << true << false << kKeyDown << 144u << 69u << 1u;
    }
    void x11Keys()
    {
        QFETCH(int, evdev);
        QFETCH(bool, press);
        QFETCH(bool, alt);
        QFETCH(quint32, message);
        QFETCH(quint32, vk);
        QFETCH(quint32, scan);
        QFETCH(quint32, flags);
        quint32 m = 0;
        GlobalKeyRecord r;
        QVERIFY(x11keymap::TranslateKey(evdev + 8, press, alt, 77, &m, &r));
        QCOMPARE(m, message);
        QCOMPARE(r.vkCode, vk);
        QCOMPARE(r.scanCode, scan);
        QCOMPARE(r.flags, flags);
        QCOMPARE(r.time, 77u);
    }

    // Every key the X11 side can name is a row of the key table, pressed and released.
    void x11KeysAreInKeyTable()
    {
        int named = 0;
        for (int keycode = 0; keycode < 256; ++keycode) {
            x11keymap::KeyCodes c;
            if (!x11keymap::KeyFromX11Keycode(keycode, &c))
                continue;
            ++named;
            const bool alt = x11keymap::IsAltKeycode(keycode);
            quint32 m = 0;
            GlobalKeyRecord down;
            GlobalKeyRecord up;
            QVERIFY(x11keymap::TranslateKey(keycode, true, alt, 0, &m, &down));
            QVERIFY(x11keymap::TranslateKey(keycode, false, false, 0, &m, &up));
            QVERIFY2(FindKey(int(down.vkCode), int(down.scanCode), int(down.flags)),
                     qPrintable(QString::number(keycode)));
            QVERIFY2(FindKey(int(up.vkCode), int(up.scanCode), int(up.flags)), qPrintable(QString::number(keycode)));
        }
        QVERIFY(named > 100);
        x11keymap::KeyCodes c;
        QVERIFY(!x11keymap::KeyFromX11Keycode(8 + 240, &c));
    }

    void x11Buttons_data()
    {
        QTest::addColumn<int>("button");
        QTest::addColumn<bool>("press");
        QTest::addColumn<bool>("relayed");
        QTest::addColumn<quint32>("message");
        QTest::addColumn<quint32>("xButton");
        QTest::newRow("left") << 1 << true << true << kLButtonDown << 0u;
        QTest::newRow("middle up") << 2 << false << true << kMButtonUp << 0u;
        QTest::newRow("right") << 3 << true << true << kRButtonDown << 0u;
        QTest::newRow("wheel up") << 4 << true << true << kMouseWheel << 0u;
        QTest::newRow("wheel release") << 5 << false << false << 0u << 0u;
        QTest::newRow("tilt") << 6 << true << true << kMouseHWheel << 0u;
        QTest::newRow("back") << 8 << true << true << kXButtonDown << 1u;
        QTest::newRow("forward up") << 9 << false << true << kXButtonUp << 2u;
        QTest::newRow("button 10") << 10 << true << false << 0u << 0u;
    }
    void x11Buttons()
    {
        QFETCH(int, button);
        QFETCH(bool, press);
        QFETCH(bool, relayed);
        QFETCH(quint32, message);
        QFETCH(quint32, xButton);
        quint32 m = 0;
        GlobalMouseRecord r;
        QCOMPARE(x11keymap::TranslateButton(button, press, 5, &m, &r), relayed);
        if (!relayed)
            return;
        QCOMPARE(m, message);
        if (message == kXButtonDown || message == kXButtonUp)
            QCOMPARE(r.mouseData >> 16, xButton);
    }
};

QTEST_MAIN(TestGlobalInput)
#include "tst_global_input.moc"
