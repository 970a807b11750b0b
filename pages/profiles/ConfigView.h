#pragma once
#include "pages/profiles/ComboBoxConfig.h"

#include <QWidget>

class QMenu;
class QPushButton;

// The profile bar at the top of a device's settings view: restore, the selector and a menu.
// The container applies the current profile once after building its pages and saves it from its
// destructor; the bar itself saves nothing when it goes.
class ConfigView : public QWidget {
    Q_OBJECT
public:
    ConfigView(QWidget* parent, int deviceIndex, ConfigSaveFunc save, ConfigApplyFunc apply, ConfigRemoveFunc remove);

    void RetranslateUi();
    void SaveCurrentConfig();
    void ApplyCurrentConfig();
    void RestoreDefault();

    ComboBoxConfig* Selector() const { return m_selector; }
    // The file of the current profile; empty when there is none.
    QString CurrentPath() const;
    QPushButton* RestoreButton() const { return m_restoreButton; }
    QPushButton* MoreButton() const { return m_moreButton; }
    // The more button's menu as it would open now (a child of the bar; the caller deletes it).
    QMenu* BuildMenu();

private:
    void OnMoreClicked();

    int m_deviceIndex;
    ConfigSaveFunc m_save;
    ConfigApplyFunc m_apply;
    ConfigRemoveFunc m_remove;
    ComboBoxConfig* m_selector = nullptr;
    QPushButton* m_restoreButton = nullptr;
    QPushButton* m_moreButton = nullptr;
};
