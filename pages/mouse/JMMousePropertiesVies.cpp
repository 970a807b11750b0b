#include "pages/mouse/JMMousePropertiesVies.h"

#include "DeviceConnecter/Connecter_Nebrill_Upgrades.h"
#include "JMSDK/JMHidMessage.h"
#include "JMSDK/JMMouseDeviceMessage.h"
#include "JMSDK/MouseProfile.h"
#include "common/Log.h"
#include "common/ProcessPaths.h"
#include "pages/macro/PropertyMacroMgr.h"
#include "pages/mouse/PropertyKeySet.h"
#include "pages/mouse/PropertyMouseDPISet.h"
#include "pages/mouse/PropertyMouseOtherSet.h"
#include "pages/profiles/ConfigView.h"
#include "registry/DeviceMgr.h"
#include "shell/ManualView.h"
#include "shell/TabBarDev.h"
#include "widgets/ImageView.h"
#include "widgets/SelfScrollTabWidget.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabBar>
#include <QTimer>
#include <QVBoxLayout>

namespace {
Connecter_Nebrill_Upgrades* MouseConnecter(int deviceIndex)
{
    return dynamic_cast<Connecter_Nebrill_Upgrades*>(DeviceMgr::Instance()->GetDevice(deviceIndex)->connecter.get());
}
} // namespace

JMMousePropertiesVies::JMMousePropertiesVies(QWidget* parent, int index) : QWidget(parent), deviceIndex(index)
{
    setStyleSheet(QStringLiteral(".QWidget{background-color:transparent}"));
    logo = new ImageView(this, QStringLiteral(":/ARVELOConnect/logo2"));

    mainLayout = new QVBoxLayout(this);
    mainLayout->setContentsMargins(0, 0, 0, 0);
    mainLayout->setSpacing(0);
    auto* name = new QLabel(DeviceMgr::Instance()->GetDisplayName(deviceIndex), this);
    name->setStyleSheet(QStringLiteral("color:#ffffff;font:32px;font-weight:bold;"));
    BuildHeader(name);

    mainLayout->addSpacing(30);
    auto* body = new QHBoxLayout;
    body->setContentsMargins(0, 0, 0, 0);
    body->setSpacing(0);
    body->addSpacing(20);
    tabBar = new TabBarDev(this);
    tabBar->setFixedWidth(420);
    tabBar->setObjectName(QStringLiteral("tab_main"));
    body->addWidget(tabBar);
    pageStack = new QStackedWidget(this);
    pageStack->setMinimumWidth(1);
    body->addWidget(pageStack);
    mainLayout->addLayout(body);

    connect(returnButton, &QPushButton::clicked, this, &QObject::deleteLater);
    connect(manualButton, &QPushButton::clicked, this, &JMMousePropertiesVies::OpenManual);

    keyPage = new PropertyKeySet(this, deviceIndex);
    AddSection(QStringLiteral(":/ARVELOConnect/tab_mouse_key"), keyPage);
    AddSection(QStringLiteral(":/ARVELOConnect/tab_mouse_dpi"), new PropertyMouseDPISet(this, deviceIndex), true);
    // The macro section holds the macros the key section offers, so its widgets are made now;
    // they join the view, which polishes them, when the section is placed.
    macroPage = new PropertyMacroMgr(this, deviceIndex);
    AddSection(QStringLiteral(":/ARVELOConnect/tab_mouse_macro"), macroPage, true);
    macroPage->InitUI();
    macroPage->LoadMacros();
    keyPage->SetMacroMgr(macroPage);
    connect(macroPage, &PropertyMacroMgr::RECMacro, this, &JMMousePropertiesVies::OnRecordingChanged);
    AddSection(QStringLiteral(":/ARVELOConnect/tab_other"), new PropertyMouseOtherSet(this, deviceIndex), true);
    connect(tabBar, &TabBarDev::currentChanged, this, &JMMousePropertiesVies::OnTabChanged);

    loadingOverlay = new QWidget(this);
    loadingLabel = new QLabel(loadingOverlay);
    loadingLabel->setStyleSheet(QStringLiteral("background-color: rgba(17, 17, 17, 90%);color:#ffffff;font:16px;"));
    loadingLabel->setText(tr("Please wait for the data to load completely..."));
    loadingLabel->setAlignment(Qt::AlignCenter);
    loadingOverlay->raise();

    const auto deviceConnecter = DeviceMgr::Instance()->GetDevice(deviceIndex)->connecter;
    wasWireless = deviceConnecter && deviceConnecter->IsWireless();
    Connecter_Nebrill_Upgrades* connecter = MouseConnecter(deviceIndex);

    JMHidMessage* hub = JMHidMessage::Instance();
    connect(hub, &JMHidMessage::UpdateBatteryStatue, this, &JMMousePropertiesVies::ShowBatteryStatus);
    connect(hub, &JMHidMessage::DeviceOnline, this, &QObject::deleteLater);
    connect(hub, &JMHidMessage::deviceUpeateUIStatue, this, &JMMousePropertiesVies::OnMouseDataLoaded);
    connect(DeviceMgr::Instance(), &DeviceMgr::deviceConnectedChanged, this,
            &JMMousePropertiesVies::OnConnectionChanged);

    JMMouseDeviceMessage* mouse = connecter ? connecter->GetCurrentMouse() : nullptr;
    if (!mouse) {
        LOG(WARNING) << "Mouse view of device " << deviceIndex << " has no mouse to show";
        return;
    }
    hub->SetCurrentMouse(mouse);
    emit hub->deviceUpeateUIStatue(hub->currentFlashData);
    ShowBatteryStatus(mouse->batteryStatus);
}

