#pragma once
#include "device/DeviceTypes.h"
#include "profiles/GlobalCfgInfo.h"

#include <QList>
#include <QWidget>

class CfgView;
class IconButton;
class ItemContainerView;
class QComboBox;
class QLabel;

// The page of multi-device profiles behind the main window's configuration tab: one card per
// profile, the editor for adding and editing, activation through the device registry. It also
// applies a device's current profile a while after the device is ready.
class GlobalCfgView : public QWidget {
    Q_OBJECT
public:
    explicit GlobalCfgView(QWidget* parent);
    ~GlobalCfgView() override;

    // The wait between a device becoming ready and its profile being applied (3000 ms as
    // shipped); tests shorten it. Read when a wait starts.
    static int ProfileApplyDelayMs();
    static void SetProfileApplyDelayMs(int ms);

    const QList<GlobalCfgInfo*>& Records() const { return m_records; }
    QList<CfgView*> Cards() const;
    ItemContainerView* CardContainer() const { return m_container; }
    IconButton* AddButton() const { return m_addButton; }
    QLabel* TitleLabel() const { return m_title; }
    QWidget* Separator() const { return m_separator; }
    int ActiveId() const { return m_activeId; }

signals:
    void displayView(QWidget* page, bool stackOne);

public slots:
    void OnExpandChanged(bool bExpand);
    void ActiveConfig(int id);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void LoadConfigs();
    void AddCfgView(GlobalCfgInfo* record);
    void OpenEditor();
    void SaveEditedConfig();
    void UpdateComboBox();
    void RetranslateUi();
    void UpdateContainerSize();
    int IndexOf(int id) const;

    void OnAddClicked();
    void OnEditCfg(int id);
    void OnCopyCfg(int id);
    void OnRenameCfg(int id, QString name);
    void OnDeleteCfg(int id);

    void OnDeviceConnectedChanged(int deviceIndex, DeviceConnectState state);
    void OnDeviceResourceStateChanged(int deviceIndex);
    void ScheduleProfileApply(int deviceIndex);
    void ApplyDeviceProfile(int deviceIndex);

    QComboBox* m_combo = nullptr; // no selector is attached in this program
    QList<GlobalCfgInfo*> m_records;
    ItemContainerView* m_container = nullptr;
    QLabel* m_title = nullptr;
    QLabel* m_section = nullptr;
    IconButton* m_addButton = nullptr;
    GlobalCfgInfo m_scratch;
    int m_activeId = 0;
    QWidget* m_separator = nullptr;
};
