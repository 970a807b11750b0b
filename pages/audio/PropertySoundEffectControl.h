#pragma once
// The in-ear detection and noise-reduction page of the true-wireless headsets: each button goes
// straight to the device through its connecter; the device's answers come back as tips.
#include "pages/Property.h"

#include <array>

class DeviceConnecter;
class IconButton;
class ImageTextButton;
class LabeledSlider;
class QButtonGroup;
class QLabel;

class PropertySoundEffectControl : public Property {
    Q_OBJECT
public:
    PropertySoundEffectControl(QObject* parent, ParamSynCenter* paramCenter, int deviceIndex);

    QWidget* InitUI() override;
    QWidget* InitExtraUI() override;
    void BindUI2DataCenter() override;
    void RetranslateUI() override;

    // In-ear detection modes in button order, and the noise-reduction level bytes by index.
    static constexpr std::array<int, 5> kEarModes{2, 1, 0, 3, 4};
    static constexpr std::array<unsigned char, 5> kNoiseLevels{1, 2, 3, 19, 0};
    static constexpr int kAmbientIndex = 3;

    void OnNoiseReductionAnswer(int iFail);

    QLabel* earTitle = nullptr;
    std::array<IconButton*, 5> earButtons{};
    QLabel* noiseTitle = nullptr;
    std::array<ImageTextButton*, 5> noiseButtons{};
    LabeledSlider* ambientSlider = nullptr;

private:
    DeviceConnecter* Connecter() const;
    void OnEarModeClicked(int mode);
    void OnNoiseClicked(int index);
    void SendNoiseLevel(unsigned char level);
    void OnEarAnswer(int answer);

    int deviceIndex;
    int lastEarMode = 0;
    int lastNoiseIndex = 0;
    QButtonGroup* earGroup = nullptr;
};
