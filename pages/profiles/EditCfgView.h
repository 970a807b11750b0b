#pragma once
#include "profiles/GlobalCfgInfo.h"

#include <QList>
#include <QWidget>

class IconButton;
class ItemContainerView;
class QComboBox;
class QLineEdit;
class QPushButton;
class SelectedDevView;

// One device in the editor: its tile (click to select) and the chooser of its own profiles.
class DevSelectView : public QWidget {
    Q_OBJECT
public:
    // configId: the profile to show as chosen; 0 (or an id the device no longer has) chooses none.
    DevSelectView(QWidget* parent, int deviceIndex, bool selected, int configId);

    struct Selection {
        int deviceIndex = -1;
        bool selected = false;
        int configId = 0; // 0 when no profile is chosen
    };
    Selection GetSelection() const;

    QComboBox* Chooser() const { return m_combo; }
    SelectedDevView* Tile() const { return m_tile; }

private:
    QComboBox* m_combo = nullptr;
    int m_deviceIndex;
    QList<ConfigFileInfo> m_configs;
    SelectedDevView* m_tile = nullptr;
};

// The page on which a multi-device profile is added or edited. It writes only into the record it
// was given, emits finish once every check of Save passed and deletes itself then, or on Cancel
// and the back button without a word.
class EditCfgView : public QWidget {
    Q_OBJECT
public:
    EditCfgView(QWidget* parent, GlobalCfgInfo* record);

    QLineEdit* NameEntry() const { return m_nameEntry; }
    ItemContainerView* DeviceList() const { return m_deviceList; }
    QList<DevSelectView*> Choosers() const;
    IconButton* SaveButton() const { return m_save; }
    IconButton* CancelButton() const { return m_cancel; }
    QPushButton* BackButton() const { return m_back; }

signals:
    void finish();

public slots:
    void OnSave();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    GlobalCfgInfo* m_record;
    ItemContainerView* m_deviceList = nullptr;
    QLineEdit* m_nameEntry = nullptr;
    QPushButton* m_back = nullptr;
    IconButton* m_save = nullptr;
    IconButton* m_cancel = nullptr;
};
