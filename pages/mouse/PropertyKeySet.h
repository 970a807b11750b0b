#pragma once
// The button assignment section of the mouse view: the mouse picture with its five buttons, each
// button's function, and the editor that writes a new function into the settings block.
#include "JMSDK/JMHidMessage.h"
#include "pages/Property.h"
#include "pages/mouse/ButtonFunctions.h"

#include <QList>
#include <QString>
#include <QStringList>

class IconButton;
class ImageButton;
class JMMousePropertiesVies;
class KeyboardHook;
class LabeledSlider;
class PropertyMacroMgr;
class QButtonGroup;
class QComboBox;
class QLabel;
class QStackedWidget;
class QVBoxLayout;
class ReQLineEdit;
class ToolTipLabel;

class PropertyKeySet : public Property {
    Q_OBJECT
public:
    // The entries of the type list, in order.
    enum TypeEntry {
        kTypeMouseKey,
        kTypeReportKey,
        kTypeFireKey,
        kTypeCombination,
        kTypeScrollUpDown,
        kTypeScrollLeftRight,
        kTypeDpi,
        kTypeMultimedia,
        kTypeMacro
    };

    PropertyKeySet(JMMousePropertiesVies* parent, int deviceIndex);
    ~PropertyKeySet() override;

    QWidget* InitUI() override;
    QWidget* InitExtraUI() override;
    void BindUI2DataCenter() override {}
    void RetranslateUI() override;

    void SetMacroMgr(PropertyMacroMgr* macroPage);
    void ResetView();

    bool CanEditButton(int button) const;
    void RefreshButtonLabels();
    void SetButtonFunction(int value, int type);
    void ShowButtonEditor();
    void ClearOtherSelections(int type);

    // The widgets, for the mouse view and tests.
    QComboBox* TypeCombo() const { return typeCombo; }
    QStackedWidget* TypePages() const { return typePages; }
    QStackedWidget* MainPages() const { return mainPages; }
    QButtonGroup* ImageButtons() const { return imageButtonGroup; }
    QButtonGroup* MouseKeyGroup() const { return mouseKeyGroup; }
    QButtonGroup* DpiGroup() const { return dpiGroup; }
    QButtonGroup* ScrollLeftRightGroup() const { return scrollLeftRightGroup; }
    QButtonGroup* ScrollUpDownGroup() const { return scrollUpDownGroup; }
    QButtonGroup* ModifierGroup() const { return modifierGroup; }
    QButtonGroup* MultimediaGroup() const { return multimediaGroup; }
    QButtonGroup* MacroGroup() const { return macroGroup; }
    LabeledSlider* PressCountSlider() const { return pressCountSlider; }
    LabeledSlider* IntervalSlider() const { return intervalSlider; }
    ReQLineEdit* KeyEdit() const { return keyEdit; }
    IconButton* SaveButton() const { return saveButton; }
    const QList<ToolTipLabel*>& FunctionLabels() const { return functionLabels; }
    const QList<ToolTipLabel*>& NameLabels() const { return nameLabels; }
    QLabel* SelectionMarker() const { return selectionMarker; }
    KeyboardHook* Hook() const { return keyboardHook; }
    int SelectedButton() const { return selectedButton; }
    const buttonfn::PendingKeys& PendingKeys() const { return pendingKeys; }

public slots:
    void OnUpdateUIStatue(MouseFlashDataMap* flashData);
    void OnSetComboKeyLineditText(quintptr wParam, HookEventRecord lParam);
    void OnSetMacroName(const QString& name);
    void OnSetMacroData();
    void OnSetmacrokeyToDefult(MacroKey macroKey);
    void OnMacroChange(MacroKey macroKey, int playType);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FillNames();
    buttonfn::LabelTexts Texts() const;
    MouseFlashDataMap* Block() const;
    QWidget* CreateMouseImage();
    QWidget* RadioPage(QButtonGroup* group, const QStringList& names, int type);
    QWidget* FireKeyPage();
    QWidget* CombinationPage();
    QWidget* MultimediaPage();
    void OnImageButtonClicked(int button);
    void OnTypeChanged(int entry);
    void OnTypeActivated(int entry);
    void OnFireSliderChanged();
    void OnSaveCombination();
    void SyncHook();
    void MoveMarker();
    void StyleRows(int selected);
    void SetFunctionLabel(int button, const QString& text);
    // A record of a numbered choice and its label.
    void WriteChoice(int choice, const QStringList& names, ButtonFunction (*record)(int));
    void WriteClose();
    void WriteMouseKey(int choice);
    void WriteDpiKey(int choice);
    void WriteScrollLeftRight(int choice);
    void WriteFireKey();
    void WriteComboKey(int choice);
    void WriteMacroKey(int button);
    void WriteReportKey();
    void WriteScrollUpDown(int choice);

    QComboBox* typeCombo = nullptr;
    QStackedWidget* typePages = nullptr;
    QStackedWidget* mainPages = nullptr;
    QButtonGroup* imageButtonGroup = nullptr;
    QButtonGroup* mouseKeyGroup = nullptr;
    QButtonGroup* dpiGroup = nullptr;
    QButtonGroup* scrollLeftRightGroup = nullptr;
    QButtonGroup* scrollUpDownGroup = nullptr;
    QButtonGroup* modifierGroup = nullptr;
    QButtonGroup* multimediaGroup = nullptr;
    QButtonGroup* macroGroup = nullptr;
    LabeledSlider* pressCountSlider = nullptr;
    LabeledSlider* intervalSlider = nullptr;
    ReQLineEdit* keyEdit = nullptr;
    IconButton* saveButton = nullptr;
    PropertyMacroMgr* macroMgr = nullptr;
    QList<ToolTipLabel*> functionLabels;
    QList<ToolTipLabel*> nameLabels;
    QLabel* selectionMarker = nullptr;
    QWidget* rowColumn = nullptr;
    QWidget* mousePicture = nullptr;
    QStringList macroNames;
    MacroKey macroBuffer{};
    int playType = 1;
    QVBoxLayout* macroListLayout = nullptr;
    KeyboardHook* keyboardHook = nullptr;
    int selectedButton = 0;
    buttonfn::PendingKeys pendingKeys;
    int deviceIndex = -1;
    QStringList modifierNames;
    QStringList dpiNames;
    QStringList scrollUpDownNames;
    QStringList scrollLeftRightNames;
    QStringList multimediaNames;
    QStringList buttonNames;
};
