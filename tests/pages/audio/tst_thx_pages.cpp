// The THX settings pages (volume, microphone, spatial sound) on the real THX hub, against the
// stand-in service, in-memory system audio endpoints and simulated headsets.
#include "../../DeviceConnecter/HeadsetFixture.h"
#include "../../THXSDK/ThxFixture.h"
#include "../../audio/AudioFixture.h"

#include "audio/AudioDriver_ThxMgr.h"
#include "audio/AudioOutputSwitcher.h"
#include "audio/SysAudioHelper.h"
#include "pages/audio/PropertySpatial.h"
#include "pages/audio/PropertyThxMic.h"
#include "pages/audio/PropertyVolumeTHX.h"
#include "support/BuiltPage.h"
#include "widgets/CommonSlider.h"
#include "widgets/LabeledSlider.h"
#include "widgets/ResizeNotifyQScrollArea.h"
#include "widgets/TipButton.h"
#include "widgets/TipCheckLabel.h"
#include "widgets/VolumeSlider.h"

#include <QCheckBox>
#include <QLabel>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QTranslator>

#include <memory>

using namespace thxtest;
using simheadset::SimHeadset;
using simheadset::SimHeadsetOptions;
using simheadset::SimSurroundHeadset;
using simheadset::SurroundDialect;

namespace {
constexpr int kWait = 10000;
constexpr int kPidDock = 0x2101, kPidBrenlow = 0x2201, kPidZentho = 0x2301;

// One THX model: its descriptor's names and the stand-in service of its product.
struct Model {
    const char* id;
    const char* name;
    std::string product, render, capture;
};
const Model kDock{"ravoskdock", "ARVELO Dock", "THX_DOCK", "dock-render", "dock-capture"};
const Model kBrenlow{"brenlowthx", "ARVELO Brenlow", "THX_BRENLOW", "brenlow-render", "brenlow-capture"};
const Model kZentho{"zentho", "ARVELO Zentho", "THX_ZENTHO", "zentho-render", "zentho-capture"};

QJsonObject Extra(const Model& m, const QJsonObject& caps)
{
    const QJsonObject api{{"provider", "thx"},
                          {"product_id_thx", QString::fromStdString(m.product)},
                          {"endpoint_id_render_thx", QString::fromStdString(m.render)},
                          {"endpoint_id_capture_thx", QString::fromStdString(m.capture)}};
    return {{"displayName", m.name}, {"api", api}, {"capabilities", caps}};
}

QCheckBox* Box(TipCheckLabel* row) { return row->GetCheckBox(); }

using pagetest::Built;
} // namespace

