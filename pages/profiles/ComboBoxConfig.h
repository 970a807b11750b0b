#pragma once
#include "profiles/ConfigMgr.h"

#include <QComboBox>
#include <QJsonObject>
#include <QList>
#include <QListView>
#include <QStyledItemDelegate>

#include <functional>

class AutoFinishLineEdit;
class ImageView;
class QLineEdit;
class QPushButton;

// The settings container's three hooks. The QString is always the profile's file name.
// save: fill the profile with the current settings; true asks for it to be stored.
using ConfigSaveFunc = std::function<bool(QJsonObject& profile, QString fileName)>;
// apply: push the profile to the device and its pages.
using ConfigApplyFunc
    = std::function<void(const QJsonObject& profile, QString fileName, bool isDefault, bool afterCopy)>;
// remove: let the pages remove their own files of a profile about to be deleted.
using ConfigRemoveFunc = std::function<bool(QString fileName)>;

// The selector's popup list, ending in a strip that adds a profile in place.
class ComboConfigListView : public QListView {
    Q_OBJECT
public:
    explicit ComboConfigListView(QWidget* parent);

    QPushButton* AddButton() const { return m_addButton; }
    QWidget* AddPanel() const { return m_addPanel; }
    QLineEdit* AddEditor() const { return m_addEditor; }

signals:
    void addNew(QString name);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void OnAddClicked();
    void OnEditingFinished();

    QWidget* m_separator = nullptr;
    QPushButton* m_addButton = nullptr;
    QWidget* m_addPanel = nullptr;
    QLineEdit* m_addEditor = nullptr;
};

// Draws and hit-tests the delete icon at the right end of every row.
class ComboConfigDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    ComboConfigDelegate(QObject* parent, QComboBox* combo);

    QRect IconRect(const QRect& rowRect) const;
    // Reads and clears the flag a click on a delete icon set.
    bool TakeDeletePressed();

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override;

signals:
    void deleteClicked(int row);

private:
    QComboBox* m_combo;
    bool m_deletePressed = false;
};

// The combo box in which the user picks the current profile of one device.
class ComboBoxConfig : public QComboBox {
    Q_OBJECT
public:
    ComboBoxConfig(QWidget* parent, int deviceIndex, ConfigSaveFunc save, ConfigApplyFunc apply,
                   ConfigRemoveFunc remove);

    void SaveCurrentConfig();
    void ApplyCurrentConfig(bool afterCopy);
    void AddConfig(QString name);
    void DuplicateConfig(QString name);
    // -1: the current row.
    void DeleteConfig(int row);
    bool BeginRename();
    void UpdatePlaceholder();
    QString GetCurrentFileName() const;
    bool IsCurrentDefault() const;

    int CurrentId() const { return m_currentId; }
    const QList<ConfigFileInfo>& Configs() const { return m_configs; }
    ComboConfigListView* ListView() const { return m_listView; }
    ComboConfigDelegate* Delegate() const { return m_delegate; }
    QWidget* RenamePanel() const { return m_renamePanel; }
    AutoFinishLineEdit* RenameEditor() const { return m_renameEditor; }
    ImageView* Label() const { return m_label; }

    // The settings key that holds the device's current profile id.
    static QString CurrentKey(int deviceIndex);
    // Asks for the name of a new profile; empty when the user cancelled.
    static QString AskNewName();

    void hidePopup() override;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void OnActivated(int row);
    void OnCurrentIndexChanged(int row);
    void UpdateLabel();
    void FinishRename();
    // Saves the current profile; false when the store could not write it, `filled` (when given)
    // then getting what the pages put into it.
    bool SaveCurrent(QJsonObject* filled);
    // The profile with the current id, null when there is none.
    const ConfigFileInfo* CurrentConfig() const;
    QJsonObject LoadOrEmpty(const ConfigFileInfo& info) const;
    void EnterNew(const ConfigFileInfo& info, bool afterCopy);
    void StoreCurrentId();

    int m_deviceIndex;
    QList<ConfigFileInfo> m_configs;
    int m_currentId = 0;
    ConfigSaveFunc m_save;
    ConfigApplyFunc m_apply;
    ConfigRemoveFunc m_remove;
    ComboConfigListView* m_listView = nullptr;
    ComboConfigDelegate* m_delegate = nullptr;
    QWidget* m_renamePanel = nullptr;
    AutoFinishLineEdit* m_renameEditor = nullptr;
    ImageView* m_label = nullptr;
};
