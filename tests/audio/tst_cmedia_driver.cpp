// The C-Media driver against the library's stand-in: the endpoint search, the library's failing
// steps, the early failure, the connection while the sound server does not answer yet, chip
// events from the library's thread, the temporary connection of ApplyParams, the value buffer's
// parsers, the test sound and the driver's end while events fly.
#include "CMediaFixture.h"

#include "audio/SysAudioHelper.h"
#include "support/LogCapture.h"
#include "support/TestEnv.h"

#include <QCoreApplication>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTest>

using namespace cmfix;

namespace {
AudioDriver_CMedia* Driver() { return AudioDriver_CMedia::Instance(); }

struct Chip {
    int flow;
    unsigned number;
    unsigned type;
    unsigned state;
    QString idText; // empty: the device's own key in lower case
};
} // namespace
Q_DECLARE_METATYPE(QList<Chip>)

class TestCMediaDriver : public QObject {
    Q_OBJECT

    std::unique_ptr<StandIn> lib;

    void BindAlpha()
    {
        lib->AddChip(kConfLibFlowRender, 10, 7, kAlpha);
        lib->AddChip(kConfLibFlowRender, 11, 4, kAlpha);
        lib->AddChip(kConfLibFlowCapture, 20, 2, kAlpha);
        QVERIFY(Driver()->ConnectDevice(kAlpha, false));
    }

private slots:
    void initTestCase()
    {
        LogCapture::Install();
        QVERIFY(StartWorld(testenv::ProgramDir()));
        lib = std::make_unique<StandIn>(ConfLibPath());
        QVERIFY2(lib->IsLoaded(), qPrintable(ConfLibPath()));
        QVERIFY(Driver());
        QVERIFY(lib->HasCallback());
    }

    void init()
    {
        Unbind(Driver());
        lib->Reset();
        LogCapture::Clear();
    }

    void factory()
    {
        QCOMPARE(CreateAudioDriver(kAlpha), static_cast<AudioDriver*>(Driver()));
        QCOMPARE(CreateAudioDriver(kBeta), static_cast<AudioDriver*>(Driver()));
        QCOMPARE(CreateAudioDriver(kUpper), nullptr);
    }

    void endpointSearch_data()
    {
        QTest::addColumn<QList<Chip>>("chips");
        QTest::addColumn<int>("mainNumber"); // -1: none found
        QTest::addColumn<int>("chatNumber");
        QTest::addColumn<int>("captureNumber");
        const int render = kConfLibFlowRender;
        const int cap = kConfLibFlowCapture;
        QTest::newRow("types 4 and 7") << QList<Chip>{{render, 10, 4, 1, {}}, {render, 11, 7, 1, {}}} << 11 << 10 << -1;
        QTest::newRow("type 1 before 7") << QList<Chip>{{render, 10, 7, 1, {}}, {render, 11, 1, 1, {}}} << 11 << 10
                                         << -1;
        QTest::newRow("capture only") << QList<Chip>{{render, 10, 2, 1, {}}, {cap, 20, 10, 1, {}}} << -1 << -1 << 20;
        QTest::newRow("upper-case ids") << QList<Chip>{{render, 10, 1, 1, "USB\\" + Key(kAlpha).toUpper()},
                                                       {cap, 20, 2, 1, "USB\\" + Key(kAlpha).toUpper()}}
                                        << -1 << -1 << -1;
        QTest::newRow("inactive and foreign skipped")
            << QList<Chip>{{render, 10, 1, 0, {}}, {render, 11, 1, 1, "usb\\" + Key(kBeta)},
                           {render, 12, 1, 1, {}}, {cap, 20, 2, 0, {}},
                           {cap, 21, 3, 1, {}},    {cap, 22, 15, 1, {}}}
            << 12 << -1 << 22;
        QTest::newRow("chat of any type, inactive not")
            << QList<Chip>{{render, 10, 1, 1, {}}, {render, 11, 9, 0, {}}, {render, 12, 9, 1, {}}} << 10 << 12 << -1;
        QTest::newRow("nothing listed") << QList<Chip>{} << -1 << -1 << -1;
    }

