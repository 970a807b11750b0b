#include "pages/profiles/ComboBoxConfig.h"

#include "common/ProcessPaths.h"
#include "device/UserNotifier.h"
#include "pages/profiles/ProfileNameRule.h"
#include "registry/DeviceMgr.h"
#include "widgets/ACInputBox.h"
#include "widgets/ACMessageBox.h"
#include "widgets/AutoFinishLineEdit.h"
#include "widgets/ImageView.h"
#include "widgets/SvgIcon.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QPixmapCache>
#include <QPushButton>
#include <QSettings>
#include <utility>

namespace {
constexpr int kMaxNameLength = kProfileNameMaxLength;

QPixmap DeleteIcon()
{
    QPixmap icon;
    if (!QPixmapCache::find(QStringLiteral("cfg_delete"), &icon)) {
        icon.load(QStringLiteral(":/ARVELOConnect/cfg_delete"));
        QPixmapCache::insert(QStringLiteral("cfg_delete"), icon);
    }
    return icon;
}

} // namespace

QString ComboBoxConfig::AskNewName()
{
    return ACInputBox::GetText(tr("New Configuration"), tr("Please enter the name of the configuration file"),
                               QStringList(), QString(), kMaxNameLength);
}

// ---- popup list ----

ComboConfigListView::ComboConfigListView(QWidget* parent) : QListView(parent)
{
    m_separator = new QWidget(this);
    m_separator->setStyleSheet(QStringLiteral("background-color:#555555"));
    m_addButton = new QPushButton(this);
    m_addButton->setIcon(SvgIcon(QStringLiteral(":/ARVELOConnect/add_cfg")));
    m_addButton->setIconSize(QSize(25, 25));
    m_addButton->setStyleSheet(QStringLiteral(
        "QPushButton{border:none;background-color:#2F2F2F;}QPushButton:hover{background-color:#222222;}"
        "QPushButton:checked{background-color:#222222;}QPushButton:disabled{background-color:#2F2F2F;}"));
    m_addPanel = new QWidget(this);
    auto* layout = new QHBoxLayout(m_addPanel);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_addEditor = new QLineEdit(m_addPanel);
    ApplyProfileNameRule(m_addEditor);
    m_addEditor->setFixedHeight(45);
    m_addEditor->setPlaceholderText(tr("Configuration name"));
    m_addEditor->setAttribute(Qt::WA_InputMethodEnabled, true);
    m_addEditor->setInputMethodHints(Qt::ImhNone);
    layout->addWidget(m_addEditor);
    m_addPanel->hide();

    connect(m_addButton, &QPushButton::clicked, this, &ComboConfigListView::OnAddClicked);
    connect(m_addEditor, &QLineEdit::editingFinished, this, &ComboConfigListView::OnEditingFinished);
}

void ComboConfigListView::OnAddClicked()
{
    m_addEditor->clear();
    m_addPanel->show();
    m_addEditor->activateWindow();
    m_addEditor->setFocus();
    m_addButton->hide();
}

void ComboConfigListView::OnEditingFinished()
{
    const QString name = m_addEditor->text();
    if (!name.isEmpty()) {
        m_addEditor->clear();
        emit addNew(name);
    }
    m_addPanel->hide();
    m_addButton->show();
}

void ComboConfigListView::resizeEvent(QResizeEvent* event)
{
    QListView::resizeEvent(event);
    m_separator->setGeometry(10, height() - 51, width() - 20, 1);
    m_addButton->setGeometry(5, height() - 50, width() - 10, 45);
    m_addPanel->setGeometry(5, height() - 50, width() - 10, 45);
}

void ComboConfigListView::hideEvent(QHideEvent* event)
{
    m_addPanel->hide();
    m_addButton->show();
    QListView::hideEvent(event);
}

// ---- delete icon ----

ComboConfigDelegate::ComboConfigDelegate(QObject* parent, QComboBox* combo)
    : QStyledItemDelegate(parent)
    , m_combo(combo)
{
}

QRect ComboConfigDelegate::IconRect(const QRect& rowRect) const
{
    return QRect(m_combo->view()->width() - 35, rowRect.top() + (rowRect.height() - 23) / 2, 20, 23);
}

