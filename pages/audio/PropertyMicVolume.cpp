#include "pages/audio/PropertyMicVolume.h"

#include "audio/AudioDriver.h"
#include "audio/SysAudioHelper.h"
#include "device/ParamIds.h"
#include "device/ParamSynCenter.h"
#include "pages/PageSpacer.h"
#include "registry/DeviceMgr.h"
#include "widgets/CommonSlider.h"
#include "widgets/ImageTextButton.h"
#include "widgets/LabeledSlider.h"
#include "widgets/TipCheckLabel.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolTip>
#include <QVBoxLayout>

namespace {
const char* const kStyleImages[] = {"magic_monster", "magic_cartoon", "magic_men", "magic_women"};
const QStringList kPercentTicks{QStringLiteral("0"), QStringLiteral("100")};

LabeledSlider* Slider(int minimum, int maximum, int pageStep)
{
    auto* s = new LabeledSlider(nullptr, 0, false, 0, QColor(0x11, 0x11, 0x11), false);
    s->GetSlider()->setRange(minimum, maximum);
    if (pageStep > 0)
        s->GetSlider()->setPageStep(pageStep);
    return s;
}

QCheckBox* Box(TipCheckLabel* row) { return row->GetCheckBox(); }

void SetChecked(TipCheckLabel* row, bool on)
{
    if (Box(row)->isChecked() != on)
        Box(row)->setChecked(on);
}

void SetSlider(LabeledSlider* s, int value)
{
    if (s->GetSlider()->value() != value)
        s->GetSlider()->setValue(value);
}

bool WireControl(int deviceIndex)
{
    return DeviceMgr::Instance()->GetCapability(deviceIndex, QStringLiteral("microphone_volume_mute_wire_control"));
}
} // namespace

PropertyMicVolume::PropertyMicVolume(QObject* parent, ParamSynCenter* paramCenter, int deviceIndex)
    : Property(parent, paramCenter)
    , deviceIndex(deviceIndex)
{
    pageKind = 2;
    SetTitleSource(QT_TR_NOOP("Volume"));
}

