#pragma once
// The volume page of the THX headsets: the system volume and mute of the main and chat output and,
// on models without their own microphone page, of the microphone, plus three THX sound effects of
// the playback side with their levels.
#include "pages/Property.h"

class LabeledSlider;
class SysAudioHelper;
class TipCheckLabel;
class VolumeSlider;

class PropertyVolumeTHX : public Property {
    Q_OBJECT
public:
    PropertyVolumeTHX(QObject* parent, ParamSynCenter* paramCenter, SysAudioHelper* sysAudio, int deviceIndex);

    QWidget* InitUI() override;
    QWidget* InitExtraUI() override;
    void BindUI2DataCenter() override;
    void RetranslateUI() override;

    // Controls, for inspection.
    TipCheckLabel* mainRow = nullptr;
    VolumeSlider* mainSlider = nullptr;
    TipCheckLabel* chatRow = nullptr;
    VolumeSlider* chatSlider = nullptr;
    TipCheckLabel* micRow = nullptr;
    LabeledSlider* micSlider = nullptr;
    TipCheckLabel* autoSwitchRow = nullptr;
    TipCheckLabel* levelingRow = nullptr;
    TipCheckLabel* bassRow = nullptr;
    TipCheckLabel* clarityRow = nullptr;
    LabeledSlider* levelingSlider = nullptr;
    LabeledSlider* bassSlider = nullptr;
    LabeledSlider* claritySlider = nullptr;

private:
    void OnDefaultDeviceChanged(int type, bool bActive);
    void OnMainMuteChanged();

    SysAudioHelper* sysAudio = nullptr;
    int deviceIndex = 0;
};
