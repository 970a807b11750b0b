#include "pages/eq/PropertyThxEQ.h"

#include "DeviceConnecter/Connecter_Ravosk.h"
#include "DeviceConnecter/DeviceConnecter.h"
#include "common/ProcessPaths.h"
#include "device/ParamIds.h"
#include "device/ParamSynCenter.h"
#include "pages/eq/EQPlotView.h"
#include "pages/eq/EqEditHistory.h"
#include "pages/eq/EqUserCommands.h"
#include "registry/DeviceMgr.h"
#include "widgets/IconTipButton.h"
#include "widgets/TipCheckLabel.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QPointer>
#include <QSettings>
#include <QTimer>

#include <algorithm>
#include <cmath>

namespace {
// A hub value for a band, or the layout's default when the driver has none or gives nonsense, kept
// in the page's ranges since it is shown and sent again.
float HubFloat(const QVariant& v, float fallback, float lo, float hi)
{
    bool ok = false;
    const double d = v.toDouble(&ok);
    if (!v.isValid() || !ok || !std::isfinite(d))
        return fallback;
    return float(std::clamp(d, double(lo), double(hi)));
}

// The texts of the shared parametric page and of the user-equaliser commands, which translate in
// this page's context; listed here so that lupdate finds them in it.
[[maybe_unused]] const char* const kSharedPageTexts[] = {
    QT_TRANSLATE_NOOP("PropertyThxEQ", " 'Save As' "),
    QT_TRANSLATE_NOOP("PropertyThxEQ", "ARVELO Preset"),
    QT_TRANSLATE_NOOP("PropertyThxEQ", "Center Frequency"),
    QT_TRANSLATE_NOOP("PropertyThxEQ", "Custom EQ"),
    QT_TRANSLATE_NOOP("PropertyThxEQ", "Custom"),
    QT_TRANSLATE_NOOP("PropertyThxEQ", "EQ Config Files (*.eq.json)"),
    QT_TRANSLATE_NOOP("PropertyThxEQ", "Equalizer"),
    QT_TRANSLATE_NOOP("PropertyThxEQ", "Equalizer tip render"),
    QT_TRANSLATE_NOOP("PropertyThxEQ", "Export"),
    QT_TRANSLATE_NOOP("PropertyThxEQ", "Export EQ Config"),
    QT_TRANSLATE_NOOP("PropertyThxEQ", "Export Failed"),
    QT_TRANSLATE_NOOP("PropertyThxEQ", "Gain"),
    QT_TRANSLATE_NOOP("PropertyThxEQ", "Game"),
    QT_TRANSLATE_NOOP("PropertyThxEQ", "Music"),
    QT_TRANSLATE_NOOP("PropertyThxEQ", "Movie"),
    QT_TRANSLATE_NOOP("PropertyThxEQ", "Import"),
    QT_TRANSLATE_NOOP("PropertyThxEQ", "Import EQ Config"),
    QT_TRANSLATE_NOOP("PropertyThxEQ", "Import Result"),
    QT_TRANSLATE_NOOP("PropertyThxEQ", "No custom EQ config selected."),
    QT_TRANSLATE_NOOP("PropertyThxEQ", "OK"),
    QT_TRANSLATE_NOOP("PropertyThxEQ", "Overall gain"),
    QT_TRANSLATE_NOOP("PropertyThxEQ", "Q/S"),
    QT_TRANSLATE_NOOP("PropertyThxEQ", "Undo"),
    QT_TRANSLATE_NOOP("PropertyThxEQ", "Redo"),
    QT_TRANSLATE_NOOP("PropertyThxEQ", "Reset"),
    QT_TRANSLATE_NOOP("PropertyThxEQ", "Restore"),
    QT_TRANSLATE_NOOP("PropertyThxEQ", "Save As"),
    QT_TRANSLATE_NOOP("PropertyThxEQ", "Save failed"),
    QT_TRANSLATE_NOOP("PropertyThxEQ", "Save successed"),
    QT_TRANSLATE_NOOP("PropertyThxEQ", "Successfully imported: %1\nFailed: %2\n\n%3"),
    QT_TRANSLATE_NOOP("PropertyThxEQ", "The adjusted EQ has not been saved. Please click the"),
    QT_TRANSLATE_NOOP("PropertyThxEQ", "button to prevent data loss when switching pages."),
    QT_TRANSLATE_NOOP("PropertyThxEQ", "The name already exists!"),
    QT_TRANSLATE_NOOP("PropertyThxEQ", "This feature is only applicable to the game channel."),
    QT_TRANSLATE_NOOP("PropertyThxEQ",
                      "When the equalizer is turned on, the onboard sound is disabled; when it is turned off, "
                      "the onboard sound is automatically enabled."),
    QT_TRANSLATE_NOOP("PropertyThxEQ", "Cancel"),
    QT_TRANSLATE_NOOP("PropertyThxEQ", "save eq to tuning mode"),
    QT_TRANSLATE_NOOP("PropertyThxEQ", "Add Custom EQ"),
    QT_TRANSLATE_NOOP("PropertyThxEQ", "Enter EQ name"),
    QT_TRANSLATE_NOOP("PropertyThxEQ", "Copy Failed"),
};
} // namespace