QWidget* PropertyMicVolume::InitUI()
{
    if (pageWidget)
        return pageWidget;
    pageWidget = new QWidget;
    auto* v = new QVBoxLayout(pageWidget);
    v->setContentsMargins(20, 40, 20, 0);
    v->setSpacing(0);

    noise1Row = new TipCheckLabel(nullptr, true, true, false);
    noise2Row = new TipCheckLabel(nullptr, true, true, false);
    magicRow = new TipCheckLabel(nullptr, false, true, false);
    stylesRow = new QWidget;
    stylesRow->setFixedHeight(90);
    auto* styles = new QHBoxLayout(stylesRow);
    styles->setContentsMargins(0, 0, 0, 0);
    styles->setSpacing(20);
    auto* group = new QButtonGroup(stylesRow);
    group->setExclusive(true);
    for (const char* image : kStyleImages) {
        auto* b = new ImageTextButton(nullptr, QLatin1String(image), QString(), 2, -1, true);
        b->setFixedSize(60, 90);
        group->addButton(b->GetButton());
        styles->addWidget(b);
        styleButtons.append(b);
        connect(b->GetButton(), &QPushButton::clicked, this, [this] { ReportChange(ParamId::MagicVoiceMode); });
    }
    boostRow = new TipCheckLabel(nullptr, true, true, false);
    volumeRow = new TipCheckLabel(nullptr, false, true, false);
    Box(volumeRow)->setChecked(true);
    Box(volumeRow)->setStyleSheet(pageframe::MicMuteCheckStyle());
    noteLabel = new QLabel;
    noteLabel->setWordWrap(true);
    noteLabel->setStyleSheet(QStringLiteral("QLabel{font-size:12px;color:#707070;}"));
    volumeSlider = Slider(0, 100, 10);
    monitorRow = new TipCheckLabel(nullptr, false, true, false);
    Box(monitorRow)->setChecked(true);
    monitorSlider = Slider(0, 100, 10);
    monitorLeft = Slider(0, 100, 10);
    monitorRight = Slider(0, 100, 10);
    echoRow = new TipCheckLabel(nullptr, true, true, false);
    echoSlider = Slider(-12, 12, 0);
    // Tick texts are numbers: set once, as the slider rows add a row of labels per call.
    for (LabeledSlider* s : {volumeSlider, monitorSlider, monitorLeft, monitorRight})
        s->SetTickLabels(kPercentTicks);
    echoSlider->SetTickLabels({QStringLiteral("-12"), QStringLiteral("0"), QStringLiteral("12")});

    const struct {
        QWidget* widget;
        int gap;
        QWidget* attached;
    } rows[] = {
        {noise1Row, 60, noise1Row},     {noise2Row, 60, noise2Row},
        {magicRow, 20, magicRow},       {stylesRow, 60, stylesRow},
        {boostRow, 30, boostRow},       {volumeRow, 10, volumeRow},
        {noteLabel, 10, noteLabel},     {volumeSlider, 60, volumeSlider},
        {monitorRow, 20, monitorRow},   {monitorSlider, 20, monitorSlider},
        {monitorLeft, 20, monitorLeft}, {monitorRight, 60, monitorRow},
        {echoRow, 20, echoRow},         {echoSlider, 60, echoSlider},
    };
    for (const auto& r : rows) {
        v->addWidget(r.widget);
        v->addItem(PageSpacer::Vertical(r.attached, v, r.gap));
    }
    v->addStretch();

    connect(Box(noise1Row), &QCheckBox::stateChanged, this, [this] { ReportChange(ParamId::AiNoiseReduceCapture); });
    connect(Box(noise2Row), &QCheckBox::stateChanged, this, [this] { ReportChange(ParamId::AiNoiseReduceCapture2); });
    connect(Box(magicRow), &QCheckBox::stateChanged, this, &PropertyMicVolume::OnMagicVoiceToggled);
    connect(Box(boostRow), &QCheckBox::stateChanged, this, [this] { ReportChange(ParamId::MicGainOpen); });
    connect(Box(volumeRow), &QCheckBox::stateChanged, this, [this] { ReportChange(ParamId::VolumeMainMuteCapture); });
    connect(volumeSlider->GetSlider(), &QSlider::valueChanged, this,
            [this] { ReportChange(ParamId::VolumeMainCapture); });
    connect(Box(monitorRow), &QCheckBox::stateChanged, this, [this] { ReportChange(ParamId::VolumeMonitorOpen); });
    connect(monitorSlider->GetSlider(), &QSlider::valueChanged, this, [this] { ReportChange(ParamId::VolumeMonitor); });
    connect(monitorLeft->GetSlider(), &QSlider::valueChanged, this,
            [this] { ReportChange(ParamId::VolumeMonitorLeft); });
    connect(monitorRight->GetSlider(), &QSlider::valueChanged, this,
            [this] { ReportChange(ParamId::VolumeMonitorRight); });
    connect(Box(echoRow), &QCheckBox::stateChanged, this, [this] { ReportChange(ParamId::MicEchoOpen); });
    connect(echoSlider->GetSlider(), &QSlider::valueChanged, this, [this] { ReportChange(ParamId::MicEcho); });

    // A microphone that the system does not offer cannot be set.
    if (DeviceMgr::Instance()->GetCapability(deviceIndex, QStringLiteral("microphone_volume"))) {
        AudioDriver* driver = CreateAudioDriver(deviceIndex);
        SysAudioHelper* sys = driver ? driver->GetSysAudioHelper(deviceIndex) : nullptr;
        if (!sys || !sys->HasEndpoint(SysAudioHelper::Capture))
            pageWidget->setEnabled(false);
    }
    return pageWidget;
}

QWidget* PropertyMicVolume::InitExtraUI()
{
    if (!extraWidget)
        extraWidget = pageframe::CreatePicturePanel(deviceIndex);
    return extraWidget;
}

