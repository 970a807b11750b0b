#include "pages/eq/PropertyEQVolumeObelyx.h"

#include "DeviceConnecter/Connecter_Ravosk.h"
#include "DeviceConnecter/DeviceConnecter.h"
#include "common/Log.h"
#include "common/ProcessPaths.h"
#include "pages/eq/EQPlotView.h"
#include "pages/eq/EqEditHistory.h"
#include "pages/eq/EqUserCommands.h"
#include "registry/DeviceMgr.h"
#include "widgets/IconTipButton.h"
#include "widgets/MainSliderParamControl.h"
#include "widgets/TipCheckLabel.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QSettings>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <cmath>

namespace {
// Settings values go to the headset as they stand: keep them in the controls' ranges.
float StoredFloat(const QVariant& v, float fallback, float lo, float hi)
{
    bool ok = false;
    const double d = v.toDouble(&ok);
    if (!ok || !std::isfinite(d))
        return fallback;
    return float(std::clamp(d, double(lo), double(hi)));
}

void ToShorts(const EqConfig& c, short* out)
{
    for (int i = 0; i < EqConfig::kBandCount; ++i)
        out[i] = short(c.frequencies[size_t(i)]); // at most 16000 Hz here
}

// The texts of the shared parametric page and of the user-equaliser commands, which translate in
// this page's context; listed here so that lupdate finds them in it.
[[maybe_unused]] const char* const kSharedPageTexts[] = {
    QT_TRANSLATE_NOOP("PropertyEQVolumeObelyx", " 'Save As' "),
    QT_TRANSLATE_NOOP("PropertyEQVolumeObelyx", "ARVELO Preset"),
    QT_TRANSLATE_NOOP("PropertyEQVolumeObelyx", "Center Frequency"),
    QT_TRANSLATE_NOOP("PropertyEQVolumeObelyx", "Custom EQ"),
    QT_TRANSLATE_NOOP("PropertyEQVolumeObelyx", "Custom"),
    QT_TRANSLATE_NOOP("PropertyEQVolumeObelyx", "EQ Config Files (*.eq.json)"),
    QT_TRANSLATE_NOOP("PropertyEQVolumeObelyx", "Equalizer"),
    QT_TRANSLATE_NOOP("PropertyEQVolumeObelyx", "Equalizer tip render"),
    QT_TRANSLATE_NOOP("PropertyEQVolumeObelyx", "Export"),
    QT_TRANSLATE_NOOP("PropertyEQVolumeObelyx", "Export EQ Config"),
    QT_TRANSLATE_NOOP("PropertyEQVolumeObelyx", "Export Failed"),
    QT_TRANSLATE_NOOP("PropertyEQVolumeObelyx", "Gain"),
    QT_TRANSLATE_NOOP("PropertyEQVolumeObelyx", "Game"),
    QT_TRANSLATE_NOOP("PropertyEQVolumeObelyx", "Music"),
    QT_TRANSLATE_NOOP("PropertyEQVolumeObelyx", "Movie"),
    QT_TRANSLATE_NOOP("PropertyEQVolumeObelyx", "Import"),
    QT_TRANSLATE_NOOP("PropertyEQVolumeObelyx", "Import EQ Config"),
    QT_TRANSLATE_NOOP("PropertyEQVolumeObelyx", "Import Result"),
    QT_TRANSLATE_NOOP("PropertyEQVolumeObelyx", "No custom EQ config selected."),
    QT_TRANSLATE_NOOP("PropertyEQVolumeObelyx", "OK"),
    QT_TRANSLATE_NOOP("PropertyEQVolumeObelyx", "Overall gain"),
    QT_TRANSLATE_NOOP("PropertyEQVolumeObelyx", "Q/S"),
    QT_TRANSLATE_NOOP("PropertyEQVolumeObelyx", "Undo"),
    QT_TRANSLATE_NOOP("PropertyEQVolumeObelyx", "Redo"),
    QT_TRANSLATE_NOOP("PropertyEQVolumeObelyx", "Reset"),
    QT_TRANSLATE_NOOP("PropertyEQVolumeObelyx", "Restore"),
    QT_TRANSLATE_NOOP("PropertyEQVolumeObelyx", "Save As"),
    QT_TRANSLATE_NOOP("PropertyEQVolumeObelyx", "Save failed"),
    QT_TRANSLATE_NOOP("PropertyEQVolumeObelyx", "Save successed"),
    QT_TRANSLATE_NOOP("PropertyEQVolumeObelyx", "Successfully imported: %1\nFailed: %2\n\n%3"),
    QT_TRANSLATE_NOOP("PropertyEQVolumeObelyx", "The adjusted EQ has not been saved. Please click the"),
    QT_TRANSLATE_NOOP("PropertyEQVolumeObelyx", "button to prevent data loss when switching pages."),
    QT_TRANSLATE_NOOP("PropertyEQVolumeObelyx", "The name already exists!"),
    QT_TRANSLATE_NOOP("PropertyEQVolumeObelyx", "This feature is only applicable to the game channel."),
    QT_TRANSLATE_NOOP("PropertyEQVolumeObelyx",
                      "When the equalizer is turned on, the onboard sound is disabled; when it is turned off, "
                      "the onboard sound is automatically enabled."),
    QT_TRANSLATE_NOOP("PropertyEQVolumeObelyx", "Cancel"),
    QT_TRANSLATE_NOOP("PropertyEQVolumeObelyx", "save eq to tuning mode"),
    QT_TRANSLATE_NOOP("PropertyEQVolumeObelyx", "Add Custom EQ"),
    QT_TRANSLATE_NOOP("PropertyEQVolumeObelyx", "Enter EQ name"),
    QT_TRANSLATE_NOOP("PropertyEQVolumeObelyx", "Copy Failed"),
};
} // namespace

