#include "pages/profiles/ConfigView.h"

#include "profiles/ConfigMgr.h"

#include "DeviceConnecter/DeviceConnecter.h"
#include "registry/DeviceMgr.h"

#include <QHBoxLayout>
#include <QMenu>
#include <QPushButton>
#include <utility>

ConfigView::ConfigView(QWidget* parent, int deviceIndex, ConfigSaveFunc save, ConfigApplyFunc apply,
                       ConfigRemoveFunc remove)
    : QWidget(parent)
    , m_deviceIndex(deviceIndex)
    , m_save(std::move(save))
    , m_apply(std::move(apply))
    , m_remove(std::move(remove))
{
    m_selector = new ComboBoxConfig(this, m_deviceIndex, m_save, m_apply, m_remove);
    m_selector->setFixedSize(350, 55);

    m_restoreButton = new QPushButton(this);
    m_restoreButton->setFixedSize(55, 55);
    m_restoreButton->setStyleSheet(
        QStringLiteral("QPushButton{border-image:url(:/ARVELOConnect/btn_restore_config);}"
                       "QPushButton:hover{border-image:url(:/ARVELOConnect/btn_restore_config_hover);}"
                       "QPushButton:pressed{border-image:url(:/ARVELOConnect/btn_restore_config_hover);}"));
    connect(m_restoreButton, &QPushButton::clicked, this, &ConfigView::RestoreDefault);

    m_moreButton = new QPushButton(this);
    m_moreButton->setFixedSize(27, 27);
    m_moreButton->setStyleSheet(
        QStringLiteral("QPushButton{border-image:url(:/ARVELOConnect/cfg_more);}"
                       "QPushButton:hover{border-image:url(:/ARVELOConnect/cfg_more_hover);}"
                       "QPushButton:pressed{border-image:url(:/ARVELOConnect/cfg_more_hover);}"));
    connect(m_moreButton, &QPushButton::clicked, this, &ConfigView::OnMoreClicked);

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(5);
    layout->addWidget(m_restoreButton);
    layout->addWidget(m_selector);
    layout->addWidget(m_moreButton);

    // A device reset to its factory values has the effect of the restore button.
    const auto device = DeviceMgr::Instance()->GetDevice(m_deviceIndex);
    if (device && device->connecter)
        connect(device->connecter.get(), &DeviceConnecter::SetDevDefault, this, &ConfigView::RestoreDefault);
}

void ConfigView::RetranslateUi() { m_selector->UpdatePlaceholder(); }

void ConfigView::SaveCurrentConfig() { m_selector->SaveCurrentConfig(); }

QString ConfigView::CurrentPath() const
{
    const QString file = m_selector->GetCurrentFileName();
    if (!ConfigMgr::IsValidFileName(file))
        return {};
    return ConfigMgr::Instance()->Folder() + file + QStringLiteral(".json");
}

void ConfigView::ApplyCurrentConfig() { m_selector->ApplyCurrentConfig(false); }

void ConfigView::RestoreDefault()
{
    QJsonObject defaults;
    if (!ReadDefaultConfiguration(m_deviceIndex, defaults) || !m_apply)
        return;
    // Nothing is written here: the restored values reach the profile with its next save.
    m_apply(defaults, m_selector->GetCurrentFileName(), m_selector->IsCurrentDefault(), false);
}

QMenu* ConfigView::BuildMenu()
{
    auto* menu = new QMenu(this);
    menu->setMinimumWidth(90);
    menu->addAction(tr("New"), this, [this] {
        const QString name = ComboBoxConfig::AskNewName();
        if (!name.isEmpty())
            m_selector->AddConfig(name);
    });
    if (m_selector->count() > 0 && m_selector->currentIndex() >= 0) {
        menu->addAction(tr("Rename"), this, [this] { m_selector->BeginRename(); });
        menu->addAction(tr("Delete"), this, [this] { m_selector->DeleteConfig(-1); });
        menu->addAction(tr("Duplicate"), this, [this] {
            m_selector->DuplicateConfig(m_selector->currentText() + QStringLiteral("-") + tr("Copy"));
        });
    }
    return menu;
}

void ConfigView::OnMoreClicked()
{
    QMenu* menu = BuildMenu();
    menu->ensurePolished();
    const int menuWidth = qMax(menu->minimumWidth(), menu->sizeHint().width());
    const QPoint at((m_moreButton->width() - menuWidth) / 2, m_moreButton->height() + 20);
    menu->exec(m_moreButton->mapToGlobal(at));
    menu->deleteLater();
}
