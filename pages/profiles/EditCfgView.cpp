#include "pages/profiles/EditCfgView.h"

#include "common/Log.h"
#include "pages/lighting/SelectedDevView.h"
#include "pages/profiles/ProfileNameRule.h"
#include "registry/DeviceMgr.h"
#include "widgets/ACToolTip.h"
#include "widgets/ComboBoxWheelEventFilter.h"
#include "widgets/IconButton.h"
#include "widgets/ItemContainerView.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QCursor>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <set>

namespace {
constexpr int kTipMs = 3000;
// Beside the device row on either side: the back button's column.
constexpr int kSideRoom = 60;
// Between the choosers in the row (the row's own spacing).
constexpr int kChooserSpacing = 30;

QString EditorButtonStyle(const QString& border, bool framed)
{
    const QString width = framed ? QStringLiteral("border-width:7px;") : QString();
    return QStringLiteral("QPushButton{border-image:url(%1);%2font-size:18px;font-weight:medium;color:#E5FFFF;}"
                          "QPushButton:hover,QPushButton:pressed{border-image:url(:/ARVELOConnect/btn_border_hover);"
                          "border-width:7px;}")
        .arg(border, width);
}

IconButton* EditorButton(QWidget* parent, const QString& iconBase, const QString& border, bool framed)
{
    auto* b = new IconButton(parent, iconBase);
    b->setIconSize(QSize(18, 18));
    b->setFixedSize(362, 50);
    b->setStyleSheet(EditorButtonStyle(border, framed));
    return b;
}
} // namespace

DevSelectView::DevSelectView(QWidget* parent, int deviceIndex, bool selected, int configId)
    : QWidget(parent)
    , m_deviceIndex(deviceIndex)
{
    setFixedSize(340, 515);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(20);

    m_tile = new SelectedDevView(this, deviceIndex, selected, tr("Not selected"), false);
    m_tile->setFixedSize(340, 445);
    layout->addWidget(m_tile);

    m_combo = new QComboBox(this);
    m_combo->installEventFilter(new ComboBoxWheelEventFilter(m_combo));
    QWidget* popup = m_combo->view()->window();
    popup->setWindowFlags(Qt::Popup | Qt::FramelessWindowHint | Qt::NoDropShadowWindowHint);
    popup->setAttribute(Qt::WA_TranslucentBackground);
    m_combo->setObjectName(QStringLiteral("cb_common"));
    m_combo->setFixedHeight(40);
    layout->addWidget(m_combo);

    ConfigMgr::Instance()->GetConfigFiles(deviceIndex, m_configs);
    for (const ConfigFileInfo& info : m_configs)
        m_combo->addItem(info.name, info.id);
    m_combo->setPlaceholderText(tr("Select configuration"));
    m_combo->setCurrentIndex(configId > 0 ? m_combo->findData(configId) : -1);
    // Choosing a device's profile means taking that device into the multi-device profile.
    connect(m_combo, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (index >= 0)
            m_tile->SetSelected(true);
    });
}

DevSelectView::Selection DevSelectView::GetSelection() const
{
    Selection s;
    s.deviceIndex = m_deviceIndex;
    s.selected = m_tile->IsSelected();
    s.configId = m_combo->currentIndex() >= 0 ? m_combo->currentData().toInt() : 0;
    return s;
}

