#include "app/DevListView.h"

#include "app/DeviceItemView.h"
#include "common/ProcessPaths.h"
#include "device/ConstantTables.h"
#include "registry/DeviceMgr.h"
#include "shell/Updater.h"
#include "widgets/ACToolTip.h"
#include "widgets/ImageView.h"
#include "widgets/ItemContainerView.h"
#include "widgets/OpenInBrowser.h"
#include "widgets/TipButton.h"
#include "widgets/ToolTipLabel.h"

#include <QButtonGroup>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPaintEvent>
#include <QPainter>
#include <QRectF>
#include <QSettings>
#include <QSvgRenderer>
#include <QVBoxLayout>

#include <algorithm>

namespace {

const QString kArrangementKey = QStringLiteral("Device_list_mode");

QString ImageButtonStyle(const QString& normal, const QString& hover)
{
    return QStringLiteral("QPushButton{border-image:url(:/ARVELOConnect/%1);}QPushButton:hover{border-image:url(:/"
                          "ARVELOConnect/%2);}QPushButton:pressed{border-image:url(:/ARVELOConnect/%2);}")
        .arg(normal, hover);
}

QString ArrangementButtonStyle(const QString& base)
{
    return QStringLiteral("QPushButton{border-image:url(:/ARVELOConnect/%1);}QPushButton:hover{border-image:url(:/"
                          "ARVELOConnect/%1_hover);}QPushButton:checked{border-image:url(:/ARVELOConnect/%1_selected);}"
                          "QPushButton:pressed{border-image:url(:/ARVELOConnect/%1_selected);}")
        .arg(base);
}

// true means the user switched update tips off; read at the moment of each decision.
bool UpdateTipsClosed() { return g_settings && g_settings->value(QStringLiteral("UpdateTip"), false).toBool(); }

} // namespace

// ---------------------------------------------------------------- ShopButton

ShopButton::ShopButton(QWidget* parent) : QPushButton(parent)
{
    setStyleSheet(QStringLiteral("QPushButton{border:none;}"));
    go = new ToolTipLabel(QString(), this);
    mall = new ToolTipLabel(QString(), this);
    go->setAttribute(Qt::WA_TransparentForMouseEvents);
    mall->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(3);
    row->addStretch();
    row->addWidget(go);
    row->addWidget(mall);
    row->addStretch();
    SetCaptionStyles(false);
    RetranslateUi();
}

void ShopButton::SetCaptionStyles(bool hovered)
{
    go->setStyleSheet(hovered ? QStringLiteral("QLabel{border:none;font-size:16px;color:#B200FFFF;font-weight:bold;}")
                              : QStringLiteral("QLabel{border:none;font-size:16px;color:#00FFFF;font-weight:bold;}"));
    mall->setStyleSheet(hovered ? QStringLiteral("QLabel{border:none;font-size:16px;color:#B2FFFFFF;}")
                                : QStringLiteral("QLabel{border:none;font-size:16px;color:#FFFFFF;}"));
}

void ShopButton::RetranslateUi()
{
    go->SetText(tr("GO"));
    mall->SetText(tr("Mall"));
}

void ShopButton::enterEvent(QEnterEvent* event)
{
    SetCaptionStyles(true);
    if (mall->IsElided())
        ACToolTip::ShowText(mapToGlobal(QPoint(width() / 2, height() + 5)), tr("Mall"), -1, -1, true);
    QPushButton::enterEvent(event);
}

void ShopButton::leaveEvent(QEvent* event)
{
    ACToolTip::HideText();
    SetCaptionStyles(false);
    QPushButton::leaveEvent(event);
}

void ShopButton::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange)
        RetranslateUi();
    QPushButton::changeEvent(event);
}

// ---------------------------------------------------------------- DevListView

QString DevListView::SettingsStyle(bool highlighted)
{
    return highlighted ? ImageButtonStyle(QStringLiteral("btn_setting_highlight"),
                                          QStringLiteral("btn_setting_highlight_hover"))
                       : ImageButtonStyle(QStringLiteral("btn_setting"), QStringLiteral("btn_setting_hover"));
}

