#include "pages/audio/PropertyVolume.h"

#include "audio/SysAudioHelper.h"
#include "device/ParamIds.h"
#include "device/ParamSynCenter.h"
#include "pages/PageSpacer.h"
#include "pages/audio/PageControls.h"
#include "widgets/CommonSlider.h"
#include "widgets/LabeledSlider.h"
#include "widgets/ResizeNotifyQScrollArea.h"
#include "widgets/TipCheckLabel.h"
#include "widgets/VolumeSlider.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

using pagecontrols::Box;
using pagecontrols::SetChecked;
using pagecontrols::SetSlider;

namespace {
const QColor kRowColour(0x11, 0x11, 0x11);
const QColor kPanelColour(0x2F, 0x2F, 0x2F);
const QStringList kPercentTicks{QStringLiteral("0"), QStringLiteral("100")};

LabeledSlider* PanelSlider(int minimum, int maximum, int pageStep, int restore)
{
    auto* s = new LabeledSlider(nullptr, 0, true, restore, kPanelColour, false);
    s->GetSlider()->setRange(minimum, maximum);
    s->GetSlider()->setPageStep(pageStep);
    return s;
}

QWidget* Separator()
{
    auto* line = new QWidget;
    line->setFixedSize(400, 1);
    line->setStyleSheet(QStringLiteral("background-color:#4c4c4c"));
    return line;
}

QLabel* StyledLabel(const char* style)
{
    auto* label = new QLabel;
    label->setStyleSheet(QLatin1String(style));
    return label;
}

QVBoxLayout* GroupLayout(QWidget* group)
{
    auto* v = new QVBoxLayout(group);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(0);
    return v;
}

QPushButton* ModeButton(const QString& base)
{
    auto* b = new QPushButton;
    b->setCheckable(true);
    b->setFixedSize(60, 60);
    b->setStyleSheet(QStringLiteral("QPushButton{border-image:url(:/ARVELOConnect/%1);}"
                                    "QPushButton:hover{border-image:url(:/ARVELOConnect/%1_hover);}"
                                    "QPushButton:pressed{border-image:url(:/ARVELOConnect/%1_hover);}"
                                    "QPushButton:checked{border-image:url(:/ARVELOConnect/%1_selected);}"
                                    "QPushButton:disabled{border-image:url(:/ARVELOConnect/%1_disable);}")
                         .arg(base));
    return b;
}

QWidget* ModeColumn(QPushButton* button, QLabel* caption, QLabel* subtitle)
{
    auto* column = new QWidget;
    auto* v = GroupLayout(column);
    v->addWidget(button, 0, Qt::AlignHCenter);
    v->addWidget(caption, 0, Qt::AlignHCenter);
    v->addWidget(subtitle, 0, Qt::AlignHCenter);
    return column;
}
} // namespace

PropertyVolume::PropertyVolume(QObject* parent, ParamSynCenter* paramCenter, SysAudioHelper* sysAudio, int deviceIndex)
    : Property(parent, paramCenter)
    , sysAudio(sysAudio)
    , deviceIndex(deviceIndex)
{
    pageKind = 1;
    SetTitleSource(QT_TR_NOOP("Volume"));
    if (sysAudio)
        connect(sysAudio, &SysAudioHelper::stateChanged, this, &PropertyVolume::OnDefaultDeviceChanged,
                Qt::QueuedConnection);
}

