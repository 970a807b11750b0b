#pragma once
// What the two parametric equaliser pages share: the data model, the page and editor widgets, the
// selection and editing handlers, the toolbar, export and import, and the profile section. The
// pages differ in where a band set goes (the headset through the connecter, or the THX driver's
// hub) and in a few rules, answered by the virtual operations below.
#include "device/EqConfig.h"
#include "device/HeadsetModels.h"
#include "pages/Property.h"
#include "pages/eq/EqEntry.h"
#include "pages/eq/EqExportFile.h"
#include "pages/eq/EqSceneMode.h"
#include "pages/eq/EqUserFile.h"
#include "pages/eq/EqUserListHost.h"

#include <QList>
#include <QString>

#include <array>
#include <memory>

class CustomEQItem;
class DeviceConnecter;
class EqEditHistory;
class EQPlotView;
class HorizontalParamControl;
class IconButton;
class IconTipButton;
class MainSliderParamControl;
class QButtonGroup;
class QLabel;
class QPushButton;
class QStackedWidget;
class QVBoxLayout;
class QWidget;
class SubEQItem;
class TipCheckLabel;

class ParametricEqPage : public Property, public EqParametricHost {
    Q_OBJECT
public:
    // The waits a test must cross, from one place: the THX switch lock (1000 ms), the pause after
    // the Obelyx switch's scene-mode write (40 ms) and how long the Obelyx page waits for the
    // headset's answer to a tuning-mode save (5000 ms).
    static int SwitchLockMs();
    static int SwitchPauseMs();
    static int TuningReplyTimeoutMs();
    static void SetTimingForTests(int switchLockMs, int switchPauseMs, int tuningReplyTimeoutMs);

    // The whole-hertz value of a frequency: cut toward zero, one up when the rest is above 0.5.
    static int RoundFrequency(float x);
    // The source text of a note under the equaliser switch; empty for none.
    static QString DescriptionNoteSource(EqNote note);

    QWidget* InitUI() override;
    QWidget* InitExtraUI() override;
    void RetranslateUI() override;
    void LoadProfile(const QJsonObject& profile, const QString& profileKey, bool isDefault, bool keepUserEqs) override;
    void SaveProfile(QJsonObject& profile, const QString& profileKey) override;
    void DeleteProfile(const QString& profileKey) override;
    void OnPageBuilt() override;

    // Steps 2 to 4 of restoring a selection: from selectType (clamped), selectIndex, selectSubIndex.
    void RestoreSelection();

    QList<EqEntry>& Entries(int type) { return entries[size_t(type)]; }
    EQPlotView* PlotView() const { return plotView; }
    EqEditHistory* History() const { return history; }

    // EqParametricHost: what the shared user-list commands, file and history use.
    QObject* HostObject() override { return this; }
    EqPageKind HostKind() const override { return thxPage ? EqPageKind::Thx : EqPageKind::Obelyx; }
    QList<EqEntry>& UserEntries() override { return entries[3]; }
    QButtonGroup* UserButtonGroup() const override { return listGroups[3]; }
    QBoxLayout* UserListLayout() const override;
    EqEntry NewUserEntry(const QString& name) const override;
    void UserSelectionChanged(bool apply) override { SelectionHandler(apply); }
    void SaveSelfDefineEQ(EqSave kind = EqSave::Action) override;
    EqConfig& CurrentConfig() override { return currentConfig; }
    int SelectType() const override { return selectType; }
    int SelectIndex() const override { return selectIndex; }
    void ShowAppliedConfig() override;
    void WriteAllBands() override { WriteBands(-1); }
    // The page's user-equaliser file: device, profile last loaded, render side.
    EqUserFileScope UserFileScope() const;

signals:
    void sigUndoAvailable(bool available);
    void sigRedoAvailable(bool available);

protected:
    ParametricEqPage(QObject* parent, ParamSynCenter* center, int deviceIndex, bool thxPage);

