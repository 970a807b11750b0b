// The real input source on an X server (Xvfb in CI): keys and buttons faked through XTest reach
// the recording macro page with the key table's codes. Runs only on the private X server of its
// X-server registration (ARVELO_XVFB): faked keys on a desktop would reach its windows.
#include "DeviceConnecter/HIDMgr.h"
#include "pages/macro/PropertyMacroMgr.h"
#include "platform/GlobalInput.h"

#include "support/HoverEvents.h"
#include "support/NoDevicesBackend.h"
#include "support/TestEnv.h"

#include <QDir>
#include <QListWidget>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTest>

#include <cstring>
#include <memory>

// Xlib's macros clash with Qt names: its headers come last.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

class TestMacroX11 : public QObject {
    Q_OBJECT
private:
    Display* display = nullptr;

    void Key(KeySym sym, bool press)
    {
        XTestFakeKeyEvent(display, XKeysymToKeycode(display, sym), press ? True : False, CurrentTime);
        XFlush(display);
    }
    void Button(unsigned int button, bool press)
    {
        XTestFakeButtonEvent(display, button, press ? True : False, CurrentTime);
        XFlush(display);
    }

private slots:
    void initTestCase()
    {
        if (qEnvironmentVariableIsEmpty("ARVELO_XVFB") || qEnvironmentVariableIsEmpty("DISPLAY"))
            QSKIP("needs the private X server of its registration");
        display = XOpenDisplay(nullptr);
        int a = 0, b = 0, c = 0, d = 0;
        if (!display || !XTestQueryExtension(display, &a, &b, &c, &d))
            QSKIP("the X display offers no XTest");
        testenv::InitPathsInSandbox();
        QVERIFY(HIDMgr::SetBackendForTesting(std::make_shared<NoDevicesBackend>()));
        JMHidMessage::Instance();
    }

    void cleanupTestCase()
    {
        if (display)
            XCloseDisplay(display);
    }

    void keysAndButtonsReachThePage()
    {
        QDir(PropertyMacroMgr(nullptr, 0).Folder()).removeRecursively();
        PropertyMacroMgr page(nullptr, 0);
        page.InitUI();
        page.InitExtraUI();
        page.NewMacro("x11");
        QSignalSpy downs(JMHidMessage::Instance(), &JMHidMessage::KEYDOW);
        page.RecordButton()->click();
        QVERIFY(page.IsRecording());
        QCOMPARE(GlobalInput()->Users(GlobalInputSource::Keyboard), 1);
        hover::Leave(page.RecordButton());

        Key(XK_a, true);
        Key(XK_a, false);
        Key(XK_Home, true); // extended
        Key(XK_Home, false);
        Key(XK_Alt_L, true);
        Key(XK_F4, true); // Alt held: a system key with the Alt flag; observed, not taken
        Key(XK_F4, false);
        Key(XK_Alt_L, false);
        Button(8, true);
        Button(8, false);
        // F4 with the Alt flag has no row in the key table: relayed, but not stored.
        QTRY_COMPARE(page.ActionModel()->rowCount(), 8);

        const auto record = [&](int k) { return downs[k][2].value<HookEventRecord>(); };
        QCOMPARE(downs.size(), 5);
        QCOMPARE(downs[0][1].value<quintptr>(), quintptr(globalinput::kKeyDown));
        QCOMPARE(record(0).vkCode, 65u);
        QCOMPARE(record(0).scanCode, 30u);
        QCOMPARE(record(0).flags, 0u);
        QCOMPARE(record(1).vkCode, 36u);
        QCOMPARE(record(1).scanCode, 71u);
        QCOMPARE(record(1).flags, 1u);
        QCOMPARE(downs[3][1].value<quintptr>(), quintptr(globalinput::kSysKeyDown));
        QCOMPARE(record(3).vkCode, 115u);
        QCOMPARE(record(3).flags, 0x20u);
        QCOMPARE(downs[4][0].toBool(), true);
        QCOMPARE(downs[4][3].toInt(), 8);

        MacroKey m;
        page.GetMacroData(0, &m, nullptr);
        QCOMPARE(int(m.contextCount), 8);
        QCOMPARE(int(m.context[0].value_0), 4);  // A
        QCOMPARE(int(m.context[2].value_0), 74); // Home
        QCOMPARE(int(m.context[6].type), 4);
        QCOMPARE(int(m.context[6].value_0), 8);
        QCOMPARE(page.ActionModel()->item(4, 0)->text(), QString("LAlt-keyboard"));

        hover::Enter(page.RecordButton());
        page.RecordButton()->click();
        QCOMPARE(GlobalInput()->Users(GlobalInputSource::Keyboard), 0);
        QCOMPARE(GlobalInput()->Users(GlobalInputSource::Mouse), 0);
    }
};

QTEST_MAIN(TestMacroX11)
#include "tst_macro_x11.moc"