QWidget* PropertyVolume::InitUI()
{
    if (pageWidget)
        return pageWidget;
    QBoxLayout* v = nullptr;
    pageWidget = pageframe::CreateScrollPage(&v, 20, 40, 20, 0, pageParent);

    mainRow = new TipCheckLabel(nullptr, false, true, false);
    mainSlider = new VolumeSlider(nullptr, 0, kRowColour);
    chatRow = new TipCheckLabel(nullptr, false, true, false);
    chatSlider = new VolumeSlider(nullptr, 0, kRowColour);
    frontRow = new TipCheckLabel(nullptr, true, false, false);
    leftSlider = new LabeledSlider(nullptr, 0, false, 0, kRowColour, false);
    rightSlider = new LabeledSlider(nullptr, 0, false, 0, kRowColour, false);
    noiseRow = new TipCheckLabel(nullptr, false, true, false);
    chatNoiseRow = new TipCheckLabel(nullptr, false, true, false);
    chatHint = StyledLabel("QLabel{font-size:12px;color:#707070;}");
    smartRow = new TipCheckLabel(nullptr, true, true, false);
    brilliantRow = new TipCheckLabel(nullptr, true, true, false);
    bassRow = new TipCheckLabel(nullptr, true, true, false);
    clarityRow = new TipCheckLabel(nullptr, true, true, false);
    for (TipCheckLabel* row : {noiseRow, chatNoiseRow, smartRow, brilliantRow, bassRow, clarityRow})
        Box(row)->setStyleSheet(pageframe::SwitchCheckStyle());
    for (QSlider* s :
         {static_cast<QSlider*>(mainSlider->GetSlider()), static_cast<QSlider*>(chatSlider->GetSlider()),
          static_cast<QSlider*>(leftSlider->GetSlider()), static_cast<QSlider*>(rightSlider->GetSlider())}) {
        s->setRange(0, 100);
        s->setPageStep(10);
    }
    // Tick texts are numbers: set once, as the slider rows add a row of labels per call.
    mainSlider->SetTickLabels(kPercentTicks);
    chatSlider->SetTickLabels(kPercentTicks);
    leftSlider->SetTickLabels(kPercentTicks);
    rightSlider->SetTickLabels(kPercentTicks);

    bool muted = false;
    float volume = 0.3f;
    if (sysAudio)
        sysAudio->GetVolume(SysAudioHelper::MainRender, muted, volume);
    Box(mainRow)->setChecked(muted);
    mainSlider->GetSlider()->setValue(pageframe::PercentOf(volume));
    mainSlider->UpdateValueText(mainSlider->GetSlider()->value());
    mainSlider->SetDefaultDevice(sysAudio && sysAudio->IsDefaultEndpoint(SysAudioHelper::MainRender));
    chatSlider->SetDefaultDevice(sysAudio && sysAudio->IsDefaultEndpoint(SysAudioHelper::ChatRender));

    // Each gap collapses with the widget it is attached to.
    const struct {
        QWidget* widget;
        QWidget* attached;
        int height;
    } rows[] = {
        {mainRow, mainRow, 10},      {mainSlider, chatRow, 40},    {chatRow, chatRow, 10},
        {chatSlider, frontRow, 60},  {frontRow, frontRow, 20},     {leftSlider, leftSlider, 20},
        {rightSlider, noiseRow, 60}, {noiseRow, chatNoiseRow, 60}, {chatNoiseRow, chatHint, 10},
        {chatHint, smartRow, 60},    {smartRow, brilliantRow, 60}, {brilliantRow, bassRow, 60},
        {bassRow, clarityRow, 60},
    };
    for (const auto& r : rows) {
        v->addWidget(r.widget);
        v->addItem(PageSpacer::Vertical(r.attached, v, r.height));
    }
    v->addWidget(clarityRow);
    v->addSpacing(15);
    v->addStretch();

    connect(Box(mainRow), &QCheckBox::stateChanged, this, [this] { ReportChange(ParamId::VolumeMainMuteRender); });
    const pagecontrols::VolumePair volumes{mainRow, mainSlider, chatRow, chatSlider};
    volumes.Connect(this);
    connect(leftSlider->GetSlider(), &QSlider::valueChanged, this, [this] { ReportChange(ParamId::VolumeLeftRender); });
    connect(rightSlider->GetSlider(), &QSlider::valueChanged, this,
            [this] { ReportChange(ParamId::VolumeRightRender); });
    connect(Box(noiseRow), &QCheckBox::stateChanged, this, [this] { ReportChange(ParamId::AiNoiseReduceRender); });
    connect(Box(chatNoiseRow), &QCheckBox::stateChanged, this,
            [this] { ReportChange(ParamId::AiNoiseReduceChatRender); });
    connect(Box(smartRow), &QCheckBox::stateChanged, this, [this] { ReportChange(ParamId::SmartVolumeOpen); });
    connect(Box(brilliantRow), &QCheckBox::stateChanged, this, [this] { ReportChange(ParamId::AudioBrilliantOpen); });
    connect(Box(bassRow), &QCheckBox::stateChanged, this, [this] { ReportChange(ParamId::DynamicBassOpen); });
    connect(Box(clarityRow), &QCheckBox::stateChanged, this, [this] { ReportChange(ParamId::VoiceClarityOpen); });
    volumes.ShowMuteLevels();
    return pageWidget;
}