    void endpointSearch()
    {
        QFETCH(QList<Chip>, chips);
        QFETCH(int, mainNumber);
        QFETCH(int, chatNumber);
        QFETCH(int, captureNumber);
        for (const Chip& c : chips) {
            if (c.idText.isEmpty())
                lib->AddChip(c.flow, c.number, c.type, kAlpha, c.state);
            else
                lib->AddDevice(c.flow, c.number, c.type, c.state, c.idText);
        }
        QSignalSpy changed(Driver(), &AudioDriver_CMedia::deviceConnectChanged);
        const bool expectConnected = mainNumber >= 0 || captureNumber >= 0;
        QCOMPARE(Driver()->ConnectDevice(kAlpha, false), expectConnected);
        QCOMPARE(Driver()->IsDeviceConnected(kAlpha), expectConnected);
        QCOMPARE(Driver()->GetParamSynCenter(kAlpha) != nullptr, expectConnected);
        QCOMPARE(changed.count(), expectConnected ? 2 : 3);
        if (!expectConnected) {
            QVERIFY(LogCapture::Contains("Cannot connect to cmedia driver: 0"));
            if (chips.isEmpty()) {
                QVERIFY(LogCapture::Contains("cmalpha, Speaker Device Count: 0"));
                QVERIFY(LogCapture::Contains("cmalpha, Microphone Device Count: 0"));
            }
            return;
        }
        QCOMPARE(Driver()->IsRenderFound(), mainNumber >= 0);
        QCOMPARE(Driver()->IsChatFound(), chatNumber >= 0);
        QCOMPARE(Driver()->IsCaptureFound(), captureNumber >= 0);
        if (mainNumber >= 0)
            QCOMPARE(int(Driver()->MainRender().device.number), mainNumber);
        if (chatNumber >= 0)
            QCOMPARE(int(Driver()->ChatRender().device.number), chatNumber);
        if (captureNumber >= 0)
            QCOMPARE(int(Driver()->Capture().device.number), captureNumber);
        // The record goes back to the library as it came, the opaque field included.
        lib->ClearCalls();
        QCOMPARE(Driver()->ReadProperty(AudioDriver_CMedia::kMainRender, "GetDeviceID"), mainNumber >= 0);
        QCOMPARE(lib->Calls().size(), mainNumber >= 0 ? 1 : 0);
        QCOMPARE(Driver()->ReadProperty(AudioDriver_CMedia::kChatRender, "GetDeviceID"), chatNumber >= 0);
    }

