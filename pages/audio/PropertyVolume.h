#pragma once
// The volume page of the C-Media and Xear headsets: volumes with their mutes, noise reduction and
// four sound-effect switches; beside the tabs the effects panel with those effects' settings.
#include "pages/Property.h"

class LabeledSlider;
class QButtonGroup;
class QGridLayout;
class QLabel;
class QPushButton;
class ResizeNotifyQScrollArea;
class SysAudioHelper;
class TipCheckLabel;
class VolumeSlider;

class PropertyVolume : public Property {
    Q_OBJECT
public:
    PropertyVolume(QObject* parent, ParamSynCenter* paramCenter, SysAudioHelper* sysAudio, int deviceIndex);

    QWidget* InitUI() override;
    QWidget* InitExtraUI() override;
    void BindUI2DataCenter() override;
    void RetranslateUI() override;

    // The arrangement of the effects panel: 0 two columns, 1 one column.
    int EffectsLayoutMode() const { return effectsLayoutMode; }

    // Controls, for inspection.
    TipCheckLabel* mainRow = nullptr;
    VolumeSlider* mainSlider = nullptr;
    TipCheckLabel* chatRow = nullptr;
    VolumeSlider* chatSlider = nullptr;
    TipCheckLabel* frontRow = nullptr;
    LabeledSlider* leftSlider = nullptr;
    LabeledSlider* rightSlider = nullptr;
    TipCheckLabel* noiseRow = nullptr;
    TipCheckLabel* chatNoiseRow = nullptr;
    QLabel* chatHint = nullptr;
    TipCheckLabel* smartRow = nullptr;
    TipCheckLabel* brilliantRow = nullptr;
    TipCheckLabel* bassRow = nullptr;
    TipCheckLabel* clarityRow = nullptr;

    ResizeNotifyQScrollArea* effectsArea = nullptr;
    QWidget* smartGroup = nullptr;
    QWidget* brilliantGroup = nullptr;
    QWidget* bassGroup = nullptr;
    QWidget* clarityGroup = nullptr;
    QWidget* brilliantSeparator = nullptr;
    QLabel* smartTitle = nullptr;
    QLabel* brilliantTitle = nullptr;
    QLabel* bassTitle = nullptr;
    QLabel* clarityTitle = nullptr;
    QLabel* smartModeLabel = nullptr;
    LabeledSlider* smartLevel = nullptr;
    LabeledSlider* brilliantLevel = nullptr;
    LabeledSlider* bassLevel = nullptr;
    LabeledSlider* bassCutoff = nullptr;
    LabeledSlider* clarityLevel = nullptr;
    LabeledSlider* claritySuppression = nullptr;
    QPushButton* musicButton = nullptr;
    QPushButton* speechButton = nullptr;
    QLabel* musicCaption = nullptr;
    QLabel* musicSubtitle = nullptr;
    QLabel* speechCaption = nullptr;
    QLabel* speechSubtitle = nullptr;

signals:
    void audioDevStateChanged(int type, bool bActived);

private:
    void OnDefaultDeviceChanged(int type, bool bActive);
    void ArrangeEffects();
    void ShowPictureWithoutEffects();
    void BuildEffectGroups();

    SysAudioHelper* sysAudio = nullptr;
    int deviceIndex = 0;
    int effectsLayoutMode = 0;
};