class TstThxPages : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        LogCapture::Install();
        // Every service here runs: the wait only ends early, and a loaded machine may need seconds.
        ThxPropertiesClient::SetReadyWait(5000ms);
        DeviceConnecter::SetConnectTiming(100, 5000);
        const auto ep = [](platform::AudioFlow flow, const QString& id, float volume, const QString& friendly) {
            return audiotest::Ep(flow, id, volume, "Headset", friendly);
        };
        m_audio->AddEndpoint(ep(platform::AudioFlow::Render, "dock-out", 0.4f, "Speakers (ARVELO Dock)"));
        m_audio->AddEndpoint(ep(platform::AudioFlow::Render, "dock-chat", 0.2f, "Chat (ARVELO Dock chat)"));
        m_audio->AddEndpoint(ep(platform::AudioFlow::Capture, "dock-mic", 0.6f, "Microphone (ARVELO Dock)"));
        m_audio->AddEndpoint(ep(platform::AudioFlow::Render, "brenlow-out", 0.5f, "Speakers (ARVELO Brenlow)"));
        m_audio->AddEndpoint(ep(platform::AudioFlow::Capture, "brenlow-mic", 0.3f, "Microphone (ARVELO Brenlow)"));
        m_audio->AddEndpoint(ep(platform::AudioFlow::Render, "zentho-out", 0.5f, "Speakers (ARVELO Zentho)"));

        QJsonObject zenthoInfo{{"vid", QString::number(hsfix::kVid, 16)},
                               {"pid", QString::number(kPidZentho, 16)},
                               {"hid_infos", QJsonArray{QJsonObject{{"hid_name", "hid_for_device"},
                                                                    {"need_hid_service", true},
                                                                    {"hid_path_feature", "mi_03"}}}}};
        QVERIFY(hsfix::StartRegistry(
            m_hid,
            {hsfix::Descriptor(kDock.id, {hsfix::ConnectInfo(kPidDock, true, true, false)},
                               Extra(kDock, {{"thx_volume_leveling", true}, {"thx_bass_boost", true}})),
             hsfix::Descriptor(kBrenlow.id, {hsfix::ConnectInfo(kPidBrenlow, true, true, false)},
                               Extra(kBrenlow, {{"eq_mic", true},
                                                {"thx_spatial_audio", true},
                                                {"thx_upmix", true},
                                                {"thx_volume_leveling", true}})),
             hsfix::Descriptor(kZentho.id, {zenthoInfo},
                               Extra(kZentho, {{"thx_spatial_audio", true}, {"surround_7_1_wire_control", true}}))}));
        m_index = {hsfix::IndexOf(kDock.id), hsfix::IndexOf(kBrenlow.id), hsfix::IndexOf(kZentho.id)};

        for (int pid : {kPidDock, kPidBrenlow}) {
            SimHeadsetOptions o;
            o.pid = pid;
            m_headsets.push_back(std::make_shared<SimHeadset>(o));
            m_hid->Plug(m_headsets.back());
        }
        m_zentho = std::make_shared<SimSurroundHeadset>(hsfix::kVid, kPidZentho, SurroundDialect::FeatureQuery);
        m_hid->Plug(m_zentho);
        DeviceMgr::Instance()->ScanDevices();
        for (int i : {kDockAt, kBrenlowAt})
            QTRY_COMPARE_WITH_TIMEOUT(DeviceMgr::Instance()->GetDevice(m_index[i])->connecter->GetConnectState(), 2,
                                      kWait);
        QTRY_VERIFY_WITH_TIMEOUT(DeviceMgr::Instance()->IsDeviceConnected(m_index[kZenthoAt]), kWait);
        for (auto& h : m_headsets)
            QTRY_COMPARE_WITH_TIMEOUT(h->PendingInputReports(SimHeadset::kDeviceInterface), size_t(0), kWait);
        QVERIFY(hsfix::WaitReportsHandled());

        for (const Model* m : {&kDock, &kBrenlow, &kZentho}) {
            m_services.push_back(std::make_unique<thxstandin::ThxStandIn>());
            QVERIFY(m_services.back()->Start(SocketOf(m->product)));
        }
    }

    void cleanupTestCase()
    {
        AudioDriver_ThxMgr::Release();
        m_services.clear();
        m_hid->UnplugAll();
        DeviceMgr::Instance()->ScanDevices();
        QCoreApplication::processEvents();
        hsfix::StopRegistry();
    }

    // Fresh sessions (empty caches) on services holding the properties the pages use.
    void init()
    {
        AudioDriver_ThxMgr* mgr = AudioDriver_ThxMgr::Instance();
        for (int index : m_index)
            mgr->DisconnectDevice(index);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        m_audio->ClearFailures();
        const std::pair<const char*, float> volumes[] = {{"dock-out", 0.4f},
                                                         {"dock-chat", 0.2f},
                                                         {"dock-mic", 0.6f},
                                                         {"brenlow-out", 0.5f},
                                                         {"brenlow-mic", 0.3f}};
        for (const auto& [id, volume] : volumes) {
            m_audio->ChangeVolume(id, volume);
            m_audio->ChangeMute(id, false);
        }
        m_audio->WaitIdle();
        QCoreApplication::processEvents();
        for (int at = 0; at < 3; ++at) {
            const Model& m = *(at == kDockAt ? &kDock : at == kBrenlowAt ? &kBrenlow : &kZentho);
            thxstandin::ThxStandIn& s = *m_services[at];
            for (const char* id : {"spatial_enabled", "upmix_enabled", "volume_leveling_enabled", "bassboost_enabled",
                                   "voice_clarity_enabled"})
                s.Put(m.render, BoolProperty(id, false));
            for (const char* id : {"volume_leveling_level", "bassboost_level", "voice_clarity_level"})
                s.Put(m.render, FloatProperty(id, 0.5f));
            for (const char* id : {"mic_voice_clarity_enabled", "mic_volume_leveling_enabled"})
                s.Put(m.capture, BoolProperty(id, false));
            for (const char* id : {"mic_voice_clarity_level", "mic_volume_leveling_level"})
                s.Put(m.capture, FloatProperty(id, 0.2f));
            s.ClearSetIds();
            QVERIFY(mgr->ConnectDevice(m_index[at], true));
        }
        for (auto& h : m_headsets)
            h->ClearCommands();
    }

    // ---- volume page

    void muteIconLevels_data()
    {
        QTest::addColumn<int>("value");
        QTest::addColumn<int>("level");
        QTest::newRow("32") << 32 << 1;
        QTest::newRow("33") << 33 << 2;
        QTest::newRow("65") << 65 << 2;
        QTest::newRow("66") << 66 << 3;
        QTest::newRow("100") << 100 << 3;
    }

    void muteIconLevels()
    {
        QFETCH(int, value);
        QFETCH(int, level);
        Built<PropertyVolumeTHX> b = VolumePage(kDockAt);
        b.page->chatSlider->GetSlider()->setValue(value);
        const QString icon = QString("cbx_mute%1)").arg(level);
        QVERIFY2(Box(b.page->chatRow)->styleSheet().contains(icon), qPrintable(Box(b.page->chatRow)->styleSheet()));
        b.page->mainSlider->GetSlider()->setValue(value);
        QVERIFY(Box(b.page->mainRow)->styleSheet().contains(icon));
    }

    void volumePageShowsTheSystemVolumes()
    {
        Built<PropertyVolumeTHX> b = VolumePage(kDockAt);
        QCOMPARE(b.page->mainSlider->GetSlider()->value(), 40);
        QCOMPARE(b.page->chatSlider->GetSlider()->value(), 20);
        QCOMPARE(b.page->micSlider->GetSlider()->value(), 60);
        QVERIFY(!Box(b.page->micRow)->isChecked());
        QCOMPARE(b.page->mainRow->GetTextLabel()->text(), QString("Game Volume adjustment")); // chat present
        // The user moves the chat slider: the system endpoint follows.
        b.page->chatSlider->GetSlider()->setValue(70);
        QCOMPARE(m_audio->Volume("dock-chat"), 0.7f);
        // A pushed system volume of 150 shows as its remainder of 101.
        QVERIFY(m_audio->ChangeVolume("dock-out", 1.5f));
        QTRY_COMPARE(b.page->mainSlider->GetSlider()->value(), 49);
    }

    void levelsAndEffectSwitches()
    {
        Built<PropertyVolumeTHX> b = VolumePage(kDockAt);
        ParamSynCenter* hub = Hub(kDockAt);
        QCOMPARE(b.page->levelingSlider->GetSlider()->value(), 50);
        QVERIFY(!b.page->levelingSlider->isEnabled()); // effect off
        // The level sliders run 10..100 and say so at their ends.
        for (LabeledSlider* level : {b.page->levelingSlider, b.page->bassSlider}) {
            QStringList ends;
            for (QLabel* l : level->findChildren<QLabel*>())
                if (l->styleSheet().contains("font:12px"))
                    ends << l->text();
            QCOMPARE(ends, (QStringList{"10", "100"}));
        }
        QVERIFY(b.page->clarityRow->isHidden()); // no "thx_vocal_clarity"
        QVERIFY(!b.page->bassRow->isHidden());

        Box(b.page->bassRow)->setChecked(true);
        QVERIFY(m_services[kDockAt]->Value(kDock.render, "bassboost_enabled")->bool_value());
        QVERIFY(b.page->bassSlider->isEnabled());
        b.page->bassSlider->GetSlider()->setValue(80);
        QCOMPARE(m_services[kDockAt]->Value(kDock.render, "bassboost_level")->float_value(), 0.8f);
        Box(b.page->bassRow)->setChecked(false);
        QVERIFY(!b.page->bassSlider->isEnabled());
        QCOMPARE(b.page->bassSlider->GetSlider()->value(), 80);

        // A level of 150 from the service: the slider takes its own maximum.
        QVERIFY(PushUntil(kDockAt, kDock.render, FloatProperty("volume_leveling_level", 1.5f), 146, QVariant(150)));
        hub->NotifyDeviceChanged(146);
        QCOMPARE(b.page->levelingSlider->GetSlider()->value(), 100);
    }

    void headsetMuteOnlyOnFourModels()
    {
        {
            Built<PropertyVolumeTHX> b = VolumePage(kDockAt);
            Box(b.page->mainRow)->setChecked(true);
            QVERIFY(m_audio->Muted("dock-out"));
            QCOMPARE(m_headsets[kDockAt]->Muted(), 1);
            QVERIFY(!b.page->mainSlider->isEnabled());
            Box(b.page->mainRow)->setChecked(false);
            QCOMPARE(m_headsets[kDockAt]->Muted(), 0);
            QVERIFY(b.page->mainSlider->isEnabled());
        }
        Built<PropertyVolumeTHX> b = VolumePage(kBrenlowAt);
        Box(b.page->mainRow)->setChecked(true);
        QVERIFY(m_audio->Muted("brenlow-out"));
        QCOMPARE(m_headsets[kBrenlowAt]->Muted(), -1);
        Box(b.page->mainRow)->setChecked(false);
    }

    void autoSwitchRowNeverShown()
    {
        AudioOutputSwitcher::Instance()->SetAutoSwitchEnabled(m_index[kDockAt], true);
        Built<PropertyVolumeTHX> b = VolumePage(kDockAt);
        b.widget->show();
        QVERIFY(Box(b.page->autoSwitchRow)->isChecked());
        QVERIFY(!b.page->autoSwitchRow->isVisible());
        AudioOutputSwitcher::Instance()->SetAutoSwitchEnabled(m_index[kDockAt], false);
    }

    void microphoneOnItsOwnPage()
    {
        Built<PropertyVolumeTHX> b = VolumePage(kBrenlowAt);
        QVERIFY(b.page->micRow->isHidden());
        QVERIFY(b.page->micSlider->isHidden());
        QCOMPARE(b.page->micSlider->GetSlider()->value(), 0); // ids 110 to 112 not bound here
        QVERIFY(b.page->chatRow->isHidden());                 // no chat endpoint
        QCOMPARE(b.page->mainRow->GetTextLabel()->text(), QString("Volume adjustment"));
    }

    void chatDefaultEndpoint()
    {
        Built<PropertyVolumeTHX> b = VolumePage(kDockAt);
        m_audio->ChangeDefault(platform::AudioFlow::Render, platform::AudioRole::Console, "dock-chat");
        QTRY_COMPARE(b.page->chatSlider->DefaultDeviceLabel()->text(), QString("Default device"));
        QCOMPARE(b.page->mainSlider->DefaultDeviceLabel()->text(), QString());
        QVERIFY(!b.page->chatSlider->DefaultDeviceLabel()->isHidden());
        // The capture endpoint's state is not this page's concern.
        SysAudioHelper* helper = AudioDriver_ThxMgr::Instance()->GetSysAudioHelper(m_index[kDockAt]);
        emit helper->stateChanged(SysAudioHelper::Capture, true);
        emit helper->stateChanged(SysAudioHelper::Capture, false);
        QCoreApplication::processEvents();
        QCOMPARE(b.page->chatSlider->DefaultDeviceLabel()->text(), QString("Default device"));
        QCOMPARE(b.page->mainSlider->DefaultDeviceLabel()->text(), QString());
        m_audio->ChangeDefault(platform::AudioFlow::Render, platform::AudioRole::Console, "dock-out");
        QTRY_COMPARE(b.page->mainSlider->DefaultDeviceLabel()->text(), QString("Default device"));
        QCOMPARE(b.page->chatSlider->DefaultDeviceLabel()->text(), QString());
    }

    void englishTexts()
    {
        QTranslator english;
        QVERIFY(english.load(":/Translation/en-US"));
        QCoreApplication::installTranslator(&english);
        Built<PropertyVolumeTHX> volume = VolumePage(kDockAt);
        Built<PropertySpatial> spatial(Hub(kBrenlowAt), m_index[kBrenlowAt]);
        QCOMPARE(volume.page->GetTitle(), QString("Sound Effects"));
        QCOMPARE(volume.page->mainRow->GetTextLabel()->text(), QString("Game Channel"));
        QCOMPARE(spatial.page->GetTitle(), QString("THX Spatial Audio+"));
        QCOMPARE(spatial.page->spatialButton->FullText(), QString("Spatial Audio"));
        QCoreApplication::removeTranslator(&english);
    }

    // ---- microphone page

    void micLevelShown_data()
    {
        QTest::addColumn<float>("level");
        QTest::addColumn<int>("shown");
        QTest::newRow("0.554") << 0.554f << 55;
        // 0.555f lies just above 0.555, so the half rounds up.
        QTest::newRow("0.555") << 0.555f << 56;
        QTest::newRow("0.29 is not truncated") << 0.29f << 29;
        QTest::newRow("1.0") << 1.0f << 100;
        QTest::newRow("1.02") << 1.02f << 102;
        QTest::newRow("0") << 0.0f << 0;
        QTest::newRow("nan") << std::nanf("") << 0;
    }

    void micLevelShown()
    {
        QFETCH(float, level);
        QFETCH(int, shown);
        QCOMPARE(PropertyThxMic::LevelShown(level), shown);
    }

    // Every slider value survives the trip to the service and back.
    void micLevelRoundTrip()
    {
        for (int n = 0; n <= 100; ++n)
            QCOMPARE(PropertyThxMic::LevelShown(static_cast<float>(n) / 100.0f), n);
    }

    void micPage()
    {
        Built<PropertyThxMic> b(Hub(kBrenlowAt), m_index[kBrenlowAt]);
        thxstandin::ThxStandIn& s = *m_services[kBrenlowAt];
        QCOMPARE(b.page->micSlider->GetSlider()->value(), 30);
        QCOMPARE(b.page->claritySlider->GetSlider()->value(), 20);
        QVERIFY(!b.page->claritySlider->isEnabled());
        Box(b.page->clarityRow)->setChecked(true);
        QVERIFY(s.Value(kBrenlow.capture, "mic_voice_clarity_enabled")->bool_value());
        QVERIFY(b.page->claritySlider->isEnabled());
        b.page->claritySlider->GetSlider()->setValue(55);
        QCOMPARE(s.Value(kBrenlow.capture, "mic_voice_clarity_level")->float_value(), 0.55f);
        QCOMPARE(b.page->claritySlider->GetSlider()->value(), 55);
        b.page->levelingSlider->GetSlider()->setValue(29);
        QCOMPARE(s.Value(kBrenlow.capture, "mic_volume_leveling_level")->float_value(), 0.29f);
        QCOMPARE(b.page->levelingSlider->GetSlider()->value(), 29);

        // A service value above 1 is clamped by the slider; the service changed it on its own.
        QVERIFY(PushUntil(kBrenlowAt, kBrenlow.capture, FloatProperty("mic_voice_clarity_level", 1.5f), 171,
                          QVariant(1.5f)));
        Hub(kBrenlowAt)->NotifyDeviceChanged(171);
        QCOMPARE(b.page->claritySlider->GetSlider()->value(), 100);

        // A system capture volume of 101 shows as 0; muting disables the slider.
        QVERIFY(m_audio->ChangeVolume("brenlow-mic", 1.01f));
        QTRY_COMPARE(b.page->micSlider->GetSlider()->value(), 0);
        Box(b.page->micRow)->setChecked(true);
        QVERIFY(m_audio->Muted("brenlow-mic"));
        QVERIFY(!b.page->micSlider->isEnabled());
        Box(b.page->micRow)->setChecked(false);
        QVERIFY(m_audio->ChangeVolume("brenlow-mic", 0.3f));
    }

    void micPageKeepsItsWidthToTheView()
    {
        Built<PropertyThxMic> b(Hub(kBrenlowAt), m_index[kBrenlowAt]);
        b.widget->resize(640, 300);
        b.widget->show();
        QTRY_COMPARE(b.page->area->widget()->width(), 640);
        QCOMPARE(b.page->area->widget()->height(), 550);
        QVERIFY(b.page->area->verticalScrollBar()->isVisible());
    }

    // ---- spatial sound page

    void spatialSwitchReportsOnce()
    {
        Built<PropertySpatial> b(Hub(kBrenlowAt), m_index[kBrenlowAt]);
        thxstandin::ThxStandIn& s = *m_services[kBrenlowAt];
        QVERIFY(b.page->stereoButton->isChecked());
        QVERIFY(b.page->upmixRow->isHidden());
        QVERIFY(b.page->descriptionLabel->isHidden());
        QVERIFY(b.page->remoteHint->isHidden());
        QCOMPARE(b.page->EffectPicturePath(), QString(":/ARVELOConnect/surround_effect"));

        QSignalSpy reports(b.page->stereoButton, &QPushButton::toggled);
        b.page->spatialButton->click();
        QCOMPARE(reports.count(), 1);
        QCOMPARE(s.SetIds(), std::vector<std::string>{"spatial_enabled"});
        QVERIFY(s.Value(kBrenlow.render, "spatial_enabled")->bool_value());
        QVERIFY(!b.page->upmixRow->isHidden());
        QVERIFY(b.page->upmixRow->isEnabled());
        QVERIFY(!b.page->descriptionLabel->isHidden()); // this model describes the effect
        QCOMPARE(b.page->EffectPicturePath(), QString(":/ARVELOConnect/surround_effect_open"));

        // A click on the checked button: nothing.
        b.page->spatialButton->click();
        QCOMPARE(reports.count(), 1);
        QCOMPARE(s.SetIds().size(), size_t(1));

        Box(b.page->upmixRow)->setChecked(true);
        b.page->stereoButton->click();
        QVERIFY(!s.Value(kBrenlow.render, "spatial_enabled")->bool_value());
        QVERIFY(s.Value(kBrenlow.render, "upmix_enabled")->bool_value()); // upmix kept
        QVERIFY(b.page->upmixRow->isHidden());
        QVERIFY(b.page->descriptionLabel->isHidden());
    }

    void wireControlledModelFollowsTheDevice()
    {
        m_zentho->SetSurround(true);
        Built<PropertySpatial> b(Hub(kZenthoAt), m_index[kZenthoAt]);
        QVERIFY(!b.page->remoteHint->isHidden());
        QVERIFY(!b.page->stereoButton->isEnabled());
        QVERIFY(!b.page->spatialButton->isEnabled());
        // The binding asked the headset; its answer reaches the page through the driver.
        QTRY_VERIFY_WITH_TIMEOUT(b.page->spatialButton->isChecked(), kWait);
        QVERIFY(m_services[kZenthoAt]->Value(kZentho.render, "spatial_enabled")->bool_value());
        QVERIFY(b.page->upmixRow->isHidden() == false);
        QVERIFY(!b.page->upmixRow->isEnabled());       // no "thx_upmix"
        QVERIFY(b.page->descriptionLabel->isHidden()); // not the described model
        m_zentho->ToggleSurround(false);
        QTRY_VERIFY_WITH_TIMEOUT(b.page->stereoButton->isChecked(), kWait);
        QVERIFY(!m_services[kZenthoAt]->Value(kZentho.render, "spatial_enabled")->bool_value());
    }

    void serviceChangeShowsAtTheNextRead()
    {
        {
            Built<PropertySpatial> b(Hub(kBrenlowAt), m_index[kBrenlowAt]);
            QVERIFY(!Box(b.page->upmixRow)->isChecked());
        }
        m_services[kBrenlowAt]->Put(kBrenlow.render, BoolProperty("upmix_enabled", true));
        QVERIFY(PushUntil(kBrenlowAt, kBrenlow.render, BoolProperty("upmix_enabled", true), 143, QVariant(true)));
        Hub(kBrenlowAt)->ClearValues(); // a new view binds afresh
        Built<PropertySpatial> b(Hub(kBrenlowAt), m_index[kBrenlowAt]);
        QVERIFY(Box(b.page->upmixRow)->isChecked());
    }