PropertyEQVolumeObelyx::PropertyEQVolumeObelyx(QObject* parent, ParamSynCenter* paramCenter, int deviceIndex)
    : ParametricEqPage(parent, paramCenter, deviceIndex, false)
{
    SetTitleSource(QT_TRANSLATE_NOOP("PropertyEQVolumeObelyx", "EQ"));
    tuningReplyTimer = new QTimer(this);
    tuningReplyTimer->setSingleShot(true);
    connect(tuningReplyTimer, &QTimer::timeout, this, [this] {
        LOG(WARNING) << "Equaliser: the headset did not answer the tuning-mode save";
        onSaveTuningModeFinished(false);
    });
}

PropertyEQVolumeObelyx::~PropertyEQVolumeObelyx()
{
    // A page whose view closed before it was built never read the stored selection: keep it.
    if (!pageWidget)
        return;
    if (!g_settings)
        return;
    g_settings->setValue(Key("eq_mode_") + "_render", activeType);
    g_settings->setValue(Key("eq_index_") + "_render", activeIndex);
    g_settings->setValue(Key("eq_index_sub_") + "_render", activeSubIndex);
    g_settings->setValue(Key("eq_open_"), eqEnabled);
    for (int b = 0; b < EqConfig::kBandCount; ++b) {
        const QString n = QString::number(b + 1);
        g_settings->setValue(Key("eq" + n + "_"), currentConfig.gains[size_t(b)]);
        g_settings->setValue(Key("fre" + n + "_"), int(currentConfig.frequencies[size_t(b)]));
        g_settings->setValue(Key("qs" + n + "_"), currentConfig.qs[size_t(b)]);
    }
    g_settings->setValue(Key("eq_gain_"), currentConfig.globalGain);
}

QString PropertyEQVolumeObelyx::Key(const QString& prefix) const
{
    return prefix + DeviceMgr::Instance()->GetDeviceId(deviceIndex);
}

