#include "pages/profiles/GlobalCfgView.h"

#include "common/Log.h"
#include "common/ProcessPaths.h"
#include "pages/profiles/CfgView.h"
#include "pages/profiles/ComboBoxConfig.h"
#include "pages/profiles/EditCfgView.h"
#include "registry/DeviceMgr.h"
#include "widgets/ACMessageBox.h"
#include "widgets/IconButton.h"
#include "widgets/ItemContainerView.h"
#include "widgets/SvgIcon.h"

#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QScrollBar>
#include <QSettings>
#include <QVBoxLayout>

namespace {
constexpr int kColumnWidth = 564; // a card of 534 and the container's 30 between items
constexpr int kMaxCopyNameLength = 80;

const QString kSeparatorStyle = QStringLiteral(
    ".QWidget{background-color:qlineargradient(x1:0,y1:0,x2:1,y2:0,stop:0 #444444,stop:1 #666666);}");

int SettingInt(const QString& key, int fallback)
{
    return g_settings ? g_settings->value(key, fallback).toInt() : fallback;
}

void SetSetting(const QString& key, int value)
{
    if (g_settings)
        g_settings->setValue(key, value);
}

// Stored positions outlive descriptor files: one that names no device must not reach the registry.
bool InRegistry(int deviceIndex, int profileId)
{
    const int count = DeviceMgr::Instance()->GetDeviceCount();
    if (deviceIndex >= 0 && deviceIndex < count)
        return true;
    LOG(WARNING) << "Multi-device profile " << profileId << ": device position " << deviceIndex
                 << " is not in the registry (" << count << " devices); skipped";
    return false;
}

bool LoadDeviceProfile(int deviceIndex, int id, QJsonObject& out)
{
    ConfigFileInfo info;
    info.deviceIndex = deviceIndex;
    info.id = id;
    return ConfigMgr::Instance()->LoadConfigFile(info, out);
}
} // namespace

GlobalCfgView::GlobalCfgView(QWidget* parent) : QWidget(parent)
{
    m_scratch.deviceIndex = -1;
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto* titleRow = new QHBoxLayout;
    titleRow->setContentsMargins(30, 0, 0, 0);
    m_title = new QLabel(this);
    m_title->setFixedHeight(90);
    m_title->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_title->setStyleSheet(QStringLiteral("color:#ffffff;font:36px;font-weight:bold;"));
    titleRow->addWidget(m_title);
    titleRow->addStretch();
    layout->addLayout(titleRow);

    m_separator = new QWidget(this);
    m_separator->setFixedHeight(1);
    m_separator->setStyleSheet(kSeparatorStyle);
    layout->addWidget(m_separator);

    layout->addSpacing(40);
    auto* sectionRow = new QHBoxLayout;
    sectionRow->setContentsMargins(90, 0, 90, 0);
    sectionRow->setSpacing(0);
    m_section = new QLabel(this);
    m_section->setStyleSheet(QStringLiteral("color:#ffffff;font:24px;"));
    sectionRow->addWidget(m_section);
    sectionRow->addStretch();
    m_addButton = new IconButton(this, QStringLiteral(":/ARVELOConnect/add_cfg"));
    m_addButton->setIconSize(QSize(18, 18));
    m_addButton->setFixedSize(362, 50);
    m_addButton->setStyleSheet(QStringLiteral(
        "QPushButton{border-image:url(:/ARVELOConnect/button_cfg_bg);font-size:18px;font-weight:medium;"
        "color:#E5FFFF;}"
        "QPushButton:hover,QPushButton:pressed{border-image:url(:/ARVELOConnect/btn_border_hover);border-width:7px;}"));
    sectionRow->addWidget(m_addButton);
    layout->addLayout(sectionRow);

    layout->addSpacing(60);
    auto* cardsRow = new QHBoxLayout;
    cardsRow->setContentsMargins(0, 0, 0, 0);
    cardsRow->setSpacing(0);
    m_container = new ItemContainerView(this, false);
    m_container->setFrameShape(QFrame::NoFrame);
    m_container->SetContentMargins(QMargins(15, 0, 15, 0));
    cardsRow->addStretch(1);
    cardsRow->addWidget(m_container);
    cardsRow->addStretch(1);
    layout->addLayout(cardsRow);
    layout->addStretch();

    m_activeId = SettingInt(ComboBoxConfig::CurrentKey(-1), 0);

    connect(m_addButton, &QPushButton::clicked, this, &GlobalCfgView::OnAddClicked);

    LoadConfigs();
    RetranslateUi();
    UpdateContainerSize();
}