private:
    enum { kDockAt, kBrenlowAt, kZenthoAt };

    // A change the service reports on its own, sent until the session's stream has delivered it
    // (a stream of the fresh session may still be opening).
    bool PushUntil(int at, const std::string& endpoint, const ThxProperty& p, int id, const QVariant& expected)
    {
        for (int i = 0; i < 500; ++i) {
            m_services[at]->Push(endpoint, p);
            if (QTest::qWaitFor([&] { return Hub(at)->GetValue(id, kEndpointDevice) == expected; }, 20))
                return true;
        }
        return false;
    }

    ParamSynCenter* Hub(int at) { return AudioDriver_ThxMgr::Instance()->GetParamSynCenter(m_index[at]); }
    Built<PropertyVolumeTHX> VolumePage(int at)
    {
        AudioDriver_ThxMgr* mgr = AudioDriver_ThxMgr::Instance();
        return Built<PropertyVolumeTHX>(Hub(at), mgr->GetSysAudioHelper(m_index[at]), m_index[at]);
    }

    audiotest::BackendScope m_audio;
    std::shared_ptr<simhid::SimHidBackend> m_hid = std::make_shared<simhid::SimHidBackend>();
    std::vector<std::shared_ptr<SimHeadset>> m_headsets;
    std::shared_ptr<SimSurroundHeadset> m_zentho;
    std::vector<std::unique_ptr<thxstandin::ThxStandIn>> m_services;
    std::vector<int> m_index;
};

QTEST_MAIN(TstThxPages)
#include "tst_thx_pages.moc"