QWidget* PropertyEQVolumeObelyx::InitUI()
{
    const bool built = pageWidget != nullptr;
    QWidget* w = ParametricEqPage::InitUI();
    if (!built && tuningModeButton) {
        if (auto* ravosk = qobject_cast<Connecter_Ravosk*>(Connecter())) {
            connect(ravosk, &Connecter_Ravosk::sigSaveTuningModeFinished, this,
                    &PropertyEQVolumeObelyx::onSaveTuningModeFinished);
            // A save whose later steps could not be written gets no answer: it ends here, once.
            connect(ravosk, &Connecter_Ravosk::sigTuningModeSent, this, [this](bool sent) {
                if (!sent && tuningReplyTimer->isActive())
                    onSaveTuningModeFinished(false);
            });
        }
    }
    return w;
}

void PropertyEQVolumeObelyx::BindUI2DataCenter()
{
    if (g_settings) {
        selectType = g_settings->value(Key("eq_mode_") + "_render", 0).toInt();
        selectIndex = g_settings->value(Key("eq_index_") + "_render", -1).toInt();
        selectSubIndex = g_settings->value(Key("eq_index_sub_") + "_render", -1).toInt();
    } else {
        selectType = 0;
        selectIndex = -1;
        selectSubIndex = -1;
    }
    RestoreSelection();

    const EqConfig defaults(false);
    if (g_settings) {
        eqEnabled = g_settings->value(Key("eq_open_"), false).toBool();
        currentConfig.globalGain = StoredFloat(g_settings->value(Key("eq_gain_")), 0.0f, -12.0f, 12.0f);
        for (int b = 0; b < EqConfig::kBandCount; ++b) {
            const QString n = QString::number(b + 1);
            currentConfig.gains[size_t(b)] = StoredFloat(g_settings->value(Key("eq" + n + "_")), 0.0f, -12.0f, 12.0f);
            const float hz = StoredFloat(g_settings->value(Key("fre" + n + "_")),
                                         float(defaults.frequencies[size_t(b)]), 32.0f, 16000.0f);
            currentConfig.frequencies[size_t(b)] = quint16(hz);
            currentConfig.qs[size_t(b)] = StoredFloat(g_settings->value(Key("qs" + n + "_")), 0.7f, 0.3f, 10.0f);
        }
    }
    ShowSwitchState(eqEnabled);
    if (overallGainControl)
        overallGainControl->SetValue(currentConfig.globalGain);
    ShowCurrentConfig();
    OnPresetSelectedChanged(false);
    OnEqEnalbeStateChanged();
    history->SetEnabled(true);
}

void PropertyEQVolumeObelyx::OnPresetSelectedChanged(bool bSetToDev) { SelectionHandlerImpl(bSetToDev); }

void PropertyEQVolumeObelyx::OnSliderUIChanged(int index)
{
    CopyToCheckedUserEntry();
    DeviceConnecter* c = Connecter();
    if (eqEnabled && c) {
        if (!RecordFlag("sync_scene_mode"))
            WriteSceneMode(0, true);
        if (index < 0 || index >= EqConfig::kBandCount) {
            short freqs[EqConfig::kBandCount];
            ToShorts(currentConfig, freqs);
            c->WriteEqBands(currentConfig.gains.data(), freqs, currentConfig.qs.data());
        } else {
            c->WriteEqBand(index, currentConfig.gains[size_t(index)], short(currentConfig.frequencies[size_t(index)]),
                           currentConfig.qs[size_t(index)]);
        }
        if (overallGainControl)
            overallGainControl->SetValue(currentConfig.globalGain);
        c->WriteEqGlobalGain(currentConfig.globalGain);
    }
    UpdateUnsavedHint();
}

void PropertyEQVolumeObelyx::OnEqEnalbeStateChanged()
{
    if (!eqSwitch)
        return;
    eqEnabled = eqSwitch->GetCheckBox()->isChecked();
    WriteSceneMode(eqEnabled ? 0 : 1, RecordFlag("hid_tws"));
    if (SwitchPauseMs() > 0)
        QThread::msleep(ulong(SwitchPauseMs()));
    for (QWidget* w : {static_cast<QWidget*>(overallGainControl), extraWidget, selectionPanel,
                       static_cast<QWidget*>(tuningModeButton)})
        if (w)
            w->setEnabled(eqEnabled);
    if (!eqEnabled)
        return;
    OnSliderUIChanged(-1);
    if (selectType < 0 || selectType > 2)
        return;
    for (QButtonGroup* g : listGroups)
        if (g && g->checkedButton())
            return;
    const QList<QAbstractButton*> first = listGroups[size_t(selectType)]->buttons();
    if (!first.isEmpty())
        first.first()->click();
}

