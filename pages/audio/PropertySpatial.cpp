#include "pages/audio/PropertySpatial.h"

#include "DeviceConnecter/DeviceConnecter.h"
#include "device/ParamIds.h"
#include "pages/PageSpacer.h"
#include "pages/audio/PageControls.h"
#include "registry/DeviceMgr.h"
#include "widgets/ImageView.h"
#include "widgets/TipButton.h"

#include <QBoxLayout>
#include <QButtonGroup>
#include <QGridLayout>
#include <QLabel>

using namespace pagecontrols;

namespace {
const QString kEffectClosed = QStringLiteral(":/ARVELOConnect/surround_effect");
const QString kEffectOpen = QStringLiteral(":/ARVELOConnect/surround_effect_open");
const char* const kHintStyle = "QLabel{font-size:12px;color:#707070;}";

TipButton* HalfButton(QWidget* parent, const char* side)
{
    auto* b = new TipButton(parent);
    b->setCheckable(true);
    b->setFixedHeight(40);
    b->setStyleSheet(QStringLiteral("QPushButton{border-%1:1px solid #444444;border-top:1px solid #444444;"
                                    "border-bottom:1px solid #444444;font-size:16px;color:#707070;}"
                                    "QPushButton:checked{border-width: 5px 5px 5px 5px;"
                                    "border-image:url(:/ARVELOConnect/btn_spatial_border) 5 5 5 5 stretch stretch;"
                                    "font-size:16px;color:#E5FFFF;}")
                         .arg(QLatin1String(side)));
    return b;
}
} // namespace

PropertySpatial::PropertySpatial(QObject* parent, ParamSynCenter* paramCenter, int deviceIndex)
    : Property(parent, paramCenter)
    , deviceIndex(deviceIndex)
    , effectPath(kEffectClosed)
{
    SetTitleSource(QT_TR_NOOP("Spatial Audio"));
}

QWidget* PropertySpatial::InitUI()
{
    if (pageWidget)
        return pageWidget;
    pageWidget = new QWidget;
    auto* v = new QVBoxLayout(pageWidget);
    v->setContentsMargins(20, 40, 20, 0);
    v->setSpacing(0);

    stereoButton = HalfButton(pageWidget, "left");
    // Only one of the pair reports, so a switch reaches the hub once.
    connect(stereoButton, &QPushButton::toggled, this, [this] { ReportChange(ParamId::ThxSpatialAudioOpen); });
    descriptionLabel = new QLabel(pageWidget);
    descriptionLabel->setStyleSheet(QLatin1String(kHintStyle));
    descriptionLabel->setAlignment(Qt::AlignLeft);
    descriptionLabel->setWordWrap(true);
    descriptionLabel->hide();
    spatialButton = HalfButton(pageWidget, "right");
    auto* group = new QButtonGroup(pageWidget);
    group->setExclusive(true);
    group->addButton(stereoButton);
    group->addButton(spatialButton);
    auto* buttons = new QHBoxLayout;
    buttons->setContentsMargins(0, 0, 0, 0);
    buttons->setSpacing(0);
    buttons->addWidget(stereoButton);
    buttons->addWidget(spatialButton);
    v->addLayout(buttons);

    remoteHint = new QLabel;
    remoteHint->setWordWrap(true);
    remoteHint->setStyleSheet(QLatin1String(kHintStyle));
    v->addItem(PageSpacer::Vertical(remoteHint, v, 10));
    v->addWidget(remoteHint);
    v->addSpacing(30);

    upmixRow = new TipCheckLabel(nullptr, true, true, false);
    Box(upmixRow)->setStyleSheet(pageframe::SwitchCheckStyle());
    connect(Box(upmixRow), &QCheckBox::stateChanged, this, [this] { ReportChange(ParamId::ThxUpmixOpen); });
    v->addWidget(upmixRow);
    v->addSpacing(10);
    v->addWidget(descriptionLabel);
    v->addStretch();
    return pageWidget;
}

QWidget* PropertySpatial::InitExtraUI()
{
    if (extraWidget)
        return extraWidget;
    extraWidget = new QWidget;
    auto* grid = new QGridLayout(extraWidget);
    effectPicture = new ImageView(extraWidget, kEffectClosed);
    grid->addWidget(effectPicture, 1, 1);
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(2, 1);
    grid->setRowStretch(0, 1);
    grid->setRowStretch(2, 3);
    return extraWidget;
}

void PropertySpatial::ShowSpatial(bool on)
{
    if (spatialButton->isChecked() != on)
        spatialButton->setChecked(on);
    if (stereoButton->isChecked() != !on)
        stereoButton->setChecked(!on);
    upmixRow->setVisible(on);
    const bool described = DeviceMgr::Instance()->GetDevice(deviceIndex)->traits.spatialDescription;
    descriptionLabel->setVisible(described && on);
    effectPath = on ? kEffectOpen : kEffectClosed;
    if (effectPicture)
        effectPicture->SetImage(effectPath);
}

void PropertySpatial::BindUI2DataCenter()
{
    BindParam(
        ParamId::ThxSpatialAudioEnable,
        [this](const QVariant& v) {
            stereoButton->setVisible(v.toBool());
            spatialButton->setVisible(v.toBool());
        },
        nullptr);
    BindControl(
        ParamId::ThxSpatialAudioOpen, stereoButton, [this](const QVariant& v) { ShowSpatial(v.toBool()); },
        [this] { return QVariant(spatialButton->isChecked()); });
    if (IsUnbound(stereoButton))
        MarkUnbound(spatialButton);
    BindParam(
        ParamId::ThxUpmixEnable, [this](const QVariant& v) { upmixRow->setEnabled(v.toBool()); }, nullptr);
    BindControl(
        ParamId::ThxUpmixOpen, Box(upmixRow), [this](const QVariant& v) { SetChecked(upmixRow, v.toBool()); },
        [this] { return QVariant(Box(upmixRow)->isChecked()); });

    // Models that report their own switch answer later, through the driver and so through id 141.
    const auto record = DeviceMgr::Instance()->GetDevice(deviceIndex);
    if (record && record->connecter)
        record->connecter->QuerySurroundState();
}

void PropertySpatial::RetranslateUI()
{
    stereoButton->SetText(tr("Stereo"));
    spatialButton->SetText(tr("THX Spatial Audio"));
    upmixRow->SetText(tr("Upmix"), tr("Upmix tip"));
    if (DeviceMgr::Instance()->GetCapability(deviceIndex, QStringLiteral("surround_7_1_wire_control"))) {
        remoteHint->setText(tr("Please use the inline remote to turn Spatial Audio on/off."));
        remoteHint->show();
        stereoButton->setEnabled(false);
        spatialButton->setEnabled(false);
    } else {
        remoteHint->hide();
    }
    descriptionLabel->setText(tr("Recommended for use in 3A games and film scenes."));
}
