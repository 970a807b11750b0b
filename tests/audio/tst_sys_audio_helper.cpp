// The endpoint helper over in-memory endpoint sets: discovery by key, by name and through the
// registry, the one property dump per run, volume and mute with their failures and rebinding,
// change notifications fired from the backend's thread, the default endpoint, the dock and
// undock switch (and the one asked for while the service is away) and the enhancements flag.
#include "audio/SysAudioHelper.h"
#include "support/LogCapture.h"

#include "AudioFixture.h"

#include <QScopeGuard>
#include <QSignalSpy>
#include <QTest>
#include <QThread>

#include <atomic>
#include <cmath>
#include <thread>

using namespace audiotest;
using platform::AudioRole;

namespace {

// Endpoint sets of the discovery table.
enum Set {
    GameChatMic,
    TwoMains,
    ChatOnly,
    MicOnly,
    NameOnly,
    EmptyName,
    StoreFailsRegistryHasKey,
    StoreFailsRegistryWithoutKey,
    StoreFailsNoRegistryRecord,
};

void Fill(Backend& b, Set set)
{
    const QStringList keyed{UsbPath(kKey)};
    // Laptop speakers and microphone that belong to no device of ours.
    b.AddEndpoint(
        Ep(AudioFlow::Render, "laptop-out", 0.9f, "Speakers", "Speakers (Realtek Audio)", {"HDAUDIO\\FUNC_01"}));
    switch (set) {
    case GameChatMic:
        b.AddEndpoint(Ep(AudioFlow::Render, "game", 0.1f, "ARVELO Ravosk", "Speakers (ARVELO Ravosk)", keyed));
        b.AddEndpoint(Ep(AudioFlow::Render, "chat", 0.2f, "ARVELO Ravosk CHAT", "Chat (ARVELO Ravosk)", keyed));
        b.AddEndpoint(Ep(AudioFlow::Capture, "mic", 0.3f, "ARVELO Ravosk", "Microphone (ARVELO Ravosk)", keyed));
        break;
    case TwoMains:
        b.AddEndpoint(Ep(AudioFlow::Render, "first", 0.1f, "ARVELO Ravosk", "Speakers (ARVELO Ravosk)", keyed));
        b.AddEndpoint(Ep(AudioFlow::Render, "second", 0.4f, "ARVELO Ravosk", "Line (ARVELO Ravosk)", keyed));
        break;
    case ChatOnly: b.AddEndpoint(Ep(AudioFlow::Render, "chat", 0.2f, "Ravosk chat", "Chat (Ravosk)", keyed)); break;
    case MicOnly:
        b.AddEndpoint(Ep(AudioFlow::Capture, "mic", 0.3f, "ARVELO Ravosk", "Microphone (ARVELO Ravosk)", keyed));
        break;
    case NameOnly:
        b.AddEndpoint(Ep(AudioFlow::Render, "named", 0.5f, "Headset", "Speakers (ARVELO RAVOSK)", {"BTHENUM\\x"}));
        break;
    case EmptyName:
        b.AddEndpoint(Ep(AudioFlow::Capture, "laptop-mic", 0.6f, "Microphone", "Microphone (Realtek Audio)"));
        break;
    case StoreFailsRegistryHasKey:
    case StoreFailsRegistryWithoutKey:
    case StoreFailsNoRegistryRecord: {
        Backend::Endpoint e = Ep(AudioFlow::Render, "{0.0.0.00000000}.{guid-game}", 0.7f, "x", "x");
        if (set != StoreFailsNoRegistryRecord)
            e.registrySubkey = "{guid-game}";
        e.registryText.insert(platform::audiokey::kDeviceDesc, "ARVELO Ravosk");
        e.registryText.insert(platform::audiokey::kDevicePath,
                              set == StoreFailsRegistryHasKey ? UsbPath(kKey) : UsbPath("vid_1111&pid_2222"));
        b.AddEndpoint(e);
        b.AddRegistrySubkey(AudioFlow::Render, "{guid-unplugged}");
        b.Fail(Step::OpenPropertyStore, platform::kAudioFail, e.id);
        break;
    }
    }
}

// The volume a helper reads for a type, -1 when it holds no endpoint there.
float Bound(SysAudioHelper& h, SysAudioHelper::AudioType type)
{
    bool mute = false;
    float volume = -1.0f;
    return h.GetVolume(type, mute, volume) ? volume : -1.0f;
}

} // namespace