void PropertyEQVolumeObelyx::OnSceneModeChanged(int sceneMode)
{
    if (sceneMode == 0 || !eqSwitch)
        return;
    const QSignalBlocker block(eqSwitch->GetCheckBox());
    eqSwitch->GetCheckBox()->setChecked(false);
    eqEnabled = false;
    for (QWidget* w : {static_cast<QWidget*>(overallGainControl), static_cast<QWidget*>(tuningModeButton), extraWidget,
                       selectionPanel})
        if (w)
            w->setEnabled(false);
}

void PropertyEQVolumeObelyx::onSaveEqToTuningMode()
{
    if (lastTuningConfig && *lastTuningConfig == currentConfig) {
        onSaveTuningModeFinished(true);
        return;
    }
    DeviceConnecter* c = Connecter();
    if (!c)
        return;
    short freqs[EqConfig::kBandCount];
    ToShorts(currentConfig, freqs);
    lastTuningConfig = currentConfig;
    if (tuningModeButton)
        tuningModeButton->setEnabled(false);
    // A refused write gets no answer from the headset: end the save now, as failed.
    if (!c->SaveEqToTuningMode(currentConfig.globalGain, currentConfig.gains.data(), freqs, currentConfig.qs.data())) {
        LOG(WARNING) << "Equaliser: the tuning-mode save could not be sent";
        onSaveTuningModeFinished(false);
        return;
    }
    tuningReplyTimer->start(TuningReplyTimeoutMs());
}

void PropertyEQVolumeObelyx::onSaveTuningModeFinished(bool bSuccess)
{
    tuningReplyTimer->stop();
    if (!bSuccess)
        lastTuningConfig.reset();
    if (tuningModeButton && eqSwitch)
        tuningModeButton->setEnabled(eqSwitch->GetCheckBox()->isChecked());
    ShowTuningResult(bSuccess);
}

void PropertyEQVolumeObelyx::onPlotEqValueChangedEnd(float centerFreq, float gain, float Qvalue)
{
    PlotValueChangedEnd(centerFreq, gain, Qvalue);
}
void PropertyEQVolumeObelyx::onPlotEqSelectCahnged(int eqIndex) { PlotSelectChanged(eqIndex); }
void PropertyEQVolumeObelyx::onParamControlCenterFreqChanged(float value) { BandControlChanged(0, value); }
void PropertyEQVolumeObelyx::onParamControlGainChanged(float value) { BandControlChanged(1, value); }
void PropertyEQVolumeObelyx::onParamControlQValueChanged(float value) { BandControlChanged(2, value); }
void PropertyEQVolumeObelyx::onParamControlOverallGainChanged(float value)
{
    RecordHistoryPoint();
    currentConfig.globalGain = value;
    OnSliderUIChanged(-1);
    if (selectType == 3)
        SaveSelfDefineEQ(EqSave::Edit);
}
void PropertyEQVolumeObelyx::onExportCustomEq() { ExportCustomEq(); }
void PropertyEQVolumeObelyx::onImportCustomEq() { ImportCustomEq(); }
void PropertyEQVolumeObelyx::onAddSelfDefineEq() { equser::AddSelfDefineEq(*this, QString()); }
void PropertyEQVolumeObelyx::onUndo() { history->onUndo(); }
void PropertyEQVolumeObelyx::onRedo() { history->onRedo(); }
void PropertyEQVolumeObelyx::onCopyEq(CustomEQItem* pEqItem) { equser::CopyEq(*this, pEqItem); }
void PropertyEQVolumeObelyx::onResetEq() { equser::ResetEq(*this, history); }
void PropertyEQVolumeObelyx::onDeleteSelfDefineEq(CustomEQItem* pEqItem) { equser::DeleteSelfDefineEq(*this, pEqItem); }