PropertyThxEQ::PropertyThxEQ(QObject* parent, ParamSynCenter* paramCenter, int deviceIndex)
    : ParametricEqPage(parent, paramCenter, deviceIndex, true)
{
    SetTitleSource(QT_TRANSLATE_NOOP("PropertyThxEQ", "EQ"));
    switchLock = new QTimer(this);
    switchLock->setSingleShot(true);
    connect(switchLock, &QTimer::timeout, this, [this] {
        if (eqSwitch)
            eqSwitch->GetCheckBox()->setEnabled(true);
    });
}

PropertyThxEQ::~PropertyThxEQ()
{
    // A page whose view closed before it was built never read the stored selection: keep it.
    if (!pageWidget)
        return;
    if (g_settings) {
        const QString id = DeviceMgr::Instance()->GetDeviceId(deviceIndex);
        g_settings->setValue("eq_mode_" + id + "_render", activeType);
        g_settings->setValue("eq_index_" + id + "_render", activeIndex);
        g_settings->setValue("eq_index_sub_" + id + "_render", activeSubIndex);
    }
    SaveSelfDefineEQ(EqSave::Edit);
}

void PropertyThxEQ::BindUI2DataCenter()
{
    const QString id = DeviceMgr::Instance()->GetDeviceId(deviceIndex);
    if (g_settings) {
        selectType = g_settings->value("eq_mode_" + id + "_render", 0).toInt();
        selectIndex = g_settings->value("eq_index_" + id + "_render", -1).toInt();
        selectSubIndex = g_settings->value("eq_index_sub_" + id + "_render", -1).toInt();
    } else {
        selectType = 0;
        selectIndex = -1;
        selectSubIndex = -1;
    }
    RestoreSelection();

    if (paramCenter) {
        BindParam(
            ParamId::EqEnable,
            [this](const QVariant& v) {
                const bool a = v.toBool();
                if (!a && extraWidget)
                    extraWidget->hide();
                if (pageWidget)
                    pageWidget->setEnabled(a);
                if (tuningModeButton)
                    tuningModeButton->setEnabled(a);
                if (extraWidget)
                    extraWidget->setEnabled(a && selectIndex != -1);
            },
            nullptr);
        if (paramCenter->GetValue(ParamId::EqOpen, kEndpointDevice).toBool())
            paramCenter->SetValue(ParamId::MultiEqEnabled, true);
        BindParam(
            ParamId::MultiEqEnabled,
            [this](const QVariant& v) {
                const bool a = v.toBool();
                if (eqSwitch && eqSwitch->GetCheckBox()->isChecked() != a)
                    eqSwitch->GetCheckBox()->setChecked(a);
                if (tuningModeButton)
                    tuningModeButton->setEnabled(a);
                if (selectionPanel)
                    selectionPanel->setEnabled(a);
                if (extraWidget)
                    extraWidget->setEnabled(a && selectIndex != -1);
            },
            [this] { return QVariant(eqSwitch && eqSwitch->GetCheckBox()->isChecked()); });
        const QPointer<PropertyThxEQ> self(this);
        for (int b = 0; b < EqConfig::kBandCount; ++b) {
            paramCenter->SetValue(ParamId::MultiEqBandEnabled[b], true);
            BindParam(
                ParamId::MultiEqBandFreq[b],
                [self, b](const QVariant& v) {
                    if (self)
                        self->SetBandFrequency(b, ushort(HubFloat(v, float(EqConfig(true).frequencies[size_t(b)]),
                                                                  20.0f, 20000.0f)));
                },
                [self, b] {
                    return self ? QVariant(float(self->currentConfig.frequencies[size_t(b)])) : QVariant(0.0f);
                });
            BindParam(
                ParamId::MultiEqBandGainDb[b],
                [self, b](const QVariant& v) {
                    if (self)
                        self->SetBandGain(b, HubFloat(v, 0.0f, -12.0f, 12.0f));
                },
                [self, b] { return self ? QVariant(self->currentConfig.gains[size_t(b)]) : QVariant(0.0f); });
            BindParam(
                ParamId::MultiEqBandQ[b],
                [self, b](const QVariant& v) {
                    if (self)
                        self->SetBandQ(b, HubFloat(v, 1.4f, 0.1f, 10.0f));
                },
                [self, b] { return self ? QVariant(self->currentConfig.qs[size_t(b)]) : QVariant(0.0f); });
        }
        ReadEqFromHub();
    }
    OnUISelectedChanged(true);
    history->SetEnabled(true);
}

