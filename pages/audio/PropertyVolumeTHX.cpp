#include "pages/audio/PropertyVolumeTHX.h"

#include "DeviceConnecter/DeviceConnecter.h"
#include "audio/AudioOutputSwitcher.h"
#include "audio/SysAudioHelper.h"
#include "device/ParamIds.h"
#include "device/ParamSynCenter.h"
#include "pages/PageSpacer.h"
#include "pages/audio/PageControls.h"
#include "registry/DeviceMgr.h"
#include "widgets/VolumeSlider.h"

#include <QBoxLayout>
#include <QScrollArea>

using namespace pagecontrols;

namespace {
VolumeSlider* OutputSlider()
{
    auto* s = new VolumeSlider(nullptr, 0, QColor(0x11, 0x11, 0x11));
    s->GetSlider()->setRange(0, 100);
    s->GetSlider()->setPageStep(10);
    s->SetTickLabels(PercentTicks());
    return s;
}
} // namespace

PropertyVolumeTHX::PropertyVolumeTHX(QObject* parent, ParamSynCenter* paramCenter, SysAudioHelper* sysAudio,
                                     int deviceIndex)
    : Property(parent, paramCenter)
    , sysAudio(sysAudio)
    , deviceIndex(deviceIndex)
{
    pageKind = 1;
    SetTitleSource(QT_TR_NOOP("Volume"));
    if (!sysAudio)
        return;
    // Binds the endpoints afresh and makes the session re-read the volumes and mutes.
    const auto record = DeviceMgr::Instance()->GetDevice(deviceIndex);
    const DeviceConnecter* connecter = record ? record->connecter.get() : nullptr;
    sysAudio->InitializeAndNotify(connecter ? connecter->GetCurrentVid() : 0,
                                  connecter ? connecter->GetCurrentPid() : 0, record ? record->displayName : QString());
    connect(sysAudio, &SysAudioHelper::stateChanged, this, &PropertyVolumeTHX::OnDefaultDeviceChanged,
            Qt::QueuedConnection);
}

