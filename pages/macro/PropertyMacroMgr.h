#pragma once
// The macro tab of the mouse view: the user's macros of this mouse model, one ".mac" file each,
// with the options of the selected macro, recording from the real keyboard and mouse and the table
// of its actions. The page never writes to the mouse; it announces every change of a macro
// (MacroKeyChange), of the names (OnSetMacroName) and deletions (DeleteMacroKey).
#include "JMSDK/JMHidMessage.h"
#include "JMSDK/MouseFlashData.h"
#include "pages/Property.h"
#include "pages/macro/MacroFile.h"

#include <QList>
#include <QPushButton>
#include <QString>

class KeyboardHook;
class MacroActionTableView;
class QAbstractItemView;
class QButtonGroup;
class QComboBox;
class QHBoxLayout;
class QListWidget;
class QListWidgetItem;
class QStandardItemModel;
class UnitQLineEdit;

Q_DECLARE_METATYPE(MacroKey)

// A push button that tells when the pointer enters and leaves it.
class CustomPushButton : public QPushButton {
    Q_OBJECT
public:
    explicit CustomPushButton(QWidget* parent);
signals:
    void hovered();
    void leave();

protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
};

class PropertyMacroMgr : public Property {
    Q_OBJECT
public:
    static constexpr int kMaxMacros = 50;
    static constexpr int kMaxActions = MacroFile::kMaxActions;

    // parent: the mouse view that shows the page; the page needs nothing else of it.
    PropertyMacroMgr(QObject* parent, int deviceIndex);
    ~PropertyMacroMgr() override;

    QWidget* InitUI() override;
    QWidget* InitExtraUI() override;
    void BindUI2DataCenter() override {}
    void RetranslateUI() override {}

    void LoadMacros();
    void GetMacroNames(QList<QString>& names) const { names = macroNames; }
    void GetMacroData(int index, MacroKey* key, int* playType) const;

    // The operations behind the buttons, also for tests.
    void NewMacro(const QString& name);
    void ImportMacro();
    void ExportMacro();
    void StartRename();
    void DeleteMacro();
    void AddDeviceMacro(int slot, const QString& name);
    void InsertEvent(int item);
    void MoveActionToTop();
    void MoveActionUp();
    void MoveActionDown();
    void MoveActionToBottom();
    void DeleteAction();
    void RemoveAllActions();

    // The widgets, for the mouse view and tests.
    QListWidget* MacroList() const { return macroListWidget; }
    MacroActionTableView* ActionTable() const { return actionTable; }
    QStandardItemModel* ActionModel() const { return actionModel; }
    CustomPushButton* RecordButton() const { return recordButton; }
    UnitQLineEdit* DelayField() const { return delayField; }
    UnitQLineEdit* CountField() const { return countField; }
    QComboBox* InsertBox() const { return insertBox; }
    QButtonGroup* CycleGroup() const { return cycleGroup; }
    QButtonGroup* DelayGroup() const { return delayGroup; }
    const QList<QPushButton*>& ListButtons() const { return listButtons; }
    const QList<QPushButton*>& ActionButtons() const { return actionButtons; }
    bool IsRecording() const { return isRecording; }
    bool IsCapturing() const { return isCapturing; }
    QString Folder() const { return macroFile.Folder(); }

signals:
    void OnSetMacroName(QString name = QString());
    void RECMacro(bool isDisable);
    void DeleteMacroKey(MacroKey macrokey);
    void MacroKeyChange(MacroKey macrokey, int playType = 1);

public slots:
    void OnUpdateUIStatue(MouseFlashDataMap* flashData);
    void OnKeyDown(bool keytype, quintptr wParam, HookEventRecord lParam, int mouseKey = -1);
    void OnKeyUp(bool keytype, quintptr wParam, HookEventRecord lParam, int mouseKey = -1);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    int Selected() const; // index of the selected macro, -1 for none
    void AddDeviceMacro(const MouseFlashDataMap& block, int slot, const QString& name);
    QString UniqueName(const QString& requested, int skip) const;
    void StoreName(MacroKey& key, const QString& name);
    QListWidgetItem* MakeItem(const QString& name, bool sizeHint, bool newStyle) const;
    void AddItem(const QString& name, bool sizeHint, bool newStyle);
    bool CheckPlainName(const QString& name);
    // A file name for a name that is not plain: each other character becomes "_", made unique.
    QString PlainFileName(const QString& name) const;
    // Writes macro i to its file (a save the user made). One that cannot be saved is handed to
    // UnsavedMacros, which writes it again later, and marked in the list as not saved; the user is
    // told, with the reason.
    bool WriteMacro(int i);
    // Macro i is saved (dropped from UnsavedMacros), or held there as it is now for `why`; shown so.
    void MarkSaved(int i, bool saved, const QString& why = QString());
    bool IsHeld(int i) const;
    // Marks macro i's list entry as not saved for `why`, or as saved for an empty one.
    void ShowSaved(int i, const QString& why);
    // Lists what UnsavedMacros holds for this folder, marked: a held macro replaces its file's.
    void ShowHeldMacros();
    void OnMacroItemChanged(QListWidgetItem* item);
    void OnCycleChosen(int id);
    void OnCountEdited();
    void Announce();
    void ShowMessage(const QString& title, const QString& text);

    void OnRecordClicked();
    void StartRecording();
    void StopRecording();
    void StopRecordingAndSave();
    void SetRecordingState(bool isDisable);
    void OnHookEvent(bool press, bool keytype, const HookEventRecord& record, int mouseKey);
    bool AppendAction(int keyState, int type, int value, quint32 delay);
    void AppendActionRow(bool keytype, bool isRelease, const QString& keyName, quint32 delay);
    bool InsertAction(int keyState, int type, int value, quint32 delay);
    void InsertActionRow(bool keytype, bool isRelease, const QString& keyName, quint32 delay);
    void SelectActionRow(QAbstractItemView* view, int row);
    void ShowCurrentMacro();
    void SetActionHeader();
    QList<class QStandardItem*> ActionCells(bool keytype, bool isRelease, const QString& keyName, quint32 delay) const;
    void OnActionItemChanged(class QStandardItem* item);
    void SaveCurrentMacro();
    int FirstSelectedRow() const;
    void AfterMove(int newRow);
    void BuildActionColumn(QHBoxLayout* columns);

    QList<MacroKey> macroList;
    quint32 lastEventTime = 0;
    UnitQLineEdit* delayField = nullptr;
    UnitQLineEdit* countField = nullptr;
    QComboBox* insertBox = nullptr;
    QList<QPushButton*> listButtons;
    QList<QPushButton*> actionButtons;
    QListWidget* macroListWidget = nullptr;
    QListWidgetItem* editedItem = nullptr;
    QString lastValidName;
    MacroActionTableView* actionTable = nullptr;
    QStandardItemModel* actionModel;
    KeyboardHook* hook;
    int deviceIndex;
    QList<QString> macroNames;
    // The file name of each macro: its name, except for a macro of the mouse whose name is not
    // plain, which keeps that name in the list and gets a plain file name.
    QList<QString> fileNames;
    QList<int> playTypes;
    CustomPushButton* recordButton = nullptr;
    QButtonGroup* cycleGroup;
    MacroFile macroFile;
    bool useDefaultDelay = false;
    quint32 defaultDelay = 0;
    bool isRecording = false;
    bool isCapturing = false;
    QList<QString> buttonNames;
    QButtonGroup* delayGroup = nullptr;
    QHBoxLayout* listPanelLayout = nullptr;
};