void PropertyMicVolume::OnMagicVoiceToggled()
{
    if (Box(magicRow)->isChecked() && paramCenter) {
        auto on = [this](ParamId::Id id) { return paramCenter->GetValue(id, kEndpointDevice).toBool(); };
        const bool first = on(ParamId::AiNoiseReduceEnableCapture) && on(ParamId::AiNoiseReduceCapture);
        const bool second = !first && on(ParamId::AiNoiseReduceEnableCapture2) && on(ParamId::AiNoiseReduceCapture2);
        if ((first || second) && pageWidget->isVisible())
            QToolTip::showText(magicRow->mapToGlobal(QPoint(5, 10)),
                               tr("Magic Voice maybe not available when AI Noise Reduction is enabled."), nullptr,
                               QRect());
    }
    ReportChange(ParamId::MagicVoiceOpen);
}

void PropertyMicVolume::BindUI2DataCenter()
{
    if (WireControl(deviceIndex))
        Box(volumeRow)->hide();
    auto checked = [](TipCheckLabel* row) { return [row] { return QVariant(Box(row)->isChecked()); }; };
    auto value = [](LabeledSlider* s) { return [s] { return QVariant(s->GetSlider()->value()); }; };
    auto volume = [](LabeledSlider* s) {
        return [s](const QVariant& v) { SetSlider(s, pageframe::VolumeShown(v.toInt())); };
    };
    auto show = [](const QList<QWidget*>& widgets) {
        return [widgets](const QVariant& v) {
            for (QWidget* w : widgets)
                w->setVisible(v.toBool());
        };
    };

    BindParam(ParamId::MicGainEnable, show({boostRow}), nullptr);
    BindControl(
        ParamId::MicGainOpen, Box(boostRow), [this](const QVariant& v) { SetChecked(boostRow, v.toBool()); },
        checked(boostRow));
    BindParam(ParamId::MicEchoEnable, show({echoRow, echoSlider}), nullptr);
    BindControl(
        ParamId::MicEchoOpen, Box(echoRow),
        [this](const QVariant& v) {
            SetChecked(echoRow, v.toBool());
            Enable(echoSlider, v.toBool());
        },
        checked(echoRow));
    BindControl(
        ParamId::MicEcho, echoSlider, [this](const QVariant& v) { SetSlider(echoSlider, v.toInt()); },
        value(echoSlider));
    BindParam(ParamId::VolumeMainCaptureEnable, show({volumeSlider}), nullptr);
    BindControl(
        ParamId::VolumeMainMuteCapture, Box(volumeRow),
        [this](const QVariant& v) {
            SetChecked(volumeRow, v.toBool());
            Enable(volumeSlider, !v.toBool());
        },
        checked(volumeRow));
    BindControl(ParamId::VolumeMainCapture, volumeSlider, volume(volumeSlider), value(volumeSlider));
    BindParam(
        ParamId::VolumeMonitorEnable,
        [this](const QVariant& v) {
            for (QWidget* w : {static_cast<QWidget*>(Box(monitorRow)), static_cast<QWidget*>(monitorSlider),
                               static_cast<QWidget*>(monitorLeft), static_cast<QWidget*>(monitorRight)})
                Enable(w, v.toBool());
            for (QWidget* w : {static_cast<QWidget*>(monitorRow), static_cast<QWidget*>(monitorSlider),
                               static_cast<QWidget*>(monitorLeft), static_cast<QWidget*>(monitorRight)})
                w->setVisible(v.toBool());
        },
        nullptr);
    BindControl(
        ParamId::VolumeMonitorOpen, Box(monitorRow),
        [this](const QVariant& v) {
            SetChecked(monitorRow, v.toBool());
            for (QWidget* w : {monitorSlider, monitorLeft, monitorRight})
                Enable(w, v.toBool());
        },
        checked(monitorRow));
    BindControl(ParamId::VolumeMonitor, monitorSlider, volume(monitorSlider), value(monitorSlider));
    auto availableSide = [this](LabeledSlider* s) {
        return [this, s](const QVariant& v) {
            Enable(s, v.toBool());
            s->setVisible(v.toBool());
        };
    };
    BindParam(ParamId::VolumeMonitorLeftEnable, availableSide(monitorLeft), nullptr);
    BindControl(ParamId::VolumeMonitorLeft, monitorLeft, volume(monitorLeft), value(monitorLeft));
    BindParam(ParamId::VolumeMonitorRightEnable, availableSide(monitorRight), nullptr);
    BindControl(ParamId::VolumeMonitorRight, monitorRight, volume(monitorRight), value(monitorRight));
    BindParam(ParamId::AiNoiseReduceEnableCapture, show({noise1Row}), nullptr);
    BindControl(
        ParamId::AiNoiseReduceCapture, Box(noise1Row), [this](const QVariant& v) { SetChecked(noise1Row, v.toBool()); },
        checked(noise1Row));
    BindParam(ParamId::AiNoiseReduceEnableCapture2, show({noise2Row}), nullptr);
    BindControl(
        ParamId::AiNoiseReduceCapture2, Box(noise2Row),
        [this](const QVariant& v) { SetChecked(noise2Row, v.toBool()); }, checked(noise2Row));
    BindParam(ParamId::MagicVoiceEnable, show({magicRow, stylesRow}), nullptr);
    BindControl(
        ParamId::MagicVoiceOpen, Box(magicRow),
        [this](const QVariant& v) {
            SetChecked(magicRow, v.toBool());
            for (ImageTextButton* b : styleButtons)
                Enable(b, v.toBool());
        },
        checked(magicRow));
    const bool styles = BindParam(
        ParamId::MagicVoiceMode,
        [this](const QVariant& v) {
            const int index = qBound(0, v.toInt(), 3);
            for (int i = 0; i < styleButtons.size(); ++i) {
                QPushButton* b = styleButtons[i]->GetButton();
                if (i == index && !b->isChecked())
                    b->setChecked(true);
                else if (i != index && b->isChecked())
                    b->setChecked(false);
            }
        },
        [this] {
            for (int i = 0; i < styleButtons.size(); ++i) {
                if (styleButtons[i]->GetButton()->isChecked())
                    return QVariant(i);
            }
            return QVariant(0);
        });
    if (!styles) {
        for (ImageTextButton* b : styleButtons)
            MarkUnbound(b);
    }
}