void PropertyThxEQ::ReadEqFromHub()
{
    if (!paramCenter)
        return;
    const EqConfig defaults(true);
    for (int b = 0; b < EqConfig::kBandCount; ++b) {
        // A value the driver cannot give takes the layout's default rather than 0 Hz and Q 0.
        currentConfig.frequencies[size_t(b)] = quint16(
            HubFloat(paramCenter->GetValue(ParamId::MultiEqBandFreq[b], kEndpointDevice),
                     float(defaults.frequencies[size_t(b)]), 20.0f, 20000.0f));
        currentConfig.gains[size_t(b)] = HubFloat(paramCenter->GetValue(ParamId::MultiEqBandGainDb[b], kEndpointDevice),
                                                  0.0f, -12.0f, 12.0f);
        currentConfig.qs[size_t(b)] = HubFloat(paramCenter->GetValue(ParamId::MultiEqBandQ[b], kEndpointDevice), 1.4f,
                                               0.1f, 10.0f);
    }
}

void PropertyThxEQ::BandChangedFromHub()
{
    ShowCurrentConfig();
    CopyToCheckedUserEntry();
}

void PropertyThxEQ::SetBandFrequency(int band, ushort hz)
{
    if (band < 0 || band >= EqConfig::kBandCount)
        return;
    currentConfig.frequencies[size_t(band)] = hz;
    BandChangedFromHub();
}

void PropertyThxEQ::SetBandGain(int band, float dB)
{
    if (band < 0 || band >= EqConfig::kBandCount)
        return;
    currentConfig.gains[size_t(band)] = dB;
    BandChangedFromHub();
}

void PropertyThxEQ::SetBandQ(int band, float q)
{
    if (band < 0 || band >= EqConfig::kBandCount)
        return;
    currentConfig.qs[size_t(band)] = q;
    BandChangedFromHub();
}

void PropertyThxEQ::SyncEqToHub(int band)
{
    CopyToCheckedUserEntry();
    if (!RecordFlag("sync_scene_mode"))
        WriteSceneMode(0, true);
    if (paramCenter) {
        const int first = band < 0 ? 0 : band;
        const int last = band < 0 ? EqConfig::kBandCount - 1 : band;
        for (int b = first; b <= last && b < EqConfig::kBandCount; ++b) {
            paramCenter->SetValue(ParamId::MultiEqBandFreq[b], QVariant());
            paramCenter->SetValue(ParamId::MultiEqBandGainDb[b], QVariant());
            paramCenter->SetValue(ParamId::MultiEqBandQ[b], QVariant());
        }
    }
    UpdateUnsavedHint();
}

bool PropertyThxEQ::IsHubEqFlat() const
{
    if (!paramCenter)
        return true;
    for (int i = 0; i < ParamId::EqBand.size; ++i)
        if (std::fabs(paramCenter->GetValue(ParamId::EqBand[i], kEndpointDevice).toDouble()) > 0.00001)
            return false;
    return true;
}