void PropertyVolume::BuildEffectGroups()
{
    smartTitle = StyledLabel("color:#ffffff;font:20px;");
    brilliantTitle = StyledLabel("color:#ffffff;font:20px;");
    bassTitle = StyledLabel("color:#ffffff;font:20px;");
    clarityTitle = StyledLabel("color:#ffffff;font:20px;");
    smartModeLabel = StyledLabel("color:#ffffff;font:16px;");
    smartLevel = PanelSlider(0, 100, 1, 50);
    brilliantLevel = PanelSlider(0, 10, 1, 5);
    bassLevel = PanelSlider(0, 10, 1, 5);
    bassCutoff = PanelSlider(100, 400, 10, 250);
    clarityLevel = PanelSlider(0, 10, 1, 5);
    claritySuppression = PanelSlider(0, 20, 1, 10);
    musicButton = ModeButton(QStringLiteral("smv_music"));
    speechButton = ModeButton(QStringLiteral("smv_speech"));
    auto* modes = new QButtonGroup(musicButton);
    modes->setExclusive(true);
    modes->addButton(musicButton);
    modes->addButton(speechButton);
    musicCaption = StyledLabel("color:#ffffff;font:14px;");
    speechCaption = StyledLabel("color:#ffffff;font:14px;");
    musicSubtitle = StyledLabel("color:#888888;font:12px;");
    speechSubtitle = StyledLabel("color:#888888;font:12px;");

    smartGroup = new QWidget(effectsArea->widget()); // built in place: styled once
    QVBoxLayout* v = GroupLayout(smartGroup);
    v->addWidget(smartTitle);
    v->addSpacing(30);
    v->addWidget(smartLevel);
    v->addSpacing(30);
    v->addWidget(smartModeLabel);
    v->addSpacing(15);
    auto* modeRow = new QHBoxLayout;
    modeRow->addStretch();
    modeRow->addWidget(ModeColumn(musicButton, musicCaption, musicSubtitle));
    modeRow->addStretch();
    modeRow->addWidget(ModeColumn(speechButton, speechCaption, speechSubtitle));
    modeRow->addStretch();
    v->addLayout(modeRow);
    v->addStretch();
    v->addSpacing(30);
    v->addWidget(Separator());

    brilliantGroup = new QWidget(effectsArea->widget());
    v = GroupLayout(brilliantGroup);
    v->addWidget(brilliantTitle);
    v->addSpacing(30);
    v->addWidget(brilliantLevel);
    v->addStretch();
    v->addSpacing(30);
    brilliantSeparator = Separator();
    v->addWidget(brilliantSeparator);

    bassGroup = new QWidget(effectsArea->widget());
    v = GroupLayout(bassGroup);
    v->addWidget(bassTitle);
    v->addSpacing(30);
    v->addWidget(bassLevel);
    v->addSpacing(30);
    v->addWidget(bassCutoff);
    v->addStretch();
    v->addSpacing(30);
    v->addWidget(Separator());

    clarityGroup = new QWidget(effectsArea->widget());
    v = GroupLayout(clarityGroup);
    v->addWidget(clarityTitle);
    v->addSpacing(30);
    v->addWidget(clarityLevel);
    v->addSpacing(30);
    v->addWidget(claritySuppression);
    v->addStretch();

    // Tick texts are numbers: set once, as the slider rows add a row of labels per call.
    smartLevel->SetTickLabels({QStringLiteral("0"), QStringLiteral("100")});
    for (LabeledSlider* s : {brilliantLevel, bassLevel, clarityLevel})
        s->SetTickLabels({QStringLiteral("0"), QStringLiteral("10")});
    bassCutoff->SetTickLabels(
        {QStringLiteral("100Hz"), QStringLiteral("200Hz"), QStringLiteral("300Hz"), QStringLiteral("400Hz")});
    claritySuppression->SetTickLabels(
        {QStringLiteral("0"), QStringLiteral("5"), QStringLiteral("10"), QStringLiteral("15"), QStringLiteral("20")});

    connect(smartLevel->GetSlider(), &QSlider::valueChanged, this, [this] { ReportChange(ParamId::SmartVolume); });
    connect(musicButton, &QPushButton::clicked, this, [this] { ReportChange(ParamId::SmartVolumeMode); });
    connect(speechButton, &QPushButton::clicked, this, [this] { ReportChange(ParamId::SmartVolumeMode); });
    connect(brilliantLevel->GetSlider(), &QSlider::valueChanged, this,
            [this] { ReportChange(ParamId::AudioBrilliant); });
    connect(bassLevel->GetSlider(), &QSlider::valueChanged, this, [this] { ReportChange(ParamId::DynamicBass); });
    connect(bassCutoff->GetSlider(), &QSlider::valueChanged, this,
            [this] { ReportChange(ParamId::DynamicBassCutoff); });
    connect(clarityLevel->GetSlider(), &QSlider::valueChanged, this, [this] { ReportChange(ParamId::VoiceClarity); });
    connect(claritySuppression->GetSlider(), &QSlider::valueChanged, this,
            [this] { ReportChange(ParamId::VoiceClarityNoisesupp); });
}

