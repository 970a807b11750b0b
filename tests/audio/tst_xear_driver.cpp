// The Xear driver against the library's stand-in: the factory, the attribute walk, the library's
// failing steps and the one initialisation, the early failure, the connection while the sound
// server does not answer yet, property blocks read and written by type, the warning once per
// failed read, the test sound, Windows volume changes, the temporary connection of ApplyParams
// and the driver's end.
#include "XearFixture.h"

#include "audio/SysAudioHelper.h"
#include "support/LogCapture.h"
#include "support/TestEnv.h"

#include <QCoreApplication>
#include <QFloat16>
#include <QJsonObject>
#include <QTest>

using namespace xearfix;

namespace {
AudioDriver_CmXear* Driver() { return AudioDriver_CmXear::Instance(); }

// A library endpoint; vidType 3 writes the vendor id as a float, 4 as a byte, 5 as text, 0 leaves
// the jack type out.
struct Ep {
    int n;
    int flow;
    int jack;
    int pid = 0x4031;
    int vidType = kXearTypeInt;
};

QByteArray Bytes(const void* p, int n) { return QByteArray(static_cast<const char*>(p), n); }
QByteArray Int32(std::int32_t v) { return Bytes(&v, 4); }

QUuid Found(int index)
{
    const XearGuid g = Driver()->EndpointGuid(index);
    QUuid u;
    u.data1 = g.data1;
    u.data2 = g.data2;
    u.data3 = g.data3;
    std::memcpy(u.data4, g.data4, 8);
    return u;
}
} // namespace
Q_DECLARE_METATYPE(QList<Ep>)

class TestXearDriver : public QObject {
    Q_OBJECT

    std::unique_ptr<StandIn> lib;

    void AddEp(const Ep& e)
    {
        lib->AddEndpoint(Guid(e.n), {e.flow, e.jack, Vid(), e.pid});
        if (e.vidType == kXearTypeFloat)
            lib->SetFloat(Guid(e.n), "USBVendorID", float(Vid()));
        else if (e.vidType == kXearTypeByte)
            lib->SetRaw(Guid(e.n), "DataFlow", kXearTypeByte, 1, QByteArray(1, char(e.flow)));
        else if (e.vidType == kXearTypeText)
            lib->SetText(Guid(e.n), "DataFlow", QString::number(e.flow));
        else if (e.vidType == 0)
            lib->Remove(Guid(e.n), "JackType");
    }

    // Main 1, chat 2, capture 3 of kZeta.
    void BindZeta()
    {
        AddEp({1, 1, 1});
        AddEp({2, 1, 20});
        AddEp({3, 2, 15});
        QVERIFY(Driver()->ConnectDevice(kZeta, false));
        lib->ClearCalls();
    }

    void VerifyBlocksBalanced()
    {
        const SimXearBlockCounts c = lib->Blocks();
        QCOMPARE(c.outstanding, 0);
        QCOMPARE(c.badFrees, 0);
        QCOMPARE(c.freed, c.handedOut);
    }

private slots:
    void initTestCase()
    {
        LogCapture::Install();
        QVERIFY(StartWorld(testenv::ProgramDir()));
        lib = std::make_unique<StandIn>(testenv::ProgramDir() + "/CmXearSDK/CmXearSDK.dll");
        QVERIFY(lib->IsLoaded());
    }

    void init()
    {
        Unbind(Driver());
        lib->Reset();
        LogCapture::Clear();
    }

    void cleanup() { VerifyBlocksBalanced(); }

