#pragma once
// The microphone volume page of the THX headsets with a microphone equaliser: the system volume
// and mute of the microphone and two THX microphone effects with their levels.
#include "pages/Property.h"

class LabeledSlider;
class ResizeNotifyQScrollArea;
class TipCheckLabel;

class PropertyThxMic : public Property {
    Q_OBJECT
public:
    PropertyThxMic(QObject* parent, ParamSynCenter* paramCenter, int deviceIndex);

    QWidget* InitUI() override;
    QWidget* InitExtraUI() override;
    void BindUI2DataCenter() override;
    void RetranslateUI() override;

    // A level of the service's 0..1 scale on a 0..100 slider: times 100, halves upward.
    static int LevelShown(float level);

    // Controls, for inspection.
    ResizeNotifyQScrollArea* area = nullptr;
    TipCheckLabel* micRow = nullptr;
    LabeledSlider* micSlider = nullptr;
    TipCheckLabel* clarityRow = nullptr;
    LabeledSlider* claritySlider = nullptr;
    TipCheckLabel* levelingRow = nullptr;
    LabeledSlider* levelingSlider = nullptr;

private:
    int deviceIndex;
};
