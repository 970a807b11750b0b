#pragma once
// The mouse's performance page: report rate, sensor mode, lift-off, sensor options, peak time,
// the 20,000 fps mode, and the DPI panel (levels, tiles, slider). It edits the hub's current
// settings block; the block is the only copy of the settings.
#include "JMSDK/MouseFlashData.h"
#include "pages/Property.h"
#include "pages/mouse/DpiCodec.h"

#include <QMap>

class DPIButton;
class DPISlider;
class JMMousePropertiesVies;
class QButtonGroup;
class QComboBox;
class QLabel;
class QRadioButton;
class TipCheckLabel;

class PropertyMouseDPISet : public Property {
    Q_OBJECT
public:
    PropertyMouseDPISet(JMMousePropertiesVies* parent, int deviceIndex);

    QWidget* InitUI() override;
    QWidget* InitExtraUI() override;
    void BindUI2DataCenter() override {}
    void RetranslateUI() override {}

    // Inspection for tests and the screenshot program.
    int CurrentLevel() const { return currentLevel; }
    DpiFamily Family() const { return family; }
    DPIButton* Tile(int level) const { return dpiButtons.value(level); }
    DPISlider* Slider() const { return dpiSlider; }
    QComboBox* LevelCountBox() const { return levelCountBox; }
    QComboBox* PeakTimeBox() const { return peakTimeBox; }
    QButtonGroup* RateGroup() const { return rateGroup; }
    QButtonGroup* ModeGroup() const { return modeGroup; }
    QButtonGroup* LiftGroup() const { return liftGroup; }
    QLabel* LiftTitle() const { return liftTitle; }
    QLabel* RateUnit(int index) const { return rateUnits.value(index); }
    TipCheckLabel* OptionRow(int index) const { return optionRows[index]; }
    TipCheckLabel* FuryModeRow() const { return furyModeRow; }

    void SetDpiLevelCount(int levels);

public slots:
    void OnUpdateUIStatue(MouseFlashDataMap* n_FlashDataMap);
    void onButtonClicked(int id);
    void onSlideValueChange(int value, int index);
    void onSupport20KFPSChange(Qt::CheckState state);

private:
    static MouseFlashDataMap* Block();
    void ShowDpiLevels(MouseFlashDataMap* block);
    void ShowDpiLevel(MouseFlashDataMap* block, int level);
    void StoreDpiPosition(MouseFlashDataMap* block, int position, int level);
    void ApplyLevelCount(MouseFlashDataMap* block, int levels);
    void CommitTypedDpi(int level);
    void ChooseColor(int level);
    void SetOption(int index, int state);
    void BuildDpiPanelTiles(QWidget* content);

    QMap<int, DPIButton*> dpiButtons;
    QMap<int, QLabel*> rateUnits;
    DPISlider* dpiSlider = nullptr;
    QButtonGroup* rateGroup = nullptr;
    QComboBox* levelCountBox = nullptr;
    int currentLevel = 2;
    int deviceIndex = -1;
    QLabel* liftTitle = nullptr;
    QButtonGroup* modeGroup = nullptr;
    QButtonGroup* liftGroup = nullptr;
    TipCheckLabel* optionRows[4] = {};
    TipCheckLabel* furyModeRow = nullptr;
    QComboBox* peakTimeBox = nullptr;
    DpiFamily family = DpiFamily::Unlisted;
    bool sliderMoving = false;
};
