#include "pages/audio/PropertySoundEffectControl.h"

#include "DeviceConnecter/AcHidProtocol.h"
#include "DeviceConnecter/DeviceConnecter.h"
#include "registry/DeviceMgr.h"
#include "widgets/ACMessageBox.h"
#include "widgets/ACToolTip.h"
#include "widgets/CommonSlider.h"
#include "widgets/IconButton.h"
#include "widgets/ImageTextButton.h"
#include "widgets/LabeledSlider.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace {
const char* const kEarImages[] = {":/ARVELOConnect/no_action", ":/ARVELOConnect/play_music", ":/ARVELOConnect/suspend",
                                  ":/ARVELOConnect/deep_noise_reduction", ":/ARVELOConnect/deep_noise_reduction"};
const char* const kEarTexts[] = {
    QT_TRANSLATE_NOOP("PropertySoundEffectControl", "Turn off the paused music and put on the \"no movement\" mode"),
    QT_TRANSLATE_NOOP("PropertySoundEffectControl", "Turn off the paused music and put on the \"play music\" mode"),
    QT_TRANSLATE_NOOP("PropertySoundEffectControl", "Turn off the music auto-play/pause function"),
    QT_TRANSLATE_NOOP("PropertySoundEffectControl", "Disable the linkage between in-ear detection and ANC"),
    QT_TRANSLATE_NOOP("PropertySoundEffectControl", "Enable the linkage between in-ear detection and ANC"),
};
const char* const kNoiseImages[] = {"deep_noise_reduction", "moderate_noise_reduction", "self-adaptive",
                                    "ambient_sound", "noise_reduction_off"};
const char* const kNoiseTexts[] = {
    QT_TRANSLATE_NOOP("PropertySoundEffectControl", "Deep"),
    QT_TRANSLATE_NOOP("PropertySoundEffectControl", "Comfortable"),
    QT_TRANSLATE_NOOP("PropertySoundEffectControl", "Self-adaption"),
    QT_TRANSLATE_NOOP("PropertySoundEffectControl", "Ambient sound"),
    QT_TRANSLATE_NOOP("PropertySoundEffectControl", "Off"),
};
// Slider positions -3..3 stand for the ambient levels 16..22.
constexpr int kAmbientBase = 19;
constexpr int kTipMs = 3000;

const QString kEarButtonStyle = QStringLiteral(
    "QPushButton{border-width: 7px 7px 7px 7px;border-image:url(:/ARVELOConnect/msg_btn) 7 7 7 7 stretch "
    "stretch;font-size:14px;color:#E5FFFF;}QPushButton:hover{border-width: 7px 7px 7px 7px;border-image:url(:/"
    "ARVELOConnect/btn_border_hover) 7 7 7 7 stretch stretch;}QPushButton:pressed{border-width: 7px 7px 7px "
    "7px;border-image:url(:/ARVELOConnect/btn_border_hover) 7 7 7 7 stretch stretch;}QPushButton:checked{border-"
    "width: 7px 7px 7px 7px;border-image:url(:/ARVELOConnect/btn_border_hover) 7 7 7 7 stretch stretch;}"
    "QPushButton{text-align:left;padding-left:10px;}QPushButton::icon{left: 8px;}");

QPoint BottomRight(const QWidget* w) { return w->mapToGlobal(QPoint(w->width(), w->height())); }
} // namespace

PropertySoundEffectControl::PropertySoundEffectControl(QObject* parent, ParamSynCenter* paramCenter, int deviceIndex)
    : Property(parent, paramCenter)
    , deviceIndex(deviceIndex)
{
    SetTitleSource(QT_TR_NOOP("SoundEffectControl"));
    if (DeviceConnecter* c = Connecter()) {
        // Queued: the answer arrives inside the connecter's report handler, and the refusal box
        // runs an event loop of its own.
        connect(c, &DeviceConnecter::NoiseReductionSetFail, this, &PropertySoundEffectControl::OnNoiseReductionAnswer,
                Qt::QueuedConnection);
    }
}

DeviceConnecter* PropertySoundEffectControl::Connecter() const
{
    const auto record = DeviceMgr::Instance()->GetDevice(deviceIndex);
    return record ? record->connecter.get() : nullptr;
}

