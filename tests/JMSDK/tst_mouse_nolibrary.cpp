// Without the mouse library the program runs on: no mouse opens and the absence is logged once.
// Without the hub a notice is dropped.
#include "JMSDK/JMHidMessage.h"
#include "JMSDK/JMMouseDeviceMessage.h"
#include "JMSDK/MouseLibrary.h"
#include "support/LogCapture.h"
#include "support/TestEnv.h"

#include <QTest>
#include <QThread>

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

    // A notice on the library's thread never makes the hub there: it would live on that thread.
    void noticeBeforeTheHubIsDropped()
    {
        unsigned char report[7] = {0x08, 0x0A, 0, 0, 0, 0, 0x41};
        onMouseListener(report, sizeof report);
        QVERIFY(!JMHidMessage::Existing());
        QVERIFY(LogCapture::Contains("Mouse notice before the mouse hub exists"));
        QCOMPARE(JMHidMessage::Instance()->thread(), QThread::currentThread());
        QCOMPARE(JMHidMessage::Existing(), JMHidMessage::Instance());
    }
};

QTEST_GUILESS_MAIN(TestMouseNoLibrary)
#include "tst_mouse_nolibrary.moc"