QWidget* PropertyVolume::InitExtraUI()
{
    if (extraWidget)
        return extraWidget;
    effectsArea = new ResizeNotifyQScrollArea(extraParent);
    effectsArea->setWidgetResizable(true);
    effectsArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    effectsArea->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    auto* inner = new QWidget;
    effectsArea->setWidget(inner);
    extraWidget = effectsArea;
    BuildEffectGroups();
    // Where the device has none of the effects, the panel shows the device instead of nothing.
    QWidget* picture = pageframe::CreatePicturePanel(deviceIndex);
    picture->setObjectName(QStringLiteral("devicePicture"));
    picture->setParent(inner);
    picture->hide();
    // Forces the first arrangement to build its grid.
    effectsLayoutMode = -1;
    ArrangeEffects();
    connect(effectsArea, &ResizeNotifyQScrollArea::sizeChanged, this, &PropertyVolume::ArrangeEffects);
    return extraWidget;
}

void PropertyVolume::ShowPictureWithoutEffects()
{
    QWidget* inner = effectsArea ? effectsArea->widget() : nullptr;
    QWidget* picture = inner ? inner->findChild<QWidget*>(QStringLiteral("devicePicture"), Qt::FindDirectChildrenOnly)
                             : nullptr;
    if (picture)
        picture->setVisible(smartGroup->isHidden() && brilliantGroup->isHidden() && bassGroup->isHidden()
                            && clarityGroup->isHidden());
}

void PropertyVolume::ArrangeEffects()
{
    QWidget* inner = effectsArea->widget();
    const int mode = effectsArea->width() >= 900 ? 0 : 1;
    if (mode != effectsLayoutMode) {
        effectsLayoutMode = mode;
        delete inner->layout();
        auto* grid = new QGridLayout(inner);
        grid->setContentsMargins(0, 0, 0, 0);
        grid->setHorizontalSpacing(0);
        grid->setVerticalSpacing(30);
        if (mode == 1) {
            grid->addWidget(smartGroup, 1, 1);
            grid->addWidget(brilliantGroup, 2, 1);
            grid->addWidget(bassGroup, 3, 1);
            grid->addWidget(clarityGroup, 4, 1);
            grid->setColumnStretch(0, 1);
            grid->setColumnStretch(2, 1);
            grid->setRowStretch(5, 1);
        } else {
            grid->addWidget(smartGroup, 1, 1);
            grid->addWidget(brilliantGroup, 2, 1);
            grid->addWidget(bassGroup, 1, 3);
            grid->addWidget(clarityGroup, 2, 3);
            grid->setColumnStretch(0, 2);
            grid->setColumnStretch(2, 1);
            grid->setColumnStretch(4, 2);
            grid->setRowStretch(3, 1);
        }
        if (QWidget* picture = inner->findChild<QWidget*>(QStringLiteral("devicePicture"), Qt::FindDirectChildrenOnly))
            grid->addWidget(picture, 1, 1, 2, mode == 1 ? 1 : 3);
        grid->setRowStretch(0, 1);
        brilliantSeparator->setVisible(mode == 1);
    }
    const QSize least = mode == 1 ? QSize(500, 1200) : QSize(900, 700);
    inner->setFixedSize(qMax(effectsArea->width() - 20, least.width()),
                        qMax(effectsArea->height() - 20, least.height()));
}