QWidget* PropertySoundEffectControl::InitUI()
{
    if (pageWidget)
        return pageWidget;
    pageWidget = new QWidget;
    auto* v = new QVBoxLayout(pageWidget);
    v->setContentsMargins(20, 40, 20, 0);
    const QString titleStyle = QStringLiteral("color:#FFFFFF;font:16px;font-weight: bold;");

    earTitle = new QLabel;
    earTitle->setStyleSheet(titleStyle);
    v->addWidget(earTitle);
    v->addSpacing(20);
    earGroup = new QButtonGroup(this);
    for (int i = 0; i < static_cast<int>(earButtons.size()); ++i) {
        const int mode = kEarModes[i];
        auto* b = new IconButton(pageWidget, QLatin1String(kEarImages[i]));
        b->setIconSize(QSize(20, 20));
        b->setStyleSheet(kEarButtonStyle);
        if (mode == 0 || mode == 3 || mode == 4)
            b->setToolTip(tr(kEarTexts[i]));
        earGroup->addButton(b, mode);
        connect(b, &QPushButton::clicked, this, [this, mode] { OnEarModeClicked(mode); });
        if (i > 0)
            v->addSpacing(5);
        v->addWidget(b);
        earButtons[i] = b;
    }
    v->addSpacing(60);

    noiseTitle = new QLabel(tr("Noise reduction"));
    noiseTitle->setStyleSheet(titleStyle);
    v->addWidget(noiseTitle);
    v->addSpacing(20);
    auto* firstRow = new QHBoxLayout;
    auto* secondRow = new QHBoxLayout;
    for (int i = 0; i < static_cast<int>(noiseButtons.size()); ++i) {
        auto* b = new ImageTextButton(pageWidget, QLatin1String(kNoiseImages[i]), tr(kNoiseTexts[i]), 1, 0, false);
        connect(b->GetButton(), &QPushButton::clicked, this, [this, i] { OnNoiseClicked(i); });
        (i < 3 ? firstRow : secondRow)->addWidget(b);
        noiseButtons[i] = b;
    }
    noiseButtons[2]->hide();
    v->addLayout(firstRow);
    v->addSpacing(20);
    v->addLayout(secondRow);
    v->addSpacing(20);

    ambientSlider = new LabeledSlider(nullptr, 0, false, 0, QColor(0x11, 0x11, 0x11), false);
    ambientSlider->GetSlider()->setRange(-3, 3);
    ambientSlider->SetTickLabels({QStringLiteral("-3"), QStringLiteral("0"), QStringLiteral("3")});
    connect(ambientSlider->GetSlider(), &QSlider::sliderReleased, this,
            [this] { SendNoiseLevel(static_cast<unsigned char>(ambientSlider->GetSlider()->value() + kAmbientBase)); });
    v->addWidget(ambientSlider);
    ambientSlider->hide();
    v->addStretch();
    return pageWidget;
}

QWidget* PropertySoundEffectControl::InitExtraUI()
{
    if (!extraWidget)
        extraWidget = pageframe::CreatePicturePanel(deviceIndex);
    return extraWidget;
}

void PropertySoundEffectControl::OnEarModeClicked(int mode)
{
    lastEarMode = mode;
    // The answer comes as parameter 34; a failed write has none to show.
    if (DeviceConnecter* c = Connecter())
        c->SetEarDetectionMode(mode);
}

void PropertySoundEffectControl::SendNoiseLevel(unsigned char level)
{
    if (DeviceConnecter* c = Connecter())
        c->SetNoiseReductionLevel(&level);
}

void PropertySoundEffectControl::OnNoiseClicked(int index)
{
    lastNoiseIndex = index;
    SendNoiseLevel(kNoiseLevels[index]);
    if (index == kAmbientIndex) {
        const QSignalBlocker block(ambientSlider->GetSlider());
        ambientSlider->GetSlider()->setValue(0);
        ambientSlider->UpdateValueText(0);
    }
}

void PropertySoundEffectControl::OnNoiseReductionAnswer(int iFail)
{
    if (iFail == 2) {
        const QPushButton* b = noiseButtons[lastNoiseIndex] ? noiseButtons[lastNoiseIndex]->GetButton() : nullptr;
        if (b)
            ACToolTip::ShowText(BottomRight(b), tr("Set success"), kTipMs, -1, false);
        return;
    }
    ACMessageBox::ShowModal(tr("Hint"), tr("Please wear the headphones and then adjust the noise reduction level."),
                            tr("OK"), QString(), 0, 1);
}

void PropertySoundEffectControl::OnEarAnswer(int answer)
{
    // Also skips the value that binding delivers before the page is shown.
    if (!earButtons[1] || !earButtons[1]->isVisible())
        return;
    QAbstractButton* b = earGroup->button(lastEarMode);
    if (!b)
        return;
    // The connecter answers 2 for a change the device took and 1 for a refusal.
    ACToolTip::ShowText(BottomRight(b), answer == 2 ? tr("Set success") : tr("Set failed"), kTipMs, -1, false);
}

void PropertySoundEffectControl::BindUI2DataCenter()
{
    BindParam(
        WearingMode, [this](const QVariant& v) { OnEarAnswer(v.toInt()); }, nullptr);
}

void PropertySoundEffectControl::RetranslateUI()
{
    earTitle->setText(tr("Earpiece detection"));
    for (int i = 0; i < static_cast<int>(earButtons.size()); ++i)
        earButtons[i]->setText(tr(kEarTexts[i]));
    ambientSlider->SetTitle(tr("Ambient sound"));
}
