#pragma once
// The spatial sound page of the THX headsets: stereo or THX spatial sound by two exclusive
// buttons, upmix while spatial sound is on, and a picture of the effect beside the tabs.
#include "pages/Property.h"

class ImageView;
class QButtonGroup;
class QLabel;
class TipButton;
class TipCheckLabel;

class PropertySpatial : public Property {
    Q_OBJECT
public:
    PropertySpatial(QObject* parent, ParamSynCenter* paramCenter, int deviceIndex);

    QWidget* InitUI() override;
    QWidget* InitExtraUI() override;
    void BindUI2DataCenter() override;
    void RetranslateUI() override;

    // Controls, for inspection.
    QLabel* descriptionLabel = nullptr;
    TipButton* stereoButton = nullptr;
    TipButton* spatialButton = nullptr;
    QLabel* remoteHint = nullptr;
    TipCheckLabel* upmixRow = nullptr;
    ImageView* effectPicture = nullptr;
    QString EffectPicturePath() const { return effectPath; }

private:
    void ShowSpatial(bool on);

    int deviceIndex;
    QString effectPath;
};
