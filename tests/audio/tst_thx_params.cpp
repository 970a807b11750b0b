// The THX session's parameter map against the stand-in service and in-memory system audio
// endpoints: the registration table, volume and level conversions with their clamping, write
// gates, type checks, profile loading, the equaliser switches and the surround switch.
#include "../DeviceConnecter/HeadsetFixture.h"
#include "../THXSDK/ThxFixture.h"
#include "AudioFixture.h"
#include "audio/AudioDriver_Thx.h"
#include "audio/AudioDriver_ThxMgr.h"
#include "support/HubNumbering.h"
#include "support/ScriptedNotifier.h"

#include <QTest>

#include <cmath>
#include <map>
#include <string>
#include <vector>

Q_DECLARE_METATYPE(std::vector<std::string>)

using namespace thxtest;

namespace {
// Device 0: system endpoints and some capabilities. Device 1: runs its own equaliser
// ("Local_eq"), no system endpoints.
const std::string kProduct = "THX_MAP";
const std::string kRender = "map-render";
const std::string kCapture = "map-capture";
const std::string kLocalProduct = "THX_LOCAL";
const std::string kLocalRender = "local-render";
const QString kMainOut = "map-out";
const QString kChatOut = "map-chat";
const QString kMic = "map-mic";

QJsonObject ThxDescriptor(const QString& id, const QString& name, const std::string& product, const std::string& render,
                          const std::string& capture, const QJsonObject& capabilities)
{
    const QJsonObject api{{"provider", "thx"},
                          {"product_id_thx", QString::fromStdString(product)},
                          {"endpoint_id_render_thx", QString::fromStdString(render)},
                          {"endpoint_id_capture_thx", QString::fromStdString(capture)}};
    return hsfix::Descriptor(id, QJsonArray{hsfix::ConnectInfo(0x4073, false, false)},
                             QJsonObject{{"displayName", name}, {"api", api}, {"capabilities", capabilities}});
}

// Flag sets as (deviceReadOnly, echoToUi, relayOnly, noConfigLoad).
enum Flags { A, RW, NL };
struct Slot {
    QString key;
    int type;
    Flags flags;
};

// Every registered slot, written out independently of the map's own rows.
std::map<int, Slot> ExpectedSlots()
{
    constexpr int B = QMetaType::Bool, I = QMetaType::Int, F = QMetaType::Float;
    std::map<int, Slot> s = {
        {0, {"Volume_main_render_enable", B, A}},
        {1, {"Volume_main_mute_render", B, RW}},
        {2, {"Volume_main_render", I, NL}},
        {3, {"Volume_chat_enable_render", B, A}},
        {4, {"Volume_chat_mute_render", B, RW}},
        {5, {"Volume_chat_render", I, RW}},
        {6, {"Volume_left_enable_render", B, A}},
        {8, {"Volume_right_enable_render", B, A}},
        {10, {"EQ_enable", B, A}},
        {11, {"EQ_open", B, RW}},
        {22, {"Multi_eq_enabled", B, RW}},
        {63, {"AI_noise_reduce_enable_render", B, A}},
        {65, {"AI_noise_reduce_chat_enable_render", B, A}},
        {67, {"Rate_enable_render", B, A}},
        {75, {"Bit_enable_render", B, A}},
        {80, {"Smart_volume_enable", B, A}},
        {84, {"Audio_brilliant_enable", B, A}},
        {87, {"Dynamic_bass_enable", B, A}},
        {91, {"Voice_clarity_enable", B, A}},
        {95, {"Surround_enable", B, A}},
        {99, {"Surround_max_enable", B, A}},
        {101, {"Environment_enable", B, A}},
        {105, {"Mic_gain_enable", B, A}},
        {107, {"Mic_echo_enable", B, A}},
        {110, {"Volume_main_capture_enable", B, A}},
        {111, {"Volume_main_mute_capture", B, RW}},
        {112, {"Volume_main_capture", I, NL}},
        {113, {"Volume_monitor_enable", B, A}},
        {116, {"Volume_monitor_left_enable", B, A}},
        {118, {"Volume_monitor_right_enable", B, A}},
        {120, {"AI_noise_reduce_enable_capture", B, A}},
        {122, {"AI_noise_reduce_enable_capture2", B, A}},
        {124, {"Rate_enable_capture", B, A}},
        {132, {"Bit_enable_capture", B, A}},
        {137, {"Magic_voice_enable", B, A}},
        {140, {"Thx_spatial_audio_enable", B, A}},
        {141, {"Thx_spatial_audio_open", B, RW}},
        {142, {"Thx_upmix_enable", B, A}},
        {143, {"Thx_upmix_open", B, RW}},
        {144, {"Thx_volume_leveling_enable", B, A}},
        {145, {"Thx_volume_leveling_open", B, RW}},
        {146, {"Thx_volume_leveling_level", I, RW}},
        {147, {"Thx_bass_boost_enable", B, A}},
        {148, {"Thx_bass_boost_open", B, RW}},
        {149, {"Thx_bass_boost_level", I, RW}},
        {150, {"Thx_vocal_clarity_enable", B, A}},
        {151, {"Thx_vocal_clarity_open", B, RW}},
        {152, {"Thx_vocal_clarity_level", I, RW}},
        {153, {"EQ_mic_enable", B, A}},
        {154, {"EQ_mic_open", B, RW}},
        {165, {"Mic_preview_enabled", B, RW}},
        {166, {"Mic_noise_cancellation_enabled", B, RW}},
        {167, {"Mic_noise_cancellation_level", F, RW}},
        {168, {"Mic_high_pass_filter_enabled", B, RW}},
        {169, {"Mic_high_pass_filter_cutoff_frequency", F, RW}},
        {170, {"Mic_voice_clarity_enabled", B, RW}},
        {171, {"Mic_voice_clarity_level", F, RW}},
        {172, {"Mic_volume_leveling_enabled", B, RW}},
        {173, {"Mic_volume_leveling_level", F, RW}},
        {174, {"Mic_voice_gate_enabled", B, RW}},
        {175, {"Mic_voice_gate_threshold", F, RW}},
    };
    for (int n = 1; n <= 10; ++n) {
        s[11 + n] = {QString("EQ%1").arg(n), F, RW};
        s[154 + n] = {QString("EQ_mic%1").arg(n), F, RW};
        s[22 + n] = {QString("Multi_eq_band_%1_enabled").arg(n), B, RW};
        s[32 + n] = {QString("Multi_eq_band_%1_gain_db").arg(n), F, RW};
        s[42 + n] = {QString("Multi_eq_band_%1_freq").arg(n), F, RW};
        s[52 + n] = {QString("Multi_eq_band_%1_q").arg(n), F, RW};
    }
    return s;
}

// A settings control bound to one parameter: records what the hub hands it.
struct UiProbe {
    QVariantList received;
    ParamEndpoint* Bind(ParamSynCenter* hub, int id)
    {
        auto* endpoint = new ParamEndpoint(
            hub, kEndpointUi, [this](EndpointType, const QVariant& v) { received.append(v); },
            [](EndpointType) { return QVariant(); });
        hub->BindEndpoint(id, endpoint);
        return endpoint;
    }
};

std::vector<std::string> Ids(std::initializer_list<const char*> ids) { return {ids.begin(), ids.end()}; }
} // namespace