QWidget* PropertyVolumeTHX::InitUI()
{
    if (pageWidget)
        return pageWidget;
    QBoxLayout* v = nullptr;
    pageWidget = pageframe::CreateScrollPage(&v, 20, 40, 20, 0, pageParent);

    mainRow = new TipCheckLabel(nullptr, false, true, false);
    mainSlider = OutputSlider();
    chatRow = new TipCheckLabel(nullptr, false, true, false);
    chatSlider = OutputSlider();
    micRow = new TipCheckLabel(nullptr, false, true, false);
    micSlider = RowSlider(0, 100);
    autoSwitchRow = new TipCheckLabel(nullptr, true, true, false);
    levelingRow = new TipCheckLabel(nullptr, true, true, false);
    bassRow = new TipCheckLabel(nullptr, true, true, false);
    clarityRow = new TipCheckLabel(nullptr, true, true, false);
    levelingSlider = RowSlider(10, 100);
    bassSlider = RowSlider(10, 100);
    claritySlider = RowSlider(10, 100);
    // The kit's switch look, as on the other volume page, so an unchecked box stays visible.
    for (TipCheckLabel* row : {autoSwitchRow, levelingRow, bassRow, clarityRow})
        Box(row)->setStyleSheet(pageframe::SwitchCheckStyle());

    mainSlider->SetDefaultDevice(sysAudio && sysAudio->IsDefaultEndpoint(SysAudioHelper::MainRender));
    chatSlider->SetDefaultDevice(sysAudio && sysAudio->IsDefaultEndpoint(SysAudioHelper::ChatRender));
    Box(micRow)->setStyleSheet(pageframe::MicMuteCheckStyle());
    Box(micRow)->setChecked(true);
    Box(autoSwitchRow)->setChecked(AudioOutputSwitcher::Instance()->IsAutoSwitchEnabled(deviceIndex));

    const struct {
        QWidget* widget;
        int gap;
    } rows[] = {
        {mainRow, 10},    {mainSlider, 40},    {chatRow, 10},      {chatSlider, 40},     {micRow, 10},
        {micSlider, 50},  {autoSwitchRow, 50}, {levelingRow, 20},  {levelingSlider, 50}, {bassRow, 20},
        {bassSlider, 50}, {clarityRow, 20},    {claritySlider, 0},
    };
    for (const auto& r : rows) {
        v->addWidget(r.widget);
        if (r.gap > 0)
            v->addItem(PageSpacer::Vertical(r.widget, v, r.gap));
    }
    v->addSpacing(15);
    v->addStretch();

    connect(Box(mainRow), &QCheckBox::stateChanged, this, &PropertyVolumeTHX::OnMainMuteChanged);
    const pagecontrols::VolumePair volumes{mainRow, mainSlider, chatRow, chatSlider};
    volumes.Connect(this);
    connect(Box(micRow), &QCheckBox::stateChanged, this, [this] { ReportChange(ParamId::VolumeMainMuteCapture); });
    connect(micSlider->GetSlider(), &QSlider::valueChanged, this, [this] { ReportChange(ParamId::VolumeMainCapture); });
    connect(Box(autoSwitchRow), &QCheckBox::stateChanged, this, [this] {
        AudioOutputSwitcher::Instance()->SetAutoSwitchEnabled(deviceIndex, Box(autoSwitchRow)->isChecked());
    });
    const struct {
        TipCheckLabel* row;
        LabeledSlider* slider;
        ParamId::Id switchId;
        ParamId::Id levelId;
    } effects[] = {{levelingRow, levelingSlider, ParamId::ThxVolumeLevelingOpen, ParamId::ThxVolumeLevelingLevel},
                   {bassRow, bassSlider, ParamId::ThxBassBoostOpen, ParamId::ThxBassBoostLevel},
                   {clarityRow, claritySlider, ParamId::ThxVocalClarityOpen, ParamId::ThxVocalClarityLevel}};
    for (const auto& e : effects) {
        const ParamId::Id switchId = e.switchId;
        const ParamId::Id levelId = e.levelId;
        connect(Box(e.row), &QCheckBox::stateChanged, this, [this, switchId] { ReportChange(switchId); });
        connect(e.slider->GetSlider(), &QSlider::valueChanged, this, [this, levelId] { ReportChange(levelId); });
    }

    // Models with a microphone page of their own show the microphone there.
    if (DeviceMgr::Instance()->GetCapability(deviceIndex, QStringLiteral("eq_mic"))) {
        micRow->hide();
        micSlider->hide();
    }
    return pageWidget;
}

void PropertyVolumeTHX::OnMainMuteChanged()
{
    ReportChange(ParamId::VolumeMainMuteRender);
    const auto record = DeviceMgr::Instance()->GetDevice(deviceIndex);
    if (record && record->connecter && record->traits.stateByParamQuery)
        record->connecter->SetDeviceMute(Box(mainRow)->isChecked());
}

QWidget* PropertyVolumeTHX::InitExtraUI()
{
    if (!extraWidget)
        extraWidget = pageframe::CreatePicturePanel(deviceIndex);
    return extraWidget;
}