bool ComboConfigDelegate::TakeDeletePressed()
{
    const bool pressed = m_deletePressed;
    m_deletePressed = false;
    return pressed;
}

void ComboConfigDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QStyledItemDelegate::paint(painter, option, index);
    painter->drawPixmap(IconRect(option.rect), DeleteIcon());
}

bool ComboConfigDelegate::editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                                      const QModelIndex& index)
{
    if (event->type() == QEvent::MouseButtonPress) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (IconRect(option.rect).contains(mouse->position().toPoint())) {
            m_deletePressed = true;
            emit deleteClicked(index.row());
        }
    }
    return QStyledItemDelegate::editorEvent(event, model, option, index);
}

// ---- selector ----

ComboBoxConfig::ComboBoxConfig(QWidget* parent, int deviceIndex, ConfigSaveFunc save, ConfigApplyFunc apply,
                               ConfigRemoveFunc remove)
    : QComboBox(parent)
    , m_deviceIndex(deviceIndex)
    , m_save(std::move(save))
    , m_apply(std::move(apply))
    , m_remove(std::move(remove))
{
    m_listView = new ComboConfigListView(nullptr);
    connect(m_listView, &ComboConfigListView::addNew, this, &ComboBoxConfig::AddConfig);
    setView(m_listView);
    if (QWidget* popup = m_listView->window()) {
        popup->setWindowFlags(Qt::Popup | Qt::FramelessWindowHint | Qt::NoDropShadowWindowHint);
        popup->setAttribute(Qt::WA_TranslucentBackground);
    }
    setIconSize(QSize(35, 35));
    setObjectName(QStringLiteral("dev_config"));

    m_delegate = new ComboConfigDelegate(this, this);
    connect(m_delegate, &ComboConfigDelegate::deleteClicked, this, &ComboBoxConfig::DeleteConfig);
    setItemDelegate(m_delegate);

    ConfigMgr::Instance()->GetConfigFiles(m_deviceIndex, m_configs);
    const int storedId = g_settings ? g_settings->value(CurrentKey(m_deviceIndex), 0).toInt() : 0;
    int startRow = -1;
    const QIcon icon = SvgIcon(QStringLiteral(":/ARVELOConnect/config_label"));
    for (int i = 0; i < m_configs.size(); ++i) {
        addItem(icon, m_configs[i].name, m_configs[i].id);
        if (startRow < 0 && m_configs[i].id == storedId)
            startRow = i;
    }
    if (startRow >= 0) {
        m_currentId = storedId;
    } else if (!m_configs.isEmpty()) {
        // A stale or missing key: the default profile, and the key stays as it was.
        startRow = 0;
        m_currentId = m_configs[0].id;
    }
    setCurrentIndex(startRow);
    connect(this, &QComboBox::activated, this, &ComboBoxConfig::OnActivated);
    connect(this, &QComboBox::currentIndexChanged, this, &ComboBoxConfig::OnCurrentIndexChanged);

    m_label = new ImageView(this, QStringLiteral(":/ARVELOConnect/config_label"));
    m_label->move(20, 10);
    UpdateLabel();

    m_renamePanel = new QWidget(this);
    auto* layout = new QHBoxLayout(m_renamePanel);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_renameEditor = new AutoFinishLineEdit(m_renamePanel);
    m_renameEditor->setFixedHeight(35);
    m_renameEditor->setStyleSheet(
        QStringLiteral("QLineEdit{background-color: #111111;padding-left:0px;font-size:16px;color:white;}"));
    ApplyProfileNameRule(m_renameEditor);
    m_renameEditor->setPlaceholderText(tr("Configuration name"));
    layout->addWidget(m_renameEditor);
    m_renamePanel->hide();
    connect(m_renameEditor, &QLineEdit::editingFinished, this, &ComboBoxConfig::FinishRename);

    UpdatePlaceholder();
}

QString ComboBoxConfig::CurrentKey(int deviceIndex)
{
    return QStringLiteral("Current_config_") + DeviceMgr::Instance()->GetDeviceId(deviceIndex);
}