    // Page rules.
    virtual void WriteBands(int band) = 0; // -1 all bands
    virtual void SelectionHandler(bool bSetToDev);
    virtual void OnSceneModeChanged(int sceneMode) = 0;
    virtual void OnSaveToTuningMode() = 0;
    virtual void OnSwitchToggled() = 0;
    virtual void OnOverallGainChanged(float) {}
    void LoadSelfDefineEQ();

    void SelectionHandlerImpl(bool bSetToDev);
    // The switch set without running its handler; the editor and the selection panel follow it.
    void ShowSwitchState(bool on);
    void FillSubButtons();
    void UpdateUnsavedHint();
    void SetUserTabToolsVisible(bool visible);
    void UpdateParamControls(bool enabled);
    // currentConfig on the plot, and the selected band's values in the band controls.
    void ShowCurrentConfig();
    void UpdateOverallGainHint();
    void CopyToCheckedUserEntry();
    int CheckedUserIndex() const;
    DeviceConnecter* Connecter() const;
    // DeviceConnecter::SetSceneMode, held back while a mode the headset reported before the build waits.
    void WriteSceneMode(int mode, bool force);
    bool RecordFlag(const char* which) const;
    void ShowTuningResult(bool ok);

    // Editing handlers.
    void PlotValueChangedEnd(float centerFreq, float gain, float q);
    void PlotSelectChanged(int band);
    void BandControlChanged(int what, float value); // 0 frequency, 1 gain, 2 Q

    // Edit history.
    void RecordHistoryPoint();
    void ClearHistory();

    // Export and import.
    void ExportCustomEq();
    void ImportCustomEq();

    // Toolbar.
    void OnSubButtonClicked();
    void OnSubRenamed(int button, const QString& newName);
    void OnSaveAs();
    void OnRestore();
    void OnEditorResized();

    const bool thxPage;

    QVBoxLayout* editorLayout = nullptr;
    TipCheckLabel* eqSwitch = nullptr;
    QLabel* descriptionLabel = nullptr;
    QWidget* selectionPanel = nullptr;
    IconTipButton* tuningModeButton = nullptr;
    QStackedWidget* pageStack = nullptr;
    QPushButton* presetTab = nullptr;
    QPushButton* userTab = nullptr;
    QStackedWidget* modeStack = nullptr;
    std::array<IconButton*, 3> modeButtons{};
    IconButton* addButton = nullptr;
    int selectType = 0;
    int selectIndex = 0;
    int selectSubIndex = 0;
    std::array<QList<EqEntry>, 4> entries;
    std::array<QButtonGroup*, 4> listGroups{};
    bool eqEnabled = false; // Obelyx page only
    EqConfig currentConfig;
    QString profileKey;
    bool newProfile = false;
    bool profileIsDefault = false;
    EQPlotView* plotView = nullptr;
    int deviceIndex;
    QVBoxLayout* userListLayout = nullptr;
    std::array<SubEQItem*, 3> subButtons{};
    QButtonGroup* subGroup = nullptr;
    MainSliderParamControl* overallGainControl = nullptr; // Obelyx page only
    int shownType = -1;
    int shownIndex = -1;
    QWidget* hintRow = nullptr;
    IconTipButton* saveAsButton = nullptr;
    IconTipButton* restoreButton = nullptr;
    IconTipButton* exportButton = nullptr;
    IconTipButton* undoButton = nullptr;
    IconTipButton* redoButton = nullptr;
    IconTipButton* resetButton = nullptr;
    HorizontalParamControl* centerFreqControl = nullptr;
    HorizontalParamControl* gainControl = nullptr;
    HorizontalParamControl* qControl = nullptr;
    int activeType = 0;
    int activeIndex = -1;
    int activeSubIndex = 0;
    EqEditHistory* history = nullptr; // the undo and redo stacks; records once the page is bound
    EqSceneMode sceneMode;            // the headset's scene mode, followed from before the build on

private:
    void BuildPageWidget();
    QWidget* BuildPresetPage();
    QWidget* BuildUserPage();
    void BuildTopArea(QVBoxLayout* layout);
    QString Tr(const char* source) const;
};
