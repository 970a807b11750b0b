#pragma once
// The parametric equaliser page of a THX headset: the band set lives in the THX service and is
// bound to the driver's multi-band equaliser parameters.
#include "pages/eq/ParametricEqPage.h"

class QTimer;

class PropertyThxEQ : public ParametricEqPage {
    Q_OBJECT
public:
    PropertyThxEQ(QObject* parent, ParamSynCenter* paramCenter, int deviceIndex);
    ~PropertyThxEQ() override;

    void BindUI2DataCenter() override;

    // Called by the hub through the band endpoints.
    void SetBandFrequency(int band, ushort hz);
    void SetBandGain(int band, float dB);
    void SetBandQ(int band, float q);
    void ReadEqFromHub();
    void SyncEqToHub(int band);

public slots:
    void OnUISelectedChanged(bool bSetToDev = true);
    void onPlotEqValueChangedEnd(float centerFreq, float gain, float Qvalue);
    void onPlotEqSelectCahnged(int eqIndex);
    void onParamControlCenterFreqChanged(float value);
    void onParamControlGainChanged(float value);
    void onParamControlQValueChanged(float value);
    void onExportCustomEq();
    void onImportCustomEq();
    void onUndo();
    void onRedo();
    void onCopyEq(CustomEQItem* pEqItem);
    void onResetEq();
    void onAddSelfDefineEq();
    void onDeleteSelfDefineEq(CustomEQItem* pEqItem);
    void onSaveEqToTuningMode();

protected:
    void WriteBands(int band) override { SyncEqToHub(band); }
    void SelectionHandler(bool bSetToDev) override { OnUISelectedChanged(bSetToDev); }
    void OnSceneModeChanged(int sceneMode) override;
    void OnSaveToTuningMode() override { onSaveEqToTuningMode(); }
    void OnSwitchToggled() override;

private:
    bool IsHubEqFlat() const;
    void BandChangedFromHub();

    QTimer* switchLock = nullptr;
};
