// Without the mouse library the program runs on: no mouse opens and the absence is logged once.
#include "JMSDK/JMMouseDeviceMessage.h"
#include "JMSDK/MouseLibrary.h"
#include "support/LogCapture.h"
#include "support/TestEnv.h"

#include <QTest>

class TestMouseNoLibrary : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        LogCapture::Install();
        MouseLibrary::SetPathForTesting(testenv::SandboxDir() + "/absent/libHIDUsb.so");
    }

    void nothingOpensAndOneLine()
    {
        JMMouseDeviceMessage wired(0x4141, 0x35DE, 1, 3, false);
        JMMouseDeviceMessage receiver(0x4142, 0x35DE, 1, 3, true);
        QVERIFY(!wired.OpenDevice());
        QVERIFY(!receiver.OpenDevice());
        QVERIFY(!wired.OpenDevice());
        QVERIFY(!MouseLibrary::Get().loaded);
        QCOMPARE(LogCapture::Count("Mouse library not available"), 1);
        wired.Write(); // no path: refused, not crashed
        QVERIFY(LogCapture::Contains("Null pointer detected!"));
    }
};

QTEST_GUILESS_MAIN(TestMouseNoLibrary)
#include "tst_mouse_nolibrary.moc"