EditCfgView::EditCfgView(QWidget* parent, GlobalCfgInfo* record) : QWidget(parent), m_record(record)
{
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(0x11, 0x11, 0x11));
    setPalette(pal);
    setAutoFillBackground(true);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    m_back = new QPushButton(this);
    m_back->setGeometry(20, 20, 50, 50);
    m_back->setStyleSheet(QStringLiteral("QPushButton{border-image:url(:/ARVELOConnect/return);}"
                                         "QPushButton:hover{border-image:url(:/ARVELOConnect/return_hover);}"
                                         "QPushButton:pressed{border-image:url(:/ARVELOConnect/return_hover);}"));

    m_nameEntry = new QLineEdit(this);
    m_nameEntry->setAlignment(Qt::AlignCenter);
    // The name goes in before the limit: a longer stored name (a copy's suffix) shows cut.
    m_nameEntry->setText(m_record->name);
    ApplyProfileNameRule(m_nameEntry);
    m_nameEntry->setPlaceholderText(tr("Configuration name"));
    m_nameEntry->setFixedSize(360, 60);
    m_nameEntry->setStyleSheet(
        QStringLiteral("QLineEdit{background-color:#111111;border:none;padding-left:0px;font-size:32px;color:white;}"));
    layout->addStretch(2);
    layout->addWidget(m_nameEntry, 0, Qt::AlignHCenter);

    m_deviceList = new ItemContainerView(this, true);
    m_deviceList->setFixedHeight(530);
    m_deviceList->setFrameShape(QFrame::NoFrame);
    DeviceMgr* devices = DeviceMgr::Instance();
    const int count = devices->GetDeviceCount();
    std::set<int> listed;
    for (const auto& [deviceIndex, configId] : m_record->devices) {
        // Positions are stored as they were; descriptor files may have gone since.
        if (deviceIndex < 0 || deviceIndex >= count) {
            LOG(WARNING) << "Multi-device profile " << m_record->id << ": device position " << deviceIndex
                         << " is not in the registry (" << count << " devices); left out of the editor";
            continue;
        }
        if (!listed.insert(deviceIndex).second)
            continue; // each device once, as the editor offers it
        m_deviceList->AddItem(new DevSelectView(nullptr, deviceIndex, true, configId));
    }
    for (int i = 0; i < count; ++i) {
        if (devices->IsDeviceConnected(i) && !listed.count(i))
            m_deviceList->AddItem(new DevSelectView(nullptr, i, false, 0));
    }
    layout->addStretch(1);
    layout->addWidget(m_deviceList, 0, Qt::AlignHCenter);
    layout->addStretch(2);

    auto* buttons = new QHBoxLayout;
    buttons->setContentsMargins(0, 0, 0, 0);
    buttons->setSpacing(0);
    m_save = EditorButton(this, QStringLiteral(":/ARVELOConnect/add_cfg_ok"),
                          QStringLiteral(":/ARVELOConnect/button_cfg_bg_focus"), false);
    m_save->setText(tr("Save"));
    m_cancel = EditorButton(this, QStringLiteral(":/ARVELOConnect/add_cfg_cancel"),
                            QStringLiteral(":/ARVELOConnect/msg_btn"), true);
    m_cancel->setText(tr("Cancel"));
    buttons->addStretch();
    buttons->addWidget(m_save);
    buttons->addSpacing(30);
    buttons->addWidget(m_cancel);
    buttons->addStretch();
    layout->addLayout(buttons);
    layout->addStretch(3);
    m_back->raise();

    connect(m_back, &QPushButton::clicked, this, &QObject::deleteLater);
    connect(m_cancel, &QPushButton::clicked, this, &QObject::deleteLater);
    connect(m_save, &QPushButton::clicked, this, &EditCfgView::OnSave);
}

QList<DevSelectView*> EditCfgView::Choosers() const
{
    QList<DevSelectView*> out;
    for (QWidget* w : m_deviceList->GetItems())
        out.append(static_cast<DevSelectView*>(w));
    return out;
}

void EditCfgView::OnSave()
{
    const QString name = m_nameEntry->text();
    if (name.isEmpty()) {
        m_nameEntry->setFocus();
        ACToolTip::ShowText(m_nameEntry->mapToGlobal(QPoint(5, 10)), tr("Please input the name"), kTipMs, -1, false);
        return;
    }
    m_record->name = name;
    m_record->devices.clear();
    for (DevSelectView* chooser : Choosers()) {
        const DevSelectView::Selection s = chooser->GetSelection();
        if (!s.selected)
            continue;
        if (s.configId <= 0) {
            m_nameEntry->setFocus();
            QComboBox* combo = chooser->Chooser();
            ACToolTip::ShowText(combo->mapToGlobal(QPoint(5, combo->height() - 5)), tr("Please select a configuration"),
                                kTipMs, -1, false);
            return;
        }
        m_record->devices.append({s.deviceIndex, s.configId});
    }
    if (m_record->devices.isEmpty()) {
        ACToolTip::ShowText(QCursor::pos(), tr("Please select at least one device."), kTipMs, -1, false);
        return;
    }
    emit finish();
    deleteLater();
}

void EditCfgView::resizeEvent(QResizeEvent* event)
{
    // A row wider than the page keeps room at both sides and shows whole choosers, the others a
    // scroll away; one that fits is as wide as its choosers.
    int room = std::max(0, width() - 2 * kSideRoom);
    const QList<QWidget*> items = m_deviceList->GetItems();
    if (!items.isEmpty() && m_deviceList->ContentWidth() > room) {
        const int step = items.first()->width() + kChooserSpacing;
        const int whole = std::max(1, (room + kChooserSpacing) / step);
        room = std::min(room, whole * step - kChooserSpacing);
    }
    m_deviceList->AdjustWidth(room);
    QWidget::resizeEvent(event);
}