    void twoDevicesShareTheDriver()
    {
        QCOMPARE(CreateAudioDriver(kZeta), static_cast<AudioDriver*>(Driver()));
        QCOMPARE(CreateAudioDriver(kEta), static_cast<AudioDriver*>(Driver()));
        BindZeta();
        ParamSynCenter* hub = Driver()->GetParamSynCenter(kZeta);
        QVERIFY(hub);
        lib->AddEndpoint(Guid(11), {1, 1, Vid(), Pid(kEta)});
        QVERIFY(Driver()->ConnectDevice(kEta, false));
        QCOMPARE(Driver()->GetParamSynCenter(kZeta), nullptr);
        QCOMPARE(Driver()->GetParamSynCenter(kEta), hub);
        QCOMPARE(Found(0), Guid(11));
        QVERIFY(Driver()->IsDeviceConnected(5)); // the argument is not consulted
    }

    void walk_data()
    {
        QTest::addColumn<QList<Ep>>("eps");
        QTest::addColumn<int>("main"); // endpoint number, 0: none
        QTest::addColumn<int>("chat");
        QTest::addColumn<int>("capture");
        QTest::newRow("float vendor id skips")
            << QList<Ep>{{1, 1, 1, 0x4031, kXearTypeFloat}, {2, 1, 1}} << 2 << 0 << 0;
        QTest::newRow("first jack 1 wins") << QList<Ep>{{1, 1, 1}, {2, 1, 1}, {3, 1, 20}, {4, 2, 15}} << 1 << 3 << 4;
        QTest::newRow("capture only, jack 2") << QList<Ep>{{1, 2, 2}} << 0 << 0 << 1;
        QTest::newRow("foreign product and other jacks")
            << QList<Ep>{{1, 1, 1, 0x4032}, {2, 2, 3}, {3, 1, 20}, {4, 3, 1}} << 0 << 3 << 0;
        QTest::newRow("byte data flow counts") << QList<Ep>{{1, 1, 1, 0x4031, kXearTypeByte}} << 1 << 0 << 0;
        QTest::newRow("text data flow skips") << QList<Ep>{{1, 1, 1, 0x4031, kXearTypeText}} << 0 << 0 << 0;
        QTest::newRow("missing jack type skips") << QList<Ep>{{1, 1, 1, 0x4031, 0}, {2, 2, 15}} << 0 << 0 << 2;
        QTest::newRow("stops when all are set")
            << QList<Ep>{{1, 1, 1}, {2, 1, 20}, {3, 2, 2}, {4, 1, 1}} << 1 << 2 << 3;
        QTest::newRow("nothing of the device") << QList<Ep>{{1, 1, 1, 0x4032}} << 0 << 0 << 0;
        QTest::newRow("no endpoint at all") << QList<Ep>{} << 0 << 0 << 0;
    }

    void walk()
    {
        QFETCH(QList<Ep>, eps);
        QFETCH(int, main);
        QFETCH(int, chat);
        QFETCH(int, capture);
        for (const Ep& e : eps)
            AddEp(e);
        const bool expected = main || chat || capture;
        QCOMPARE(Driver()->ConnectDevice(kZeta, false), expected);
        QCOMPARE(Driver()->IsDeviceConnected(kZeta), expected);
        QCOMPARE(Driver()->GetParamSynCenter(kZeta) != nullptr, expected);
        QCOMPARE(LogCapture::Contains("Cannot connect to cmedia driver: 0"), !expected);
        const int want[3] = {main, chat, capture};
        for (int i = 0; i < 3; ++i)
            QCOMPARE(Found(i), want[i] ? Guid(want[i]) : QUuid());

        const QStringList calls = lib->Calls();
        for (const Ep& e : eps) {
            // An endpoint that failed an attribute is not asked for the later ones; the walk
            // ends once the three are found.
            const bool vendorAsked = calls.contains("CmGetProperty " + GuidText(Guid(e.n)) + " USBVendorID");
            if (e.vidType == 0 || e.vidType == kXearTypeText || (e.n == 4 && main == 1 && chat == 2))
                QVERIFY(!vendorAsked);
        }
        if (!main) // the main render properties read as null
            QVERIFY(!Driver()->GetProperty(AudioDriver_CmXear::kMainRender, u"DataFlow").isValid());
    }

