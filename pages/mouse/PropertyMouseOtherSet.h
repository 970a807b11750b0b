#pragma once
// The mouse's built-in settings page: sleep time, the system's mouse settings, long-distance
// mode, factory reset and the firmware versions; its secondary widget is the model's picture.
#include "JMSDK/MouseFlashData.h"
#include "pages/Property.h"

class DetailLabel;
class ImageView;
class JMMousePropertiesVies;
class QComboBox;
class TipButton;
class TipCheckLabel;

class PropertyMouseOtherSet : public Property {
    Q_OBJECT
public:
    PropertyMouseOtherSet(JMMousePropertiesVies* parent, int deviceIndex);

    QWidget* InitUI() override;
    QWidget* InitExtraUI() override;
    void BindUI2DataCenter() override {}
    void RetranslateUI() override;

    // "v" + major.minor in lower-case hexadecimal, the minor with two digits.
    static QString VersionText(int version);

    // Inspection for tests and the screenshot program.
    TipButton* ResetButton() const { return resetButton; }
    TipButton* MouseSettingsButton() const { return mouseSettingsButton; }
    QComboBox* SleepBox() const { return sleepBox; }
    DetailLabel* ReceiverVersionRow() const { return receiverVersionRow; }
    DetailLabel* MouseVersionRow() const { return mouseVersionRow; }
    TipCheckLabel* LongDistanceRow() const { return longDistanceRow; }
    ImageView* Picture() const { return picture; }

public slots:
    void OnUpdateUIStatue(MouseFlashDataMap* n_FlashDataMap);

private:
    void Reset();

    TipButton* resetButton = nullptr;
    QComboBox* sleepBox = nullptr;
    DetailLabel* receiverVersionRow = nullptr;
    DetailLabel* mouseVersionRow = nullptr;
    TipCheckLabel* longDistanceRow = nullptr;
    ImageView* picture = nullptr;
    int deviceIndex = -1;
    TipButton* mouseSettingsButton = nullptr;
};
