// Pictures of the THX volume, microphone and spatial sound pages on the THX hub of a simulated
// headset and the stand-in service, for a person to look at.
#include "../../DeviceConnecter/HeadsetFixture.h"
#include "../../THXSDK/ThxFixture.h"
#include "../../audio/AudioFixture.h"

#include "audio/AudioDriver_ThxMgr.h"
#include "pages/audio/PropertySpatial.h"
#include "pages/audio/PropertyThxMic.h"
#include "pages/audio/PropertyVolumeTHX.h"
#include "support/ScreenSetup.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QHBoxLayout>
#include <QPixmap>
#include <QWidget>

#include <memory>

using namespace thxtest;

namespace {
screens::Shots g_shots{QString(), QColor(0x11, 0x11, 0x11)};

// The page beside its secondary widget, as the view shows them. The page goes first, so no
// endpoint of it outlives its widgets.
void Shoot(::Property* page, const QString& name)
{
    std::unique_ptr<::Property> owned(page);
    QWidget frame;
    frame.setStyleSheet(QStringLiteral("background-color:#111111;"));
    auto* h = new QHBoxLayout(&frame);
    h->addWidget(page->InitUI(), 1);
    h->addWidget(page->InitExtraUI(), 1);
    page->BindUI2DataCenter();
    page->RetranslateUI();
    frame.resize(1200, 760);
    frame.show();
    g_shots.Take(&frame, name);
}
} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    g_shots.folder = screens::SetUp(app, argc, argv, "thx_pages_screens");
    if (g_shots.folder.isEmpty())
        return 2;

    // Every service here runs: the wait only ends early, and a loaded machine may need seconds.
    ThxPropertiesClient::SetReadyWait(5000ms);
    audiotest::BackendScope audio;
    audio->AddEndpoint(audiotest::Ep(platform::AudioFlow::Render, "out", 0.62f, "Headset", "Speakers (ARVELO Thx)"));
    audio->AddEndpoint(audiotest::Ep(platform::AudioFlow::Render, "chat", 0.35f, "Headset", "Chat (ARVELO Thx chat)"));
    audio->AddEndpoint(audiotest::Ep(platform::AudioFlow::Capture, "mic", 0.8f, "Headset", "Microphone (ARVELO Thx)"));
    const QJsonObject api{{"provider", "thx"},
                          {"product_id_thx", "THX_SCREENS"},
                          {"endpoint_id_render_thx", "render"},
                          {"endpoint_id_capture_thx", "capture"}};
    const QJsonObject caps{{"thx_volume_leveling", true}, {"thx_bass_boost", true}, {"thx_vocal_clarity", true},
                           {"thx_spatial_audio", true},   {"thx_upmix", true},      {"eq_mic", true}};
    auto hid = std::make_shared<simhid::SimHidBackend>();
    if (!hsfix::StartRegistry(
            hid, {hsfix::Descriptor("brenlowthx", {hsfix::ConnectInfo(0x2201, true, true, false)},
                                    {{"displayName", "ARVELO Thx"}, {"api", api}, {"capabilities", caps}})})) {
        qWarning("registry fixture failed");
        return 1;
    }
    thxstandin::ThxStandIn service;
    if (!service.Start(SocketOf("THX_SCREENS")))
        return 1;
    service.Put("render", BoolProperty("spatial_enabled", true));
    service.Put("render", BoolProperty("upmix_enabled", true));
    service.Put("render", BoolProperty("volume_leveling_enabled", true));
    service.Put("render", FloatProperty("volume_leveling_level", 0.4f));
    service.Put("render", BoolProperty("bassboost_enabled", false));
    service.Put("render", FloatProperty("bassboost_level", 0.55f));
    service.Put("render", BoolProperty("voice_clarity_enabled", true));
    service.Put("render", FloatProperty("voice_clarity_level", 0.7f));
    service.Put("capture", BoolProperty("mic_voice_clarity_enabled", true));
    service.Put("capture", FloatProperty("mic_voice_clarity_level", 0.3f));
    service.Put("capture", BoolProperty("mic_volume_leveling_enabled", false));
    service.Put("capture", FloatProperty("mic_volume_leveling_level", 0.6f));

    AudioDriver_ThxMgr* mgr = AudioDriver_ThxMgr::Instance();
    if (!mgr->ConnectDevice(0, true)) {
        qWarning("no THX session");
        return 1;
    }
    Shoot(new PropertyVolumeTHX(nullptr, mgr->GetParamSynCenter(0), mgr->GetSysAudioHelper(0), 0), "thx_volume");
    Shoot(new PropertyThxMic(nullptr, mgr->GetParamSynCenter(0), 0), "thx_microphone");
    Shoot(new PropertySpatial(nullptr, mgr->GetParamSynCenter(0), 0), "thx_spatial_on");
    service.Put("render", BoolProperty("spatial_enabled", false));
    mgr->DisconnectDevice(0);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    mgr->ConnectDevice(0, true);
    Shoot(new PropertySpatial(nullptr, mgr->GetParamSynCenter(0), 0), "thx_spatial_off");
    AudioDriver_ThxMgr::Release();
    hsfix::StopRegistry();
    return g_shots.failures == 0 ? 0 : 1;
}
