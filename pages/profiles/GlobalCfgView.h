#pragma once
#include "profiles/GlobalCfgInfo.h"

#include <QList>
#include <QWidget>

class CfgView;
class IconButton;
class ItemContainerView;
class QComboBox;
class QLabel;

// The page of multi-device profiles behind the main window's configuration tab: one card per
// profile, the editor for adding and editing, activation through the device registry.
class GlobalCfgView : public QWidget {
    Q_OBJECT
public:
    explicit GlobalCfgView(QWidget* parent);
    ~GlobalCfgView() override;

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
    void OnRenameCfg(int id, const QString& name);
    void OnDeleteCfg(int id);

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
