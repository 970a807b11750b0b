#pragma once
// The body shared by the lighting page and the dock lighting page: the rows, the enable rule, the
// commit rule and the pauses, on the endpoint's main or dock configuration.
#include "device/DeviceTypes.h"
#include "lighting/LedConfig.h"
#include "pages/Property.h"

#include <QRgb>

class ColorBtnSet;
class ColorPicker;
class DirectionSelectView;
class LabeledSlider;
class LedEndpoint;
class QComboBox;
class QLabel;
class QVBoxLayout;
class ResizeNotifyQScrollArea;
class TipCheckLabel;

class LedPageBase : public Property {
    Q_OBJECT
public:
    // The first mode entry equal to mode; mode -1 and no options without one.
    static LightModeInfo GetModeInfo(const LightConfigInfo& light, int mode);
    // The pause after a change a control caused, 1000 ms as shipped; tests shorten it.
    static int PauseMs();
    static void SetPauseMs(int ms);

    QWidget* InitUI() override;
    QWidget* InitExtraUI() override;
    void BindUI2DataCenter() override;
    void RetranslateUI() override;

    const LedConfig& Config() const { return config; }
    QRgb CurrentColor() const { return currentColor; }
    TipCheckLabel* LightRow() const { return lightRow; }
    TipCheckLabel* MicRow() const { return micRow; }
    QComboBox* EffectBox() const { return effectBox; }
    LabeledSlider* BrightnessRow() const { return brightnessRow; }
    LabeledSlider* SpeedRow() const { return speedRow; }
    DirectionSelectView* DirectionPicker() const { return directionPicker; }
    QLabel* ColorTitle() const { return colorTitle; }
    ColorBtnSet* QuickColors() const { return quickColors; }
    ColorPicker* Picker() const { return colorPicker; }
    QLabel* SyncOverlay() const { return syncOverlay; }

signals:
    void jumpToLedSynView();

protected:
    LedPageBase(QObject* parent, int deviceIndex, bool dock);

    void ShowConfig();
    void UpdateControlStates();
    void CommitConfig();
    void SelectColor(QRgb color);
    void OnConfigFromEndpoint(const LedConfig& cfg);
    virtual void OnLightSwitchChanged(int state) = 0;
    // The battery guard of the lighting page: true when switching on must be refused.
    bool BatteryRefuses() const;
    void ShowBatteryMessage();
    // Disables the control now and gives it its rule state after the pause.
    void Pause(QWidget* control);

    LedEndpoint* endpoint = nullptr;
    LedConfig config;
    QRgb currentColor = 0x00FFFF;
    int deviceIndex;
    TipCheckLabel* lightRow = nullptr;

private:
    const LightConfigInfo& Light() const;
    QString ModeName(int mode) const;
    QString Tr(const char* source) const;
    bool RuleEnabled(QWidget* control) const;
    void OnSliderValue(LabeledSlider* row, int& last, bool fromRelease);
    void OnEffectChanged();

    const bool dock;
    TipCheckLabel* micRow = nullptr;
    QLabel* effectsTitle = nullptr;
    QComboBox* effectBox = nullptr;
    LabeledSlider* brightnessRow = nullptr;
    LabeledSlider* speedRow = nullptr;
    DirectionSelectView* directionPicker = nullptr;
    QLabel* colorTitle = nullptr;
    ColorBtnSet* quickColors = nullptr;
    ColorPicker* colorPicker = nullptr;
    QLabel* syncOverlay = nullptr;
    QWidget* content = nullptr;
    bool updating = false;
    int lastSpeed = -1;
    int lastBright = -1;
};
