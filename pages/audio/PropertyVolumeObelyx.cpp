#include "pages/audio/PropertyVolumeObelyx.h"

#include "DeviceConnecter/DeviceConnecter.h"
#include "audio/SysAudioHelper.h"
#include "registry/DeviceMgr.h"
#include "widgets/CommonSlider.h"
#include "widgets/LabeledSlider.h"
#include "widgets/TipCheckLabel.h"
#include "widgets/VolumeSlider.h"

#include <QCheckBox>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace {
const QColor kColour(0x11, 0x11, 0x11);
}

PropertyVolumeObelyx::PropertyVolumeObelyx(QObject* parent, ParamSynCenter* paramCenter, int deviceIndex)
    : Property(parent, paramCenter)
    , deviceIndex(deviceIndex)
{
    SetTitleSource(QT_TR_NOOP("Volume"));
    sysAudio = new SysAudioHelper(this);
    auto rec = DeviceMgr::Instance()->GetDevice(deviceIndex);
    const DeviceConnecter* connecter = rec->connecter.get();
    sysAudio->Initialize(connecter ? connecter->GetCurrentVid() : 0, connecter ? connecter->GetCurrentPid() : 0,
                         rec->displayName);
    connect(sysAudio, &SysAudioHelper::volumeChanged, this, &PropertyVolumeObelyx::OnVolumeChanged,
            Qt::QueuedConnection);
}

QWidget* PropertyVolumeObelyx::InitUI()
{
    if (pageWidget)
        return pageWidget;
    QBoxLayout* v = nullptr;
    pageWidget = pageframe::CreateScrollPage(&v, 20, 40, 20, 20, pageParent);

    float playback = 0.3f;
    bool micMute = false;
    float mic = 0.9f;
    sysAudio->GetVolume(SysAudioHelper::MainRender, reportedPlaybackMute, playback);
    sysAudio->GetVolume(SysAudioHelper::Capture, micMute, mic);

    playbackRow = new TipCheckLabel(nullptr, false, true, false);
    playbackRow->GetCheckBox()->setChecked(reportedPlaybackMute);
    connect(playbackRow->GetCheckBox(), &QCheckBox::stateChanged, this, [this] {
        const bool mute = playbackRow->GetCheckBox()->isChecked();
        sysAudio->SetMute(SysAudioHelper::MainRender, mute);
        SendDeviceMute(mute);
    });

    playbackSlider = new VolumeSlider(nullptr, 0, kColour);
    playbackSlider->GetSlider()->setRange(0, 100);
    playbackSlider->GetSlider()->setPageStep(10);
    playbackSlider->GetSlider()->setValue(pageframe::PercentOf(playback));
    playbackSlider->UpdateValueText(playbackSlider->GetSlider()->value());
    playbackSlider->SetDefaultDeviceVisible(false);
    connect(playbackSlider->GetSlider(), &QSlider::valueChanged, this, [this](int value) {
        sysAudio->SetVolume(SysAudioHelper::MainRender, value / 100.0f);
        ApplyMuteIcon();
    });

    micRow = new TipCheckLabel(nullptr, false, true, false);
    micRow->GetCheckBox()->setChecked(micMute);
    micRow->GetCheckBox()->setStyleSheet(pageframe::MicMuteCheckStyle());
    connect(micRow->GetCheckBox(), &QCheckBox::stateChanged, this,
            [this] { sysAudio->SetMute(SysAudioHelper::Capture, micRow->GetCheckBox()->isChecked()); });

    micSlider = new LabeledSlider(nullptr, 0, false, 0, kColour, false);
    micSlider->GetSlider()->setRange(0, 100);
    micSlider->GetSlider()->setPageStep(10);
    micSlider->GetSlider()->setValue(pageframe::PercentOf(mic));
    connect(micSlider->GetSlider(), &QSlider::valueChanged, this,
            [this](int value) { sysAudio->SetVolume(SysAudioHelper::Capture, value / 100.0f); });

    // Tick texts are numbers: set once, as the slider rows add a row of labels per call.
    playbackSlider->SetTickLabels({QStringLiteral("0"), QStringLiteral("100")});
    micSlider->SetTickLabels({QStringLiteral("0"), QStringLiteral("100")});

    v->addWidget(playbackRow);
    v->addSpacing(5);
    v->addWidget(playbackSlider);
    v->addSpacing(40);
    v->addWidget(micRow);
    v->addWidget(micSlider);
    v->addStretch();
    return pageWidget;
}

QWidget* PropertyVolumeObelyx::InitExtraUI()
{
    if (!extraWidget)
        extraWidget = pageframe::CreatePicturePanel(deviceIndex);
    return extraWidget;
}

void PropertyVolumeObelyx::BindUI2DataCenter() { ApplyMuteIcon(); }

void PropertyVolumeObelyx::ApplyMuteIcon()
{
    playbackRow->GetCheckBox()->setStyleSheet(
        pageframe::MuteCheckStyle(pageframe::MuteIconLevel(playbackSlider->GetSlider()->value())));
}

void PropertyVolumeObelyx::SendDeviceMute(bool mute)
{
    if (DeviceConnecter* connecter = DeviceMgr::Instance()->GetDevice(deviceIndex)->connecter.get())
        connecter->SetDeviceMute(mute);
}

void PropertyVolumeObelyx::OnVolumeChanged(int type, bool bMute, float volume)
{
    const int value = pageframe::PercentOf(volume);
    if (type == SysAudioHelper::MainRender && playbackRow && playbackSlider) {
        {
            const QSignalBlocker block(playbackSlider->GetSlider());
            playbackSlider->GetSlider()->setValue(value);
        }
        playbackSlider->UpdateValueText(value);
        ApplyMuteIcon();
        {
            const QSignalBlocker block(playbackRow->GetCheckBox());
            playbackRow->GetCheckBox()->setChecked(bMute);
        }
        if (bMute != reportedPlaybackMute) {
            SendDeviceMute(bMute);
            reportedPlaybackMute = bMute;
        }
    } else if (type == SysAudioHelper::Capture && micRow && micSlider) {
        {
            const QSignalBlocker block(micSlider->GetSlider());
            micSlider->GetSlider()->setValue(value);
        }
        micSlider->UpdateValueText(value);
        const QSignalBlocker block(micRow->GetCheckBox());
        micRow->GetCheckBox()->setChecked(bMute);
    }
}

void PropertyVolumeObelyx::RetranslateUI()
{
    playbackRow->SetText(tr("Volume adjustment"), QString());
    micRow->SetText(tr("Microphone Volume"), QString());
    micSlider->SetTitle(QString());
}

void PropertyVolumeObelyx::SaveProfile(QJsonObject& profile, const QString&)
{
    if (!pageWidget)
        return;
    profile.insert(QStringLiteral("volume_mute_render"), playbackRow->GetCheckBox()->isChecked());
    profile.insert(QStringLiteral("volume_mute_capture"), micRow->GetCheckBox()->isChecked());
    profile.insert(QStringLiteral("volume_level_render"), playbackSlider->GetSlider()->value());
    profile.insert(QStringLiteral("volume_level_capture"), micSlider->GetSlider()->value());
}