const ConfigFileInfo* ComboBoxConfig::CurrentConfig() const
{
    if (m_currentId == 0)
        return nullptr;
    for (const ConfigFileInfo& info : m_configs) {
        if (info.id == m_currentId)
            return &info;
    }
    return nullptr;
}

QJsonObject ComboBoxConfig::LoadOrEmpty(const ConfigFileInfo& info) const
{
    QJsonObject profile;
    if (!ConfigMgr::Instance()->LoadConfigFile(info, profile))
        profile = QJsonObject();
    return profile;
}

void ComboBoxConfig::StoreCurrentId()
{
    if (g_settings)
        g_settings->setValue(CurrentKey(m_deviceIndex), m_currentId);
}

void ComboBoxConfig::SaveCurrentConfig() { SaveCurrent(nullptr); }

bool ComboBoxConfig::SaveCurrent(QJsonObject* filled)
{
    const ConfigFileInfo* current = CurrentConfig();
    if (!current || !m_save)
        return true;
    // The pages' failures and the store's are one failed save: one box, the store's.
    const OneMessageScope oneBox;
    const ConfigFileInfo info = *current;
    QJsonObject profile = LoadOrEmpty(info);
    // Keys the pages do not write keep their stored values.
    if (!m_save(profile, info.filename))
        return true;
    if (ConfigMgr::Instance()->SaveConfigFile(info, profile))
        return true;
    if (filled)
        *filled = profile;
    return false;
}

void ComboBoxConfig::ApplyCurrentConfig(bool afterCopy)
{
    const ConfigFileInfo* current = CurrentConfig();
    if (!current || !m_apply)
        return;
    const ConfigFileInfo info = *current;
    m_apply(LoadOrEmpty(info), info.filename, info.is_default, afterCopy);
}

void ComboBoxConfig::OnActivated(int row)
{
    if (row < 0 || row >= count())
        return;
    SaveCurrentConfig();
    m_currentId = itemData(row, Qt::UserRole).toInt();
    StoreCurrentId();
    ApplyCurrentConfig(false);
}

void ComboBoxConfig::EnterNew(const ConfigFileInfo& info, bool afterCopy)
{
    m_configs.append(info);
    UpdatePlaceholder();
    addItem(SvgIcon(QStringLiteral(":/ARVELOConnect/config_label")), info.name, info.id);
    setCurrentIndex(count() - 1);
    m_currentId = info.id;
    StoreCurrentId();
    ApplyCurrentConfig(afterCopy);
}

void ComboBoxConfig::AddConfig(QString name)
{
    ConfigFileInfo info;
    info.deviceIndex = m_deviceIndex;
    info.name = std::move(name);
    // One action, one box: the one that says why the new profile is not there, if it is not.
    const OneMessageScope oneBox;
    SaveCurrentConfig();
    if (!ConfigMgr::Instance()->AddConfigFile(info))
        return;
    EnterNew(info, false);
}

void ComboBoxConfig::DuplicateConfig(QString name)
{
    // One action, one box: the one that says why the copy is not there, if it is not.
    const OneMessageScope oneBox;
    const ConfigFileInfo* current = CurrentConfig();
    if (!current) {
        // The default profile the store could not make (id 0): there is nothing stored to copy.
        if (currentIndex() >= 0)
            TellUser({tr("Warning"),
                      tr("The configuration could not be copied: it could not be stored itself. No configuration "
                         "was added."),
                      tr("OK"), QString(), 1, 1});
        return;
    }
    QJsonObject profile;
    // A save that failed still gives the copy the settings as they are now, not the older stored ones.
    if (SaveCurrent(&profile) && !ConfigMgr::Instance()->LoadConfigFile(*current, profile))
        profile = QJsonObject();
    ConfigFileInfo info;
    info.deviceIndex = m_deviceIndex;
    info.name = std::move(name);
    if (!ConfigMgr::Instance()->CopyConfigFile(info, profile))
        return;
    EnterNew(info, true);
}

