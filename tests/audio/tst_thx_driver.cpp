// The THX device session and driver manager against the stand-in service, over a registry of
// THX descriptors and in-memory system audio endpoints: caching, writes, change streams and
// their restart after a service restart, connect and disconnect, profile application and the
// exit reset.
#include "../DeviceConnecter/HeadsetFixture.h"
#include "../THXSDK/ThxFixture.h"
#include "AudioFixture.h"
#include "audio/AudioDriver_Thx.h"
#include "audio/AudioDriver_ThxExit.h"
#include "audio/AudioDriver_ThxMgr.h"
#include "audio/SysAudioHelper.h"

#include <QElapsedTimer>
#include <QPointer>
#include <QTest>

#include <future>
#include <thread>

using namespace thxtest;

namespace {
// Device 0: endpoints present, follows the scene mode. Device 1: no system endpoints, no
// service. Device 2: endpoints present, does not follow the scene mode.
const std::string kProduct = "THX_ONE";
const std::string kRender = "vid_35de&pid_4072&render";
const std::string kCapture = "vid_35de&pid_4072&capture";
const std::string kProductTwo = "THX_THREE";
const std::string kRenderTwo = "three-render";

QJsonObject ThxDescriptor(const QString& id, const QString& name, const std::string& product, const std::string& render,
                          const std::string& capture, bool syncScene)
{
    const QJsonObject api{{"provider", "thx"},
                          {"product_id_thx", QString::fromStdString(product)},
                          {"endpoint_id_render_thx", QString::fromStdString(render)},
                          {"endpoint_id_capture_thx", QString::fromStdString(capture)}};
    return hsfix::Descriptor(id, QJsonArray{hsfix::ConnectInfo(0x4072, false, false)},
                             QJsonObject{{"displayName", name}, {"api", api}, {"sync_scene_mode", syncScene}});
}

// The cached value, or a value no test stores when there is none.
int BoolOf(const std::optional<Property>& p) { return p && p->boolValue ? int(*p->boolValue) : -1; }
float FloatOf(const std::optional<Property>& p) { return p && p->floatValue ? *p->floatValue : -1.0f; }

// A device-side parameter on the session's hub (which owns it) that records its reads and
// writes the render property `property`.
void AddDeviceProbe(AudioDriver_Thx* session, int id, const QString& key, const std::string& property,
                    QList<int>* reads)
{
    ParamSynCenter* hub = session->GetParamSynCenter(session->DeviceIndex());
    auto* endpoint = new ParamEndpoint(
        hub, kEndpointDevice,
        [session, property](EndpointType, const QVariant& v) {
            session->WriteProperty(BoolProperty(property, v.toBool()), false);
        },
        [session, id, property, reads](EndpointType) {
            if (reads)
                reads->append(id);
            const auto p = session->GetCachedProperty(property, false);
            return QVariant(p && p->boolValue.value_or(false));
        });
    hub->RegisterParam(id, new SynParam(hub, key, QMetaType::Bool, endpoint, false, false, false, false));
}
} // namespace