    void libraryFailures_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<int>("listType");
        QTest::addColumn<QStringList>("lines");
        QTest::newRow("endpoint list fails")
            << "CmGetAudioEndpoint" << 1
            << QStringList{"XearSDK::CmGetAudioEndpoint failed! 1", "SDK_GetGUIDs failed!"};
        QTest::newRow("endpoint list of another type")
            << "" << 3 << QStringList{"XearSDK::CmGetAudioEndpoint failed! 0", "SDK_GetGUIDs failed!"};
    }

    void libraryFailures()
    {
        QFETCH(QString, entry);
        QFETCH(int, listType);
        QFETCH(QStringList, lines);
        AddEp({1, 1, 1});
        if (!entry.isEmpty())
            lib->Force(entry, "", 9);
        lib->SetEndpointListType(listType);
        QVERIFY(!Driver()->ConnectDevice(kZeta, false));
        for (const QString& line : lines)
            QVERIFY2(LogCapture::Contains(line), qPrintable(line));
        QVERIFY(LogCapture::Contains("Cannot connect to cmedia driver: 0"));
        QVERIFY(!Driver()->IsDeviceConnected(kZeta));
    }

    // Initialised by the first connection that succeeds in it, never again, and released once
    // when the driver goes.
    void oneInitialisation()
    {
        AudioDriver_CmXear::DestroyInstance();
        lib->Reset();
        AddEp({1, 1, 1});
        lib->AddEndpoint(Guid(11), {1, 1, Vid(), Pid(kEta)});
        lib->Force("CmXearInit", "", 3);
        QVERIFY(!Driver()->ConnectDevice(kZeta, false));
        QVERIFY(LogCapture::Contains("XearSDK::CmXearInit failed! 1"));
        QCOMPARE(LogCapture::Count("XearSDK::CmXearInit failed!"), 2);
        QVERIFY(!lib->Calls().contains("CmGetAudioEndpoint"));
        lib->Force("CmXearInit", "", 0);
        QVERIFY(Driver()->ConnectDevice(kZeta, false));
        QVERIFY(Driver()->ConnectDevice(kEta, false));
        QVERIFY(Driver()->ConnectDevice(kZeta, false));
        QCOMPARE(lib->Calls().count("CmXearInit"), 2);
        QVERIFY(!lib->Calls().contains("CmXearDeinit"));
        AudioDriver_CmXear::DestroyInstance();
        QCOMPARE(lib->Calls().count("CmXearDeinit"), 1);
        QVERIFY(Driver()->ConnectDevice(kZeta, false)); // a new driver initialises again
        QCOMPARE(lib->Calls().count("CmXearInit"), 3);
    }

    void earlyFailureLeavesUnbound()
    {
        lib->AddEndpoint(Guid(1), {1, 1, Vid(), Pid(kNoAudio)});
        QVERIFY(!Driver()->ConnectDevice(kNoAudio, true)); // force is not consulted
        QVERIFY(!Driver()->IsDeviceConnected(kNoAudio));
        QCOMPARE(Driver()->GetParamSynCenter(kNoAudio), nullptr);
        QVERIFY(lib->Calls().isEmpty());
        QVERIFY(!LogCapture::Contains("Cannot connect to cmedia driver"));
    }

    // A sound server that does not answer yet is no reason to refuse the device: it connects
    // without its system endpoints and binds them when the server answers, and the pages are
    // told to read the volumes then.
    void connectsWhileTheSoundServerStarts()
    {
        AddEp({1, 1, 1});
        AddEp({3, 2, 15});
        AudioBackend().SetServiceAvailable(false);
        const bool connected = Driver()->ConnectDevice(kZeta, false);
        SysAudioHelper* helper = Driver()->GetSysAudioHelper(kZeta);
        const bool boundAtOnce = helper->HasEndpoint(SysAudioHelper::MainRender);
        ParamSynCenter* hub = Driver()->GetParamSynCenter(kZeta);
        QList<int> seen;
        std::vector<std::unique_ptr<UiProbe>> probes;
        if (hub)
            for (int id : {1, 2, 111, 112})
                probes.push_back(std::make_unique<UiProbe>(hub, id, &seen));
        AudioBackend().SetServiceAvailable(true);
        QVERIFY(connected);
        QVERIFY(!boundAtOnce);
        QVERIFY(Driver()->IsDeviceConnected(kZeta));
        QVERIFY(hub);
        QCOMPARE(Found(0), Guid(1));
        QTRY_VERIFY(helper->HasEndpoint(SysAudioHelper::MainRender) && helper->HasEndpoint(SysAudioHelper::Capture));
        QTRY_VERIFY(seen.contains(2) && seen.contains(112));
        QVERIFY(!LogCapture::Contains("Cannot connect to cmedia driver"));

        // With the server there, a device without system endpoints is still refused.
        QVERIFY(!Driver()->ConnectDevice(kNoAudio, false));
        QVERIFY(!Driver()->IsDeviceConnected(kNoAudio));
    }

    void readBlocks_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("size");
        QTest::addColumn<QByteArray>("payload");
        QTest::addColumn<QVariant>("expected");
        QTest::addColumn<bool>("warned");
        const float f = 0.25f;
        const QByteArray text("H\0i\0", 4);
        QTest::newRow("int") << 2 << 4 << Int32(-7) << QVariant(-7) << false;
        QTest::newRow("float") << 3 << 4 << Bytes(&f, 4) << QVariant(0.25f) << false;
        QTest::newRow("byte unsigned") << 4 << 1 << QByteArray(1, char(200)) << QVariant(200) << false;
        QTest::newRow("text") << 5 << 4 << text << QVariant(QString("Hi")) << false;
        QTest::newRow("text stops at its NUL") << 5 << 6 << text + QByteArray(2, 0) << QVariant(QString("Hi")) << false;
        QTest::newRow("text of odd size") << 5 << 3 << text << QVariant() << true;
        QTest::newRow("text oversized") << 5 << 0x7ffffffe << text << QVariant() << true;
        QTest::newRow("int block too short") << 2 << 2 << QByteArray(2, 1) << QVariant() << true;
        QTest::newRow("empty") << 2 << 0 << QByteArray() << QVariant() << false;
        QTest::newRow("negative size") << 5 << -4 << text << QVariant() << false;
        QTest::newRow("unknown type") << 9 << 4 << Int32(1) << QVariant() << false;
    }

    void readBlocks()
    {
        QFETCH(int, type);
        QFETCH(int, size);
        QFETCH(QByteArray, payload);
        QFETCH(QVariant, expected);
        QFETCH(bool, warned);
        BindZeta();
        lib->SetRaw(Guid(1), "Probe", type, size, payload);
        const QVariant v = Driver()->GetProperty(AudioDriver_CmXear::kMainRender, u"Probe");
        QCOMPARE(v.metaType(), expected.metaType());
        QCOMPARE(v, expected);
        QCOMPARE(LogCapture::Contains("XearSDK::CmGetProperty refused Probe"), warned);
        QVERIFY(lib->Calls().contains(QString("CmFreeData %1 %2").arg(type).arg(size)));
    }

    void failedReadWarnsOncePerConnection()
    {
        BindZeta();
        lib->Force("CmGetProperty", "EQ_Slider1", 6);
        for (int i = 0; i < 3; ++i)
            QVERIFY(!Driver()->GetProperty(0, u"EQ_Slider1").isValid());
        QVERIFY(!Driver()->GetProperty(1, u"EQ_Slider1").isValid()); // another endpoint
        QCOMPARE(LogCapture::Count("XearSDK::CmGetProperty failed! EQ_Slider1 1"), 2);
        QVERIFY(!lib->Calls().contains("CmFreeData 0 0"));
        Driver()->DisconnectDevice(kZeta);
        QVERIFY(Driver()->ConnectDevice(kZeta, false));
        QVERIFY(!Driver()->GetProperty(0, u"EQ_Slider1").isValid());
        QCOMPARE(LogCapture::Count("XearSDK::CmGetProperty failed! EQ_Slider1 1"), 3);
    }

    void writeBlocks_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<int>("type"); // -1: no call
        QTest::addColumn<int>("size");
        QTest::addColumn<QByteArray>("raw");
        const float half = 0.5f;
        const float oneAndHalf = 1.5f;
        QTest::newRow("int") << QVariant(-3) << 2 << 4 << Int32(-3);
        QTest::newRow("uint") << QVariant(0xfffffffeu) << 2 << 4 << Int32(-2);
        QTest::newRow("text") << QVariant(QString("ab")) << 5 << 6 << QByteArray("a\0b\0\0\0", 6);
        QTest::newRow("empty text") << QVariant(QString()) << 5 << 2 << QByteArray(2, 0);
        QTest::newRow("char") << QVariant::fromValue(char('A')) << 4 << 1 << QByteArray("A");
        QTest::newRow("float") << QVariant(0.5f) << 3 << 4 << Bytes(&half, 4);
        QTest::newRow("half float") << QVariant::fromValue(qfloat16(1.5f)) << 3 << 4 << Bytes(&oneAndHalf, 4);
        QTest::newRow("double") << QVariant(0.5) << -1 << 0 << QByteArray();
        QTest::newRow("bool") << QVariant(true) << -1 << 0 << QByteArray();
        QTest::newRow("null") << QVariant() << -1 << 0 << QByteArray();
    }

    void writeBlocks()
    {
        QFETCH(QVariant, value);
        QFETCH(int, type);
        QFETCH(int, size);
        QFETCH(QByteArray, raw);
        BindZeta();
        QCOMPARE(Driver()->SetProperty(AudioDriver_CmXear::kChatRender, u"Probe", value), type >= 0);
        int gotType = 0;
        int gotSize = 0;
        const QByteArray got = lib->LastSet(Guid(2), "Probe", &gotType, &gotSize);
        if (type < 0) {
            QVERIFY(got.isNull());
            return;
        }
        QCOMPARE(gotType, type);
        QCOMPARE(gotSize, size);
        QCOMPARE(got, raw);
        // Not found, or the library refusing: false.
        QVERIFY(!Driver()->SetProperty(7, u"Probe", value));
        lib->Force("CmSetProperty", "Probe", 4);
        QVERIFY(!Driver()->SetProperty(AudioDriver_CmXear::kChatRender, u"Probe", value));
    }

    void testSound()
    {
        BindZeta();
        const QString wav = "/opt/arvelo/CMSDK/sound/front_left.wav";
        QVERIFY(Driver()->PlayTestSound(wav, 1u << 31));
        const QString g = GuidText(Guid(1));
        QCOMPARE(lib->Calls(), (QStringList{"CmStopAudio " + g, "CmPlayAudio " + g + " 2147483648 " + wav}));
        lib->Force("CmStopAudio", "", 2);
        QVERIFY(!Driver()->StopTestSound());
        QVERIFY(LogCapture::Contains("XearSDK::CmStopAudio failed! 1"));
        QVERIFY(Driver()->PlayTestSound(wav, 2)); // the stop's result does not matter
        lib->Force("CmPlayAudio", "", 2);
        QVERIFY(!Driver()->PlayTestSound(wav, 2));
        QVERIFY(LogCapture::Contains("XearSDK::CmPlayAudio failed! 1"));
    }

    // With no playback endpoint bound the library is never handed a null one.
    void testSoundRefusedWithoutEndpoint_data()
    {
        QTest::addColumn<QList<Ep>>("eps");
        QTest::newRow("nothing bound") << QList<Ep>{};
        QTest::newRow("capture only") << QList<Ep>{{3, 2, 15}};
    }
    void testSoundRefusedWithoutEndpoint()
    {
        QFETCH(QList<Ep>, eps);
        for (const Ep& e : eps)
            AddEp(e);
        Driver()->ConnectDevice(kZeta, false);
        lib->ClearCalls();
        QVERIFY(!Driver()->PlayTestSound("/opt/arvelo/CMSDK/sound/front_left.wav", 1));
        QCOMPARE(lib->Calls().filter("CmPlayAudio"), QStringList());
        QVERIFY(LogCapture::Contains("PlayTestSound refused, no playback endpoint bound"));
    }

    void volumeChanges_data()
    {
        QTest::addColumn<QString>("systemId");
        QTest::addColumn<QList<int>>("order");
        QTest::newRow("main") << SystemId("render", kZeta) << QList<int>{2, 1};
        QTest::newRow("chat") << SystemId("chat", kZeta) << QList<int>{4, 5};
        QTest::newRow("capture") << SystemId("capture", kZeta) << QList<int>{112, 111};
    }

    void volumeChanges()
    {
        QFETCH(QString, systemId);
        QFETCH(QList<int>, order);
        BindZeta();
        ParamSynCenter* hub = Driver()->GetParamSynCenter(kZeta);
        QList<int> seen;
        std::vector<std::unique_ptr<UiProbe>> probes;
        for (int id : {1, 2, 4, 5, 111, 112})
            probes.push_back(std::make_unique<UiProbe>(hub, id, &seen));
        AudioBackend().WaitIdle();
        QCoreApplication::processEvents();
        seen.clear();
        QVERIFY(AudioBackend().ChangeVolume(systemId, 0.25f));
        QTRY_COMPARE(seen, order);
        QCOMPARE(hub->Param(order.contains(5) ? 5 : order.contains(2) ? 2 : 112)->Value(), QVariant(25));
    }

    void applyParamsRebindsTheBoundDevice()
    {
        BindZeta();
        lib->AddEndpoint(Guid(11), {1, 1, Vid(), Pid(kEta)});
        lib->SetInt(Guid(1), "Enable_CONLAB_HPSPK_LFX", 0);
        ParamSynCenter* hub = Driver()->GetParamSynCenter(kZeta);
        UiProbe surround(hub, 96);
        QVERIFY(!Driver()->SetSurroundOpen(kEta, true)); // another device is bound
        QVERIFY(lib->LastSet(Guid(11), "Enable_CONLAB_HPSPK_LFX").isNull());

        QVERIFY(Driver()->ApplyParams(QJsonObject{{"Surround_open", true}}, kEta));
        QCOMPARE(lib->LastSet(Guid(11), "Enable_CONLAB_HPSPK_LFX"), Int32(1));
        QVERIFY(lib->LastSet(Guid(1), "Enable_CONLAB_HPSPK_LFX").isNull());
        // Zeta is bound again and its page shows its own value once more.
        QCOMPARE(Driver()->GetParamSynCenter(kZeta), hub);
        QCOMPARE(Found(0), Guid(1));
        QCOMPARE(surround.values.last(), QVariant(false));
        // Also when the other device cannot be connected at all.
        QVERIFY(!Driver()->ApplyParams(QJsonObject{{"Surround_open", true}}, kNoAudio));
        QCOMPARE(Driver()->GetParamSynCenter(kZeta), hub);

        // Unbound: the call connects, applies and leaves the driver unbound.
        Unbind(Driver());
        QVERIFY(Driver()->SetSurroundOpen(kEta, false));
        QCOMPARE(lib->LastSet(Guid(11), "Enable_CONLAB_HPSPK_LFX"), Int32(0));
        QVERIFY(!Driver()->IsDeviceConnected(kEta));
        QVERIFY(!Driver()->ApplyParams(QJsonObject{{"Surround_open", true}}, kNoAudio));
    }

    void cleanupTestCase()
    {
        AudioDriver_CmXear::DestroyInstance();
        platform::AudioEndpointBackend::SetInstanceForTests(nullptr);
    }
};

QTEST_MAIN(TestXearDriver)
#include "tst_xear_driver.moc"