void PropertyThxEQ::OnSwitchToggled()
{
    if (!eqSwitch)
        return;
    QCheckBox* box = eqSwitch->GetCheckBox();
    box->setEnabled(false);
    switchLock->start(SwitchLockMs());
    if (!RecordFlag("sync_scene_mode") && paramCenter)
        paramCenter->SetValue(ParamId::MultiEqEnabled, QVariant());
    const bool on = box->isChecked();
    if (tuningModeButton)
        tuningModeButton->setEnabled(on);
    WriteSceneMode(on ? 0 : 1, false);
    if (on && selectType == 0 && listGroups[0] && IsHubEqFlat()) {
        const QList<QAbstractButton*> game = listGroups[0]->buttons();
        if (!listGroups[0]->checkedButton() && !game.isEmpty())
            game.first()->click();
    }
}

void PropertyThxEQ::OnSceneModeChanged(int sceneMode)
{
    if (sceneMode == 0 || !eqSwitch)
        return;
    QCheckBox* box = eqSwitch->GetCheckBox();
    const QSignalBlocker block(box);
    box->setChecked(false);
    if (paramCenter)
        paramCenter->SetValue(ParamId::MultiEqEnabled, QVariant());
    for (QWidget* w : {static_cast<QWidget*>(tuningModeButton), extraWidget, selectionPanel})
        if (w)
            w->setEnabled(false);
}

void PropertyThxEQ::onSaveEqToTuningMode()
{
    DeviceConnecter* c = Connecter();
    if (!c)
        return;
    short freqs[EqConfig::kBandCount];
    for (int i = 0; i < EqConfig::kBandCount; ++i)
        freqs[i] = short(std::min<int>(currentConfig.frequencies[size_t(i)], 32767));
    // Kept as the headset expects it: the save counts as done once everything was sent. The
    // headset connecter sends the last steps after the bands' pauses and tells when they ran.
    auto* ravosk = qobject_cast<Connecter_Ravosk*>(c);
    QMetaObject::Connection sentLater;
    if (ravosk)
        sentLater = connect(
            ravosk, &Connecter_Ravosk::sigTuningModeSent, this, [this](bool sent) { ShowTuningResult(sent); },
            Qt::SingleShotConnection);
    const bool sent = c->SaveEqToTuningMode(12.0f, currentConfig.gains.data(), freqs, currentConfig.qs.data());
    // Shown here unless the connecter's signal came or is still to come.
    if (!ravosk || (!sent && disconnect(sentLater)))
        ShowTuningResult(sent);
}

void PropertyThxEQ::OnUISelectedChanged(bool bSetToDev) { SelectionHandlerImpl(bSetToDev); }
void PropertyThxEQ::onPlotEqValueChangedEnd(float centerFreq, float gain, float Qvalue)
{
    PlotValueChangedEnd(centerFreq, gain, Qvalue);
}
void PropertyThxEQ::onPlotEqSelectCahnged(int eqIndex) { PlotSelectChanged(eqIndex); }
void PropertyThxEQ::onParamControlCenterFreqChanged(float value) { BandControlChanged(0, value); }
void PropertyThxEQ::onParamControlGainChanged(float value) { BandControlChanged(1, value); }
void PropertyThxEQ::onParamControlQValueChanged(float value) { BandControlChanged(2, value); }
void PropertyThxEQ::onExportCustomEq() { ExportCustomEq(); }
void PropertyThxEQ::onImportCustomEq() { ImportCustomEq(); }
void PropertyThxEQ::onUndo() { history->onUndo(); }
void PropertyThxEQ::onRedo() { history->onRedo(); }
void PropertyThxEQ::onCopyEq(CustomEQItem* pEqItem) { equser::CopyEq(*this, pEqItem); }
void PropertyThxEQ::onResetEq() { equser::ResetEq(*this, history); }
void PropertyThxEQ::onAddSelfDefineEq() { equser::AddSelfDefineEq(*this, QString()); }
void PropertyThxEQ::onDeleteSelfDefineEq(CustomEQItem* pEqItem) { equser::DeleteSelfDefineEq(*this, pEqItem); }