DevListView::DevListView(QWidget* parent) : QWidget(parent)
{
    container = new ItemContainerView(this, true);

    emptyState = new QWidget(this);
    emptyState->setFixedSize(656, 500);
    emptyTitle = new QLabel(emptyState);
    emptyTitle->setFixedWidth(600);
    emptyTitle->setAlignment(Qt::AlignCenter);
    emptyTitle->setStyleSheet(QStringLiteral("QLabel{font-size:24px;font-weight:medium;color:white;}"));
    emptyNote = new QLabel(emptyState);
    emptyNote->setFixedWidth(650);
    emptyNote->setWordWrap(true);
    emptyNote->setAlignment(Qt::AlignCenter);
    emptyNote->setStyleSheet(QStringLiteral("QLabel{font-size:24px;color:white;}"));
    auto* emptyBox = new QVBoxLayout(emptyState);
    emptyBox->setContentsMargins(0, 0, 0, 0);
    emptyBox->setSpacing(0);
    emptyBox->addWidget(new ImageView(emptyState, QStringLiteral(":/ARVELOConnect/no_dev_bg")), 0, Qt::AlignHCenter);
    emptyBox->addSpacing(30);
    emptyBox->addWidget(emptyTitle, 0, Qt::AlignHCenter);
    emptyBox->addSpacing(15);
    emptyBox->addWidget(emptyNote, 0, Qt::AlignHCenter);

    listButton = new QPushButton(this);
    listButton->setFixedSize(40, 40);
    listButton->setCheckable(true);
    listButton->setStyleSheet(ArrangementButtonStyle(QStringLiteral("list_mode1")));
    tileButton = new QPushButton(this);
    tileButton->setFixedSize(40, 40);
    tileButton->setCheckable(true);
    tileButton->setStyleSheet(ArrangementButtonStyle(QStringLiteral("list_mode2")));
    arrangementGroup = new QButtonGroup(this);
    arrangementGroup->setExclusive(true);
    arrangementGroup->addButton(listButton);
    arrangementGroup->addButton(tileButton);

    upgradeButton = new TipButton(this);
    upgradeButton->setFixedSize(50, 50);
    upgradeButton->setStyleSheet(ImageButtonStyle(QStringLiteral("btn_update"), QStringLiteral("btn_update_hover")));
    settingsButton = new TipButton(this);
    settingsButton->setFixedSize(50, 50);
    settingsButton->setStyleSheet(SettingsStyle(false));
    shopButton = new ShopButton(this);
    shopButton->setFixedSize(100, 50);

    // Layout.
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);
    auto* header = new QHBoxLayout;
    header->setContentsMargins(0, 27, 0, 27);
    header->setSpacing(0);
    header->addSpacing(29);
    header->addWidget(new ImageView(this, QStringLiteral(":/ARVELOConnect/logo1")));
    header->addStretch();
    header->addWidget(settingsButton);
    header->addSpacing(30);
    header->addWidget(upgradeButton);
    header->addSpacing(20);
    header->addWidget(shopButton);
    header->addSpacing(192);
    root->addLayout(header);
    auto* separator = new QWidget(this);
    separator->setFixedHeight(1);
    separator->setStyleSheet(QStringLiteral(
        ".QWidget{background-color:qlineargradient(x1:0,y1:0,x2:1,y2:0,stop:0 #444444,stop:1 #666666);}"));
    root->addWidget(separator);
    root->addSpacing(20);
    auto* arrangementRow = new QHBoxLayout;
    arrangementRow->setContentsMargins(0, 0, 0, 0);
    arrangementRow->setSpacing(0);
    arrangementRow->addStretch();
    arrangementRow->addWidget(listButton);
    arrangementRow->addSpacing(10);
    arrangementRow->addWidget(tileButton);
    arrangementRow->addSpacing(30);
    root->addLayout(arrangementRow);
    root->addStretch(1);
    auto* content = new QHBoxLayout;
    content->setContentsMargins(0, 0, 0, 0);
    content->setSpacing(0);
    content->addStretch();
    content->addWidget(emptyState);
    content->addWidget(container);
    content->addStretch();
    root->addLayout(content);
    root->addStretch(2);

    // Arrangement: an unknown stored value selects neither button and shows tiles.
    arrangement = g_settings ? g_settings->value(kArrangementKey, 1).toInt() : 1;
    tileButton->setChecked(arrangement == 2);
    listButton->setChecked(arrangement == 1);

    connect(settingsButton, &QPushButton::clicked, this, &DevListView::showSettings);
    connect(upgradeButton, &QPushButton::clicked, this, &DevListView::showUpgrade);
    connect(shopButton, &QPushButton::clicked, this, [] { OpenInBrowser(g_shopUrl); });
    connect(listButton, &QPushButton::clicked, this, [this] { SetArrangement(1); });
    connect(tileButton, &QPushButton::clicked, this, [this] { SetArrangement(2); });
    connect(Updater::Instance(), &Updater::newVersionCheckFinished, this, &DevListView::OnVersionCheckFinished);
    connect(DeviceMgr::Instance(), &DeviceMgr::deviceConnectedChanged, this, [this] { RefreshDeviceList(); });
    connect(DeviceMgr::Instance(), &DeviceMgr::deviceResourceStateChanged, this, [this] { RefreshDeviceList(); });

    RetranslateUi();
    RefreshDeviceList();
    installEventFilter(this);
}