class TstThxDriver : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        LogCapture::Install();
        ThxPropertiesClient::SetReadyWait(300ms);
        m_audio.backend->AddEndpoint(
            audiotest::Ep(platform::AudioFlow::Render, "one-out", 0.4f, "Headset", "Speakers (ARVELO Thx One)"));
        m_audio.backend->AddEndpoint(
            audiotest::Ep(platform::AudioFlow::Capture, "one-mic", 0.6f, "Headset", "Microphone (ARVELO Thx One)"));
        m_audio.backend->AddEndpoint(
            audiotest::Ep(platform::AudioFlow::Render, "three-out", 0.5f, "Headset", "Speakers (ARVELO Thx Three)"));
        m_hid = std::make_shared<simhid::SimHidBackend>();
        QVERIFY(hsfix::StartRegistry(
            m_hid, {ThxDescriptor("thxone", "ARVELO Thx One", kProduct, kRender, kCapture, true),
                    ThxDescriptor("thxtwo", "ARVELO Thx Two", "THX_TWO", "two-render", "two-capture", true),
                    ThxDescriptor("thxthree", "ARVELO Thx Three", kProductTwo, kRenderTwo, "three-capture", false)}));
    }

    void cleanupTestCase()
    {
        AudioDriver_ThxMgr::Release();
        hsfix::StopRegistry();
    }

    void init()
    {
        m_service = std::make_unique<thxstandin::ThxStandIn>();
        QVERIFY(m_service->Start(SocketOf(kProduct)));
        m_service->Put(kRender, BoolProperty("eq_enabled", true));
        m_service->Put(kRender, BoolProperty("multi_eq_enabled", true));
        m_service->Put(kRender, BoolProperty("spatial_enabled", false));
        m_service->Put(kCapture, FloatProperty("mic_voice_clarity_level", 0.5f));
        m_mgr = std::make_unique<AudioDriver_ThxMgr>();
        LogCapture::Clear();
    }

    void cleanup()
    {
        m_mgr.reset();
        m_service.reset();
        ThxPropertiesClient::SetCallDeadline(2000ms);
    }

    void thxProviderGetsTheManager()
    {
        QCOMPARE(CreateAudioDriver(0), static_cast<AudioDriver*>(AudioDriver_ThxMgr::Instance()));
    }

    void hubWithoutConnecting()
    {
        ParamSynCenter* hub = m_mgr->GetParamSynCenter(0);
        QVERIFY(hub);
        QCOMPARE(hub->Count(), 176);
        AudioDriver_Thx* session = m_mgr->FindSession(0);
        QVERIFY(session);
        QVERIFY(!session->HasClient());
        QVERIFY(!session->GetParamSynCenter(1));
        QVERIFY(!session->GetCachedProperty("eq_enabled", false)); // no client: nothing
        QVERIFY(!session->WriteProperty(BoolProperty("eq_enabled", false), false));
        QCOMPARE(m_mgr->GetSysAudioHelper(0), session->GetSysAudioHelper());
        QCOMPARE(m_service->GetCalls(), 0);
    }

    void twoReadsOneCall()
    {
        AudioDriver_Thx* session = Connected(0);
        QCOMPARE(BoolOf(session->GetCachedProperty("eq_enabled", false)), 1);
        QCOMPARE(BoolOf(session->GetCachedProperty("eq_enabled", false)), 1);
        QCOMPARE(m_service->GetCalls(), 1);
        QCOMPARE(m_service->LastGet().endpointId, kRender);
        QCOMPARE(FloatOf(session->GetCachedProperty("mic_voice_clarity_level", true)), 0.5f);
        QCOMPARE(m_service->LastGet().endpointId, kCapture);
        // A failed read caches nothing: the next read asks again.
        QVERIFY(!session->GetCachedProperty("no_such_property", false));
        QVERIFY(!session->GetCachedProperty("no_such_property", false));
        QCOMPARE(m_service->GetCalls(), 4);
    }

    void writes()
    {
        AudioDriver_Thx* session = Connected(0);
        QVERIFY(session->GetCachedProperty("eq_enabled", false));
        QVERIFY(session->WriteProperty(BoolProperty("eq_enabled", false), false));
        QCOMPARE(m_service->Value(kRender, "eq_enabled")->bool_value(), false);
        QCOMPARE(BoolOf(session->GetCachedProperty("eq_enabled", false)), 0);
        QCOMPARE(m_service->GetCalls(), 1);

        m_service->SetFailSet(true);
        QVERIFY(!session->WriteProperty(BoolProperty("eq_enabled", true), false));
        QCOMPARE(BoolOf(session->GetCachedProperty("eq_enabled", false)), 0); // what is in force
        QCOMPARE(m_service->GetCalls(), 1);
    }

    void changePushes()
    {
        AudioDriver_Thx* session = Connected(0);
        QVERIFY(m_service->WaitForOpenStreams(2, 5s));
        QCOMPARE(BoolOf(session->GetCachedProperty("eq_enabled", false)), 1);
        Property none;
        none.id = "eq_enabled";
        QCOMPARE(m_service->Push(kRender, none), 1);
        m_service->Put(kRender, BoolProperty("marker", false));
        QCOMPARE(m_service->Push(kRender, BoolProperty("marker", true)), 1);
        // Sent after the None message on the same stream: once it is in, the None one was handled.
        QTRY_COMPARE(BoolOf(session->GetCachedProperty("marker", false)), 1);
        QCOMPARE(BoolOf(session->GetCachedProperty("eq_enabled", false)), 1); // None ignored
        QCOMPARE(m_service->Push(kCapture, FloatProperty("mic_voice_clarity_level", 0.75f)), 1);
        QTRY_COMPARE(FloatOf(session->GetCachedProperty("mic_voice_clarity_level", true)), 0.75f);
    }

    void connectWithoutEndpoints()
    {
        QVERIFY(!m_mgr->ConnectDevice(1, false));
        QVERIFY(!m_mgr->FindSession(1)->HasClient());
        QVERIFY(LogCapture::Lines(el::Level::Warning).isEmpty());

        QElapsedTimer t;
        t.start();
        QVERIFY(!m_mgr->ConnectDevice(1, true)); // goes on to the service, which is not there
        QVERIFY(t.elapsed() < 2000);
        QVERIFY(m_mgr->FindSession(1)->HasClient()); // kept for the next attempt
        QVERIFY(LogCapture::Contains("Cannot connect to thx server: THX_TWO, two-render, two-capture"));
    }

    // No sound server answers yet: the device connects unforced all the same, and its system
    // endpoints are bound when the server answers.
    void connectsWhileTheSoundServerStarts()
    {
        m_audio.backend->SetServiceAvailable(false);
        const bool connected = m_mgr->ConnectDevice(0, false);
        SysAudioHelper* helper = m_mgr->GetSysAudioHelper(0);
        const bool boundAtOnce = helper && helper->HasEndpoint(SysAudioHelper::MainRender);
        m_audio.backend->SetServiceAvailable(true);
        QVERIFY(connected);
        QVERIFY(helper);
        QVERIFY(!boundAtOnce);
        QTRY_VERIFY(helper->HasEndpoint(SysAudioHelper::MainRender) && helper->HasEndpoint(SysAudioHelper::Capture));
    }

    void reconnectMakesNoSecondStreams()
    {
        AudioDriver_Thx* session = Connected(0);
        QVERIFY(m_service->WaitForOpenStreams(2, 5s));
        QVERIFY(m_mgr->ConnectDevice(0, false));
        QVERIFY(session->ConnectDevice(false));
        QCOMPARE(m_service->SubscribeCalls(), 2);
    }

    void serviceRestartGivesFreshCachesAndStreams()
    {
        AudioDriver_Thx* session = Connected(0);
        QVERIFY(m_service->WaitForOpenStreams(2, 5s));
        QCOMPARE(BoolOf(session->GetCachedProperty("eq_enabled", false)), 1);
        QCOMPARE(FloatOf(session->GetCachedProperty("mic_voice_clarity_level", true)), 0.5f);
        // Changed while the service was away: no stream told the session.
        QVERIFY(m_service->Restart());
        m_service->Put(kRender, BoolProperty("eq_enabled", false));
        m_service->Put(kCapture, FloatProperty("mic_voice_clarity_level", 0.1f));
        QTRY_COMPARE(BoolOf(session->GetCachedProperty("eq_enabled", false)), 0);
        QVERIFY(m_service->WaitForOpenStreams(1, 5s));
        // The next connect restarts the capture stream (and clears its cache).
        QVERIFY(session->ConnectDevice(false));
        QVERIFY(m_service->WaitForOpenStreams(2, 5s));
        QCOMPARE(FloatOf(session->GetCachedProperty("mic_voice_clarity_level", true)), 0.1f);
        QCOMPARE(m_service->SubscribeCalls(), 4);
        // The new streams deliver.
        m_service->Push(kRender, BoolProperty("eq_enabled", true));
        QTRY_COMPARE(BoolOf(session->GetCachedProperty("eq_enabled", false)), 1);
    }

    void isDeviceConnectedCreatesNoSession()
    {
        QVERIFY(!m_mgr->IsDeviceConnected(0));
        QVERIFY(!m_mgr->FindSession(0));
        QVERIFY(Connected(0));
        QVERIFY(m_mgr->IsDeviceConnected(0));
    }

    void disconnect()
    {
        m_mgr->DisconnectDevice(0); // no session: nothing
        QPointer<AudioDriver_Thx> session = Connected(0);
        QVERIFY(session->GetCachedProperty("eq_enabled", false));
        m_mgr->DisconnectDevice(0);
        QVERIFY(!m_mgr->FindSession(0));
        QVERIFY(!session->HasClient());
        QTRY_COMPARE(m_service->OpenStreams(), 0);
        m_mgr->DisconnectDevice(0); // second time: nothing
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(session.isNull());
        // A fresh session reads from the service again.
        QVERIFY(Connected(0)->GetCachedProperty("eq_enabled", false));
        QCOMPARE(m_service->GetCalls(), 2);
    }

    void disconnectWhileACallbackWaitsForTheSession()
    {
        AudioDriver_Thx* session = Connected(0);
        QVERIFY(m_service->WaitForOpenStreams(2, 5s));
        // The lock is held elsewhere while changes arrive, so the callbacks wait for it.
        std::promise<void> locked;
        std::thread holder([session, &locked] {
            std::lock_guard<std::mutex> lock(session->MutexForTests());
            locked.set_value();
            std::this_thread::sleep_for(300ms);
        });
        locked.get_future().wait();
        QCOMPARE(m_service->Push(kRender, BoolProperty("multi_eq_enabled", false)), 1);
        QCOMPARE(m_service->Push(kCapture, FloatProperty("mic_voice_clarity_level", 0.2f)), 1);
        QElapsedTimer t;
        t.start();
        m_mgr->DisconnectDevice(0);
        QVERIFY(t.elapsed() < 2000);
        holder.join();
        QTRY_COMPARE(m_service->OpenStreams(), 0);
    }

    void applyParams()
    {
        QVERIFY(Connected(0));
        QVERIFY(m_mgr->SetSurroundOpen(0, true));
        QCOMPARE(m_service->Value(kRender, "spatial_enabled")->bool_value(), true);
        QVERIFY(m_mgr->ApplyParams(QJsonObject{{"Thx_spatial_audio_open", false}}, 0));
        QCOMPARE(m_service->Value(kRender, "spatial_enabled")->bool_value(), false);
        const int sets = m_service->SetCalls();
        QVERIFY(m_mgr->SetBoolParam(0, "No_such_key", true));
        QCOMPARE(m_service->SetCalls(), sets);
    }

    void applyParamsAgainstADeadService()
    {
        m_service->Stop();
        QElapsedTimer t;
        t.start();
        QVERIFY(!m_mgr->ApplyParams(QJsonObject{{"Thx_spatial_audio_open", true}}, 0));
        QVERIFY(!m_mgr->SetSurroundOpen(0, true));
        QVERIFY(!m_mgr->SetBoolParam(0, "Multi_eq_enabled", false));
        // Three readiness waits of 300 ms each per call.
        QVERIFY2(t.elapsed() < 3 * 3 * 300 + 2000, qPrintable(QString::number(t.elapsed())));
    }

    void volumeNotificationRereadsInOrder_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QList<int>>("expected");
        QTest::newRow("main") << 0 << QList<int>{2, 1};
        QTest::newRow("chat") << 1 << QList<int>{4, 5};
        QTest::newRow("capture") << 2 << QList<int>{112, 111};
        QTest::newRow("other") << 7 << QList<int>{112, 111};
    }

    void volumeNotificationRereadsInOrder()
    {
        QFETCH(int, type);
        QFETCH(QList<int>, expected);
        m_mgr->GetParamSynCenter(0);
        AudioDriver_Thx* session = m_mgr->FindSession(0);
        QList<int> reads;
        for (int id : {1, 2, 4, 5, 111, 112})
            AddDeviceProbe(session, id, QString("p%1").arg(id), "unused", &reads);
        // As the endpoint object reports it, on this thread.
        emit session->GetSysAudioHelper()->volumeChanged(type, true, 0.5f);
        QCOMPARE(reads, expected);
    }

    void exitResetSwitchesTheEqualiserOff()
    {
        m_service2 = std::make_unique<thxstandin::ThxStandIn>();
        QVERIFY(m_service2->Start(SocketOf(kProductTwo)));
        m_service2->Put(kRenderTwo, BoolProperty("multi_eq_enabled", true));
        AudioDriver_ThxMgr* mgr = AudioDriver_ThxMgr::Instance();
        QVERIFY(mgr->ConnectDevice(0, false));
        QVERIFY(mgr->ConnectDevice(2, false));
        ResetThxDevicesOnExit();
        QCOMPARE(m_service->Value(kRender, "multi_eq_enabled")->bool_value(), false);
        QCOMPARE(m_service->Value(kRender, "eq_enabled")->bool_value(), false);
        QCOMPARE(m_service2->Value(kRenderTwo, "multi_eq_enabled")->bool_value(), true); // no scene sync
        QVERIFY(!mgr->FindSession(1)); // not connected: untouched, no session made
        AudioDriver_ThxMgr::Release();
        m_service2.reset();
    }

private:
    AudioDriver_Thx* Connected(int index)
    {
        if (!m_mgr->ConnectDevice(index, false))
            return nullptr;
        return m_mgr->FindSession(index);
    }

    audiotest::BackendScope m_audio;
    std::shared_ptr<simhid::SimHidBackend> m_hid;
    std::unique_ptr<thxstandin::ThxStandIn> m_service;
    std::unique_ptr<thxstandin::ThxStandIn> m_service2;
    std::unique_ptr<AudioDriver_ThxMgr> m_mgr;
};

QTEST_GUILESS_MAIN(TstThxDriver)
#include "tst_thx_driver.moc"