class TestSysAudioHelper : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { LogCapture::Install(); }
    void init() { LogCapture::Clear(); }

    // Without a sound server the program's backend waits for one as for one that went away:
    // the helper and the switch fail at once and quietly, and the helper waits for the service.
    void programsBackendWithoutServer()
    {
        const QByteArray server = qgetenv("PULSE_SERVER");
        qputenv("PULSE_SERVER", "unix:/nonexistent/arvelo-no-server");
        platform::AudioEndpointBackend& first = platform::AudioEndpointBackend::Instance();
        platform::AudioEndpointBackend& second = platform::AudioEndpointBackend::Instance();
        QCOMPARE(&first, &second);
        QVERIFY(!dynamic_cast<Backend*>(&first)); // the module's, kept
        SysAudioHelper helper;
        QVERIFY(!helper.Initialize(kVid, kPid, "ARVELO Ravosk"));
        QVERIFY(helper.WaitsForService());
        QVERIFY(!SysAudioHelper::SwitchAudioInOutputTo(true, kVid, kPid));
        QVERIFY(!LogCapture::Contains("SysAudioHelper::Initialize Failed"));
        QCOMPARE(SysAudioHelper::EndpointDumpState(), 0);
        if (server.isNull())
            qunsetenv("PULSE_SERVER");
        else
            qputenv("PULSE_SERVER", server);
    }

    void deviceKey_data()
    {
        QTest::addColumn<int>("vid");
        QTest::addColumn<int>("pid");
        QTest::addColumn<QString>("key");
        QTest::newRow("padded") << 0x1A2B << 0xC4 << "vid_1a2b&pid_00c4";
        QTest::newRow("short") << 0x0A << 0x1F << "vid_000a&pid_001f";
        QTest::newRow("full") << 0xFFFF << 0x0 << "vid_ffff&pid_0000";
    }
    void deviceKey()
    {
        QFETCH(int, vid);
        QFETCH(int, pid);
        QFETCH(QString, key);
        QCOMPARE(SysAudioHelper::DeviceKey(ushort(vid), ushort(pid)), key);
    }

    // Which endpoint each slot binds; every platform object not kept is released.
    void discovery_data()
    {
        QTest::addColumn<int>("set");
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("result");
        QTest::addColumn<float>("main");
        QTest::addColumn<float>("chat");
        QTest::addColumn<float>("mic");
        QTest::addColumn<QString>("logged");
        const QString dev = "ARVELO Ravosk";
        QTest::newRow("game, chat and mic by key") << int(GameChatMic) << dev << true << 0.1f << 0.2f << 0.3f << "";
        QTest::newRow("two mains: the later wins") << int(TwoMains) << dev << true << 0.4f << -1.0f << -1.0f << "";
        QTest::newRow("chat only fails") << int(ChatOnly) << "Nothing" << false << -1.0f << -1.0f << -1.0f
                                         << "SysAudioHelper::Initialize Failed";
        QTest::newRow("mic only binds") << int(MicOnly) << dev << true << -1.0f << -1.0f << 0.3f
                                        << "m_pDevice empty: 0";
        QTest::newRow("by name in another case")
            << int(NameOnly) << "arvelo ravosk" << true << 0.5f << -1.0f << -1.0f << "";
        QTest::newRow("empty name binds nothing")
            << int(EmptyName) << "" << false << -1.0f << -1.0f << -1.0f << "SysAudioHelper::Initialize Failed";
        QTest::newRow("store fails, registry path has the key")
            << int(StoreFailsRegistryHasKey) << "" << true << 0.7f << -1.0f << -1.0f
            << "pDevice->OpenPropertyStore Failed: -2147467259";
        QTest::newRow("store fails, registry path without the key")
            << int(StoreFailsRegistryWithoutKey) << "" << false << -1.0f << -1.0f << -1.0f
            << "path does not contain vid_pid: usb\\vid_1111&pid_2222";
        QTest::newRow("store fails, no registry record")
            << int(StoreFailsNoRegistryRecord) << "" << false << -1.0f << -1.0f << -1.0f << "deviceGuid is empty";
    }
    void discovery()
    {
        QFETCH(int, set);
        QFETCH(QString, name);
        QFETCH(bool, result);
        QFETCH(float, main);
        QFETCH(float, chat);
        QFETCH(float, mic);
        QFETCH(QString, logged);
        BackendScope backend;
        Fill(*backend, Set(set));
        {
            SysAudioHelper helper;
            QCOMPARE(helper.Initialize(kVid, kPid, name), result);
            QCOMPARE(Bound(helper, SysAudioHelper::MainRender), main);
            QCOMPARE(Bound(helper, SysAudioHelper::ChatRender), chat);
            QCOMPARE(Bound(helper, SysAudioHelper::Capture), mic);
            if (!logged.isEmpty())
                QVERIFY2(LogCapture::Contains(logged), qPrintable(LogCapture::Lines().join('\n')));
            // Held: the enumerator, then one endpoint and one volume control per bound slot.
            const int held = (main >= 0) + (chat >= 0) + (mic >= 0);
            QCOMPARE(backend->LiveObjects(), result ? 1 + 2 * held : 0);
            QCOMPARE(backend->VolumeRegistrations(), held);
            QCOMPARE(backend->ClientRegistrations(), result ? 1 : 0);
            QCOMPARE(backend->ThreadInitBalance(), result ? 1 : 0);
            helper.Uninitialize();
            QCOMPARE(backend->LiveObjects(), 0);
            QCOMPARE(backend->VolumeRegistrations(), 0);
            QCOMPARE(backend->ClientRegistrations(), 0);
            QCOMPARE(backend->ThreadInitBalance(), 0);
            helper.Uninitialize(); // on an empty object: nothing
        }
        QCOMPARE(backend->LiveObjects(), 0);
    }

    void listingFailures_data()
    {
        QTest::addColumn<int>("step");
        QTest::addColumn<QString>("logged");
        QTest::addColumn<bool>("result");
        QTest::newRow("enumerator") << int(Step::CreateEnumerator) << "CoCreateInstance Failed: -2147467259" << false;
        QTest::newRow("listing") << int(Step::EnumEndpoints) << "EnumAudioEndpoints Failed: -2147467259" << false;
        QTest::newRow("count") << int(Step::CollectionCount) << "GetCount Failed: -2147467259" << false;
        QTest::newRow("one item") << int(Step::CollectionItem) << "pCollection->Item Failed: -2147467259" << false;
        QTest::newRow("notification client") << int(Step::RegisterNotificationClient)
                                             << "RegisterEndpointNotificationCallback Failed: -2147467259" << true;
        QTest::newRow("volume control") << int(Step::Activate) << "Activate Failed: -2147467259" << false;
        QTest::newRow("volume callback") << int(Step::RegisterVolumeNotify)
                                         << "RegisterControlChangeNotify Failed: -2147467259" << true;
    }
    void listingFailures()
    {
        QFETCH(int, step);
        QFETCH(QString, logged);
        QFETCH(bool, result);
        BackendScope backend;
        backend->AddEndpoint(Ep(AudioFlow::Render, "game", 0.1f, "ARVELO Ravosk", "Speakers (ARVELO Ravosk)", {kKey}));
        const QString only = Step(step) == Step::CollectionItem ? QString("game") : QString();
        backend->Fail(Step(step), platform::kAudioFail, only);
        SysAudioHelper helper;
        QCOMPARE(helper.Initialize(kVid, kPid, "nothing"), result);
        QVERIFY2(LogCapture::Contains(logged), qPrintable(LogCapture::Lines().join('\n')));
        helper.Uninitialize();
        QCOMPARE(backend->LiveObjects(), 0);
        QCOMPARE(backend->ThreadInitBalance(), 0);
    }

    // The first failure of a run makes the next binding log every string property; no later one does.
    void dumpOncePerRun()
    {
        SysAudioHelper::SetEndpointDumpStateForTests(0);
        BackendScope backend;
        backend->AddEndpoint(
            Ep(AudioFlow::Render, "other", 0.9f, "Speakers", "Speakers (Realtek)", {"HDAUDIO\\FUNC_01"}));
        SysAudioHelper first;
        SysAudioHelper second;
        QVERIFY(!first.Initialize(kVid, kPid, "ravosk"));
        QCOMPARE(SysAudioHelper::EndpointDumpState(), 1);
        QCOMPARE(LogCapture::Count("pProps->GetValue path: "), 0);

        QVERIFY(!second.Initialize(kVid, kPid, "ravosk"));
        QVERIFY(LogCapture::Contains("pProps->GetValue path: Speakers (Realtek)"));
        QVERIFY(LogCapture::Contains("pProps->GetValue path: HDAUDIO\\FUNC_01"));
        QCOMPARE(LogCapture::Count("pProps->GetValue path: "), 3); // the three text values
        QCOMPARE(SysAudioHelper::EndpointDumpState(), 2);

        LogCapture::Clear();
        QVERIFY(!first.Initialize(kVid, kPid, "ravosk"));
        QCOMPARE(LogCapture::Count("pProps->GetValue path: "), 0);
        QCOMPARE(SysAudioHelper::EndpointDumpState(), 2);
    }

    // A failed read leaves both outputs as they were and never rebinds.
    void getVolumeFailures_data()
    {
        QTest::addColumn<int>("step");
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("logged");
        QTest::newRow("volume") << int(Step::GetVolume) << 0 << "GetMasterVolumeLevelScalar Failed: -2147467259";
        QTest::newRow("mute") << int(Step::GetMute) << 0 << "GetMute Failed: -2147467259";
        QTest::newRow("no chat endpoint") << -1 << 1 << "";
    }
    void getVolumeFailures()
    {
        QFETCH(int, step);
        QFETCH(int, type);
        QFETCH(QString, logged);
        BackendScope backend;
        Fill(*backend, MicOnly);
        backend->AddEndpoint(Ep(AudioFlow::Render, "game", 0.1f, "ARVELO Ravosk", "x", {kKey}));
        SysAudioHelper helper;
        QVERIFY(helper.Initialize(kVid, kPid, "ARVELO Ravosk"));
        if (step >= 0)
            backend->Fail(Step(step));
        const int enumerators = backend->CallCount(Step::CreateEnumerator);
        bool mute = true;
        float volume = 42.0f;
        QVERIFY(!helper.GetVolume(SysAudioHelper::AudioType(type), mute, volume));
        QCOMPARE(mute, true);
        QCOMPARE(volume, 42.0f);
        QCOMPARE(backend->CallCount(Step::CreateEnumerator), enumerators);
        if (!logged.isEmpty())
            QVERIFY(LogCapture::Lines(el::Level::Warning).join('\n').contains(logged));
    }

    // The program's own set comes back as a change on the user-interface thread, fired by the
    // backend's thread; so does a change made by someone else.
    void volumeChangesReachTheUiThread()
    {
        BackendScope backend;
        Fill(*backend, GameChatMic);
        SysAudioHelper helper;
        QVERIFY(helper.Initialize(kVid, kPid, "ARVELO Ravosk"));
        std::atomic<QThread*> receivedOn{nullptr};
        connect(&helper, &SysAudioHelper::volumeChanged, this,
                [&](int, bool, float) { receivedOn = QThread::currentThread(); });
        QSignalSpy spy(&helper, &SysAudioHelper::volumeChanged);

        QVERIFY(helper.SetVolume(SysAudioHelper::MainRender, 0.5f));
        QCOMPARE(backend->Volume("game"), 0.5f);
        QVERIFY(spy.wait(5000));
        QCOMPARE(spy.count(), 1);
        QCOMPARE(spy[0][0].toInt(), 0);
        QCOMPARE(spy[0][1].toBool(), false);
        QCOMPARE(spy[0][2].toFloat(), 0.5f);
        QCOMPARE(receivedOn.load(), QThread::currentThread());

        std::thread other([&] { backend->ChangeMute("mic", true); });
        other.join();
        QTRY_COMPARE_WITH_TIMEOUT(spy.count(), 2, 5000);
        QCOMPARE(spy[1][0].toInt(), 2);
        QCOMPARE(spy[1][1].toBool(), true);
        QCOMPARE(spy[1][2].toFloat(), 0.3f);

        QVERIFY(helper.SetMute(SysAudioHelper::ChatRender, true));
        QVERIFY(backend->Muted("chat"));
        QTRY_COMPARE_WITH_TIMEOUT(spy.count(), 3, 5000);
        QCOMPARE(spy[2][0].toInt(), 1);
    }

    // Volumes outside 0..1 are clamped; a missing number is refused.
    void volumeClamped_data()
    {
        QTest::addColumn<float>("given");
        QTest::addColumn<bool>("result");
        QTest::addColumn<float>("stored");
        QTest::newRow("above") << 1.5f << true << 1.0f;
        QTest::newRow("below") << -0.2f << true << 0.0f;
        QTest::newRow("inside") << 0.25f << true << 0.25f;
        QTest::newRow("not a number") << std::nanf("") << false << 0.1f;
    }
    void volumeClamped()
    {
        QFETCH(float, given);
        QFETCH(bool, result);
        QFETCH(float, stored);
        BackendScope backend;
        Fill(*backend, GameChatMic);
        SysAudioHelper helper;
        QVERIFY(helper.Initialize(kVid, kPid, "x"));
        QCOMPARE(helper.SetVolume(SysAudioHelper::MainRender, given), result);
        QCOMPARE(backend->Volume("game"), stored);
    }

    // A failed set logs, rebinds once and answers false; the next set goes to the new binding.
    void failedSetRebindsOnce_data()
    {
        QTest::addColumn<bool>("mute");
        QTest::newRow("volume") << false;
        QTest::newRow("mute") << true;
    }
    void failedSetRebindsOnce()
    {
        QFETCH(bool, mute);
        BackendScope backend;
        Fill(*backend, GameChatMic);
        SysAudioHelper helper;
        QVERIFY(helper.Initialize(kVid, kPid, "x"));
        backend->Fail(mute ? Step::SetMute : Step::SetVolume, platform::kAudioFail, {}, 1);
        const int before = backend->CallCount(Step::CreateEnumerator);
        const bool set = mute ? helper.SetMute(SysAudioHelper::MainRender, true)
                              : helper.SetVolume(SysAudioHelper::MainRender, 0.6f);
        QVERIFY(!set);
        QCOMPARE(backend->CallCount(Step::CreateEnumerator), before + 1);
        QVERIFY(LogCapture::Contains(mute ? "SetMute Failed: -2147467259"
                                          : "SetMasterVolumeLevelScalar Failed: -2147467259"));
        QVERIFY(helper.HasEndpoint(SysAudioHelper::MainRender));
        QVERIFY(mute ? helper.SetMute(SysAudioHelper::MainRender, true)
                     : helper.SetVolume(SysAudioHelper::MainRender, 0.6f));
        QCOMPARE(backend->CallCount(Step::CreateEnumerator), before + 1);
        QCOMPARE(backend->LiveObjects(), 1 + 2 * 3);
    }

    // A set on an endpoint the device never had costs nothing; one that was bound is found again.
    void rebindOnlyWhatWasBound()
    {
        BackendScope backend;
        Fill(*backend, MicOnly);
        backend->AddEndpoint(Ep(AudioFlow::Render, "game", 0.1f, "ARVELO Ravosk", "x", {kKey}));
        SysAudioHelper helper;
        QVERIFY(helper.Initialize(kVid, kPid, "x"));
        const int before = backend->CallCount(Step::CreateEnumerator);
        for (int i = 0; i < 20; ++i) {
            QVERIFY(!helper.SetVolume(SysAudioHelper::ChatRender, 0.5f));
            QVERIFY(!helper.SetMute(SysAudioHelper::ChatRender, true));
        }
        QCOMPARE(backend->CallCount(Step::CreateEnumerator), before);

        helper.Uninitialize();
        QVERIFY(helper.SetVolume(SysAudioHelper::MainRender, 0.8f));
        QCOMPARE(backend->CallCount(Step::CreateEnumerator), before + 1);
        QCOMPARE(backend->Volume("game"), 0.8f);

        SysAudioHelper fresh; // never bound: nothing to rebind
        QVERIFY(!fresh.SetVolume(SysAudioHelper::MainRender, 0.2f));
        QCOMPARE(backend->CallCount(Step::CreateEnumerator), before + 1);
    }

    // A set that found its endpoint gone and did not find it again tries again after a while,
    // for good: a loop of sets meanwhile scans nothing.
    void aGoneEndpointIsLookedForAgain()
    {
        BackendScope backend;
        Fill(*backend, GameChatMic);
        SysAudioHelper helper;
        QVERIFY(helper.Initialize(kVid, kPid, "x"));
        backend->Fail(Step::SetVolume, platform::kAudioFail, "game", 1);
        backend->Fail(Step::OpenPropertyStore, platform::kAudioFail, "game", 1); // the rebind misses it
        QVERIFY(!helper.SetVolume(SysAudioHelper::MainRender, 0.6f));
        QVERIFY(!helper.HasEndpoint(SysAudioHelper::MainRender));
        const int scans = backend->CallCount(Step::CreateEnumerator);
        for (int i = 0; i < 50; ++i)
            QVERIFY(!helper.SetVolume(SysAudioHelper::MainRender, 0.6f));
        QCOMPARE(backend->CallCount(Step::CreateEnumerator), scans);
        QTRY_VERIFY_WITH_TIMEOUT(helper.SetVolume(SysAudioHelper::MainRender, 0.6f), 10000);
        QCOMPARE(backend->Volume("game"), 0.6f);
    }

    // An endpoint of the device that appears binds it again at once; another's does nothing.
    void anEndpointThatComesBackIsBound()
    {
        BackendScope backend;
        Fill(*backend, GameChatMic);
        SysAudioHelper helper;
        QVERIFY(helper.Initialize(kVid, kPid, "x"));
        // An optional property the endpoints lack is no failure.
        QCOMPARE(LogCapture::Count("pProps->GetValue Failed"), 0);
        backend->RemoveEndpoint("game");
        QVERIFY(!helper.SetVolume(SysAudioHelper::MainRender, 0.6f));
        QVERIFY(!helper.HasEndpoint(SysAudioHelper::MainRender));
        QVERIFY(helper.HasEndpoint(SysAudioHelper::ChatRender));

        const int scans = backend->CallCount(Step::CreateEnumerator);
        backend->AddEndpoint(
            Ep(AudioFlow::Render, "dac", 0.5f, "DAC", "Speakers (DAC)", {UsbPath("vid_1111&pid_2222")}));
        backend->WaitIdle();
        QCoreApplication::processEvents();
        QCOMPARE(backend->CallCount(Step::CreateEnumerator), scans);

        QSignalSpy volumes(&helper, &SysAudioHelper::volumeChanged);
        backend->AddEndpoint(Ep(AudioFlow::Render, "game", 0.1f, "ARVELO Ravosk", "x", {UsbPath(kKey)}));
        QTRY_VERIFY_WITH_TIMEOUT(helper.HasEndpoint(SysAudioHelper::MainRender), 5000);
        QCOMPARE(backend->CallCount(Step::CreateEnumerator), scans + 1);
        QTRY_VERIFY_WITH_TIMEOUT(volumes.contains(QVariantList({0, false, 0.1f})), 5000); // the pages read again
        QVERIFY(helper.SetVolume(SysAudioHelper::MainRender, 0.6f));
        QCOMPARE(backend->Volume("game"), 0.6f);
        volumes.clear();
        QVERIFY(backend->ChangeVolume("game", 0.25f));
        QTRY_VERIFY_WITH_TIMEOUT(volumes.contains(QVariantList({0, false, 0.25f})), 5000);

        // Let go by its owner: an appearing endpoint binds nothing.
        helper.Uninitialize();
        backend->AddEndpoint(Ep(AudioFlow::Render, "game2", 0.1f, "ARVELO Ravosk", "x", {UsbPath(kKey)}));
        backend->WaitIdle();
        QCoreApplication::processEvents();
        QVERIFY(!helper.HasEndpoint(SysAudioHelper::MainRender));
        QCOMPARE(backend->LiveObjects(), 0);
    }

    // While the service is gone every call fails at once and logs nothing, bound helpers keep
    // their binding and new ones fail quietly; when it is back every helper binds again and
    // the pages are told to read the volumes.
    void theServiceGoesAndComesBack()
    {
        BackendScope backend;
        Fill(*backend, GameChatMic);
        SysAudioHelper helper;
        QVERIFY(helper.Initialize(kVid, kPid, "x"));
        QSignalSpy volumes(&helper, &SysAudioHelper::volumeChanged);
        LogCapture::Clear();
        const int dump = SysAudioHelper::EndpointDumpState();
        SysAudioHelper::SetEndpointDumpStateForTests(0);
        backend->SetServiceAvailable(false);
        const int scans = backend->CallCount(Step::CreateEnumerator);
        for (int i = 0; i < 100; ++i) {
            QVERIFY(!helper.SetVolume(SysAudioHelper::MainRender, 0.6f));
            QVERIFY(!helper.SetMute(SysAudioHelper::Capture, true));
            bool mute = false;
            float volume = 0.0f;
            QVERIFY(!helper.GetVolume(SysAudioHelper::MainRender, mute, volume));
        }
        QCOMPARE(backend->CallCount(Step::CreateEnumerator), scans);
        SysAudioHelper late;
        QVERIFY(!late.Initialize(kVid, kPid, "x"));
        for (int i = 0; i < 100; ++i)
            QVERIFY(!late.SetVolume(SysAudioHelper::MainRender, 0.6f));
        QCOMPARE(backend->CallCount(Step::CreateEnumerator), scans + 1);
        QCOMPARE(LogCapture::Lines(), QStringList());
        QCOMPARE(SysAudioHelper::EndpointDumpState(), 0); // no scan failed: the dump is not due
        SysAudioHelper::SetEndpointDumpStateForTests(dump);

        backend->SetServiceAvailable(true);
        QTRY_COMPARE_WITH_TIMEOUT(volumes.count(), 3, 5000);
        QCOMPARE(volumes[0], QVariantList({0, false, 0.1f}));
        QCOMPARE(volumes[1], QVariantList({1, false, 0.2f}));
        QCOMPARE(volumes[2], QVariantList({2, false, 0.3f}));
        QTRY_VERIFY_WITH_TIMEOUT(late.HasEndpoint(SysAudioHelper::MainRender), 5000);
        QVERIFY(helper.SetVolume(SysAudioHelper::MainRender, 0.6f));
        QVERIFY(late.SetMute(SysAudioHelper::Capture, true));
        QCOMPARE(backend->Volume("game"), 0.6f);
        QVERIFY(backend->Muted("mic"));
        QCOMPARE(LogCapture::Lines(), QStringList());
    }

    // A new default playback endpoint is told for every held type in order; other changes are not.
    void defaultChanges()
    {
        BackendScope backend;
        Fill(*backend, GameChatMic);
        SysAudioHelper helper;
        QVERIFY(helper.Initialize(kVid, kPid, "x"));
        QSignalSpy spy(&helper, &SysAudioHelper::stateChanged);

        backend->ChangeDefault(AudioFlow::Render, AudioRole::Console, "game");
        QTRY_COMPARE_WITH_TIMEOUT(spy.count(), 3, 5000);
        QCOMPARE(spy[0], QVariantList({0, true}));
        QCOMPARE(spy[1], QVariantList({1, false}));
        QCOMPARE(spy[2], QVariantList({2, false}));

        backend->ChangeDefault(AudioFlow::Capture, AudioRole::Console, "mic");
        backend->ChangeDefault(AudioFlow::Render, AudioRole::Multimedia, "chat");
        backend->ChangeDefault(AudioFlow::Render, AudioRole::Communications, "chat");
        backend->WaitIdle();
        QCoreApplication::processEvents();
        QCOMPARE(spy.count(), 3);

        backend->ChangeDefault(AudioFlow::Render, AudioRole::Console, "laptop-out");
        QTRY_COMPARE_WITH_TIMEOUT(spy.count(), 6, 5000);
        QCOMPARE(spy[3], QVariantList({0, false}));
    }

    void isDefaultEndpoint()
    {
        BackendScope backend;
        Fill(*backend, GameChatMic);
        backend->AddEndpoint(Ep(AudioFlow::Capture, "laptop-mic", 0.6f, "Microphone", "Microphone (Realtek)"));
        SysAudioHelper never;
        QVERIFY(!never.IsDefaultEndpoint(SysAudioHelper::MainRender));

        SysAudioHelper helper;
        QVERIFY(helper.Initialize(kVid, kPid, "x"));
        QVERIFY(!helper.IsDefaultEndpoint(SysAudioHelper::MainRender)); // no default at all
        backend->ChangeDefault(AudioFlow::Render, AudioRole::Console, "chat");
        backend->ChangeDefault(AudioFlow::Capture, AudioRole::Console, "laptop-mic");
        QVERIFY(helper.IsDefaultEndpoint(SysAudioHelper::ChatRender));
        QVERIFY(!helper.IsDefaultEndpoint(SysAudioHelper::MainRender));
        QVERIFY(!helper.IsDefaultEndpoint(SysAudioHelper::Capture));
        backend->ChangeDefault(AudioFlow::Capture, AudioRole::Console, "mic");
        QVERIFY(helper.IsDefaultEndpoint(SysAudioHelper::Capture));
        backend->Fail(Step::GetDefault);
        QVERIFY(!helper.IsDefaultEndpoint(SysAudioHelper::Capture));
        helper.Uninitialize();
        QCOMPARE(backend->LiveObjects(), 0);
    }

    void initializeAndNotify()
    {
        BackendScope backend;
        SysAudioHelper helper;
        QSignalSpy spy(&helper, &SysAudioHelper::volumeChanged);
        helper.InitializeAndNotify(kVid, kPid, "x"); // fails: no endpoints at all
        QCOMPARE(spy.count(), 3);                    // directly, before it returns
        for (int t = 0; t < 3; ++t)
            QCOMPARE(spy[t], QVariantList({t, false, 0.0f}));
    }

    // Callbacks keep coming from the backend's thread while the user-interface thread binds
    // and releases again and again (AddressSanitizer sees a callback that outlives its slots).
    void callbacksWhileRebinding()
    {
        BackendScope backend;
        Fill(*backend, GameChatMic);
        std::atomic<bool> stop{false};
        std::thread noise([&] {
            int i = 0;
            while (!stop) {
                backend->ChangeVolume("game", (i % 10) / 10.0f);
                backend->ChangeDefault(AudioFlow::Render, AudioRole::Console, (i % 2) ? "game" : "chat");
                ++i;
                std::this_thread::yield();
            }
        });
        for (int round = 0; round < 40; ++round) {
            SysAudioHelper helper;
            QVERIFY(helper.Initialize(kVid, kPid, "x"));
            QVERIFY(helper.Initialize(kVid, kPid, "x"));
            QCoreApplication::processEvents();
        }
        stop = true;
        noise.join();
        backend->WaitIdle();
        QCOMPARE(backend->VolumeRegistrations(), 0);
        QCOMPARE(backend->ClientRegistrations(), 0);
        QCOMPARE(backend->LiveObjects(), 0);
    }

    // The dock and undock rules: which endpoints become the defaults and what is reported.
    void switchDefaults_data()
    {
        QTest::addColumn<int>("scenario");
        QTest::addColumn<bool>("toDevice");
        QTest::addColumn<bool>("result");
        QTest::addColumn<QString>("render");
        QTest::addColumn<QString>("capture");
        QTest::newRow("dock: playback and mic") << 0 << true << true << "dock-out"
                                                << "dock-mic";
        QTest::newRow("dock: only the mic carries the key") << 1 << true << true << "before"
                                                            << "dock-mic";
        QTest::newRow("dock: nothing carries the key") << 2 << true << false << "before"
                                                       << "before-mic";
        QTest::newRow("undock: maker speakers first") << 3 << false << true << "maker-spk"
                                                      << "other-mic";
        QTest::newRow("undock: the headset's own mic") << 4 << false << true << "headset"
                                                       << "headset-mic";
        QTest::newRow("undock: only the target plays") << 5 << false << false << "dock-out"
                                                       << "other-mic";
        QTest::newRow("undock: capitals in a friendly name are no maker's") << 6 << false << true << "plain-spk"
                                                                            << "before-mic";
        QTest::newRow("undock: capitals in a registry description are") << 7 << false << true << "reg-spk"
                                                                        << "before-mic";
        QTest::newRow("dock: the system refuses the default") << 8 << true << false << "before"
                                                              << "before-mic";
        QTest::newRow("dock: no policy object") << 9 << true << false << "before"
                                                << "before-mic";
    }
    void switchDefaults()
    {
        QFETCH(int, scenario);
        QFETCH(bool, toDevice);
        QFETCH(bool, result);
        QFETCH(QString, render);
        QFETCH(QString, capture);
        BackendScope backend;
        Backend& b = *backend;
        const QStringList keyed{UsbPath(kKey)};
        const auto spk = platform::kFormFactorSpeakers;
        b.AddEndpoint(Ep(AudioFlow::Render, "before", 0.1f, "Speakers", "Speakers (Realtek)", {}, 3));
        b.AddEndpoint(Ep(AudioFlow::Capture, "before-mic", 0.1f, "Mic", "Mic (Realtek)"));
        b.ChangeDefault(AudioFlow::Render, AudioRole::Console, "before");
        b.ChangeDefault(AudioFlow::Capture, AudioRole::Console, "before-mic");
        switch (scenario) {
        case 0:
        case 8:
        case 9:
            b.AddEndpoint(Ep(AudioFlow::Render, "dock-out", 0.2f, "Dock", "Speakers (Dock)", keyed));
            b.AddEndpoint(Ep(AudioFlow::Capture, "dock-mic", 0.2f, "Dock", "Mic (Dock)", keyed));
            if (scenario == 8)
                b.Fail(Step::SetDefaultEndpoint);
            if (scenario == 9)
                b.Fail(Step::CreatePolicyConfig);
            break;
        case 1:
            b.AddEndpoint(
                Ep(AudioFlow::Render, "dock-out", 0.2f, "Dock", "Speakers (Dock)", {"USB\\VID_35DE&PID_9999"}));
            b.AddEndpoint(Ep(AudioFlow::Capture, "dock-mic", 0.2f, "Dock", "Mic (Dock)", keyed));
            break;
        case 2:
            b.AddEndpoint(
                Ep(AudioFlow::Render, "unrelated", 0.2f, "Dock", "Speakers (Dock)", {"USB\\VID_1111&PID_2222"}));
            break;
        case 3:
            b.AddEndpoint(Ep(AudioFlow::Render, "dock-out", 0.2f, "Dock", "Speakers (ARVELO Dock)", keyed, spk));
            b.AddEndpoint(Ep(AudioFlow::Render, "other-spk", 0.3f, "Spk", "Speakers (Other)", {}, spk));
            b.AddEndpoint(Ep(AudioFlow::Render, "maker-spk", 0.4f, "Spk", "Speakers (arvelo Vintrel)", {}, spk));
            b.AddEndpoint(Ep(AudioFlow::Capture, "other-mic", 0.4f, "Mic", "Mic (Other)"));
            b.RemoveEndpoint("before-mic");
            break;
        case 4:
            b.RemoveEndpoint("before");
            b.RemoveEndpoint("before-mic");
            b.AddEndpoint(Ep(AudioFlow::Render, "dock-out", 0.2f, "Dock", "Speakers (Dock)", keyed));
            b.AddEndpoint(
                Ep(AudioFlow::Render, "headset", 0.3f, "Headset", "Headset (USB)", {"USB\\VID_1234&PID_0001&MI_00"}));
            b.AddEndpoint(Ep(AudioFlow::Capture, "first-mic", 0.4f, "Mic", "Mic (Webcam)", {"USB\\VID_5555&PID_0002"}));
            b.AddEndpoint(
                Ep(AudioFlow::Capture, "headset-mic", 0.5f, "Mic", "Mic (USB)", {"USB\\VID_1234&PID_0001&MI_00"}));
            break;
        case 5:
            b.RemoveEndpoint("before");
            b.RemoveEndpoint("before-mic");
            b.AddEndpoint(Ep(AudioFlow::Render, "dock-out", 0.2f, "Dock", "Speakers (Dock)", keyed));
            b.AddEndpoint(Ep(AudioFlow::Capture, "other-mic", 0.4f, "Mic", "Mic (Other)"));
            b.ChangeDefault(AudioFlow::Render, AudioRole::Console, "dock-out");
            break;
        case 6:
            // Only the exact "arvelo" makes a friendly name the maker's: both are other speakers.
            b.AddEndpoint(Ep(AudioFlow::Render, "plain-spk", 0.3f, "Spk", "Speakers (Other)", {}, spk));
            b.AddEndpoint(Ep(AudioFlow::Render, "caps-spk", 0.4f, "Spk", "Speakers (ARVELO)", {}, spk));
            break;
        case 7: {
            b.AddEndpoint(Ep(AudioFlow::Render, "plain-spk", 0.3f, "Spk", "Speakers (Other)", {}, spk));
            Backend::Endpoint e = Ep(AudioFlow::Render, "{0.0.0.00000000}.{reg}", 0.4f, "x", "x");
            e.id = "reg-spk";
            e.registrySubkey = "reg";
            e.registryText.insert(platform::audiokey::kDeviceDesc, "ARVELO Speaker");
            e.registryText.insert(platform::audiokey::kDevicePath, "USB\\VID_35DE&PID_7777");
            e.registryNumber.insert(platform::audiokey::kFormFactor, spk);
            b.AddEndpoint(e);
            b.Fail(Step::OpenPropertyStore, platform::kAudioFail, "reg-spk");
            break;
        }
        }
        QCOMPARE(SysAudioHelper::SwitchAudioInOutputTo(toDevice, kVid, kPid), result);
        QCOMPARE(b.DefaultId(AudioFlow::Render), render);
        QCOMPARE(b.DefaultId(AudioFlow::Capture), capture);
        for (const QString& call : b.SetDefaultCalls())
            QVERIFY2(call.endsWith("/0"), qPrintable(call)); // the console role only
        QCOMPARE(b.LiveObjects(), 0);
        QCOMPARE(b.ThreadInitBalance(), 0);
    }

    // A switch asked for while the service is away is done when it is back: the last one asked
    // for only. One to the device whose endpoints are not there yet waits for them.
    void aSwitchWithoutServiceIsDoneWhenItAnswers_data()
    {
        QTest::addColumn<bool>("endpointsLate");
        QTest::newRow("endpoints there") << false;
        QTest::newRow("endpoints after the service") << true;
    }
    void aSwitchWithoutServiceIsDoneWhenItAnswers()
    {
        QFETCH(bool, endpointsLate);
        BackendScope backend;
        Backend& b = *backend;
        b.AddEndpoint(Ep(AudioFlow::Render, "before", 0.1f, "Speakers", "Speakers (Realtek)", {}, 3));
        b.AddEndpoint(Ep(AudioFlow::Capture, "before-mic", 0.1f, "Mic", "Mic (Realtek)"));
        b.ChangeDefault(AudioFlow::Render, AudioRole::Console, "before");
        b.ChangeDefault(AudioFlow::Capture, AudioRole::Console, "before-mic");
        const Backend::Endpoint dockOut = Ep(AudioFlow::Render, "dock-out", 0.2f, "Dock", "Dock", {UsbPath(kKey)});
        const Backend::Endpoint dockMic = Ep(AudioFlow::Capture, "dock-mic", 0.2f, "Dock", "Mic", {UsbPath(kKey)});
        if (!endpointsLate) {
            b.AddEndpoint(dockOut);
            b.AddEndpoint(dockMic);
        }
        b.SetServiceAvailable(false);
        QVERIFY(!SysAudioHelper::SwitchAudioInOutputTo(false, kVid, kPid));
        QVERIFY(!SysAudioHelper::SwitchAudioInOutputTo(true, kVid, kPid)); // takes the place of the first
        QCOMPARE(b.SetDefaultCalls(), QStringList());

        b.SetServiceAvailable(true);
        if (endpointsLate) {
            QTRY_VERIFY(b.CallCount(Step::CreatePolicyConfig) > 0); // tried: nothing of the device yet
            QCOMPARE(b.SetDefaultCalls(), QStringList());
            b.AddEndpoint(Ep(AudioFlow::Render, "other-out", 0.3f, "Other", "Other", {UsbPath("vid_1111&pid_2222")}));
            b.AddEndpoint(dockOut);
            b.AddEndpoint(dockMic);
        }
        QTRY_COMPARE(b.DefaultId(AudioFlow::Render), QString("dock-out"));
        QTRY_COMPARE(b.DefaultId(AudioFlow::Capture), QString("dock-mic"));
        QCOMPARE(b.SetDefaultCalls(), QStringList({"dock-out/0", "dock-mic/0"}));

        // Done: a later return of the service switches nothing again.
        b.ChangeDefault(AudioFlow::Render, AudioRole::Console, "before");
        b.SetServiceAvailable(false);
        b.SetServiceAvailable(true);
        b.WaitIdle();
        QCoreApplication::processEvents();
        QCOMPARE(b.DefaultId(AudioFlow::Render), QString("before"));
        QCOMPARE(b.LiveObjects(), 0);
    }

    // A switch that reaches the service takes the place of the one waiting for it.
    void aSwitchThatGetsThroughEndsTheWait()
    {
        BackendScope backend;
        Backend& b = *backend;
        b.AddEndpoint(Ep(AudioFlow::Render, "before", 0.1f, "Speakers", "Speakers (Realtek)", {}, 3));
        b.AddEndpoint(Ep(AudioFlow::Render, "dock-out", 0.2f, "Dock", "Dock", {UsbPath(kKey)}));
        b.ChangeDefault(AudioFlow::Render, AudioRole::Console, "before");
        b.SetServiceAvailable(false);
        QVERIFY(!SysAudioHelper::SwitchAudioInOutputTo(true, kVid, kPid));
        b.SetServiceAvailable(true);
        QVERIFY(SysAudioHelper::SwitchAudioInOutputTo(false, kVid, kPid)); // before the queued one runs
        b.WaitIdle();
        QCoreApplication::processEvents();
        QCOMPARE(b.DefaultId(AudioFlow::Render), QString("before"));
        QCOMPARE(b.SetDefaultCalls(), QStringList({"before/0"}));
    }

    void enhancements()
    {
        BackendScope backend;
        Fill(*backend, MicOnly);
        backend->AddEndpoint(Ep(AudioFlow::Render, "game", 0.1f, "ARVELO Ravosk", "x", {kKey}));
        SysAudioHelper helper;
        QVERIFY(!helper.IsAudioEnhancementsDisabled()); // nothing held
        QVERIFY(helper.Initialize(kVid, kPid, "x"));
        QVERIFY(!helper.IsAudioEnhancementsDisabled());

        std::unique_ptr<platform::AudioPolicyConfig> policy;
        QCOMPARE(backend->CreatePolicyConfig(policy), platform::kAudioOk);
        QCOMPARE(policy->SetPropertyValue("mic", true, platform::audiokey::kDisableSysFx, AudioPropValue::FromUInt(1)),
                 platform::kAudioOk);
        QVERIFY(helper.IsAudioEnhancementsDisabled());

        QVERIFY(helper.SetAudioEnhancementsEnabled());
        QCOMPARE(backend->SysFxDisabled("mic"), 0u);
        QVERIFY(!helper.IsAudioEnhancementsDisabled());
        QVERIFY(LogCapture::Lines(el::Level::Warning).contains("m_pDevice empty: 1"));

        // A failed write is the only failure reported; a failed read is logged and passed over.
        policy->SetPropertyValue("mic", true, platform::audiokey::kDisableSysFx, AudioPropValue::FromUInt(1));
        backend->Fail(Step::SetPolicyProperty, platform::kAudioFail, {}, 1);
        QVERIFY(!helper.SetAudioEnhancementsEnabled());
        QVERIFY(LogCapture::Contains("SetAudioEnhancementsEnabled Failed to set property value hr=80004005"));
        backend->Fail(Step::GetPolicyProperty, platform::kAudioFail, {}, 4); // both endpoints, twice
        QVERIFY(!helper.IsAudioEnhancementsDisabled());                      // a failure counts as effects on
        QVERIFY(helper.SetAudioEnhancementsEnabled());
        QVERIFY(LogCapture::Contains("SetAudioEnhancementsEnabled Failed to get property value hr=80004005"));
        QCOMPARE(backend->SysFxDisabled("mic"), 1u);
        policy.reset();
        helper.Uninitialize();
        QCOMPARE(backend->LiveObjects(), 0);
    }

    // A switch to the device that waited for the service moves playback and microphone each as
    // it appears, whichever comes first; one that does not come within the rest wait is logged
    // and no longer waited for. The server comes up without the device, a webcam's microphone
    // as its default. (Both there as it answers: aSwitchWithoutServiceIsDoneWhenItAnswers.)
    void aWaitingSwitchMovesPlaybackAndMicrophone_data()
    {
        QTest::addColumn<QList<int>>("appearing"); // the device's directions, in the order they appear
        QTest::addColumn<QString>("missing");      // what the log says did not appear
        const int render = int(AudioFlow::Render);
        const int capture = int(AudioFlow::Capture);
        QTest::newRow("playback, then the microphone") << QList<int>{render, capture} << QString();
        QTest::newRow("microphone, then playback") << QList<int>{capture, render} << QString();
        QTest::newRow("only playback") << QList<int>{render} << "no microphone of " + kKey;
        QTest::newRow("only the microphone") << QList<int>{capture} << "no playback endpoint of " + kKey;
    }
    void aWaitingSwitchMovesPlaybackAndMicrophone()
    {
        QFETCH(QList<int>, appearing);
        QFETCH(QString, missing);
        // A short rest wait where it is waited out; the program's where it must not end the wait.
        SysAudioHelper::SetSwitchRestWaitForTests(missing.isEmpty() ? 0 : 200);
        const auto restore = qScopeGuard([] { SysAudioHelper::SetSwitchRestWaitForTests(0); });
        BackendScope backend;
        Backend& b = *backend;
        b.AddEndpoint(Ep(AudioFlow::Render, "speakers", 0.1f, "Speakers", "Speakers (Realtek)", {}, 1));
        b.AddEndpoint(Ep(AudioFlow::Capture, "webcam-mic", 0.1f, "Webcam", "Microphone (Webcam)",
                         {UsbPath("vid_046d&pid_0825")}, platform::kFormFactorMicrophone));
        b.ChangeDefault(AudioFlow::Render, AudioRole::Console, "speakers");
        b.ChangeDefault(AudioFlow::Capture, AudioRole::Console, "webcam-mic");
        const Backend::Endpoint device[2]
            = {Ep(AudioFlow::Render, "dock-out", 0.2f, "Dock", "Speakers (Dock)", {UsbPath(kKey)}),
               Ep(AudioFlow::Capture, "dock-mic", 0.2f, "Dock", "Microphone (Dock)", {UsbPath(kKey)})};
        const QString before[2] = {"speakers", "webcam-mic"};

        b.SetServiceAvailable(false);
        QVERIFY(!SysAudioHelper::SwitchAudioInOutputTo(true, kVid, kPid));
        b.SetServiceAvailable(true);
        QTRY_VERIFY(b.CallCount(Step::CreatePolicyConfig) > 0); // tried: nothing of the device yet
        QStringList calls;
        for (int flow : appearing) {
            b.AddEndpoint(device[flow]);
            calls << device[flow].id + "/0";
            QTRY_COMPARE(b.DefaultId(AudioFlow(flow)), device[flow].id);
        }
        if (!missing.isEmpty()) {
            QTRY_VERIFY(LogCapture::Contains(missing + " appeared within 200 ms"));
            const int late = appearing.contains(int(AudioFlow::Render)) ? int(AudioFlow::Capture)
                                                                        : int(AudioFlow::Render);
            b.AddEndpoint(device[late]); // after the wait: no longer the switch's to move
            b.WaitIdle();
            QCoreApplication::processEvents();
            QCOMPARE(b.DefaultId(AudioFlow(late)), before[late]);
        } else {
            QVERIFY(!LogCapture::Contains("appeared within"));
        }
        QCOMPARE(b.SetDefaultCalls(), calls); // each once, and nothing moved back

        // Done: the service's next return switches nothing again.
        b.ChangeDefault(AudioFlow::Render, AudioRole::Console, "speakers");
        b.ChangeDefault(AudioFlow::Capture, AudioRole::Console, "webcam-mic");
        b.SetServiceAvailable(false);
        b.SetServiceAvailable(true);
        b.WaitIdle();
        QCoreApplication::processEvents();
        QCOMPARE(b.SetDefaultCalls(), calls);
        QCOMPARE(b.LiveObjects(), 0);
        QCOMPARE(b.ThreadInitBalance(), 0);
    }
};

QTEST_GUILESS_MAIN(TestSysAudioHelper)
#include "tst_sys_audio_helper.moc"
