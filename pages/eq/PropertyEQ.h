#pragma once
// The graphic equaliser page: one slider per band bound to the chip driver's gains, the maker's
// presets in three types (each entry with up to three sub-equalisers) and the user's own
// equalisers. Output page of C-Media and Xear headsets, or the microphone page of THX headsets
// (user equalisers only).
#include "device/ParamIds.h"
#include "pages/Property.h"
#include "pages/eq/EqEntry.h"
#include "pages/eq/EqSceneMode.h"
#include "pages/eq/EqUserFile.h"
#include "pages/eq/EqUserListHost.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <array>

class CustomEQItem;
class EQSlider;
class IconButton;
class QButtonGroup;
class QLabel;
class QPushButton;
class QStackedWidget;
class QVBoxLayout;
class SubEQItem;
class TipCheckLabel;

class PropertyEQ : public Property, public EqUserListHost {
    Q_OBJECT
public:
    PropertyEQ(QObject* parent, ParamSynCenter* paramCenter, int deviceIndex, bool capture);
    ~PropertyEQ() override;

    QWidget* InitUI() override;
    QWidget* InitExtraUI() override;
    void BindUI2DataCenter() override;
    void RetranslateUI() override;
    // The profile section; defined in PropertyEQProfile.cpp.
    void LoadProfile(const QJsonObject& profile, const QString& profileFile, bool isDefaultProfile,
                     bool duplicated) override;
    void SaveProfile(QJsonObject& profile, const QString& profileFile) override;
    void DeleteProfile(const QString& profileFile) override;
    void OnPageBuilt() override;

    bool IsCapture() const { return capture; }

    // Puts selectType, selectIndex and selectSubIndex into the controls; sends nothing.
    void RestoreSelection();
    float GetBandGain(int band) const;
    // Ignored when the gain agrees with the shown one in tenths of a dB.
    void SetBandGain(int band, float gain);
    void UpdateSliders(int band);
    void UpdateUnsavedHint();
    // Every band gain the driver holds is zero.
    bool IsHubEqFlat() const;
    void LoadSelfDefineEQ();
    // The shown selection into the settings (eq_mode_, eq_index_, eq_index_sub_ of the device).
    void StoreSelection();
    void SaveSelfDefineEQ(EqSave kind = EqSave::Action) override;
    void ClearCustomList();
    // The file of the profile last loaded (empty before any).
    EqUserFileScope UserFileScope() const;
    // The profile whose user-equaliser file the page reads and writes from now on.
    void SetUserFileProfile(const QString& key, bool isNewProfile, bool isDefault);

    // How long the switch stays locked after a change (1000 ms; tests shorten it).
    static void SetSwitchLockMsForTests(int ms);

    // EqUserListHost
    QObject* HostObject() override { return this; }
    EqPageKind HostKind() const override { return EqPageKind::Graphic; }
    QList<EqEntry>& UserEntries() override { return entries[3]; }
    QButtonGroup* UserButtonGroup() const override { return listGroups[3]; }
    QBoxLayout* UserListLayout() const override;
    EqEntry NewUserEntry(const QString& name) const override;
    void UserSelectionChanged(bool apply) override { OnUISelectedChanged(apply); }

    // Read by tests and the profile section.
    int SelectType() const { return selectType; }
    int SelectIndex() const { return selectIndex; }
    int SelectSubIndex() const { return selectSubIndex; }
    int ActiveType() const { return activeType; }
    int ActiveIndex() const { return activeIndex; }
    const QList<float>& CurrentGains() const { return currentGains; }
    const std::array<QList<EqEntry>, 4>& Entries() const { return entries; }
    const QList<EqEntry>& MismatchedEntries() const { return mismatchedEntries; }
    TipCheckLabel* EqSwitch() const { return eqSwitch; }
    QLabel* DescriptionLabel() const { return descriptionLabel; }
    QWidget* SelectionPanel() const { return selectionPanel; }
    QStackedWidget* PageStack() const { return pageStack; }
    QStackedWidget* ModeStack() const { return modeStack; }
    QPushButton* PresetTab() const { return presetTab; }
    QPushButton* UserTab() const { return userTab; }
    IconButton* ModeButton(int type) const { return modeButtons[type]; }
    IconButton* AddButton() const { return addButton; }
    QButtonGroup* ListGroup(int type) const { return listGroups[type]; }
    const QList<EQSlider*>& BandSliders() const { return bandSliders; }
    SubEQItem* SubButton(int i) const { return subButtons[i]; }
    QWidget* HintRow() const { return hintRow; }
    IconButton* SaveAsButton() const { return saveAsButton; }
    IconButton* RestoreButton() const { return restoreButton; }

signals:
    void changeEQ(int idx, float eq);
    void changeEQs(QList<float> eqs);

public slots:
    void OnUISelectedChanged(bool bSetToDev = true);
    void onDeleteSelfDefineEq(CustomEQItem* pEqItem);
    void onCopyEq(CustomEQItem* pEqItem);
    void onAddSelfDefineEq();

private:
    ParamId::Id EnableId() const { return capture ? ParamId::EqMicEnable : ParamId::EqEnable; }
    ParamId::Id OpenId() const { return capture ? ParamId::EqMicOpen : ParamId::EqOpen; }
    ParamId::Id BandId(int band) const { return capture ? ParamId::EqMicBand[band] : ParamId::EqBand[band]; }
    int StepsPerDb() const { return 10 / precision; }
    void ShowType(int type);
    void SetSceneMode(int mode, bool force);
    void OnSwitchChanged();
    void OnSceneModeChanged(int mode);
    EqSceneMode sceneMode; // the headset's scene mode, followed from before the build on
    void OnChangeEQ(int idx, float eq);
    void OnChangeEQs(const QList<float>& eqs);
    void OnBandSliderChanged(int value);
    void OnSubPresetClicked();
    void OnSubPresetRenamed(int button, const QString& name);
    void OnSaveAs();
    void OnAvailability(bool on);
    void OnOpen(bool on);
    QWidget* BuildSubPresetRow();
    QWidget* BuildHintRow();

    // State
    int selectType = 0;
    int selectIndex = 0;
    int selectSubIndex = 0;
    QString profileKey;
    bool newProfile = false;
    bool profileIsDefault = false;
    std::array<QList<EqEntry>, 4> entries; // 0 Game, 1 Music, 2 Movie, 3 user equalisers
    QList<float> currentGains;
    QStringList bandLabels;
    int bandCount = 10;
    int precision = 10;
    int maxDb = 20;
    bool updatingSliders = false;
    int languageIndex = 0;
    int deviceIndex;
    bool capture;
    int shownType = -1;
    int shownIndex = -1;
    int activeType = 0;
    int activeIndex = -1;
    QList<EqEntry> mismatchedEntries;

    // Left panel
    TipCheckLabel* eqSwitch = nullptr;
    QLabel* descriptionLabel = nullptr;
    QWidget* selectionPanel = nullptr;
    QStackedWidget* pageStack = nullptr;
    QPushButton* presetTab = nullptr;
    QPushButton* userTab = nullptr;
    QStackedWidget* modeStack = nullptr;
    std::array<IconButton*, 3> modeButtons{};
    IconButton* addButton = nullptr;
    std::array<QButtonGroup*, 4> listGroups{};
    QVBoxLayout* userListLayout = nullptr;
    // Right panel
    QList<EQSlider*> bandSliders;
    std::array<SubEQItem*, 3> subButtons{};
    QButtonGroup* subGroup = nullptr;
    QWidget* hintRow = nullptr;
    IconButton* saveAsButton = nullptr;
    IconButton* restoreButton = nullptr;
};
