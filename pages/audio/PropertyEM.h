#pragma once
// The environment (reverb) effect page of the C-Media and Xear headsets: on/off, one of 28 presets
// from a list or four quick buttons, and the room size, with a summary beside the tabs.
#include "pages/Property.h"

#include <QStringList>

#include <array>

class ImageTextButton;
class QButtonGroup;
class QComboBox;
class QLabel;
class QPushButton;
class TipCheckLabel;
class ValuedLabel;

class PropertyEM : public Property {
    Q_OBJECT
public:
    PropertyEM(QObject* parent, ParamSynCenter* paramCenter);

    QWidget* InitUI() override;
    QWidget* InitExtraUI() override;
    void BindUI2DataCenter() override;
    void RetranslateUI() override;

    // The 28 preset names through this page's translation, in value order.
    QStringList BuildPresetNames() const;

    TipCheckLabel* enableRow = nullptr;
    QLabel* environmentLabel = nullptr;
    QComboBox* presetCombo = nullptr;
    static constexpr std::array<int, 4> kQuickPresets{8, 4, 5, 2};
    std::array<ImageTextButton*, 4> quickButtons{};
    // How far the summaries stand from the page column's frame.
    static constexpr int kSummaryIndent = 40;
    ValuedLabel* presetSummary = nullptr;
    ValuedLabel* roomSummary = nullptr;
    QLabel* roomLabel = nullptr;
    QPushButton* smallButton = nullptr;
    QPushButton* mediumButton = nullptr;
    QPushButton* largeButton = nullptr;

private:
    void SetPreset(int value);
    void SetRoom(int value);
    void UpdateRoomSummary();
    void UpdateEffectControls();
    void OnQuickClicked(int index);

    QStringList presetNames;
    QString smallText;
    QString mediumText;
    QString largeText;
    QButtonGroup* quickGroup = nullptr;
    // Last values of ids 101 and 102; the effect's controls are usable only while both hold.
    bool available = true;
    bool effectOn = true;
};
