#pragma once
#include "device/DeviceTypes.h"
#include "lighting/LedConfig.h"

#include <QRgb>
#include <QSize>
#include <QWidget>

class ColorBtnSet;
class ColorPicker;
class ItemContainerView;
class LabeledSlider;
class QComboBox;
class QLabel;
class QScrollArea;
class QTimer;

// The main window's lighting page: one tile per connected lighting device; the selected tiles form
// the synchronisation group, which gets one effect, brightness, speed and colour written to all its
// members at once (each member in its own shade of a named colour). Nothing here is stored.
class LedSynView : public QWidget {
    Q_OBJECT
public:
    explicit LedSynView(QWidget* parent = nullptr);

    // The picker's pause after an accepted colour, 1000 ms as shipped; tests shorten it.
    static int PickerPauseMs();
    static void SetPickerPauseMs(int ms);

    ItemContainerView* TileRow() const { return tileRow; }
    QComboBox* EffectList() const { return effectList; }
    LabeledSlider* BrightnessRow() const { return brightnessRow; }
    LabeledSlider* SpeedRow() const { return speedRow; }
    ColorBtnSet* QuickColors() const { return quickColors; }
    ColorPicker* Picker() const { return colorPicker; }
    QRgb GroupColor() const { return groupColor; }
    const LedConfig& GroupConfig() const { return groupConfig; }
    int HeightClass() const { return heightClass; }
    int WidthClass() const { return widthClass; }
    QLabel* Title() const { return title; }
    QWidget* Separator() const { return separator; }
    QScrollArea* ControlsArea() const { return controlsArea; }

public slots:
    void OnExpandChanged(bool bExpand);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    QSize minimumSizeHint() const override;

private:
    void RefreshDeviceList();
    void RefreshSynControls();
    void OnDeviceSelectedChanged(int deviceIndex, bool selected);
    void OnDeviceConnectedChanged(int deviceIndex, DeviceConnectState state);
    void WriteSynConfig();
    // The group configuration from the controls.
    void FillGroupConfig();
    // The controls show the lighting of the device that starts the group; false when its effect
    // is not among the group's.
    bool ShowMemberLighting(int deviceIndex);
    void SetSynColor(QRgb color);
    void RetranslateUI();
    void UpdateLayout();
    void OnPickerColor(const QColor& color);
    void OnPickerPauseOver();
    void OnSliderValue(int value, int& last);

    bool IsMember(int deviceIndex) const;
    bool GroupExists() const;
    bool IsCompatible(int deviceIndex) const;
    // The group effect of the selected row; null without one.
    const LightModeInfo* SelectedEffect() const;
    void LayOutControls();

    ItemContainerView* tileRow;
    QRgb groupColor = 0;
    QComboBox* effectList;
    LabeledSlider* brightnessRow;
    LabeledSlider* speedRow;
    ColorBtnSet* quickColors;
    ColorPicker* colorPicker;
    LedConfig groupConfig;
    LightConfigInfo groupLight;
    bool rebuild = false;
    QLabel* sectionLabel;
    QLabel* overlay;
    QLabel* overlayText;
    QLabel* title;
    QLabel* subtitle;
    QLabel* colorLabel;
    QWidget* separator;
    QScrollArea* controlsArea;
    QWidget* controlsInner;
    int widthClass = -1;
    int heightClass = -1;
    QSize tileSize{270, 350};
    int tileNameSize = 20;
    bool updating = false;
    int lastSpeed = -1;
    int lastBright = -1;
    QTimer* pickerPause;
    bool expanded = false;
    // While the compatibility question is open a connection change only marks the tiles stale:
    // rebuilding them would delete the tile whose click is still being handled.
    bool asking = false;
    bool tilesStale = false;
};