class TstThxParams : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        LogCapture::Install();
        // A stopped service takes its socket along, so the wait only matters on a loaded machine.
        ThxPropertiesClient::SetReadyWait(5000ms);
        m_audio->AddEndpoint(
            audiotest::Ep(platform::AudioFlow::Render, kMainOut, 0.4f, "Headset", "Speakers (ARVELO Thx Map)"));
        m_audio->AddEndpoint(
            audiotest::Ep(platform::AudioFlow::Render, kChatOut, 0.2f, "Headset", "Chat (ARVELO Thx Map chat)"));
        m_audio->AddEndpoint(
            audiotest::Ep(platform::AudioFlow::Capture, kMic, 0.6f, "Headset", "Microphone (ARVELO Thx Map)"));
        m_hid = std::make_shared<simhid::SimHidBackend>();
        QVERIFY(hsfix::StartRegistry(m_hid,
                                     {ThxDescriptor("thxmap", "ARVELO Thx Map", kProduct, kRender, kCapture,
                                                    {{"thx_spatial_audio", true}, {"eq", true}, {"left_volume", true}}),
                                      ThxDescriptor("thxlocal", "ARVELO Thx Local", kLocalProduct, kLocalRender,
                                                    "local-capture", {{"Local_eq", true}})}));
    }

    void cleanupTestCase()
    {
        AudioDriver_ThxMgr::Release();
        hsfix::StopRegistry();
    }

    void init()
    {
        m_audio->ClearFailures();
        m_audio->ChangeVolume(kMainOut, 0.4f);
        m_audio->ChangeVolume(kChatOut, 0.2f);
        m_audio->ChangeVolume(kMic, 0.6f);
        m_audio->ChangeMute(kMainOut, false);
        m_audio->ChangeMute(kMic, false);
        m_audio->WaitIdle();
        m_service = std::make_unique<thxstandin::ThxStandIn>();
        QVERIFY(m_service->Start(SocketOf(kProduct)));
        for (const char* id : {"eq_enabled", "multi_eq_enabled", "spatial_enabled", "upmix_enabled",
                               "volume_leveling_enabled", "voice_clarity_enabled"})
            m_service->Put(kRender, BoolProperty(id, false));
        m_service->Put(kCapture, BoolProperty("mic_voice_gate_enabled", false));
        for (const char* id : {"volume_leveling_level", "bassboost_level", "voice_clarity_level"})
            m_service->Put(kRender, FloatProperty(id, 0.0f));
        m_service->Put(kCapture, FloatProperty("mic_voice_clarity_level", 0.1f));
        m_mgr = std::make_unique<AudioDriver_ThxMgr>();
    }

    void cleanup()
    {
        m_mgr.reset();
        m_service.reset();
    }

    void registrationTable()
    {
        ParamSynCenter* hub = m_mgr->GetParamSynCenter(0);
        QCOMPARE(hub->Count(), 176);
        const std::map<int, Slot> expected = ExpectedSlots();
        QCOMPARE(int(expected.size()), 121); // 55 slots stay empty
        for (int id = 0; id < 176; ++id) {
            SynParam* p = hub->Param(id);
            const auto row = expected.find(id);
            if (row == expected.end()) {
                QVERIFY2(!p, qPrintable(QString("slot %1 should be empty").arg(id)));
                continue;
            }
            QVERIFY2(p, qPrintable(QString("slot %1 is empty").arg(id)));
            const Slot& s = row->second;
            QCOMPARE(p->Key(), s.key);
            QCOMPARE(p->MetaTypeId(), s.type);
            QVERIFY2(p->deviceReadOnly == (s.flags == A) && p->echoToUi && !p->relayOnly
                         && p->noConfigLoad == (s.flags == NL),
                     qPrintable(s.key));
            QVERIFY(p->Endpoint(kEndpointDevice));
            QCOMPARE(p->parent(), hub);
        }
    }

    // The map's rows take their ids and keys from the one numbering.
    void followsNumbering()
    {
        const QStringList wrong = testenv::NumberingMismatches(*m_mgr->GetParamSynCenter(0));
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join('\n')));
    }

    void defaultsWithoutService_data()
    {
        QTest::addColumn<int>("id");
        QTest::addColumn<QVariant>("expected");
        QTest::newRow("bass boost level") << 149 << QVariant(55);
        QTest::newRow("leveling level") << 146 << QVariant(0);
        QTest::newRow("clarity level") << 152 << QVariant(0);
        QTest::newRow("band 1 freq") << 43 << QVariant(32.0f);
        QTest::newRow("band 10 freq") << 52 << QVariant(16000.0f);
        QTest::newRow("band 4 q") << 56 << QVariant(1.4f);
        QTest::newRow("band 7 gain") << 39 << QVariant(0.0f);
        QTest::newRow("band 2 switch") << 24 << QVariant(false);
        QTest::newRow("EQ5") << 16 << QVariant(0.0f);
        QTest::newRow("multi eq") << 22 << QVariant(false);
        QTest::newRow("mic threshold") << 175 << QVariant(0.0f);
        QTest::newRow("mic preview") << 165 << QVariant(false);
        QTest::newRow("spatial available") << 140 << QVariant(true);
        QTest::newRow("upmix unavailable") << 142 << QVariant(false);
        QTest::newRow("left volume available") << 6 << QVariant(true);
        QTest::newRow("main volume, no endpoint yet") << 2 << QVariant(0);
        QTest::newRow("capture available, no endpoint yet") << 110 << QVariant(false);
    }

    void defaultsWithoutService()
    {
        QFETCH(int, id);
        QFETCH(QVariant, expected);
        m_service->Stop();
        const QVariant v = m_mgr->GetParamSynCenter(0)->GetValue(id, kEndpointDevice);
        QCOMPARE(v.metaType(), expected.metaType());
        QCOMPARE(v, expected);
    }

    void propertyOfAnotherTypeReadsTheDefault()
    {
        ParamSynCenter* hub = Connected(0);
        m_service->Put(kRender, FloatProperty("eq_band_3_gain_db", 4.5f));
        m_service->SetAnswerType(kRender, "eq_band_3_gain_db", thx::proto::PropertyType_Int);
        m_service->Put(kRender, FloatProperty("bassboost_level", 0.8f));
        m_service->SetAnswerType(kRender, "bassboost_level", thx::proto::PropertyType_Bool);
        QCOMPARE(hub->GetValue(14, kEndpointDevice), QVariant(0.0f));
        QCOMPARE(hub->GetValue(149, kEndpointDevice), QVariant(55));
    }

    void volumeRounding_data()
    {
        QTest::addColumn<int>("id");
        QTest::addColumn<QString>("endpoint");
        QTest::addColumn<float>("scalar");
        QTest::addColumn<int>("percent");
        QTest::newRow("0.125") << 2 << kMainOut << 0.125f << 13;
        QTest::newRow("0.3") << 2 << kMainOut << 0.3f << 30;
        QTest::newRow("1.0") << 2 << kMainOut << 1.0f << 100;
        QTest::newRow("just below 0.005") << 2 << kMainOut << std::nextafter(0.005f, 0.0f) << 0;
        QTest::newRow("chat 0.3") << 5 << kChatOut << 0.3f << 30;
        QTest::newRow("capture 0.994") << 112 << kMic << 0.994f << 99;
        QTest::newRow("capture 0.996") << 112 << kMic << 0.996f << 100;
    }

    void volumeRounding()
    {
        QFETCH(int, id);
        QFETCH(QString, endpoint);
        QFETCH(float, scalar);
        QFETCH(int, percent);
        ParamSynCenter* hub = Connected(0);
        QVERIFY(m_audio->ChangeVolume(endpoint, scalar));
        QCOMPARE(hub->GetValue(id, kEndpointDevice), QVariant(percent));
    }

    void levelsInPercent_data()
    {
        QTest::addColumn<int>("id");
        QTest::addColumn<QString>("property");
        QTest::addColumn<int>("written");
        QTest::addColumn<float>("stored");
        QTest::addColumn<int>("readBack");
        QTest::newRow("55") << 146 << "volume_leveling_level" << 55 << 0.55f << 55;
        QTest::newRow("100") << 149 << "bassboost_level" << 100 << 1.0f << 100;
        QTest::newRow("0") << 152 << "voice_clarity_level" << 0 << 0.0f << 0;
        QTest::newRow("150 clamps") << 146 << "volume_leveling_level" << 150 << 1.0f << 100;
        QTest::newRow("-20 clamps") << 149 << "bassboost_level" << -20 << 0.0f << 0;
    }

    void levelsInPercent()
    {
        QFETCH(int, id);
        QFETCH(QString, property);
        QFETCH(int, written);
        QFETCH(float, stored);
        QFETCH(int, readBack);
        ParamSynCenter* hub = Connected(0);
        m_service->Put(kRender, FloatProperty(property.toStdString(), 0.3f));
        UiProbe ui;
        ui.Bind(hub, id);
        hub->SetValue(id, written);
        const auto p = m_service->Value(kRender, property.toStdString());
        QCOMPARE(p->type(), thx::proto::PropertyType_Float);
        QCOMPARE(p->float_value(), stored);
        QCOMPARE(m_service->LastSet().endpointId, kRender);
        QCOMPARE(ui.received.last(), QVariant(readBack));
    }

    void volumeWrites_data()
    {
        QTest::addColumn<int>("id");
        QTest::addColumn<QString>("endpoint");
        QTest::addColumn<int>("written");
        QTest::addColumn<float>("scalar");
        QTest::newRow("main 35") << 2 << kMainOut << 35 << 0.35f;
        QTest::newRow("chat 55") << 5 << kChatOut << 55 << 0.55f;
        QTest::newRow("capture 37") << 112 << kMic << 37 << 0.37f;
        QTest::newRow("main 150 clamps") << 2 << kMainOut << 150 << 1.0f;
        QTest::newRow("capture -5 clamps") << 112 << kMic << -5 << 0.0f;
    }

    void volumeWrites()
    {
        QFETCH(int, id);
        QFETCH(QString, endpoint);
        QFETCH(int, written);
        QFETCH(float, scalar);
        ParamSynCenter* hub = Connected(0);
        hub->SetValue(id, written);
        QCOMPARE(m_audio->Volume(endpoint), scalar);
    }

    // With the endpoint's reads failing, its availability reads false.
    void writeGates()
    {
        ParamSynCenter* hub = Connected(0);
        m_audio->Fail(audiotest::Step::GetVolume, platform::kAudioFail, kMainOut);
        m_audio->Fail(audiotest::Step::GetVolume, platform::kAudioFail, kMic);
        QCOMPARE(hub->GetValue(0, kEndpointDevice), QVariant(false));
        QCOMPARE(hub->GetValue(3, kEndpointDevice), QVariant(true));
        QCOMPARE(hub->GetValue(110, kEndpointDevice), QVariant(false));

        UiProbe main;
        main.Bind(hub, 2);
        hub->SetValue(2, 35);
        QCOMPARE(m_audio->Volume(kMainOut), 0.4f); // gated by id 0
        QCOMPARE(main.received.last(), QVariant(0));

        hub->SetValue(5, 70);
        QCOMPARE(m_audio->Volume(kChatOut), 0.7f); // id 3 true

        hub->SetValue(1, true); // mute is not gated
        QVERIFY(m_audio->Muted(kMainOut));

        hub->SetValue(112, 37); // capture volume is not gated by id 110
        QCOMPARE(m_audio->Volume(kMic), 0.37f);
    }

    void availabilityIsNeverWritten()
    {
        ParamSynCenter* hub = Connected(0);
        UiProbe upmix;
        upmix.Bind(hub, 142);
        hub->SetValue(142, true);
        QCOMPARE(hub->GetValue(142, kEndpointDevice), QVariant(false));
        QCOMPARE(upmix.received.last(), QVariant(false));
        hub->SetValue(140, false);
        QCOMPARE(hub->Param(140)->Value(), QVariant(true));
        QVERIFY(m_service->SetIds().empty());
    }

    void floatsPassThrough()
    {
        ParamSynCenter* hub = Connected(0);
        hub->SetValue(171, QVariant(0.3)); // a double: dropped
        QVERIFY(m_service->SetIds().empty());
        hub->Param(171)->Endpoint(kEndpointDevice)->Set(kEndpointUi, QVariant(0.3)); // the setter checks too
        hub->Param(146)->Endpoint(kEndpointDevice)->Set(kEndpointUi, QVariant(0.3f));
        QVERIFY(m_service->SetIds().empty());

        hub->SetValue(171, 0.3f);
        const auto p = m_service->Value(kCapture, "mic_voice_clarity_level");
        QCOMPARE(p->type(), thx::proto::PropertyType_Float);
        QCOMPARE(p->float_value(), 0.3f);
        QCOMPARE(m_service->LastSet().endpointId, kCapture);
        QCOMPARE(hub->GetValue(171, kEndpointDevice), QVariant(0.3f));
    }

    void switchWritesOnlyItsProperty()
    {
        ParamSynCenter* hub = Connected(0);
        m_service->Put(kRender, BoolProperty("upmix_enabled", true));
        m_service->Put(kRender, FloatProperty("volume_leveling_level", 0.4f));
        hub->SetValue(141, true);
        hub->SetValue(145, true);
        QCOMPARE(m_service->SetIds(), Ids({"spatial_enabled", "volume_leveling_enabled"}));
        QVERIFY(m_service->Value(kRender, "spatial_enabled")->bool_value());
        QVERIFY(m_service->Value(kRender, "upmix_enabled")->bool_value());
        QCOMPARE(m_service->Value(kRender, "volume_leveling_level")->float_value(), 0.4f);
        QCOMPARE(m_service->LastSet().property.type(), thx::proto::PropertyType_Bool);
    }

    void failedWriteShowsWhatIsInForce()
    {
        ParamSynCenter* hub = Connected(0);
        m_service->SetFailSet(true);
        UiProbe ui;
        ui.Bind(hub, 143);
        hub->SetValue(143, true);
        QCOMPARE(m_service->SetIds(), Ids({"upmix_enabled"}));
        QCOMPARE(ui.received.last(), QVariant(false));
    }

    // A change the service refuses: the control shows what is in force and the user is told, once
    // until the notice is closed; a refused profile value is only logged.
    void refusedChangeIsTold_data()
    {
        QTest::addColumn<int>("id");
        QTest::addColumn<QVariant>("value");
        QTest::newRow("switch") << 143 << QVariant(true);
        QTest::newRow("level") << 171 << QVariant(0.3f);
    }
    void refusedChangeIsTold()
    {
        QFETCH(int, id);
        QFETCH(QVariant, value);
        ParamSynCenter* hub = Connected(0);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall); // what connecting told goes elsewhere
        ScriptedNotifier notifier;
        m_service->SetFailSet(true);
        hub->LoadConfig(QJsonObject{{"Mic_voice_gate_enabled", true}});
        QVERIFY(notifier.Told().isEmpty());
        hub->SetValue(id, value);
        hub->SetValue(id, value);
        QCOMPARE(notifier.Delivered().size(), 0); // after the handler has returned
        QCOMPARE(notifier.Told().size(), 1);
        QCOMPARE(notifier.Told()[0].text,
                 QString("The THX audio service did not accept the change, so the setting keeps its previous value."));
        // Closed: the next refusal is told again.
        hub->SetValue(id, value);
        QCOMPARE(notifier.Told().size(), 2);
        m_service->SetFailSet(false);
        hub->SetValue(id, value);
        QCOMPARE(notifier.Told().size(), 2);
    }

    void profileLoad()
    {
        ParamSynCenter* hub = Connected(0);
        hub->LoadConfig(QJsonObject{{"Volume_main_render", 10},
                                    {"Volume_chat_render", 80},
                                    {"Volume_main_capture", 5},
                                    {"Mic_voice_gate_enabled", true},
                                    {"Thx_spatial_audio_enable", false},
                                    {"EQ_enable", false},
                                    {"Volume_main_capture_enable", false}});
        QCOMPARE(m_audio->Volume(kMainOut), 0.4f); // id 2 is not loaded
        QCOMPARE(m_audio->Volume(kChatOut), 0.8f); // id 5 is
        QCOMPARE(m_audio->Volume(kMic), 0.6f);     // nor id 112
        QVERIFY(m_service->Value(kCapture, "mic_voice_gate_enabled")->bool_value());
        QCOMPARE(m_service->SetIds(), Ids({"mic_voice_gate_enabled"}));
        // Availability takes the device's answer.
        QCOMPARE(hub->Param(140)->Value(), QVariant(true));
        QCOMPARE(hub->Param(10)->Value(), QVariant(true));
        QCOMPARE(hub->Param(110)->Value(), QVariant(true));

        // The capture volume is still saved once the hub holds it.
        hub->NotifyDeviceChanged(112);
        QJsonObject saved;
        hub->SaveConfig(saved);
        QCOMPARE(saved.value("Volume_main_capture").toInt(), 60);
        QCOMPARE(saved.value("Volume_chat_render").toInt(), 80);
    }

    void localEqualiserKeepsTheServiceSwitch()
    {
        m_local = std::make_unique<thxstandin::ThxStandIn>();
        QVERIFY(m_local->Start(SocketOf(kLocalProduct)));
        m_local->Put(kLocalRender, BoolProperty("eq_enabled", true));
        m_local->Put(kLocalRender, BoolProperty("multi_eq_enabled", true));
        QVERIFY(m_mgr->ConnectDevice(1, true));
        ParamSynCenter* hub = m_mgr->GetParamSynCenter(1);
        UiProbe ui;
        ui.Bind(hub, 11);
        hub->SetValue(11, false);
        QVERIFY(m_local->SetIds().empty());
        QCOMPARE(ui.received.last(), QVariant(true));
        // The multi-band switch still writes both, multi-band first.
        hub->SetValue(22, false);
        QCOMPARE(m_local->SetIds(), Ids({"multi_eq_enabled", "eq_enabled"}));
        QVERIFY(!m_local->Value(kLocalRender, "eq_enabled")->bool_value());
        QCOMPARE(hub->GetValue(11, kEndpointDevice), QVariant(false));
        m_mgr.reset();
        m_local.reset();
    }

    // A profile applies id 11 before id 22; the latter's write of "eq_enabled" wins when it writes.
    void equaliserSwitchOrderInAProfile_data()
    {
        QTest::addColumn<bool>("serviceEq");
        QTest::addColumn<bool>("serviceMulti");
        QTest::addColumn<bool>("storedEq");
        QTest::addColumn<bool>("storedMulti");
        QTest::addColumn<std::vector<std::string>>("writes");
        QTest::addColumn<bool>("finalEq");
        QTest::newRow("multi differs") << false << true << true << false
                                       << Ids({"eq_enabled", "multi_eq_enabled", "eq_enabled"}) << false;
        QTest::newRow("multi equal") << false << true << true << true << Ids({"eq_enabled"}) << true;
        QTest::newRow("both differ, same value")
            << false << false << true << true << Ids({"eq_enabled", "multi_eq_enabled", "eq_enabled"}) << true;
    }

    void equaliserSwitchOrderInAProfile()
    {
        QFETCH(bool, serviceEq);
        QFETCH(bool, serviceMulti);
        QFETCH(bool, storedEq);
        QFETCH(bool, storedMulti);
        QFETCH(std::vector<std::string>, writes);
        QFETCH(bool, finalEq);
        m_service->Put(kRender, BoolProperty("eq_enabled", serviceEq));
        m_service->Put(kRender, BoolProperty("multi_eq_enabled", serviceMulti));
        QVERIFY(m_mgr->ApplyParams(QJsonObject{{"EQ_open", storedEq}, {"Multi_eq_enabled", storedMulti}}, 0));
        QCOMPARE(m_service->SetIds(), writes);
        QCOMPARE(m_service->Value(kRender, "eq_enabled")->bool_value(), finalEq);
        QCOMPARE(m_service->Value(kRender, "multi_eq_enabled")->bool_value(), storedMulti);
    }

    void surroundSwitchFromTheDevice()
    {
        ParamSynCenter* hub = Connected(0);
        m_service->Put(kRender, BoolProperty("spatial_enabled", true));
        UiProbe page;
        page.Bind(hub, 141);
        QCOMPARE(page.received, QVariantList{true});
        QVERIFY(m_mgr->SetSurroundOpen(0, false));
        QCOMPARE(m_service->SetIds(), Ids({"spatial_enabled"}));
        QVERIFY(!m_service->Value(kRender, "spatial_enabled")->bool_value());
        QVERIFY(m_mgr->SetSurroundOpen(0, false)); // already off: nothing written, still echoed
        QCOMPARE(m_service->SetIds(), Ids({"spatial_enabled"}));
        QCOMPARE(page.received, (QVariantList{true, false, false}));
    }

    void serviceChangeShowsAtTheNextRead()
    {
        ParamSynCenter* hub = Connected(0);
        QVERIFY(m_service->WaitForOpenStreams(2, 5s));
        QCOMPARE(hub->GetValue(151, kEndpointDevice), QVariant(false)); // now cached
        m_service->Put(kRender, BoolProperty("voice_clarity_enabled", true));
        QCOMPARE(hub->GetValue(151, kEndpointDevice), QVariant(false));
        QCOMPARE(m_service->Push(kRender, BoolProperty("voice_clarity_enabled", true)), 1);
        QTRY_COMPARE(hub->GetValue(151, kEndpointDevice), QVariant(true));
    }

private:
    ParamSynCenter* Connected(int index)
    {
        if (!m_mgr->ConnectDevice(index, false))
            return nullptr;
        return m_mgr->GetParamSynCenter(index);
    }

    audiotest::BackendScope m_audio;
    std::shared_ptr<simhid::SimHidBackend> m_hid;
    std::unique_ptr<thxstandin::ThxStandIn> m_service;
    std::unique_ptr<thxstandin::ThxStandIn> m_local;
    std::unique_ptr<AudioDriver_ThxMgr> m_mgr;
};

QTEST_GUILESS_MAIN(TstThxParams)
#include "tst_thx_params.moc"
