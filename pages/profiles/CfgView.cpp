#include "pages/profiles/CfgView.h"

#include "common/ProcessPaths.h"
#include "pages/profiles/ComboBoxConfig.h"
#include "pages/profiles/ProfileNameRule.h"
#include "registry/DeviceMgr.h"
#include "widgets/AutoFinishLineEdit.h"
#include "widgets/IconButton.h"
#include "widgets/ImageView.h"
#include "widgets/ItemContainerView.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QSettings>
#include <QVBoxLayout>

namespace {
const QString kNameActive = QStringLiteral("QLabel{font-size:16px;font-weight:medium;color:white;}");
const QString kNameInactive = QStringLiteral("QLabel{font-size:16px;font-weight:medium;color:#737373;}");

IconButton* CardButton(QWidget* parent, const QString& iconBase)
{
    auto* b = new IconButton(parent, iconBase);
    b->setIconSize(QSize(25, 25));
    b->setFixedSize(126, 50);
    b->setStyleSheet(
        QStringLiteral("QPushButton{border-image:url(:/ARVELOConnect/btn_border);border-width:7px;font-size:16px;"
                       "font-weight:medium;color:white;}"
                       "QPushButton:hover,QPushButton:pressed{border-image:url(:/ARVELOConnect/btn_border_hover);}"
                       "QPushButton:disabled{border-image:url(:/ARVELOConnect/btn_border_disable);color:#737373;}"));
    return b;
}
} // namespace

RenamedLabel::RenamedLabel(QWidget* parent) : QLabel(parent)
{
    setTextFormat(Qt::PlainText); // the profile's name as the user typed it
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_overlay = new QWidget(this);
    // Opaque over the whole label: none of the old name shows around the entry while it is edited.
    m_overlay->setObjectName(QStringLiteral("renameOverlay"));
    m_overlay->setAttribute(Qt::WA_StyledBackground, true);
    m_overlay->setStyleSheet(QStringLiteral("#renameOverlay{background-color:#111111;}"));
    layout->addWidget(m_overlay);
    auto* row = new QHBoxLayout(m_overlay);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    m_entry = new AutoFinishLineEdit(m_overlay);
    m_entry->setFixedHeight(60);
    m_entry->setStyleSheet(QStringLiteral("QLineEdit{padding-left:0px;font-size:16px;color:white;}"));
    ApplyProfileNameRule(m_entry);
    RetranslateUi();
    row->addWidget(m_entry);
    connect(m_entry, &QLineEdit::editingFinished, this, &RenamedLabel::OnFinished);
    // The validator holds back editingFinished for an empty entry; Enter must still end the editing.
    m_entry->installEventFilter(this);
    m_overlay->hide();
}

void RenamedLabel::RetranslateUi() { m_entry->setPlaceholderText(tr("Configuration name")); }

bool RenamedLabel::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_entry && event->type() == QEvent::KeyPress && m_entry->text().isEmpty()) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            OnFinished();
            return true;
        }
    }
    return QLabel::eventFilter(watched, event);
}

void RenamedLabel::mousePressEvent(QMouseEvent*)
{
    m_entry->clear();
    m_overlay->show();
    m_entry->setFocus();
}

void RenamedLabel::OnFinished()
{
    // Enter and the loss of focus both end the editing; only the first of them reports.
    if (m_overlay->isHidden())
        return;
    const QString text = m_entry->text();
    m_overlay->hide();
    if (!text.isEmpty())
        emit rename(text);
}