    void libraryStepFailures_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("property");
        QTest::addColumn<QString>("line");
        QTest::addColumn<bool>("uninitOwed");
        QTest::newRow("init") << "ConfLibInitWithGUID"
                              << ""
                              << "CMI_InitWithGUID failed!" << false;
        QTest::newRow("list") << "CreateDeviceList"
                              << ""
                              << "CMI_CreateDeviceList failed!" << true;
        QTest::newRow("render count") << "GetDeviceCount"
                                      << "0"
                                      << "CMI_GetDeviceCount failed!" << true;
        QTest::newRow("capture count") << "GetDeviceCount"
                                       << "1"
                                       << "CMI_GetDeviceCount failed!" << true;
    }

    void libraryStepFailures()
    {
        QFETCH(QString, entry);
        QFETCH(QString, property);
        QFETCH(QString, line);
        QFETCH(bool, uninitOwed);
        lib->AddChip(kConfLibFlowCapture, 20, 2, kAlpha); // a capture count failure must not connect by it
        lib->Force(entry, property, 5);
        QSignalSpy changed(Driver(), &AudioDriver_CMedia::deviceConnectChanged);
        QVERIFY(!Driver()->ConnectDevice(kAlpha, false));
        QVERIFY(LogCapture::Contains(line));
        QVERIFY(LogCapture::Contains("Cannot connect to cmedia driver: 0"));
        QCOMPARE(changed.count(), 3);
        QVERIFY(!Driver()->IsDeviceConnected(kAlpha));
        QCOMPARE(Driver()->GetParamSynCenter(kAlpha), nullptr);
        QCOMPARE(lib->Calls().contains("ConfLibUnInit"), uninitOwed);
    }

    void guidAndUninit()
    {
        BindAlpha();
        QVERIFY(lib->Calls().contains("ConfLibInitWithGUID " + GuidText(kAlpha)));
        lib->ClearCalls();
        Driver()->DisconnectDevice(kBeta); // not the bound one
        QVERIFY(Driver()->IsDeviceConnected(kAlpha));
        QVERIFY(lib->Calls().isEmpty());
        Driver()->DisconnectDevice(kAlpha);
        QCOMPARE(lib->Calls(), QStringList{"ConfLibUnInit"});
        QVERIFY(!Driver()->IsDeviceConnected(kAlpha));
    }

    void earlyFailureLeavesUnbound()
    {
        lib->AddChip(kConfLibFlowRender, 10, 1, kNoAudio);
        QSignalSpy changed(Driver(), &AudioDriver_CMedia::deviceConnectChanged);
        QVERIFY(!Driver()->ConnectDevice(kNoAudio, false));
        QVERIFY(!Driver()->IsDeviceConnected(kNoAudio));
        QCOMPARE(Driver()->GetParamSynCenter(kNoAudio), nullptr);
        QCOMPARE(changed.count(), 1); // only the release before
        QVERIFY(lib->Calls().isEmpty());
        // Forced, the chip search runs without the system endpoints.
        QVERIFY(Driver()->ConnectDevice(kNoAudio, true));
        QVERIFY(lib->Calls().contains("ConfLibInitWithGUID " + GuidText(kNoAudio)));
    }

    // No sound server answers yet: the device connects unforced, as the dialog would only make
    // it wait for nothing, and its system endpoints are bound when the server answers.
    void connectsWhileTheSoundServerStarts()
    {
        lib->AddChip(kConfLibFlowRender, 10, 7, kAlpha);
        lib->AddChip(kConfLibFlowCapture, 20, 2, kAlpha);
        AudioBackend().SetServiceAvailable(false);
        const bool connected = Driver()->ConnectDevice(kAlpha, false);
        SysAudioHelper* helper = Driver()->GetSysAudioHelper(kAlpha);
        const bool boundAtOnce = helper->HasEndpoint(SysAudioHelper::MainRender);
        AudioBackend().SetServiceAvailable(true);
        QVERIFY(connected);
        QVERIFY(!boundAtOnce);
        QVERIFY(Driver()->IsDeviceConnected(kAlpha));
        QTRY_VERIFY(helper->HasEndpoint(SysAudioHelper::MainRender));
    }

    void supportFeature_data()
    {
        QTest::addColumn<QString>("reply");
        QTest::addColumn<QList<int>>("features");
        QTest::addColumn<bool>("warned");
        QTest::newRow("seven items") << "3,1,1,1,9,1,27" << QList<int>{3, 9, 27} << false;
        QTest::newRow("empty items skipped") << "3,,1,1,1,9,1,27," << QList<int>{3, 9, 27} << false;
        QTest::newRow("six items") << "3,1,1,1,9,1" << QList<int>{0, 0, 0} << true;
        QTest::newRow("no reply") << QString() << QList<int>{0, 0, 0} << false;
    }

    void supportFeature()
    {
        QFETCH(QString, reply);
        QFETCH(QList<int>, features);
        QFETCH(bool, warned);
        lib->AddChip(kConfLibFlowRender, 30, 1, kAlpha);
        if (!reply.isNull())
            lib->Set(30, "GetSupportFeature", reply);
        if (warned)
            QTest::ignoreMessage(QtWarningMsg, "UpdateAPOAvailable failed!");
        // A fresh record: the previous rows' values must not stay.
        CMediaEndpointInfo info;
        info.device = ConfLibDevice{30, 1, 0, 1};
        info.UpdateAPOAvailable();
        QCOMPARE((QList<int>{info.supportFeature0, info.supportFeature4, info.supportFeature6}), features);
        if (features[2] != 0) {
            QVERIFY(Driver()->ConnectDevice(kAlpha, false));
            QCOMPARE(Driver()->MainRender().supportFeature6, features[2]);
        }
    }

    void chipEvents_data()
    {
        QTest::addColumn<int>("componentType");
        QTest::addColumn<int>("eventId");
        QTest::addColumn<QStringList>("reads");
        const QStringList volumes{
            "PropertyControl 10 read MuteControl",         "PropertyControl 10 read VolumeScalarControl",
            "PropertyControl 11 read MuteControl",         "PropertyControl 11 read VolumeScalarControl",
            "PropertyControl 10 read VolumeScalarControl", "PropertyControl 10 read VolumeScalarControl",
            "PropertyControl 20 read VolumeScalarControl", "PropertyControl 20 read MuteControl"};
        QTest::newRow("volumes, event 0") << 0 << 0 << volumes;
        QTest::newRow("volumes, event 0x81") << 0 << 0x81 << volumes;
        QTest::newRow("event 0x01 filtered") << 0 << 0x01 << QStringList{};
        QTest::newRow("effects") << 7 << 0x80
                                 << QStringList{"PropertyControl 10 read Enable_CONLAB_HPSPK_LFX",
                                                "PropertyControl 20 read AI_NR_Enable"};
        QTest::newRow("other component") << 3 << 0 << QStringList{};
    }

    void chipEvents()
    {
        QFETCH(int, componentType);
        QFETCH(int, eventId);
        QFETCH(QStringList, reads);
        BindAlpha();
        lib->Set(10, "VolumeScalarControl", "0.25", Channel(-1));
        UiProbe volume(Driver()->GetParamSynCenter(kAlpha), 2);
        UiProbe surround(Driver()->GetParamSynCenter(kAlpha), 96);
        volume.Clear();
        surround.Clear();
        lib->ClearCalls();

        lib->Fire(1, 2, componentType, eventId);
        lib->WaitEvents();
        if (reads.isEmpty()) {
            QCoreApplication::processEvents(); // the queued callback has been posted
            QVERIFY(lib->Calls().isEmpty());
            QVERIFY(volume.values.isEmpty());
            return;
        }
        QTRY_COMPARE(lib->Calls(), reads);
        if (componentType == 0) {
            QCOMPARE(volume.values, QVariantList{25});
            QCOMPARE(volume.threads, QList<QThread*>{QCoreApplication::instance()->thread()});
        } else {
            QCOMPARE(surround.threads.size(), 1);
        }
    }

    // An event that arrives while the user-interface thread sits in a slow library call does
    // nothing on the library's thread; its re-reads follow once the event loop runs.
    void eventDuringSlowCall()
    {
        BindAlpha();
        lib->SetDelay(30);
        lib->ClearCalls();
        lib->Fire(1, 2, 7, 0);
        QVERIFY(!Driver()->ReadProperty(AudioDriver_CMedia::kMainRender, "Slow"));
        lib->WaitEvents();
        QCOMPARE(lib->Calls(), QStringList{"PropertyControl 10 read Slow"});
        lib->SetDelay(0);
        QTRY_COMPARE(lib->Calls().size(), 3);
        QCOMPARE(lib->Calls()[1], QString("PropertyControl 10 read Enable_CONLAB_HPSPK_LFX"));
    }

    void eventsWhileUnboundIgnored()
    {
        UiProbe volume(Driver()->GetParamSynCenter(-1), 2);
        volume.Clear();
        lib->Fire(1, 2, 0, 0);
        lib->WaitEvents();
        QCoreApplication::processEvents();
        QVERIFY(volume.values.isEmpty());
        QVERIFY(lib->Calls().isEmpty());
    }

    void applyParamsSequence()
    {
        BindAlpha();
        lib->AddChip(kConfLibFlowRender, 40, 1, kBeta);
        lib->ClearCalls();
        ParamSynCenter* hub = Driver()->GetParamSynCenter(kAlpha);
        const QJsonObject profile{{"Surround_open", true}, {"Volume_main_render", 10}, {"Volume_chat_render", 30}};
        QVERIFY(Driver()->ApplyParams(profile, kBeta));
        const QStringList calls = lib->Calls();
        QString missing;
        QVERIFY2(InOrder(calls,
                         {"ConfLibUnInit", "ConfLibInitWithGUID " + GuidText(kBeta), "CreateDeviceList",
                          "GetDeviceCount 0", "GetDeviceCount 1", "PropertyControl 40 write Enable_CONLAB_HPSPK_LFX",
                          "ConfLibUnInit", "ConfLibInitWithGUID " + GuidText(kAlpha)},
                         &missing),
                 qPrintable(missing + " missing from:\n" + calls.join('\n')));
        QCOMPARE(lib->Get(40, "Enable_CONLAB_HPSPK_LFX"), QString("1"));
        QVERIFY(lib->LastWrite(40, "VolumeScalarControl", Channel(-1)).isNull()); // never from a profile
        // The device bound before is bound again, with the same hub.
        QVERIFY(Driver()->IsDeviceConnected(kAlpha));
        QCOMPARE(Driver()->GetParamSynCenter(kAlpha), hub);
        QVERIFY(lib->LastWrite(10, "Enable_CONLAB_HPSPK_LFX").isNull());

        // Unbound before: unbound after.
        Unbind(Driver());
        QVERIFY(Driver()->ApplyParams(profile, kBeta));
        QVERIFY(!Driver()->IsDeviceConnected(kBeta));
        QCOMPARE(Driver()->GetParamSynCenter(kBeta), nullptr);
    }

    void applyParamsFailureRebinds()
    {
        BindAlpha();
        QVERIFY(!Driver()->ApplyParams({{"Surround_open", true}}, kBeta)); // beta has no chip endpoints
        QVERIFY(Driver()->GetParamSynCenter(kAlpha));
    }

    void surroundSwitch()
    {
        BindAlpha();
        QVERIFY(!Driver()->SetSurroundOpen(kBeta, true));
        QVERIFY(lib->LastWrite(10, "Enable_CONLAB_HPSPK_LFX").isNull());
        QVERIFY(Driver()->SetSurroundOpen(kAlpha, true));
        QCOMPARE(lib->Get(10, "Enable_CONLAB_HPSPK_LFX"), QString("1"));
        QVERIFY(Driver()->IsDeviceConnected(kAlpha));
    }

    void valueBuffer_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("string");
        QTest::addColumn<int>("integer");
        QTest::newRow("number") << " -42abc"
                                << " -42abc" << -42;
        QTest::newRow("511 units") << QString(511, '7') << QString(511, '7') << 2147483647;
        QTest::newRow("unterminated") << QString(512, '7') << QString() << 0;
        QTest::newRow("longer than the buffer") << QString(700, 'x') << QString() << 0;
    }

    void valueBuffer()
    {
        QFETCH(QString, text);
        QFETCH(QString, string);
        QFETCH(int, integer);
        BindAlpha();
        lib->Set(10, "SomeText", text);
        QVERIFY(Driver()->ReadProperty(AudioDriver_CMedia::kMainRender, "SomeText"));
        QCOMPARE(Driver()->ReadResultString(), string);
        QCOMPARE(Driver()->ReadResultInt(), integer);
    }

    void failedReadLogsStatus()
    {
        BindAlpha();
        lib->Force("PropertyControl", "MuteControl", 7);
        QTest::ignoreMessage(QtDebugMsg, "AudioDriver_CMedia::ReadProperty failed: MuteControl Result: 7");
        QVERIFY(!Driver()->ReadProperty(AudioDriver_CMedia::kMainRender, "MuteControl"));
        QTest::ignoreMessage(QtDebugMsg, "AudioDriver_CMedia::WriteProperty failed: MuteControl Result: 7");
        QVERIFY(!Driver()->WritePropertyInt(AudioDriver_CMedia::kMainRender, "MuteControl", 1));
    }

    void testSound()
    {
        QVERIFY(!Driver()->PlayTestSound("/x/CMSDK/sound/FL.wav", 1));
        QVERIFY(lib->Calls().isEmpty());
        BindAlpha();
        lib->ClearCalls();
        QVERIFY(Driver()->PlayTestSound("/x/CMSDK/sound/FL.wav", 3));
        QCOMPARE(lib->Calls(),
                 (QStringList{"StopTestSound", "CloseTestSound", "PlayTestSound 10 3 /x/CMSDK/sound/FL.wav"}));
        lib->Force("PlayTestSound", "", 2);
        QVERIFY(!Driver()->PlayTestSound("/x/CMSDK/sound/FL.wav", 3));
    }

    void terminatedText()
    {
        char16_t buffer[conflibtext::kValueUnits] = {u'4', u'2'};
        QCOMPARE(conflibtext::TerminatedText(buffer, conflibtext::kValueUnits), QString("42"));
        buffer[conflibtext::kValueUnits - 1] = u'9'; // written up to the end: no terminator owed
        QCOMPARE(conflibtext::TerminatedText(buffer, conflibtext::kValueUnits), QString());
    }

    void parsers_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("integer");
        QTest::addColumn<float>("real");
        QTest::newRow("empty") << "" << 0 << 0.0f;
        QTest::newRow("space and sign") << "\t +12x" << 12 << 12.0f;
        QTest::newRow("fraction") << "0.295" << 0 << 0.295f;
        QTest::newRow("leading point") << ".5" << 0 << 0.5f;
        QTest::newRow("exponent") << "25e-2z" << 25 << 0.25f;
        QTest::newRow("bare exponent") << "3e" << 3 << 3.0f;
        QTest::newRow("overflow") << "-99999999999" << int(-2147483648LL) << -99999999999.0f;
        QTest::newRow("out of float range") << "1e400" << 1 << 0.0f;
        QTest::newRow("no digits") << "-.e5" << 0 << 0.0f;
    }

    void parsers()
    {
        QFETCH(QString, text);
        QFETCH(int, integer);
        QFETCH(float, real);
        QCOMPARE(conflibtext::ToInt(text), integer);
        QCOMPARE(conflibtext::ToFloat(text), real);
    }

    // Last: the driver goes while the library keeps firing events, and a new one takes over.
    void destructionWhileEventsFly()
    {
        BindAlpha();
        for (int i = 0; i < 200; ++i)
            lib->Fire(1, 2, 0, 0);
        AudioDriver_CMedia::DestroyInstance();
        QVERIFY(!lib->HasCallback());
        lib->WaitEvents();
        QCoreApplication::processEvents();
        QVERIFY(lib->Calls().contains("ConfLibUnInit"));

        QVERIFY(Driver());
        QVERIFY(lib->HasCallback());
        BindAlpha();
    }

    void cleanupTestCase()
    {
        Unbind(Driver());
        platform::AudioEndpointBackend::SetInstanceForTests(nullptr);
    }
};

QTEST_MAIN(TestCMediaDriver)
#include "tst_cmedia_driver.moc"
