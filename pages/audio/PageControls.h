#pragma once
// Small helpers the volume and THX pages share for their rows and sliders: hub setters put a value into a
// control only when it differs, so a pushed value re-reports at most once.
#include "audio/SysAudioHelper.h"
#include "device/ParamIds.h"
#include "pages/Property.h"
#include "widgets/CommonSlider.h"
#include "widgets/LabeledSlider.h"
#include "widgets/TipCheckLabel.h"
#include "widgets/VolumeSlider.h"

#include <QCheckBox>
#include <QColor>
#include <QObject>
#include <QSlider>
#include <QStringList>

namespace pagecontrols {

inline QCheckBox* Box(TipCheckLabel* row) { return row->GetCheckBox(); }

inline void SetChecked(TipCheckLabel* row, bool on)
{
    if (Box(row)->isChecked() != on)
        Box(row)->setChecked(on);
}

inline void SetSlider(QSlider* slider, int value)
{
    if (slider->value() != value)
        slider->setValue(value);
}

inline const QStringList& PercentTicks()
{
    static const QStringList ticks{QStringLiteral("0"), QStringLiteral("100")};
    return ticks;
}

// A plain-number slider row in the page colour, without restore button or description.
inline LabeledSlider* RowSlider(int minimum, int maximum)
{
    auto* s = new LabeledSlider(nullptr, 0, false, 0, QColor(0x11, 0x11, 0x11), false);
    s->GetSlider()->setRange(minimum, maximum);
    s->GetSlider()->setPageStep(10);
    // Tick texts are numbers: set once, as the slider rows add a row of labels per call. They
    // name the slider's own ends, so a knob sits where its number says.
    if (minimum == 0 && maximum == 100)
        s->SetTickLabels(PercentTicks());
    else
        s->SetTickLabels({QString::number(minimum), QString::number(maximum)});
    return s;
}

// A mute or effect switch bound to parameter id, and the control it enables: while on when
// enabledWhenOn (an effect), while off otherwise (a mute).
inline void BindSwitch(Property* page, ParamId::Id id, TipCheckLabel* row, QWidget* dependent, bool enabledWhenOn)
{
    page->BindControl(
        id, Box(row),
        [page, row, dependent, enabledWhenOn](const QVariant& v) {
            SetChecked(row, v.toBool());
            page->Enable(dependent, v.toBool() == enabledWhenOn);
        },
        [row] { return QVariant(Box(row)->isChecked()); });
}

// The system's default playback endpoint changed: the main or chat slider shows whether it is this
// device's; the microphone's state is no slider's concern. Nothing before the sliders exist.
inline void ShowDefaultDevice(VolumeSlider* main, VolumeSlider* chat, int type, bool isDefault)
{
    if (type == SysAudioHelper::MainRender && main)
        main->SetDefaultDevice(isDefault);
    else if (type == SysAudioHelper::ChatRender && chat)
        chat->SetDefaultDevice(isDefault);
}

// The game and chat volume rows both volume pages start with: each slider reports its level (2, 5)
// and redraws the mute icons, which follow the levels; the chat switch reports 4.
struct VolumePair {
    TipCheckLabel* mainRow;
    VolumeSlider* mainSlider;
    TipCheckLabel* chatRow;
    VolumeSlider* chatSlider;

    void ShowMuteLevels() const
    {
        Box(mainRow)->setStyleSheet(
            pageframe::MuteCheckStyle(pageframe::MuteIconLevel(mainSlider->GetSlider()->value())));
        Box(chatRow)->setStyleSheet(
            pageframe::MuteCheckStyle(pageframe::MuteIconLevel(chatSlider->GetSlider()->value())));
    }
    void Connect(Property* page) const
    {
        const VolumePair pair = *this;
        QObject::connect(mainSlider->GetSlider(), &QSlider::valueChanged, page, [page, pair] {
            page->ReportChange(ParamId::VolumeMainRender);
            pair.ShowMuteLevels();
        });
        QObject::connect(Box(chatRow), &QCheckBox::stateChanged, page,
                         [page] { page->ReportChange(ParamId::VolumeChatMuteRender); });
        QObject::connect(chatSlider->GetSlider(), &QSlider::valueChanged, page, [page, pair] {
            page->ReportChange(ParamId::VolumeChatRender);
            pair.ShowMuteLevels();
        });
    }
    // Parameter 3, the chat endpoint: its row and slider, and both sliders' default-device marks.
    void ShowChat(bool on) const
    {
        chatRow->setVisible(on);
        chatSlider->setVisible(on);
        mainSlider->SetDefaultDeviceVisible(on);
        chatSlider->SetDefaultDeviceVisible(on);
    }
};

} // namespace pagecontrols
