// The library binding when the library is missing at first: every connection fails with the
// driver's message and tries the load again; once it is there it is bound once and for good, and a
// library without the optional entry points still serves.
#include "../audio/CMediaFixture.h"

#include "support/LogCapture.h"
#include "support/TestEnv.h"

#include <QDir>
#include <QFile>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

using namespace cmfix;

class TestCMediaBinding : public QObject {
    Q_OBJECT

    QTemporaryDir program;

private slots:
    void initTestCase()
    {
        LogCapture::Install();
        QVERIFY(program.isValid());
        QVERIFY(StartWorld(program.path()));
    }

    void absentThenPresent()
    {
        QVERIFY(!ConfLibBound());
        AudioDriver_CMedia* driver = AudioDriver_CMedia::Instance();
        QVERIFY(!ConfLibBound());

        LogCapture::Clear();
        QVERIFY(!driver->ConnectDevice(kAlpha, false));
        QVERIFY(!driver->IsDeviceConnected(kAlpha));
        QVERIFY(!driver->ApplyParams(QJsonObject{{"Surround_open", true}}, kAlpha));
        QCOMPARE(LogCapture::Count("DriverInit failed!"), 2);
        QCOMPARE(LogCapture::Count("Cannot connect to cmedia driver: 0"), 2);
        QVERIFY(!driver->PlayTestSound("/x.wav", 1));
        QVERIFY(!LoadConfLib());

        // The library arrives (without "RegisterCallbackFunction" and "ConfLibUnInit").
        const QString minimal = testenv::ProgramDir() + "/../standins/conflib-minimal/osConfLib.dll";
        QVERIFY2(QFile::exists(minimal), qPrintable(minimal));
        QVERIFY(QDir(program.path()).mkpath("CMSDK/x64/vista"));
        QVERIFY(QFile::copy(minimal, ConfLibPath()));
        StandIn lib(ConfLibPath());
        QVERIFY(lib.IsLoaded());
        lib.Reset();
        lib.AddChip(kConfLibFlowRender, 10, 1, kAlpha);

        QVERIFY(driver->ConnectDevice(kAlpha, false));
        QVERIFY(ConfLibBound());
        QVERIFY(ConfLib().RegisterCallbackFunction == nullptr);
        QVERIFY(ConfLib().ConfLibUnInit == nullptr);
        QVERIFY(ConfLib().PropertyControl != nullptr);
        driver->DisconnectDevice(kAlpha);
        QVERIFY(driver->ConnectDevice(kAlpha, false));
        QVERIFY(!lib.Calls().contains("ConfLibUnInit"));
        QCOMPARE(lib.Calls().count("ConfLibInitWithGUID " + GuidText(kAlpha)), 2);

        // Registered only at construction, and not exported here: events reach nobody.
        QVERIFY(!lib.HasCallback());

        // Bound once: the file is not needed again.
        QVERIFY(QFile::remove(ConfLibPath()));
        QVERIFY(LoadConfLib());
        QVERIFY(driver->ConnectDevice(kAlpha, false));
        driver->DisconnectDevice(kAlpha);
    }

    void cleanupTestCase() { platform::AudioEndpointBackend::SetInstanceForTests(nullptr); }
};

QTEST_MAIN(TestCMediaBinding)
#include "tst_cmedia_binding.moc"