GlobalCfgView::~GlobalCfgView()
{
    // The cards go before the records they point to.
    qDeleteAll(m_container->GetItems());
    qDeleteAll(m_records);
}

QList<CfgView*> GlobalCfgView::Cards() const
{
    QList<CfgView*> out;
    for (QWidget* w : m_container->GetItems())
        out.append(static_cast<CfgView*>(w));
    return out;
}

int GlobalCfgView::IndexOf(int id) const
{
    for (int i = 0; i < m_records.size(); ++i) {
        if (m_records[i]->id == id)
            return i;
    }
    return -1;
}

void GlobalCfgView::LoadConfigs()
{
    QList<ConfigFileInfo> stored;
    ConfigMgr::Instance()->GetConfigFiles(-1, stored);
    for (const ConfigFileInfo& row : stored) {
        auto* record = new GlobalCfgInfo;
        static_cast<ConfigFileInfo&>(*record) = row;
        QJsonObject body;
        ConfigMgr::Instance()->LoadConfigFile(row, body); // a body that does not load lists no device
        record->devices = ReadGlobalDevices(body);
        m_records.append(record);
        AddCfgView(record);
    }
    UpdateComboBox();
}

void GlobalCfgView::AddCfgView(GlobalCfgInfo* record)
{
    auto* card = new CfgView(nullptr, record);
    connect(card, &CfgView::rename, this, &GlobalCfgView::OnRenameCfg);
    connect(card, &CfgView::copy, this, &GlobalCfgView::OnCopyCfg);
    connect(card, &CfgView::deleteCfg, this, &GlobalCfgView::OnDeleteCfg);
    connect(card, &CfgView::active, this, &GlobalCfgView::ActiveConfig);
    connect(card, &CfgView::edit, this, &GlobalCfgView::OnEditCfg);
    m_container->AddItem(card);
}

void GlobalCfgView::OnAddClicked()
{
    m_scratch = GlobalCfgInfo();
    m_scratch.id = -1;
    m_scratch.deviceIndex = -1;
    OpenEditor();
}

void GlobalCfgView::OnEditCfg(int id)
{
    const int i = IndexOf(id);
    if (i < 0)
        return;
    m_scratch = *m_records[i];
    OpenEditor();
}

void GlobalCfgView::OpenEditor()
{
    auto* editor = new EditCfgView(nullptr, &m_scratch);
    connect(editor, &EditCfgView::finish, this, &GlobalCfgView::SaveEditedConfig);
    // Shown under the window's own title buttons: minimise, maximise and close stay reachable.
    emit displayView(editor, true);
}

void GlobalCfgView::SaveEditedConfig()
{
    ConfigMgr* store = ConfigMgr::Instance();
    if (m_scratch.id == -1) {
        m_scratch.filename.clear();
        if (!store->AddConfigFile(m_scratch))
            return;
        auto* record = new GlobalCfgInfo(m_scratch);
        m_records.append(record);
        AddCfgView(record);
    } else if (const int i = IndexOf(m_scratch.id); i >= 0) {
        // A name the store did not take stays the old one, as the store tells the user.
        if (m_records[i]->name != m_scratch.name && !store->RenameConfigFile(m_scratch))
            m_scratch.name = m_records[i]->name;
        *m_records[i] = m_scratch;
        Cards().at(i)->UpdateView();
    }
    store->SaveConfigFile(m_scratch, GlobalDevicesBody(m_scratch.devices));
    UpdateComboBox();
    // Editing the active profile applies it again at once.
    if (m_scratch.id == m_activeId)
        ActiveConfig(m_activeId);
    UpdateContainerSize();
}

void GlobalCfgView::OnCopyCfg(int id)
{
    const int i = IndexOf(id);
    if (i < 0)
        return;
    m_scratch = *m_records[i];
    const QString suffix = tr(" Copy");
    if (m_scratch.name.size() + suffix.size() <= kMaxCopyNameLength)
        m_scratch.name += suffix;
    m_scratch.id = -1;
    SaveEditedConfig();
    UpdateComboBox();
    m_container->verticalScrollBar()->setValue(m_container->verticalScrollBar()->maximum());
}

