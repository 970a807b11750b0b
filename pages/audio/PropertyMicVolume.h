#pragma once
// The microphone page of the C-Media and Xear headsets: capture noise reduction, magic voice,
// boost, volume and mute, monitoring and echo cancellation, each bound to the driver's hub.
#include "pages/Property.h"

#include <QList>

class ImageTextButton;
class LabeledSlider;
class QButtonGroup;
class QLabel;
class TipCheckLabel;

class PropertyMicVolume : public Property {
    Q_OBJECT
public:
    PropertyMicVolume(QObject* parent, ParamSynCenter* paramCenter, int deviceIndex);

    QWidget* InitUI() override;
    QWidget* InitExtraUI() override;
    void BindUI2DataCenter() override;
    void RetranslateUI() override;

    TipCheckLabel* noise1Row = nullptr; // row 1
    TipCheckLabel* noise2Row = nullptr; // row 2
    TipCheckLabel* magicRow = nullptr;  // row 3
    QWidget* stylesRow = nullptr;       // row 4
    QList<ImageTextButton*> styleButtons;
    TipCheckLabel* boostRow = nullptr;      // row 5
    TipCheckLabel* volumeRow = nullptr;     // row 6
    QLabel* noteLabel = nullptr;            // row 7
    LabeledSlider* volumeSlider = nullptr;  // row 8
    TipCheckLabel* monitorRow = nullptr;    // row 9
    LabeledSlider* monitorSlider = nullptr; // row 10
    LabeledSlider* monitorLeft = nullptr;   // row 11
    LabeledSlider* monitorRight = nullptr;  // row 12
    TipCheckLabel* echoRow = nullptr;       // row 13
    LabeledSlider* echoSlider = nullptr;    // row 14

private:
    void OnMagicVoiceToggled();
    int deviceIndex;
};