void PropertyVolume::BindUI2DataCenter()
{
    auto checkGetter = [](TipCheckLabel* row) { return [row] { return QVariant(Box(row)->isChecked()); }; };
    auto sliderGetter = [](QSlider* s) { return [s] { return QVariant(s->value()); }; };
    auto volumeSetter = [](QSlider* s) {
        return [s](const QVariant& v) { SetSlider(s, pageframe::VolumeShown(v.toInt())); };
    };
    auto levelSetter = [](QSlider* s) { return [s](const QVariant& v) { SetSlider(s, v.toInt()); }; };
    QSlider* mainS = mainSlider->GetSlider();
    QSlider* chatS = chatSlider->GetSlider();
    QSlider* leftS = leftSlider->GetSlider();
    QSlider* rightS = rightSlider->GetSlider();

    BindParam(
        ParamId::VolumeMainRenderEnable,
        [this](const QVariant& v) {
            mainRow->setVisible(v.toBool());
            mainSlider->setVisible(v.toBool());
        },
        nullptr);
    BindControl(
        ParamId::VolumeMainMuteRender, Box(mainRow),
        [this](const QVariant& v) {
            SetChecked(mainRow, v.toBool());
            for (QWidget* w : {static_cast<QWidget*>(mainSlider), static_cast<QWidget*>(leftSlider),
                               static_cast<QWidget*>(rightSlider)})
                Enable(w, !v.toBool());
        },
        checkGetter(mainRow));
    BindControl(ParamId::VolumeMainRender, mainSlider, volumeSetter(mainS), sliderGetter(mainS));
    const pagecontrols::VolumePair volumes{mainRow, mainSlider, chatRow, chatSlider};
    BindParam(
        ParamId::VolumeChatEnableRender, [volumes](const QVariant& v) { volumes.ShowChat(v.toBool()); }, nullptr);
    BindControl(
        ParamId::VolumeChatMuteRender, Box(chatRow),
        [this](const QVariant& v) {
            SetChecked(chatRow, v.toBool());
            Enable(chatSlider, !v.toBool());
        },
        checkGetter(chatRow));
    BindControl(ParamId::VolumeChatRender, chatSlider, volumeSetter(chatS), sliderGetter(chatS));
    BindParam(
        ParamId::VolumeLeftEnableRender,
        [this](const QVariant& v) {
            frontRow->setVisible(v.toBool());
            leftSlider->setVisible(v.toBool());
        },
        nullptr);
    BindControl(ParamId::VolumeLeftRender, leftSlider, volumeSetter(leftS), sliderGetter(leftS));
    BindParam(
        ParamId::VolumeRightEnableRender, [this](const QVariant& v) { rightSlider->setVisible(v.toBool()); }, nullptr);
    BindControl(ParamId::VolumeRightRender, rightSlider, volumeSetter(rightS), sliderGetter(rightS));
    BindParam(
        ParamId::AiNoiseReduceEnableRender, [this](const QVariant& v) { noiseRow->setVisible(v.toBool()); }, nullptr);
    BindControl(
        ParamId::AiNoiseReduceRender, Box(noiseRow), [this](const QVariant& v) { SetChecked(noiseRow, v.toBool()); },
        checkGetter(noiseRow));
    BindParam(
        ParamId::AiNoiseReduceChatEnableRender,
        [this](const QVariant& v) {
            chatNoiseRow->setVisible(v.toBool());
            chatHint->setVisible(v.toBool());
        },
        nullptr);
    BindControl(
        ParamId::AiNoiseReduceChatRender, Box(chatNoiseRow),
        [this](const QVariant& v) { SetChecked(chatNoiseRow, v.toBool()); }, checkGetter(chatNoiseRow));

    // One sound effect: availability, switch and its settings.
    auto bindEffect = [&](ParamId::Id enableId, ParamId::Id openId, TipCheckLabel* row, QWidget* group,
                          const QList<QWidget*>& settings) {
        BindParam(
            enableId,
            [this, row, group, settings](const QVariant& v) {
                Enable(Box(row), v.toBool());
                for (QWidget* w : settings)
                    Enable(w, v.toBool());
                row->setVisible(v.toBool());
                group->setVisible(v.toBool());
                ShowPictureWithoutEffects();
            },
            nullptr);
        BindControl(
            openId, Box(row),
            [this, row, settings](const QVariant& v) {
                SetChecked(row, v.toBool());
                for (QWidget* w : settings)
                    Enable(w, v.toBool());
            },
            checkGetter(row));
    };
    bindEffect(ParamId::SmartVolumeEnable, ParamId::SmartVolumeOpen, smartRow, smartGroup,
               {smartLevel, musicButton, speechButton});
    BindControl(ParamId::SmartVolume, smartLevel, levelSetter(smartLevel->GetSlider()),
                sliderGetter(smartLevel->GetSlider()));
    BindControl(
        ParamId::SmartVolumeMode, musicButton,
        [this](const QVariant& v) {
            QPushButton* b = qBound(0, v.toInt(), 1) == 0 ? musicButton : speechButton;
            if (!b->isChecked())
                b->setChecked(true);
        },
        [this] { return QVariant(musicButton->isChecked() ? 0 : 1); });
    if (IsUnbound(musicButton))
        MarkUnbound(speechButton);
    bindEffect(ParamId::DynamicBassEnable, ParamId::DynamicBassOpen, bassRow, bassGroup, {bassLevel, bassCutoff});
    BindControl(ParamId::DynamicBass, bassLevel, levelSetter(bassLevel->GetSlider()),
                sliderGetter(bassLevel->GetSlider()));
    BindControl(ParamId::DynamicBassCutoff, bassCutoff, levelSetter(bassCutoff->GetSlider()),
                sliderGetter(bassCutoff->GetSlider()));
    bindEffect(ParamId::AudioBrilliantEnable, ParamId::AudioBrilliantOpen, brilliantRow, brilliantGroup,
               {brilliantLevel});
    BindControl(ParamId::AudioBrilliant, brilliantLevel, levelSetter(brilliantLevel->GetSlider()),
                sliderGetter(brilliantLevel->GetSlider()));
    bindEffect(ParamId::VoiceClarityEnable, ParamId::VoiceClarityOpen, clarityRow, clarityGroup,
               {clarityLevel, claritySuppression});
    BindControl(ParamId::VoiceClarity, clarityLevel, levelSetter(clarityLevel->GetSlider()),
                sliderGetter(clarityLevel->GetSlider()));
    BindControl(ParamId::VoiceClarityNoisesupp, claritySuppression, levelSetter(claritySuppression->GetSlider()),
                sliderGetter(claritySuppression->GetSlider()));
}

