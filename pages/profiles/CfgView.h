#pragma once
#include "profiles/GlobalCfgInfo.h"

#include <QLabel>
#include <QWidget>

class AutoFinishLineEdit;
class IconButton;
class ImageView;
class ItemContainerView;

// A label that turns into a name entry when clicked; reports a non-empty entry, never renames
// itself (the owner refreshes it once the store has the new name).
class RenamedLabel : public QLabel {
    Q_OBJECT
public:
    explicit RenamedLabel(QWidget* parent);

    QWidget* Overlay() const { return m_overlay; }
    AutoFinishLineEdit* Entry() const { return m_entry; }
    // The entry's placeholder in the language in force.
    void RetranslateUi();

signals:
    void rename(QString name);

public slots:
    void OnFinished();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* m_overlay = nullptr;
    AutoFinishLineEdit* m_entry = nullptr;
};

// The card of one multi-device profile: its name, its devices' pictures and four buttons. Every
// signal carries the record's id; the card stores nothing.
class CfgView : public QWidget {
    Q_OBJECT
public:
    // The record stays owned by the page and outlives the card.
    CfgView(QWidget* parent, GlobalCfgInfo* record);

    void UpdateView();
    void RetranslateUi();

    bool IsActive() const { return m_active; }
    const GlobalCfgInfo* Record() const { return m_record; }
    ImageView* Background() const { return m_background; }
    ItemContainerView* DeviceStrip() const { return m_strip; }
    RenamedLabel* NameLabel() const { return m_name; }
    IconButton* ApplyButton() const { return m_apply; }
    IconButton* EditButton() const { return m_edit; }
    IconButton* DuplicateButton() const { return m_duplicate; }
    IconButton* DeleteButton() const { return m_delete; }

    static constexpr int kWidth = 534;
    static constexpr int kHeight = 303;

signals:
    void copy(int id);
    void rename(int id, QString name);
    void deleteCfg(int id);
    void active(int id);
    void edit(int id);

private:
    ImageView* m_background = nullptr;
    GlobalCfgInfo* m_record = nullptr;
    ItemContainerView* m_strip = nullptr;
    RenamedLabel* m_name = nullptr;
    IconButton* m_duplicate = nullptr;
    IconButton* m_delete = nullptr;
    IconButton* m_apply = nullptr;
    IconButton* m_edit = nullptr;
    bool m_active = false;
};