JMMousePropertiesVies::~JMMousePropertiesVies()
{
    configView->SaveCurrentConfig();
    JMHidMessage::Instance()->ClearCurrentMouse();
    // Made but never placed: no parent deletes them.
    if (pendingPages.contains(macroPage)) {
        delete macroPage->InitExtraUI();
        delete macroPage->InitUI();
    }
}

void JMMousePropertiesVies::BuildHeader(QWidget* name)
{
    // Laid out as the audio views' header (25 above, the profile row 20 lower in a column of its
    // own), so the header sits at the same height in every settings view.
    mainLayout->addSpacing(25);
    auto* header = new QHBoxLayout;
    header->setContentsMargins(0, 0, 0, 0);
    header->setSpacing(0);
    header->addSpacing(20);
    returnButton = new QPushButton(this);
    returnButton->setFixedSize(50, 50);
    returnButton->setStyleSheet(QStringLiteral(
        "QPushButton{border-image:url(:/ARVELOConnect/return);}QPushButton:hover{border-image:url(:/ARVELOConnect/"
        "return_hover);}QPushButton:pressed{border-image:url(:/ARVELOConnect/return_pressed);}"));
    header->addWidget(returnButton, 0, Qt::AlignVCenter);
    header->addSpacing(20);
    header->addWidget(logo, 0, Qt::AlignVCenter);
    header->addSpacing(20);
    header->addWidget(name);
    header->addSpacing(20);
    manualButton = new QPushButton(tr("User Manual"), this);
    manualButton->setIconSize(QSize(25, 25));
    manualButton->setStyleSheet(QStringLiteral(
        "QPushButton{border-width: 7px 7px 7px 7px;border-image:url(:/ARVELOConnect/msg_btn) 7 7 7 7 stretch "
        "stretch;font-size:14px;color:#E5FFFF;}QPushButton:hover{border-width: 7px 7px 7px "
        "7px;border-image:url(:/ARVELOConnect/btn_border_hover) 7 7 7 7 stretch "
        "stretch;font-size:14px;color:#01FFFF;}QPushButton:pressed{border-width: 7px 7px 7px "
        "7px;border-image:url(:/ARVELOConnect/btn_border_hover) 7 7 7 7 stretch stretch;}"));
    header->addWidget(manualButton);
    header->addSpacing(20);
    header->addStretch();
    configView = new ConfigView(
        this, deviceIndex, [this](QJsonObject& profile, const QString&) { return WriteMouseDataToProfile(profile); },
        [this](const QJsonObject& profile, const QString&, bool, bool) { GetMouseDateToFile(profile); },
        [](const QString&) { return true; });
    auto* right = new QVBoxLayout;
    right->setContentsMargins(0, 0, 0, 0);
    right->setSpacing(0);
    right->addSpacing(20);
    auto* barRow = new QHBoxLayout;
    barRow->setContentsMargins(0, 0, 0, 0);
    barRow->setSpacing(0);
    barRow->addWidget(configView);
    barRow->addSpacing(20);
    batteryIcon = new QLabel(this);
    batteryIcon->setFixedSize(27, 27);
    batteryPicture = QStringLiteral(":/ARVELOConnect/resource/power/100%.png");
    batteryIcon->setPixmap(QPixmap(batteryPicture).scaled(27, 27));
    barRow->addWidget(batteryIcon, 0, Qt::AlignVCenter);
    barRow->addSpacing(5);
    batteryText = new QLabel(QStringLiteral("100%"), this);
    batteryText->setStyleSheet(QStringLiteral("color:#a7a7a7;font:16px;"));
    barRow->addWidget(batteryText, 0, Qt::AlignVCenter);
    right->addLayout(barRow);
    header->addLayout(right);
    header->addSpacing(30);
    mainLayout->addLayout(header);
}