void PropertyVolumeTHX::BindUI2DataCenter()
{
    // Nothing shows it again: the automatic output switch is not offered on these models.
    autoSwitchRow->hide();

    const auto value = [](QSlider* s) { return [s] { return QVariant(s->value()); }; };
    const auto showBoth = [](QWidget* a, QWidget* b) {
        return [a, b](const QVariant& v) {
            a->setVisible(v.toBool());
            b->setVisible(v.toBool());
        };
    };
    const auto bindVolume = [&](ParamId::Id id, QWidget* control, QSlider* s) {
        BindControl(
            id, control, [s](const QVariant& v) { SetSlider(s, pageframe::VolumeShown(v.toInt())); }, value(s));
    };

    BindParam(ParamId::VolumeMainRenderEnable, showBoth(mainRow, mainSlider), nullptr);
    BindSwitch(this, ParamId::VolumeMainMuteRender, mainRow, mainSlider, false);
    bindVolume(ParamId::VolumeMainRender, mainSlider, mainSlider->GetSlider());
    const pagecontrols::VolumePair volumes{mainRow, mainSlider, chatRow, chatSlider};
    BindParam(
        ParamId::VolumeChatEnableRender, [volumes](const QVariant& v) { volumes.ShowChat(v.toBool()); }, nullptr);
    BindSwitch(this, ParamId::VolumeChatMuteRender, chatRow, chatSlider, false);
    bindVolume(ParamId::VolumeChatRender, chatSlider, chatSlider->GetSlider());
    if (!DeviceMgr::Instance()->GetCapability(deviceIndex, QStringLiteral("eq_mic"))) {
        BindParam(ParamId::VolumeMainCaptureEnable, showBoth(micRow, micSlider), nullptr);
        BindSwitch(this, ParamId::VolumeMainMuteCapture, micRow, micSlider, false);
        bindVolume(ParamId::VolumeMainCapture, micSlider, micSlider->GetSlider());
    }
    const struct {
        TipCheckLabel* row;
        LabeledSlider* slider;
        ParamId::Id enableId;
        ParamId::Id switchId;
        ParamId::Id levelId;
    } effects[] = {{levelingRow, levelingSlider, ParamId::ThxVolumeLevelingEnable, ParamId::ThxVolumeLevelingOpen,
                    ParamId::ThxVolumeLevelingLevel},
                   {bassRow, bassSlider, ParamId::ThxBassBoostEnable, ParamId::ThxBassBoostOpen,
                    ParamId::ThxBassBoostLevel},
                   {clarityRow, claritySlider, ParamId::ThxVocalClarityEnable, ParamId::ThxVocalClarityOpen,
                    ParamId::ThxVocalClarityLevel}};
    for (const auto& e : effects) {
        QSlider* s = e.slider->GetSlider();
        BindParam(e.enableId, showBoth(e.row, e.slider), nullptr);
        BindSwitch(this, e.switchId, e.row, e.slider, true);
        // A level outside the slider's range is clamped by the slider itself.
        BindControl(
            e.levelId, e.slider, [s](const QVariant& v) { SetSlider(s, v.toInt()); }, value(s));
    }
}

void PropertyVolumeTHX::OnDefaultDeviceChanged(int type, bool bActive)
{
    pagecontrols::ShowDefaultDevice(mainSlider, chatSlider, type, bActive);
}

void PropertyVolumeTHX::RetranslateUI()
{
    mainRow->SetText(tr("Volume adjustment"), tr("Volume adjustment tip"));
    if (paramCenter && paramCenter->GetValue(ParamId::VolumeChatEnableRender, kEndpointDevice).toBool()) {
        chatRow->SetText(tr("Chat Volume adjustment"), tr("Chat Volume adjustment tip"));
        mainRow->SetText(tr("Game Volume adjustment"), tr("Game Volume adjustment tip"));
    }
    micRow->SetText(tr("Microphone Volume"), tr("Microphone Volume tip"));
    micSlider->SetTitle(QString());
    levelingRow->SetText(tr("Volume Leveling"), tr("Volume Leveling tip"));
    bassRow->SetText(tr("Bass Boost"), tr("Bass Boost tip"));
    clarityRow->SetText(tr("Vocal Clarity"), tr("Vocal Clarity tip"));
    for (LabeledSlider* s : {levelingSlider, bassSlider, claritySlider})
        s->SetTitle(QString());
    autoSwitchRow->SetText(tr("Auto switch audio output"),
                           tr("When the device is connected, the system audio switches to the device output; when the "
                              "device is disconnected, it switches back to the speaker output."));
}
