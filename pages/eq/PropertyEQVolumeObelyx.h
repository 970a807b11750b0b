#pragma once
// The parametric equaliser page of a headset whose equaliser runs in the headset itself: the band
// set goes through the device connecter, and the page keeps its state in the settings file.
#include "pages/eq/ParametricEqPage.h"

#include <optional>

class QTimer;

class PropertyEQVolumeObelyx : public ParametricEqPage {
    Q_OBJECT
public:
    PropertyEQVolumeObelyx(QObject* parent, ParamSynCenter* paramCenter, int deviceIndex);
    ~PropertyEQVolumeObelyx() override;

    QWidget* InitUI() override;
    void BindUI2DataCenter() override;

public slots:
    void onPlotEqValueChangedEnd(float centerFreq, float gain, float Qvalue);
    void onPlotEqSelectCahnged(int eqIndex);
    void onParamControlCenterFreqChanged(float value);
    void onParamControlGainChanged(float value);
    void onParamControlQValueChanged(float value);
    void onParamControlOverallGainChanged(float value);
    void OnPresetSelectedChanged(bool bSetToDev = true);
    void OnSliderUIChanged(int index);
    void OnEqEnalbeStateChanged();
    void onExportCustomEq();
    void onImportCustomEq();
    void onAddSelfDefineEq();
    void onUndo();
    void onRedo();
    void onCopyEq(CustomEQItem* pEqItem);
    void onResetEq();
    void onDeleteSelfDefineEq(CustomEQItem* pEqItem);
    void onSaveEqToTuningMode();
    void onSaveTuningModeFinished(bool bSuccess);

protected:
    void WriteBands(int band) override { OnSliderUIChanged(band); }
    void SelectionHandler(bool bSetToDev) override { OnPresetSelectedChanged(bSetToDev); }
    void OnSceneModeChanged(int sceneMode) override;
    void OnSaveToTuningMode() override { onSaveEqToTuningMode(); }
    void OnSwitchToggled() override { OnEqEnalbeStateChanged(); }
    void OnOverallGainChanged(float value) override { onParamControlOverallGainChanged(value); }

private:
    QString Key(const QString& prefix) const;

    std::optional<EqConfig> lastTuningConfig;
    QTimer* tuningReplyTimer = nullptr; // a save the headset never answers ends as failed
};