void PropertyMicVolume::RetranslateUI()
{
    noise1Row->SetText(tr("Enable Noise Reduction"), tr("Enable Capture Noise Reduction Tip"));
    noise2Row->SetText(tr("Enable Noise Reduction"), tr("Enable Capture Noise Reduction Tip"));
    magicRow->SetText(tr("Enable Magic Voice"), QString());
    const char* const names[] = {QT_TR_NOOP("Monster"), QT_TR_NOOP("Cartoon"), QT_TR_NOOP("Male"),
                                 QT_TR_NOOP("Female")};
    for (int i = 0; i < styleButtons.size(); ++i)
        styleButtons[i]->SetText(tr(names[i]));
    boostRow->SetText(tr("Microphone Auto Gain"), tr("Microphone Auto Gain tip"));
    volumeRow->SetText(tr("Microphone Volume"), QString());
    if (WireControl(deviceIndex)) {
        noteLabel->setText(tr("Microphone Volume with wire control tip"));
    } else {
        noteLabel->hide();
        noteLabel->setText(tr("Microphone Volume tip"));
    }
    volumeSlider->SetTitle(QString());
    monitorRow->SetText(tr("Monitor"), tr("Monitor tip"));
    monitorSlider->SetTitle(QString());
    monitorLeft->SetTitle(tr("Monitor Volume Left"));
    monitorRight->SetTitle(tr("Monitor Volume Right"));
    echoRow->SetText(tr("Microphone Echo"), tr("Microphone Echo tip"));
    echoSlider->SetTitle(tr("Microphone Echo Level"));
}