CfgView::CfgView(QWidget* parent, GlobalCfgInfo* record) : QWidget(parent), m_record(record)
{
    setFixedSize(kWidth, kHeight);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    m_background = new ImageView(this, QString());
    m_background->setFixedSize(kWidth, 243);
    layout->addWidget(m_background);
    auto* inner = new QVBoxLayout(m_background);
    inner->setContentsMargins(30, 15, 30, 0);
    inner->setSpacing(7);
    m_name = new RenamedLabel(m_background);
    m_name->setFixedHeight(60);
    m_name->setStyleSheet(kNameActive);
    m_name->setText(m_record->name);
    connect(m_name, &RenamedLabel::rename, this, [this](const QString& name) { emit rename(m_record->id, name); });
    inner->addWidget(m_name);
    m_strip = new ItemContainerView(m_background, true);
    m_strip->SetItemSpacing(30);
    m_strip->setFixedHeight(145);
    m_strip->setFrameShape(QFrame::NoFrame);
    m_strip->SetEmptyText(QString()); // a profile without devices shows an empty strip
    inner->addWidget(m_strip, 0, Qt::AlignHCenter);
    inner->addStretch();

    layout->addSpacing(10);
    auto* buttons = new QHBoxLayout;
    buttons->setContentsMargins(0, 0, 0, 0);
    buttons->setSpacing(10);
    m_apply = CardButton(this, QStringLiteral(":/ARVELOConnect/icon_activate"));
    m_edit = CardButton(this, QStringLiteral(":/ARVELOConnect/icon_edit"));
    m_duplicate = CardButton(this, QStringLiteral(":/ARVELOConnect/icon_copy"));
    m_delete = CardButton(this, QStringLiteral(":/ARVELOConnect/icon_delete"));
    for (IconButton* b : {m_apply, m_edit, m_duplicate, m_delete})
        buttons->addWidget(b);
    buttons->addStretch();
    layout->addLayout(buttons);
    layout->addStretch();
    connect(m_apply, &QPushButton::clicked, this, [this] { emit active(m_record->id); });
    connect(m_edit, &QPushButton::clicked, this, [this] { emit edit(m_record->id); });
    connect(m_duplicate, &QPushButton::clicked, this, [this] { emit copy(m_record->id); });
    connect(m_delete, &QPushButton::clicked, this, [this] { emit deleteCfg(m_record->id); });

    RetranslateUi();
    UpdateView();
    // Device pictures come from the resource packages.
    connect(DeviceMgr::Instance(), &DeviceMgr::deviceResourceStateChanged, this, &CfgView::UpdateView);
}

void CfgView::UpdateView()
{
    m_name->setText(m_record->name);
    const int activeId = g_settings ? g_settings->value(ComboBoxConfig::CurrentKey(m_record->deviceIndex), 0).toInt()
                                    : 0;
    m_active = activeId == m_record->id;
    m_background->SetImage(m_active ? QStringLiteral(":/ARVELOConnect/gb_cfg_bg_activate")
                                    : QStringLiteral(":/ARVELOConnect/gb_cfg_bg"));
    m_name->setStyleSheet(m_active ? kNameActive : kNameInactive);

    m_strip->ClearItems();
    DeviceMgr* devices = DeviceMgr::Instance();
    for (const auto& pair : m_record->devices) {
        // A stored position beyond the registry names no device and has no picture.
        if (pair.first < 0 || pair.first >= devices->GetDeviceCount())
            continue;
        auto* tile = new QWidget;
        tile->setStyleSheet(
            QStringLiteral("QWidget{border-width: 10px 10px 10px 10px;"
                           "border-image:url(:/ARVELOConnect/dev_border) 10 10 10 10 stretch stretch}"));
        tile->setFixedSize(96, 132);
        auto* picture = new ImageView(tile, devices->GetThumbnailPath(pair.first));
        picture->setFixedSize(96, 132);
        m_strip->AddItem(tile);
    }
    m_strip->Relayout();
    m_strip->AdjustWidth(width() - 60);
    RetranslateUi();
}

void CfgView::RetranslateUi()
{
    m_name->RetranslateUi();
    m_edit->setText(tr("Edit"));
    m_duplicate->setText(tr("Duplicate"));
    m_apply->setText(tr("Apply"));
    m_delete->setText(tr("Delete"));
}