void ComboBoxConfig::DeleteConfig(int row)
{
    if (m_configs.isEmpty())
        return;
    if (row == -1)
        row = currentIndex();
    if (row < 0 || row >= count())
        return;
    if (row == 0) {
        ACMessageBox::ShowModal(tr("Delete Configuration"), tr("The default configuration file cannot be deleted!"),
                                tr("OK"), QString(), 0, 1);
        return;
    }
    if (ACMessageBox::ShowModal(tr("Delete Configuration"), tr("Are you sure you want to delete this configuration?"),
                                tr("Delete"), tr("Cancel"), 2, 1)
        != 2)
        return;
    const int id = itemData(row, Qt::UserRole).toInt();
    int at = -1;
    for (int i = 0; i < m_configs.size(); ++i) {
        if (m_configs[i].id == id) {
            at = i;
            break;
        }
    }
    if (at < 0)
        return;
    const ConfigFileInfo info = m_configs[at];
    if (m_remove)
        m_remove(info.filename);
    if (!ConfigMgr::Instance()->DeleteConfigFile(info))
        return;
    m_configs.removeAt(at);
    UpdatePlaceholder();
    if (row == currentIndex()) {
        // The deleted profile is gone: nothing to save, and the key keeps its id until a switch.
        setCurrentIndex(row - 1);
        m_currentId = itemData(row - 1, Qt::UserRole).toInt();
        ApplyCurrentConfig(false);
    }
    removeItem(row);
}

bool ComboBoxConfig::BeginRename()
{
    const int row = currentIndex();
    if (row == 0) {
        ACMessageBox::ShowModal(tr("Hint"), tr("The default configuration file cannot be renamed!"), tr("OK"),
                                QString(), 0, 1);
        return false;
    }
    if (row < 1 || row >= m_configs.size())
        return false;
    m_renamePanel->show();
    m_renamePanel->raise();
    m_renameEditor->setText(m_configs[row].name);
    m_renameEditor->setFocus();
    return true;
}

void ComboBoxConfig::FinishRename()
{
    m_renamePanel->hide();
    const QString text = m_renameEditor->text();
    const int row = currentIndex();
    if (text.isEmpty() || row < 0 || row >= m_configs.size())
        return;
    if (text == m_configs[row].name)
        return;
    ConfigFileInfo renamed = m_configs[row];
    renamed.name = text;
    if (!ConfigMgr::Instance()->RenameConfigFile(renamed))
        return;
    m_configs[row].name = text;
    setItemText(row, text);
}

void ComboBoxConfig::UpdatePlaceholder()
{
    setPlaceholderText(m_configs.isEmpty() ? tr("Add configuration") : tr("Select configuration"));
}

QString ComboBoxConfig::GetCurrentFileName() const
{
    const ConfigFileInfo* current = CurrentConfig();
    return current ? current->filename : QString();
}

bool ComboBoxConfig::IsCurrentDefault() const
{
    const ConfigFileInfo* current = CurrentConfig();
    return current && current->is_default;
}

void ComboBoxConfig::UpdateLabel()
{
    const bool none = currentIndex() < 0;
    setStyleSheet(none ? QStringLiteral("QComboBox#dev_config{padding-left:56px;}")
                       : QStringLiteral("QComboBox#dev_config{padding-left:15px;}"));
    m_label->setVisible(none);
}

void ComboBoxConfig::OnCurrentIndexChanged(int row)
{
    UpdateLabel();
    setToolTip(row <= 0 ? QString() : tr("Right-click to rename the configuration."));
}

void ComboBoxConfig::hidePopup()
{
    // A click on a delete icon keeps the list open.
    if (m_delegate->TakeDeletePressed()) {
        showPopup();
        return;
    }
    QComboBox::hidePopup();
}

void ComboBoxConfig::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::RightButton && BeginRename()) {
        event->accept();
        return;
    }
    QComboBox::mousePressEvent(event);
}

void ComboBoxConfig::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && count() == 0) {
        const QString name = AskNewName();
        if (!name.isEmpty())
            AddConfig(name);
    }
    QComboBox::mouseReleaseEvent(event);
}

void ComboBoxConfig::resizeEvent(QResizeEvent* event)
{
    QComboBox::resizeEvent(event);
    m_renamePanel->setGeometry(59, 10, width() - 110, height() - 20);
}