void GlobalCfgView::OnRenameCfg(int id, const QString& name)
{
    const int i = IndexOf(id);
    if (i < 0)
        return;
    ConfigFileInfo info = *m_records[i];
    info.name = name;
    if (!ConfigMgr::Instance()->RenameConfigFile(info))
        return;
    m_records[i]->name = name;
    if (auto* card = qobject_cast<CfgView*>(sender()))
        card->UpdateView();
    else
        Cards().at(i)->UpdateView();
    UpdateComboBox();
}

void GlobalCfgView::OnDeleteCfg(int id)
{
    if (ACMessageBox::ShowModal(tr("Delete Configuration"), tr("Are you sure you want to delete this configuration?"),
                                tr("Delete"), tr("Cancel"), 2, 1)
        != 2)
        return;
    const int i = IndexOf(id);
    if (i < 0)
        return;
    if (!ConfigMgr::Instance()->DeleteConfigFile(*m_records[i]))
        return;
    // The card goes later, from the event loop: until then nothing may make it read its record.
    CfgView* card = Cards().at(i);
    disconnect(DeviceMgr::Instance(), nullptr, card, nullptr);
    card->disconnect(this);
    card->hide();
    delete m_records.takeAt(i);
    m_container->RemoveItem(i);
    UpdateContainerSize();
    if (id == m_activeId)
        ActiveConfig(0);
    UpdateComboBox();
}

void GlobalCfgView::ActiveConfig(int id)
{
    m_activeId = id;
    SetSetting(ComboBoxConfig::CurrentKey(-1), m_activeId);
    if (const int i = IndexOf(m_activeId); i >= 0 && m_activeId != 0) {
        const GlobalCfgInfo record = *m_records[i]; // applying may run events; work on a copy
        for (const auto& [deviceIndex, profileId] : record.devices) {
            if (!InRegistry(deviceIndex, record.id))
                continue;
            QJsonObject profile;
            if (!LoadDeviceProfile(deviceIndex, profileId, profile))
                continue; // a per-device profile deleted since: its key stays as it was
            DeviceMgr::Instance()->ApplyConfig(profile, deviceIndex);
            SetSetting(ComboBoxConfig::CurrentKey(deviceIndex), profileId);
        }
    }
    if (m_combo)
        m_combo->setCurrentIndex(m_combo->findData(id));
    for (CfgView* card : Cards()) {
        card->setEnabled(false);
        card->UpdateView();
        card->setEnabled(true);
    }
}

void GlobalCfgView::UpdateComboBox()
{
    if (!m_combo)
        return;
    m_combo->clear();
    const QIcon icon = SvgIcon(QStringLiteral(":/ARVELOConnect/config_label"));
    int row = 0;
    for (int i = 0; i < m_records.size(); ++i) {
        m_combo->addItem(icon, m_records[i]->name, m_records[i]->id);
        if (m_records[i]->id == m_activeId)
            row = i;
    }
    m_combo->setCurrentIndex(m_records.isEmpty() ? -1 : row);
}

void GlobalCfgView::UpdateContainerSize()
{
    const int cards = m_records.size();
    int width = kColumnWidth;
    if (this->width() >= 1773 && cards > 2)
        width = 3 * kColumnWidth;
    else if (this->width() >= 1209 && cards > 1)
        width = 2 * kColumnWidth;
    // Width first: the height the cards need depends on how many fit in a row.
    m_container->setFixedWidth(width);
    m_container->Relayout();
    m_container->AdjustHeight(height() - 250);
}

void GlobalCfgView::resizeEvent(QResizeEvent* event)
{
    UpdateContainerSize();
    QWidget::resizeEvent(event);
}

void GlobalCfgView::OnExpandChanged(bool bExpand)
{
    // The opened menu pushes the page aside, so its title stays readable beside it.
    m_separator->setStyleSheet(bExpand ? QStringLiteral(".QWidget{background-color:transparent;}") : kSeparatorStyle);
    m_title->setText(tr("Configuration file manage"));
}

void GlobalCfgView::RetranslateUi()
{
    m_title->setText(tr("Configuration file manage"));
    m_section->setText(tr("Configuration file"));
    m_addButton->setText(tr("Add configuration file"));
    for (CfgView* card : Cards())
        card->RetranslateUi();
    m_container->SetEmptyText(tr("Please add a global configuration file"));
}

void GlobalCfgView::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange)
        RetranslateUi();
    QWidget::changeEvent(event);
}