void PropertyVolume::OnDefaultDeviceChanged(int type, bool bActive)
{
    pagecontrols::ShowDefaultDevice(mainSlider, chatSlider, type, bActive);
}

void PropertyVolume::RetranslateUI()
{
    mainRow->SetText(tr("Volume adjustment"), tr("Volume adjustment tip"));
    frontRow->SetText(tr("Front volume adjustment"), tr("Front volume adjustment tip"));
    leftSlider->SetTitle(tr("Left"));
    rightSlider->SetTitle(tr("Right"));
    if (paramCenter && paramCenter->GetValue(ParamId::VolumeChatEnableRender, kEndpointDevice).toBool()) {
        chatRow->SetText(tr("Chat Volume adjustment"), tr("Chat Volume adjustment tip"));
        mainRow->SetText(tr("Game Volume adjustment"), tr("Game Volume adjustment tip"));
    }
    noiseRow->SetText(tr("Enable Noise Reduction"), tr("Enable Render Noise Reduction Tip"));
    if (paramCenter && paramCenter->GetValue(ParamId::AiNoiseReduceChatEnableRender, kEndpointDevice).toBool()) {
        noiseRow->SetText(tr("Enable Game Noise Reduction"), tr("Enable Render Noise Reduction Tip"));
        chatNoiseRow->SetText(tr("Enable Chat Noise Reduction"), tr("Enable Render Noise Reduction Tip"));
    }
    chatHint->setText(tr("This feature is only applicable to the chat channel."));
    smartRow->SetText(tr("Smart volume"), tr("Smart volume tip"));
    brilliantRow->SetText(tr("Audio brilliant"), tr("Audio brilliant tip"));
    bassRow->SetText(tr("Dynamic bass"), tr("Dynamic bass tip"));
    clarityRow->SetText(tr("Voice clarity"), tr("Voice clarity tip"));
    if (!extraWidget)
        return;
    smartTitle->setText(tr("Smart volume"));
    brilliantTitle->setText(tr("Audio brilliant"));
    bassTitle->setText(tr("Dynamic bass"));
    clarityTitle->setText(tr("Voice clarity"));
    smartLevel->SetTitle(tr("Smart volume level"));
    smartModeLabel->setText(tr("Smart volume mode"));
    musicCaption->setText(tr("Music"));
    musicSubtitle->setText(tr("High Dynamic"));
    speechCaption->setText(tr("Speech"));
    speechSubtitle->setText(tr("Low Dynamic"));
    brilliantLevel->SetTitle(tr("Audio brilliant level"));
    bassLevel->SetTitle(tr("Dynamic bass level"));
    bassCutoff->SetTitle(tr("Cut off frequency"));
    clarityLevel->SetTitle(tr("Voice clarity level"));
    claritySuppression->SetTitle(tr("Noise suppression level"));
}