void DevListView::SetArrangement(int value)
{
    arrangement = value;
    if (g_settings)
        g_settings->setValue(kArrangementKey, value);
    UpdateLayout();
}

void DevListView::RefreshDeviceList()
{
    DeviceMgr* mgr = DeviceMgr::Instance();
    for (int i = 0; i < mgr->GetDeviceCount(); ++i) {
        int position = -1;
        for (int k = 0; k < cards.size(); ++k) {
            if (cards[k]->GetDeviceIndex() == i) {
                position = k;
                break;
            }
        }
        const bool online = mgr->IsDeviceOnline(i);
        if (position >= 0 && !online) {
            cards.removeAt(position);
            container->RemoveItem(position); // released later by the event loop
            UpdateLayout();
        } else if (position < 0 && online) {
            auto* card = new DeviceItemView(this, i);
            connect(card, &DeviceItemView::showUpgrade, this, &DevListView::showUpgrade);
            connect(card, &DeviceItemView::showSettings, this, &DevListView::showSettings);
            connect(card, &DeviceItemView::displayView, this, &DevListView::displayView);
            cards.append(card);
            container->AddItem(card);
            UpdateLayout();
        }
    }
}

void DevListView::UpdateLayout()
{
    if (arrangement == 1) {
        for (DeviceItemView* card : cards) {
            card->setFixedSize(860, 160);
            card->SetLayoutMode(1, false);
        }
        container->SetContentMargins(QMargins(15, 0, 15, 0));
        container->setFixedWidth(width() > 1810 && cards.size() > 1 ? 1780 : 890);
        container->SetHorizontal(false);
        container->AdjustHeight(height() - 200);
    } else {
        for (DeviceItemView* card : cards) {
            card->setFixedSize(340, 445);
            card->SetLayoutMode(arrangement, false);
        }
        container->SetContentMargins(QMargins(0, 0, 0, 0));
        container->SetHorizontal(true);
        // A window too low for the tiles (under the header's 200) scrolls them up and down too.
        const int room = std::max(200, height() - 200);
        container->setFixedHeight(std::min(460, room));
        if (room < 460)
            container->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        container->AdjustWidth(width() - 40);
    }
    const bool any = !cards.isEmpty();
    listButton->setVisible(any);
    tileButton->setVisible(any);
    container->setVisible(any);
    emptyState->setVisible(!any);
}

void DevListView::OnVersionCheckFinished(bool hasNewVersion, bool)
{
    programUpdate = hasNewVersion;
    if (hasNewVersion && !UpdateTipsClosed())
        settingsButton->setStyleSheet(SettingsStyle(true));
}

void DevListView::RefreshUpdateTips(bool tipsClosed)
{
    settingsButton->setStyleSheet(SettingsStyle(!tipsClosed && programUpdate));
    upgradeButton->setStyleSheet(ImageButtonStyle(QStringLiteral("btn_update"), QStringLiteral("btn_update_hover")));
    for (DeviceItemView* card : cards)
        card->UpdateState();
}

void DevListView::RetranslateUi()
{
    emptyTitle->setText(tr("No device currently connected"));
    emptyNote->setText(
        tr("None of the devices support driver connection via Bluetooth mode. Some wireless devices support "
           "connection through 2.4G mode or sound card mode. For detailed information, please consult "
           "customer service."));
    settingsButton->SetText(tr("Settings"));
    upgradeButton->SetText(tr("Firmware upgrade"));
    // The tip text only: the buttons are pictures without a caption.
    settingsButton->setText(QString());
    upgradeButton->setText(QString());
}

bool DevListView::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == this && event->type() == QEvent::Show)
        UpdateLayout();
    return QWidget::eventFilter(watched, event);
}

void DevListView::paintEvent(QPaintEvent* event)
{
    // Drawn from its vectors over the exposed part only: a copy at our size would hold about
    // 6 MB for as long as the program runs, most of it in the tray.
    QPainter painter(this);
    painter.setClipRegion(event->region());
    painter.fillRect(rect(), Qt::black);
    if (!background)
        background = new QSvgRenderer(QStringLiteral(":/ARVELOConnect/gradient_bg"), this);
    background->render(&painter, QRectF(rect()));
}

void DevListView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    UpdateLayout();
}

void DevListView::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange)
        RetranslateUi();
    QWidget::changeEvent(event);
}