void JMMousePropertiesVies::AddSection(const QString& iconBase, Property* page, bool later)
{
    // Made in the bar that shows it, so that it and its pages are styled once.
    auto* tabs = new SelfScrollTabWidget(tabBar);
    tabs->setObjectName(QStringLiteral("tab_sub"));
    tabs->setTabPosition(QTabWidget::North);
    tabBar->AddTab(iconBase, tabs);
    pages.append(page);
    if (later) {
        auto* holder = new QWidget;
        auto* box = new QVBoxLayout(holder);
        box->setContentsMargins(0, 0, 0, 0);
        box->setSpacing(0);
        pendingPages.insert(page, holder);
        tabs->addTab(holder, page->GetTitle());
    } else {
        tabs->addTab(page->InitUI(), page->GetTitle());
        pageStack->addWidget(page->InitExtraUI());
        page->RetranslateUI();
    }
    tabs->tabBar()->setTabData(0, QVariant::fromValue(static_cast<QObject*>(page)));
    connect(tabs, &QTabWidget::currentChanged, this, &JMMousePropertiesVies::OnTabChanged);
}

// A section built late shows the block read so far, as it would have shown it on arrival.
void JMMousePropertiesVies::BuildSection(Property* page)
{
    QWidget* holder = pendingPages.take(page);
    if (!holder)
        return;
    holder->layout()->addWidget(page->InitUI());
    pageStack->addWidget(page->InitExtraUI());
    page->RetranslateUI();
    MouseFlashDataMap* block = JMHidMessage::Instance()->currentFlashData;
    if (auto* performance = qobject_cast<PropertyMouseDPISet*>(page))
        performance->OnUpdateUIStatue(block);
    else if (auto* other = qobject_cast<PropertyMouseOtherSet*>(page))
        other->OnUpdateUIStatue(block);
}

// One section per turn of the event loop, so that input is not held up behind both.
void JMMousePropertiesVies::BuildNextSection()
{
    for (Property* page : pages) {
        if (pendingPages.contains(page)) {
            BuildSection(page);
            QTimer::singleShot(0, this, &JMMousePropertiesVies::BuildNextSection);
            return;
        }
    }
}

void JMMousePropertiesVies::paintEvent(QPaintEvent* event)
{
    if (!backgroundBuildStarted) {
        backgroundBuildStarted = true;
        QTimer::singleShot(0, this, &JMMousePropertiesVies::BuildNextSection);
    }
    QWidget::paintEvent(event);
}

void JMMousePropertiesVies::OnTabChanged()
{
    auto* tabs = qobject_cast<QTabWidget*>(tabBar->CurrentWidget());
    if (!tabs)
        return;
    auto* page = qobject_cast<Property*>(tabs->tabBar()->tabData(tabs->currentIndex()).value<QObject*>());
    if (page) {
        BuildSection(page);
        pageStack->setCurrentWidget(page->InitExtraUI());
    }
    keyPage->ResetView();
}

bool JMMousePropertiesVies::MouseLoaded()
{
    const JMHidMessage* hub = JMHidMessage::Instance();
    return hub->currentMouse && hub->currentFlashData && hub->currentMouse->loaded;
}

