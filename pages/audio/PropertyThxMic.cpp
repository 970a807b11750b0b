#include "pages/audio/PropertyThxMic.h"

#include "device/ParamIds.h"
#include "pages/PageSpacer.h"
#include "pages/audio/PageControls.h"
#include "widgets/ResizeNotifyQScrollArea.h"

#include <QBoxLayout>

#include <algorithm>
#include <cmath>
#include <limits>

using namespace pagecontrols;

PropertyThxMic::PropertyThxMic(QObject* parent, ParamSynCenter* paramCenter, int deviceIndex)
    : Property(parent, paramCenter)
    , deviceIndex(deviceIndex)
{
    pageKind = 2;
    SetTitleSource(QT_TR_NOOP("Volume"));
}

int PropertyThxMic::LevelShown(float level)
{
    // Rounded, not truncated: 0.29f times 100 is just below 29, and a truncated value would walk
    // the slider down by one on every round trip.
    const double shown = std::floor(static_cast<double>(level) * 100.0 + 0.5);
    if (!std::isfinite(shown))
        return 0;
    return static_cast<int>(
        std::clamp(shown, double(std::numeric_limits<int>::min()), double(std::numeric_limits<int>::max())));
}

QWidget* PropertyThxMic::InitUI()
{
    if (pageWidget)
        return pageWidget;
    area = new ResizeNotifyQScrollArea(nullptr);
    area->setWidgetResizable(true);
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    area->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    auto* inner = new QWidget;
    inner->setFixedHeight(550);
    area->setWidget(inner);
    connect(area, &ResizeNotifyQScrollArea::sizeChanged, inner, [this, inner] { inner->setFixedWidth(area->width()); });
    pageWidget = area;

    auto* v = new QVBoxLayout(inner);
    v->setContentsMargins(20, 40, 20, 0);
    v->setSpacing(0);
    micRow = new TipCheckLabel(nullptr, false, true, false);
    micSlider = RowSlider(0, 100);
    clarityRow = new TipCheckLabel(nullptr, true, true, false);
    claritySlider = RowSlider(0, 100);
    levelingRow = new TipCheckLabel(nullptr, true, true, false);
    levelingSlider = RowSlider(0, 100);
    // The kit's switch look, as on the other volume page, so an unchecked box stays visible.
    for (TipCheckLabel* row : {clarityRow, levelingRow})
        Box(row)->setStyleSheet(pageframe::SwitchCheckStyle());
    const struct {
        QWidget* widget;
        int gap;
    } rows[] = {{micRow, 10},        {micSlider, 40},   {clarityRow, 10},
                {claritySlider, 40}, {levelingRow, 10}, {levelingSlider, 0}};
    for (const auto& r : rows) {
        v->addWidget(r.widget);
        if (r.gap > 0)
            v->addItem(PageSpacer::Vertical(r.widget, v, r.gap));
    }
    v->addStretch();

    Box(micRow)->setStyleSheet(pageframe::MicMuteCheckStyle());
    Box(micRow)->setChecked(true);

    connect(Box(micRow), &QCheckBox::stateChanged, this, [this] { ReportChange(ParamId::VolumeMainMuteCapture); });
    connect(micSlider->GetSlider(), &QSlider::valueChanged, this, [this] { ReportChange(ParamId::VolumeMainCapture); });
    connect(Box(clarityRow), &QCheckBox::stateChanged, this, [this] { ReportChange(ParamId::MicVoiceClarityEnabled); });
    connect(claritySlider->GetSlider(), &QSlider::valueChanged, this,
            [this] { ReportChange(ParamId::MicVoiceClarityLevel); });
    connect(Box(levelingRow), &QCheckBox::stateChanged, this,
            [this] { ReportChange(ParamId::MicVolumeLevelingEnabled); });
    connect(levelingSlider->GetSlider(), &QSlider::valueChanged, this,
            [this] { ReportChange(ParamId::MicVolumeLevelingLevel); });
    return pageWidget;
}

QWidget* PropertyThxMic::InitExtraUI()
{
    if (!extraWidget)
        extraWidget = pageframe::CreatePicturePanel(deviceIndex);
    return extraWidget;
}

void PropertyThxMic::BindUI2DataCenter()
{
    const auto bindLevel = [&](ParamId::Id id, LabeledSlider* slider) {
        QSlider* s = slider->GetSlider();
        BindControl(
            id, slider, [s](const QVariant& v) { SetSlider(s, LevelShown(v.toFloat())); },
            [s] { return QVariant(static_cast<float>(s->value()) / 100.0f); });
    };

    BindParam(
        ParamId::VolumeMainCaptureEnable,
        [this](const QVariant& v) {
            micRow->setVisible(v.toBool());
            micSlider->setVisible(v.toBool());
        },
        nullptr);
    BindSwitch(this, ParamId::VolumeMainMuteCapture, micRow, micSlider, false);
    QSlider* mic = micSlider->GetSlider();
    BindControl(
        ParamId::VolumeMainCapture, micSlider,
        [mic](const QVariant& v) { SetSlider(mic, pageframe::VolumeShown(v.toInt())); },
        [mic] { return QVariant(mic->value()); });
    BindSwitch(this, ParamId::MicVoiceClarityEnabled, clarityRow, claritySlider, true);
    bindLevel(ParamId::MicVoiceClarityLevel, claritySlider);
    BindSwitch(this, ParamId::MicVolumeLevelingEnabled, levelingRow, levelingSlider, true);
    bindLevel(ParamId::MicVolumeLevelingLevel, levelingSlider);
}

void PropertyThxMic::RetranslateUI()
{
    micRow->SetText(tr("Microphone Volume"), tr("Microphone Volume tip"));
    clarityRow->SetText(tr("Voice clarity"), tr("Voice clarity tip"));
    levelingRow->SetText(tr("Volume leveling"), tr("Volume leveling tip"));
    for (LabeledSlider* s : {micSlider, claritySlider, levelingSlider})
        s->SetTitle(QString());
}