void JMMousePropertiesVies::OnMouseDataLoaded(MouseFlashDataMap*)
{
    // The view's own first refresh may come before anything was read from the mouse: the
    // profile then stays unapplied and the overlay up until the block really arrives.
    if (!MouseLoaded())
        return;
    JMHidMessage* hub = JMHidMessage::Instance();
    if (!hub->profileApplied) {
        hub->profileApplied = true;
        configView->ApplyCurrentConfig();
    }
    loadingOverlay->hide();
}

bool JMMousePropertiesVies::WriteMouseDataToProfile(QJsonObject& profile)
{
    if (!MouseLoaded()) {
        LOG(INFO) << "Mouse profile not saved: no block has been read from the mouse";
        return false;
    }
    WriteMouseProfile(*JMHidMessage::Instance()->currentFlashData, profile);
    return true;
}

void JMMousePropertiesVies::GetMouseDateToFile(const QJsonObject& profile)
{
    if (!MouseLoaded()) {
        LOG(INFO) << "Mouse profile not applied: no block has been read from the mouse";
        return;
    }
    JMHidMessage* hub = JMHidMessage::Instance();
    ReadMouseProfile(profile, *hub->currentFlashData, MouseProfileReader::View);
    hub->Write();
    emit hub->deviceUpeateUIStatue(hub->currentFlashData);
}

void JMMousePropertiesVies::ShowBatteryStatus(BatteryStatus status)
{
    int level = status.level;
    if (level > 100)
        level = 100;
    else if (level == 0)
        level = 5;
    batteryText->setText(QString::number(level) + QLatin1Char('%'));
    if (status.charging != 0) {
        batteryPicture = QStringLiteral(":/ARVELOConnect/charging");
        batteryText->hide();
    } else {
        batteryText->show();
        const char* picture = level >= 100  ? "100"
                              : level >= 80 ? "80"
                              : level >= 60 ? "60"
                              : level >= 20 ? "40"
                                            : "20";
        batteryPicture = QStringLiteral(":/ARVELOConnect/resource/power/%1%.png").arg(QLatin1String(picture));
    }
    batteryIcon->setPixmap(QPixmap(batteryPicture).scaled(27, 27));
}

void JMMousePropertiesVies::OnConnectionChanged(int index, DeviceConnectState state)
{
    if (index != deviceIndex || DeviceMgr::Instance()->GetDevice(index)->category != kCategoryMouse)
        return;
    if (state != 2) {
        deleteLater();
        return;
    }
    const auto connecter = DeviceMgr::Instance()->GetDevice(index)->connecter;
    if (connecter && connecter->IsWireless() != wasWireless)
        deleteLater();
}

void JMMousePropertiesVies::OnRecordingChanged(bool isDisable)
{
    for (QPushButton* b : tabBar->GetButtons())
        b->setEnabled(!isDisable);
    configView->setEnabled(!isDisable);
    manualButton->setEnabled(!isDisable);
    returnButton->setEnabled(!isDisable);
}

void JMMousePropertiesVies::OpenManual()
{
    const QSize mainSize = g_mainWindow ? g_mainWindow->size() : QSize();
    auto* manual = new ManualView(deviceIndex, mainSize, nullptr);
    manual->resize(ManualSize(mainSize));
    manual->show();
}

QSize JMMousePropertiesVies::ManualSize(const QSize& mainWindow)
{
    return QSize(0.7 * mainWindow.width() > 925 ? 960 : 668, static_cast<int>(0.7 * mainWindow.height()));
}

void JMMousePropertiesVies::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange) {
        for (int s = 0; s < tabBar->Count(); ++s) {
            auto* tabs = qobject_cast<QTabWidget*>(tabBar->Widget(s));
            if (!tabs)
                continue;
            for (int t = 0; t < tabs->count(); ++t) {
                if (auto* page = qobject_cast<Property*>(tabs->tabBar()->tabData(t).value<QObject*>()))
                    tabs->setTabText(t, page->GetTitle());
            }
        }
        for (Property* page : pages) {
            if (!pendingPages.contains(page))
                page->RetranslateUI();
        }
        configView->RetranslateUi();
    }
    QWidget::changeEvent(event);
}

void JMMousePropertiesVies::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    loadingOverlay->setGeometry(0, 0, width(), height());
    loadingLabel->setGeometry(0, 0, width(), height());
}

namespace mousepages {
QWidget* CreateMouseView(int deviceIndex) { return new JMMousePropertiesVies(nullptr, deviceIndex); }
} // namespace mousepages
