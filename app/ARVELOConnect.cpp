#include "app/ARVELOConnect.h"

#include "DeviceConnecter/Connecter_Nebrill_Upgrades.h"
#include "DeviceConnecter/DeviceChangeMonitor.h"
#include "DeviceConnecter/DeviceConnecter.h"
#include "DeviceConnecter/HIDMgr.h"
#include "FirmwareUpgrade/UpgradeCenter.h"
#include "JMSDK/JMHidMessage.h"
#include "JMSDK/JMMouseDeviceMessage.h"
#include "app/DevListView.h"
#include "app/DeviceCardLinks.h"
#include "app/ProgramLifecycle.h"
#include "app/SettingView.h"
#include "app/TabBarMain.h"
#include "app/UpdateCheckSchedule.h"
#include "audio/AudioOutputSwitcher.h"
#include "common/Log.h"
#include "common/Logging.h"
#include "common/ProcessPaths.h"
#include "common/UnsavedUserData.h"
#include "lighting/LedSynMgr.h"
#include "pages/DevImageView.h"
#include "pages/audio/AudioPropertiesView.h"
#include "pages/lighting/LedSynView.h"
#include "pages/mouse/JMMousePropertiesVies.h"
#include "pages/profiles/DeviceProfileApplier.h"
#include "pages/profiles/GlobalCfgView.h"
#include "platform/AudioEndpointBackend.h"
#include "platform/FreedMemory.h"
#include "platform/SessionEvents.h"
#include "registry/DeviceMgr.h"
#include "shell/Updater.h"
#include "widgets/ACMessageBox.h"
#include "widgets/BoxQueue.h"
#include "widgets/MaskLabel.h"
#include "widgets/SvgIcon.h"
#include "widgets/WindowHelpers.h"

#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QCursor>
#include <QDir>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QSettings>
#include <QStackedLayout>
#include <QSysInfo>
#include <QSystemTrayIcon>
#include <QTimer>
#include <QWindow>

#include <algorithm>
#include <cstring>
#include <utility>

namespace {
constexpr int kTitleButtonSize = 35;
constexpr int kLogPruneMs = 43200000;
constexpr int kMinWidth = 1280;
constexpr int kMinHeight = 768;
// Below this the pages no longer fit; on smaller areas the window keeps at least this size.
constexpr int kFloorWidth = 900;
constexpr int kFloorHeight = 600;
constexpr int kBalloonMs = 10000;
constexpr int kMaxBalloons = 3;
int g_startHiddenDelayMs = 500;
constexpr int kActivationMessage = 1025;
int g_resumeDelayMs = 500;

const char* const kKeyMaximized = "IsMainWindowMaximazed";
const char* const kKeyWidth = "MainWindowWidth";
const char* const kKeyHeight = "MainWindowHeight";
const char* const kKeyX = "MainWindowX";
const char* const kKeyY = "MainWindowY";
// The size the window comes back to from maximised ("MainWindowWidth" holds the maximised one).
const char* const kKeyNormalWidth = "MainWindowNormalWidth";
const char* const kKeyNormalHeight = "MainWindowNormalHeight";
const char* const kKeyBalloons = "MinimazeToTrayIconTipTimes";

QString ImageButtonStyle(const char* normal, const char* active)
{
    return QStringLiteral("QPushButton{border-image:url(:/ARVELOConnect/%1);}"
                          "QPushButton:hover{border-image:url(:/ARVELOConnect/%2);}"
                          "QPushButton:pressed{border-image:url(:/ARVELOConnect/%2);}")
        .arg(QLatin1String(normal), QLatin1String(active));
}

Qt::Edges EdgesOf(int hit)
{
    switch (hit) {
    case ARVELOConnect::kHitLeft: return Qt::LeftEdge;
    case ARVELOConnect::kHitRight: return Qt::RightEdge;
    case ARVELOConnect::kHitTop: return Qt::TopEdge;
    case ARVELOConnect::kHitBottom: return Qt::BottomEdge;
    case ARVELOConnect::kHitTopLeft: return Qt::TopEdge | Qt::LeftEdge;
    case ARVELOConnect::kHitTopRight: return Qt::TopEdge | Qt::RightEdge;
    case ARVELOConnect::kHitBottomLeft: return Qt::BottomEdge | Qt::LeftEdge;
    case ARVELOConnect::kHitBottomRight: return Qt::BottomEdge | Qt::RightEdge;
    default: return {};
    }
}

Qt::CursorShape CursorOf(int hit)
{
    switch (hit) {
    case ARVELOConnect::kHitLeft:
    case ARVELOConnect::kHitRight: return Qt::SizeHorCursor;
    case ARVELOConnect::kHitTop:
    case ARVELOConnect::kHitBottom: return Qt::SizeVerCursor;
    case ARVELOConnect::kHitTopLeft:
    case ARVELOConnect::kHitBottomRight: return Qt::SizeFDiagCursor;
    case ARVELOConnect::kHitTopRight:
    case ARVELOConnect::kHitBottomLeft: return Qt::SizeBDiagCursor;
    default: return Qt::ArrowCursor;
    }
}

// The minimum size never exceeds the available area (a maximised window must fit its screen),
// and never goes below the size the pages are laid out for.
QSize MinimumFor(const QRect& avail)
{
    return QSize(std::clamp(avail.width(), kFloorWidth, kMinWidth),
                 std::clamp(avail.height(), kFloorHeight, kMinHeight));
}
} // namespace

int ARVELOConnect::PowerResumeDelayMs() { return g_resumeDelayMs; }
void ARVELOConnect::SetPowerResumeDelayMs(int ms) { g_resumeDelayMs = ms; }

void ARVELOConnect::SetStartHiddenDelayMs(int ms) { g_startHiddenDelayMs = ms; }

std::function<bool()>& ARVELOConnect::TrayAvailableCheck()
{
    static std::function<bool()> check;
    return check;
}

bool ARVELOConnect::HasTray()
{
    const std::function<bool()>& check = TrayAvailableCheck();
    return check ? check() : QSystemTrayIcon::isSystemTrayAvailable();
}

std::function<int(bool)>& ARVELOConnect::UpgradeBusyCheck()
{
    static std::function<int(bool)> check;
    return check;
}

int ARVELOConnect::HitTest(const QRect& r, const QPoint& p, double dpr, bool overControl)
{
    const int band = static_cast<int>(7.0 * dpr);
    const int caption = static_cast<int>(80.0 * dpr);
    const int left = r.x(), top = r.y(), right = r.x() + r.width(), bottom = r.y() + r.height();
    const int x = p.x(), y = p.y();

    if (left + band <= x && x <= right - band && top + band < y && y <= top + caption)
        return overControl ? kHitNone : kHitCaption;

    auto zone = [band](int v, int lo, int hi) {
        if (lo <= v && v < lo + band)
            return 0;
        if (hi - band <= v && v < hi)
            return 2;
        return 1;
    };
    const int row = zone(y, top, bottom);
    const int column = zone(x, left, right);
    static const int kTable[3][3] = {{kHitTopLeft, kHitTop, kHitTopRight},
                                     {kHitLeft, kHitNone, kHitRight},
                                     {kHitBottomLeft, kHitBottom, kHitBottomRight}};
    return kTable[row][column];
}

MainWindowGeometry ARVELOConnect::PlanGeometry(const QRect& avail, bool storedMaximized, int w, int h)
{
    MainWindowGeometry plan;
    plan.maximized = storedMaximized;
    if (!plan.maximized && (w == 0 || h == 0))
        plan.maximized = avail.width() <= kMinWidth || avail.height() <= kMinHeight;
    const QSize minimum = MinimumFor(avail);
    if (plan.maximized) {
        plan.minimum = minimum;
        // A stored normal size is where the window goes back to when it is restored.
        if (w > 0 && h > 0) {
            w = std::min(std::max(w, minimum.width()), std::max(avail.width(), minimum.width()));
            h = std::min(std::max(h, minimum.height()), std::max(avail.height(), minimum.height()));
            plan.rect = QRect(avail.left() + (avail.width() - w) / 2, avail.top() + (avail.height() - h) / 2, w, h);
        }
        return plan;
    }
    if (w == 0)
        w = std::min(static_cast<int>(avail.width() * 0.85), 1920);
    w = std::min(std::max(w, minimum.width()), std::max(avail.width(), minimum.width()));
    if (h == 0)
        h = std::min(static_cast<int>(avail.height() * 0.9), 1080);
    h = std::min(std::max(h, minimum.height()), std::max(avail.height(), minimum.height()));
    plan.rect = QRect(avail.left() + (avail.width() - w) / 2, avail.top() + (avail.height() - h) / 2, w, h);
    plan.minimum = QSize(std::min(minimum.width(), w), std::min(minimum.height(), h));
    return plan;
}

MainWindowGeometry ARVELOConnect::PlanGeometry(const QList<QRect>& areas, int fallback, bool storedMaximized, int w,
                                               int h, std::optional<QPoint> storedPos)
{
    // The stored place counts when its title strip (where the window is grabbed) is on a screen.
    int onScreen = -1;
    if (storedPos && w > 0 && h > 0) {
        const QPoint grip = *storedPos + QPoint(std::min(w, 200) / 2, kTitleButtonSize / 2);
        for (int i = 0; i < areas.size() && onScreen < 0; ++i)
            if (areas[i].contains(grip))
                onScreen = i;
    }
    const int index = onScreen >= 0 ? onScreen : fallback;
    const QRect avail = index >= 0 && index < areas.size() ? areas[index] : QRect(0, 0, 1920, 1080);
    MainWindowGeometry plan = PlanGeometry(avail, storedMaximized, w, h);
    if (onScreen < 0)
        return plan;
    // Maximised too: the normal place decides which screen the window fills, and the normal size
    // is where it is restored to.
    QRect rect(*storedPos, plan.rect.size());
    rect.moveLeft(std::max(avail.left(), std::min(rect.left(), avail.right() + 1 - rect.width())));
    rect.moveTop(std::max(avail.top(), std::min(rect.top(), avail.bottom() + 1 - rect.height())));
    plan.rect = rect;
    return plan;
}

bool ARVELOConnect::StoresAsMaximized(bool maximized, const QSize& size, const QSize& primary)
{
    return maximized || size.width() >= primary.width() || size.height() >= primary.height();
}

ARVELOConnect* ARVELOConnect::CreateShell() { return new ARVELOConnect(ShellOnly{}); }

ARVELOConnect::ARVELOConnect(ShellOnly) : QMainWindow(nullptr)
{
    setWindowTitle(g_appName);
    BuildFrame();
}

void ARVELOConnect::BuildFrame()
{
    auto* central = new QWidget(this);
    QPalette palette = central->palette();
    palette.setColor(QPalette::Window, QColor(0x11, 0x11, 0x11));
    central->setPalette(palette);
    central->setAutoFillBackground(true);
    auto* row = new QHBoxLayout(central);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    pageStack = new QStackedLayout;
    pageStack->setStackingMode(QStackedLayout::StackOne);
    row->addLayout(pageStack);
    setCentralWidget(central);
    connect(pageStack, &QStackedLayout::widgetRemoved, this, &ARVELOConnect::RaiseTitleButtons);

    auto titleButton = [central](const QString& style) {
        auto* b = new QPushButton(central);
        b->setFixedSize(kTitleButtonSize, kTitleButtonSize);
        b->setStyleSheet(style);
        b->setFocusPolicy(Qt::NoFocus); // caption buttons: the keyboard stays with the page
        return b;
    };
    minimizeButton = titleButton(ImageButtonStyle("main_mini", "main_mini_clicked"));
    maximizeButton = titleButton(QString());
    closeButton = titleButton(ImageButtonStyle("main_close", "main_close_clicked"));
    connect(minimizeButton, &QPushButton::clicked, this, &QWidget::showMinimized);
    connect(maximizeButton, &QPushButton::clicked, this, [this] {
        if (isMaximized())
            showNormal();
        else
            showMaximized();
    });
    connect(closeButton, &QPushButton::clicked, this, &QWidget::close);

    mask = new MaskLabel(this);
    mask->setObjectName(QStringLiteral("mask"));
    mask->setStyleSheet(QStringLiteral("background-color: rgba(0, 0, 0, 200);"));
    mask->hide();
    UpdateMaximizeButton();
}

ARVELOConnect::ARVELOConnect(QWidget* parent, bool startHidden) : QMainWindow(parent)
{
    setAttribute(Qt::WA_DeleteOnClose);
    // The frame and caption are drawn here; the frame rules below resize and move the window.
    setWindowFlag(Qt::FramelessWindowHint);
    setWindowTitle(g_appName);
    BuildFrame();

    logTimer = new QTimer(this);
    logTimer->setInterval(kLogPruneMs);
    connect(logTimer, &QTimer::timeout, this, [] { PruneLogFiles(); });
    logTimer->start();

    // Pages. The registry's first use loads the descriptors, verifies the resources and makes the
    // connecters. Each page is made in the widget that holds it: one moved there later would have
    // the style sheet applied to it a second time. All but the home list are made when first
    // shown; the cards' upgrade notices need only the expected versions.
    tabBar = new TabBarMain(centralWidget());
    pageStack->addWidget(tabBar);
    DeviceMgr* devices = DeviceMgr::Instance();
    UpgradeCenter::LoadExpectedVersions();
    // Their duties that run without the pages shown: the automatic update checks and the
    // profile applied to a device once it is ready.
    updateChecks = new UpdateCheckSchedule(this);
    // A check the user asked for on a device card is answered before the settings page is made
    // too; once it exists, the page answers.
    connect(Updater::Instance(), &Updater::newVersionCheckFinished, this, [this](bool hasNewVersion, bool manual) {
        if (manual && !settingView)
            SettingView::ShowVersionCheckResult(hasNewVersion);
    });
    connect(Updater::Instance(), &Updater::newVersionCheckFailed, this, [this](const QString& reason, bool manual) {
        if (manual && !settingView)
            QTimer::singleShot(0, this, [reason] { SettingView::ShowVersionCheckFailure(reason); });
    });
    new DeviceProfileApplier(this);

    deviceListView = new DevListView(tabBar);
    connect(deviceListView, &DevListView::displayView, this, &ARVELOConnect::OnDisplayView);
    connect(deviceListView, &DevListView::showUpgrade, this, [this] { ShowPage(UpgradeCenterPage()); });
    connect(deviceListView, &DevListView::showSettings, this, [this] { ShowPage(SettingsPage()); });

    tabBar->AddTab(QStringLiteral(":/ARVELOConnect/home"), deviceListView);
    tabBar->AddTab(QStringLiteral(":/ARVELOConnect/config"),
                   [this](QWidget* holder) { return MakeProfilesPage(holder); });
    // No device belongs to the lighting group before this page exists.
    tabBar->AddTab(QStringLiteral(":/ARVELOConnect/light"),
                   [this](QWidget* holder) { return MakeLightingPage(holder); });
    tabBar->SetCurrentIndex(0);

    // The card's reach into the rest of the program.
    DeviceCardLinks* links = DeviceCardLinks::Instance();
    links->showDiagnosis = [this] { SettingsPage()->ShowDiagnosisDialog(); };
    links->isUpgradeRequired = &UpgradeCenter::IsUpgradeRequired;
    // The settings views are made in the page stack's widget, as the pages are.
    links->createAudioView = [this](int i) -> QWidget* { return new AudioPropertiesView(centralWidget(), i); };
    links->createMouseView = [this](int i) -> QWidget* { return new JMMousePropertiesVies(centralWidget(), i); };
    AudioPropertiesView::switchMainTab = [this](int tab) { SwitchToTab(tab); };
    links->createLightingPicture = [](int i, QWidget* parent) -> QWidget* {
        return LedSynMgr::Instance()->CreateCardImageView(i, parent);
    };
    links->readMouseBattery = [](int i, int& level, bool& charging) {
        auto* mouse = qobject_cast<Connecter_Nebrill_Upgrades*>(DeviceMgr::Instance()->GetDevice(i)->connecter.get());
        JMMouseDeviceMessage* current = mouse ? mouse->GetCurrentMouse() : nullptr;
        if (!current)
            return false;
        const BatteryStatus status = current->GetBatteryStatus();
        level = status.level;
        charging = status.charging != 0;
        emit JMHidMessage::Instance()->UpdateBatteryStatue(status);
        return true;
    };
    links->setMouseWireless = [](bool wireless) { JMHidMessage::Instance()->mouseOnline = wireless; };
    connect(JMHidMessage::Instance(), &JMHidMessage::BatteryChange, links, &DeviceCardLinks::mouseBatteryChanged);

    trayIcon = new QSystemTrayIcon(this);
    trayIcon->setIcon(SvgIcon(QStringLiteral(":/ARVELOConnect/logo")));
    trayIcon->setToolTip(g_appName);
    trayIcon->show();
    connect(trayIcon, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        if (reason == QSystemTrayIcon::DoubleClick || reason == QSystemTrayIcon::Trigger)
            RestoreWindow();
    });
    auto* exitAction = new QAction(tr("Exit ARVELO"), this);
    exitAction->setObjectName(QStringLiteral("exitAction"));
    connect(exitAction, &QAction::triggered, this, &ARVELOConnect::RequestExit);
    auto* menu = new QMenu(this);
    menu->addAction(exitAction);
    trayIcon->setContextMenu(menu);

    ApplyGeometry(startHidden);
    if (startHidden) {
        showMinimized();
        // Hidden only where a tray can bring it back; otherwise it stays minimised.
        if (HasTray())
            QTimer::singleShot(g_startHiddenDelayMs, this, &QWidget::hide);
    }
    UpdateMaximizeButton();
    RetranslateTabs();
    RaiseTitleButtons(); // over the pages, which came after them

    LedSynMgr::Instance();
    connect(devices, &DeviceMgr::ShowMask, this, &ARVELOConnect::OnShowMask);
    connect(devices, &DeviceMgr::deviceConnectedChanged, this, &ARVELOConnect::OnDeviceConnectedChanged);
    tabBar->SetTabEnabled(1, false);
    tabBar->SetTabEnabled(2, false);

    // The system this runs on, by its own name and kernel release.
    const QString product = QSysInfo::prettyProductName();
    const QString kernel = QSysInfo::kernelVersion();
    if (!product.isEmpty() || !kernel.isEmpty())
        LOG(WARNING) << QStringLiteral("System version: %1, kernel %2 %3").arg(product, QSysInfo::kernelType(), kernel);
    else
        LOG(WARNING) << "Can not get the system version";
    LOG(WARNING) << "ARVELO version: " << Updater::Instance()->GetCurrentVersion();

    // The sound server is looked for from here, on the backend's own thread: the dock's switch
    // and the devices' endpoints that follow the scan find it answering, or are served when it does.
    platform::AudioEndpointBackend::Instance();
    AudioOutputSwitcher::Instance();
    devices->ScanDevices();
    // Settings kept in memory only: what the start set itself (the language) is not the user's
    // change, nor is what the window keeps of itself.
    if (g_settings)
        g_settings->MarkStartValues(QStringList{QLatin1String(kKeyMaximized), QLatin1String(kKeyWidth),
                                                QLatin1String(kKeyHeight), QLatin1String(kKeyX), QLatin1String(kKeyY),
                                                QLatin1String(kKeyNormalWidth), QLatin1String(kKeyNormalHeight),
                                                QLatin1String(kKeyBalloons)});
}

ARVELOConnect::~ARVELOConnect()
{
    if (!tabBar)
        return; // a shell set no links
    // The card links point into this window.
    DeviceCardLinks* links = DeviceCardLinks::Instance();
    links->showDiagnosis = nullptr;
    links->createAudioView = nullptr;
    links->createMouseView = nullptr;
    AudioPropertiesView::switchMainTab = nullptr;
    links->createLightingPicture = nullptr;
    links->readMouseBattery = nullptr;
    links->setMouseWireless = nullptr;
    links->isUpgradeRequired = nullptr;
    UpgradeBusyCheck() = nullptr;
}

QWidget* ARVELOConnect::UpgradeCenterPage()
{
    if (upgradeCenter)
        return upgradeCenter;
    auto* centre = new UpgradeCenter(centralWidget());
    upgradeCenter = centre;
    pageStack->addWidget(centre);
    connect(centre, &UpgradeCenter::hideSelf, this, [this] { ShowPage(tabBar); });
    // Only a device being written holds the end back; a download is asked about at the exit.
    UpgradeBusyCheck() = [centre](bool) { return centre->IsWritingDevice() ? 1 : 0; };
    RaiseTitleButtons();
    return centre;
}

SettingView* ARVELOConnect::SettingsPage()
{
    if (settingView)
        return settingView;
    settingView = new SettingView(centralWidget());
    pageStack->addWidget(settingView);
    connect(settingView, &SettingView::hideSelf, this, [this] { ShowPage(tabBar); });
    connect(settingView, &SettingView::needUpdateTip, deviceListView, &DevListView::RefreshUpdateTips);
    if (updateChecks->NewVersionFound())
        settingView->MarkNewVersion();
    RaiseTitleButtons();
    return settingView;
}

QWidget* ARVELOConnect::MakeProfilesPage(QWidget* holder)
{
    auto* profiles = new GlobalCfgView(holder);
    profiles->setObjectName(QStringLiteral("GlobalCfgView"));
    connect(profiles, &GlobalCfgView::displayView, this, &ARVELOConnect::OnDisplayView);
    connect(tabBar, &TabBarMain::expandChanged, profiles, &GlobalCfgView::OnExpandChanged);
    if (tabBar->IsExpanded())
        profiles->OnExpandChanged(true);
    return profiles;
}

QWidget* ARVELOConnect::MakeLightingPage(QWidget* holder)
{
    auto* lighting = new LedSynView(holder);
    lighting->setObjectName(QStringLiteral("LedSynView"));
    connect(tabBar, &TabBarMain::expandChanged, lighting, &LedSynView::OnExpandChanged);
    if (tabBar->IsExpanded())
        lighting->OnExpandChanged(true);
    ledSynView = lighting;
    return lighting;
}

void ARVELOConnect::ApplyGeometry(bool startHidden)
{
    QScreen* screen = QGuiApplication::screenAt(QCursor::pos());
    if (!screen)
        screen = this->screen();
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    QList<QRect> areas;
    int fallback = -1;
    for (QScreen* s : QGuiApplication::screens()) {
        if (s == screen)
            fallback = static_cast<int>(areas.size());
        areas << s->availableGeometry();
    }
    std::optional<QPoint> storedPos;
    if (g_settings->contains(kKeyX) && g_settings->contains(kKeyY))
        storedPos = QPoint(g_settings->value(kKeyX).toInt(), g_settings->value(kKeyY).toInt());
    const bool maximized = g_settings->value(kKeyMaximized, false).toBool();
    const bool normalStored = maximized && g_settings->contains(kKeyNormalWidth)
                              && g_settings->contains(kKeyNormalHeight);
    const MainWindowGeometry plan
        = PlanGeometry(areas, fallback, maximized,
                       g_settings->value(normalStored ? kKeyNormalWidth : kKeyWidth, 0).toInt(),
                       g_settings->value(normalStored ? kKeyNormalHeight : kKeyHeight, 0).toInt(), storedPos);
    setMinimumSize(plan.minimum);
    if (plan.maximized) {
        if (plan.rect.isValid())
            setGeometry(plan.rect); // the screen it was maximised on
        if (startHidden)
            setWindowState(Qt::WindowMaximized); // shown maximised when brought back from the tray
        else
            showMaximized();
        return;
    }
    setGeometry(plan.rect);
    if (!startHidden)
        show();
}

void ARVELOConnect::SaveGeometry()
{
    // The normal place, also while maximised or minimised: it is where the window comes back.
    const QRect normal = isMaximized() || isMinimized() ? normalGeometry() : geometry();
    if (normal.isValid()) {
        g_settings->setValue(kKeyX, normal.x());
        g_settings->setValue(kKeyY, normal.y());
        g_settings->setValue(kKeyNormalWidth, normal.width());
        g_settings->setValue(kKeyNormalHeight, normal.height());
    }
    g_settings->setValue(kKeyWidth, width());
    g_settings->setValue(kKeyHeight, height());
    const QScreen* primary = QGuiApplication::primaryScreen();
    const QSize full = primary ? primary->geometry().size() : QSize(INT_MAX, INT_MAX);
    g_settings->setValue(kKeyMaximized, StoresAsMaximized(isMaximized(), size(), full));
    FlushSettings();
}

void ARVELOConnect::AttachPlatformSources(DeviceChangeSource* devicesChanged, platform::SessionEventSource* session)
{
    deviceChanges = devicesChanged;
    sessionEvents = session;
    if (deviceChanges) {
        deviceChanges->setParent(this);
        connect(deviceChanges, &DeviceChangeSource::deviceChanged, this,
                [] { HIDMgr::Instance().ScheduleDeviceCheck(); });
    }
    if (sessionEvents) {
        sessionEvents->setParent(this);
        connect(sessionEvents, &platform::SessionEventSource::resumed, this,
                [this] { QTimer::singleShot(g_resumeDelayMs, this, &ARVELOConnect::RefreshConnectersAfterResume); });
        connect(sessionEvents, &platform::SessionEventSource::endSessionQueried, this,
                &ARVELOConnect::OnEndSessionQueried);
        sessionEvents->Start();
    }
    if (deviceNotificationRegistered && deviceChanges)
        deviceChanges->Start();
}

void ARVELOConnect::SwitchToTab(int index)
{
    if (tabBar && index >= 0 && index < tabBar->Count())
        tabBar->SetCurrentIndex(index);
}

void ARVELOConnect::RestoreWindow()
{
    if (isMaximized())
        showMaximized();
    else
        showNormal();
    raise();
    activateWindow();
    if (QWindow* handle = windowHandle())
        handle->requestActivate();
}

void ARVELOConnect::OnActivationRequested(int message)
{
    if (message == kActivationMessage)
        RestoreWindow();
}

void ARVELOConnect::RefreshConnectersAfterResume()
{
    DeviceMgr* devices = DeviceMgr::Instance();
    for (int i = 0; i < devices->GetDeviceCount(); ++i) {
        const auto rec = devices->GetDevice(i);
        if (rec && rec->connecter)
            rec->connecter->RefreshParams();
    }
}

void ARVELOConnect::OnDeviceConnectedChanged()
{
    DeviceMgr* devices = DeviceMgr::Instance();
    bool anyConnected = false;
    int lightCount = 0;
    for (int i = 0; i < devices->GetDeviceCount(); ++i) {
        if (!devices->IsDeviceConnected(i))
            continue;
        anyConnected = true;
        if (!devices->IsLightSupported(i))
            continue;
        const auto rec = devices->GetDevice(i);
        if (rec->traits.stateByParamQuery && (!rec->connecter || rec->connecter->IsParamQueryFailed()))
            continue;
        ++lightCount;
    }
    tabBar->SetTabEnabled(1, anyConnected);
    tabBar->SetTabEnabled(2, lightCount > 0);
}

void ARVELOConnect::OnDisplayView(QWidget* wgt, bool stackOne)
{
    // A view shown here (a device's settings, a profile's) holds pictures and drawings of its own:
    // once it is closed, their memory goes back to the system rather than staying with the program
    // for the rest of its run.
    connect(wgt, &QObject::destroyed, this, [] { platform::ReturnFreedMemorySoon(); });
    pageStack->insertWidget(0, wgt);
    pageStack->setCurrentIndex(0);
    if (stackOne)
        RaiseTitleButtons();
}

void ARVELOConnect::OnShowMask(bool isShow)
{
    mask->setGeometry(0, 0, width(), height());
    mask->raise();
    mask->setVisible(isShow);
}

void ARVELOConnect::RequestExit()
{
    exitRequested = true;
    close();
}

void ARVELOConnect::ShowPage(QWidget* page)
{
    pageStack->setCurrentWidget(page);
    RaiseTitleButtons();
}

void ARVELOConnect::RaiseTitleButtons()
{
    minimizeButton->raise();
    maximizeButton->raise();
    closeButton->raise();
}

void ARVELOConnect::UpdateMaximizeButton()
{
    maximizeButton->setStyleSheet(windowState() & Qt::WindowMaximized
                                      ? ImageButtonStyle("main_resume", "main_resume_clicked")
                                      : ImageButtonStyle("main_maxi", "main_maxi_clicked"));
}

void ARVELOConnect::RetranslateTabs()
{
    if (!tabBar)
        return;
    tabBar->SetTabTexts({tr("Home"), tr("Config"), tr("Light")}, {tr("Home tip"), tr("Config tip"), tr("Light tip")},
                        {QString(), tr("Please insert the device"),
                         tr("At least one device is required to enable Light Sync")});
    if (auto* exitAction = findChild<QAction*>(QStringLiteral("exitAction")))
        exitAction->setText(tr("Exit ARVELO"));
}

int ARVELOConnect::ExitBlocker() const
{
    const std::function<int(bool)>& upgradeBusy = UpgradeBusyCheck();
    if (upgradeBusy && upgradeBusy(false) != 0)
        return 1;
    if (DeviceMgr::Instance()->IsDriverInstalling())
        return 2;
    return 0;
}

void ARVELOConnect::ShowExitRefusal(int blocker)
{
    if (blocker == 1)
        ACMessageBox::ShowModal(tr("Upgrade"),
                                tr("The device is upgrading and cannot exit ARVELO until the process is complete."),
                                tr("OK"), QString(), 0, 1);
    else
        ACMessageBox::ShowModal(
            tr("Driver Installation"),
            tr("A driver installation is in progress and cannot exit ARVELO until the process is complete."), tr("OK"),
            QString(), 0, 1);
}

QStringList ARVELOConnect::RetryUnsaved()
{
    QStringList left = unsaved::RetryAll();
    if (!g_settings)
        return left;
    // Kept in memory only this run: asked of only when the user changed one of them, and said in
    // the user's language when the question is built.
    if (DataFolderRefused()) {
        if (g_settings->ChangedSinceStart())
            left << tr("the settings you changed, as your data folder %1 is not used")
                        .arg(QDir::toNativeSeparators(g_appDataDir));
        return left;
    }
    if (const std::optional<QString> why = g_settings->Unwritten())
        left << tr("settings: %1").arg(QDir::toNativeSeparators(*why));
    return left;
}

bool ARVELOConnect::MayQuitWithUnsaved()
{
    const QStringList left = RetryUnsaved();
    if (left.isEmpty())
        return true;
    const int answer = ACMessageBox::ShowModal(
        tr("Not saved"),
        tr("Some of your changes could not be saved: %1. Quit anyway?").arg(left.join(QStringLiteral("; "))), tr("Yes"),
        tr("No"), 1, 2);
    if (answer != 2)
        return false;
    for (const QString& line : left)
        LOG(WARNING) << "Quit with this not saved: " << line;
    unsaved::DiscardAll();
    return true;
}

void ARVELOConnect::OnEndSessionQueried()
{
    // Answered at once from the current state; the refusal box waits until the handler is done.
    if (const int blocker = ExitBlocker()) {
        sessionEvents->AnswerEndSession(false);
        QTimer::singleShot(0, this, [this, blocker] { ShowExitRefusal(blocker); });
        return;
    }
    SaveGeometry();
    sessionEnding = true;
    sessionEvents->AnswerEndSession(true);
    QTimer::singleShot(0, this, &QWidget::close);
}

void ARVELOConnect::EndOnSignal(int signal)
{
    if (std::exchange(endingOnSignal, true))
        return;
    LOG(WARNING) << "Ending on signal " << signal << " (" << ::strsignal(signal) << ")";
    AskNoMoreQuestions();
    // A device left half-written may not start again: its write ends first.
    auto* centre = qobject_cast<UpgradeCenter*>(upgradeCenter);
    if (centre && centre->EndUpgradesForQuit([this] { EndNow(true); })) {
        LOG(WARNING) << "A firmware write is under way; the program ends once it has ended";
        const QString note = tr("A firmware upgrade is being written to the device. ARVELO ends as soon as it "
                                "is finished; do not unplug the device.");
        // Over the whole window, so that nothing else is started meanwhile.
        mask->setStyleSheet(QStringLiteral("background-color: rgba(0, 0, 0, 200); color: #FFFFFF; font-size: 16px;"));
        mask->setText(note);
        mask->setAlignment(Qt::AlignCenter);
        mask->setWordWrap(true);
        OnShowMask(true);
        if (!isVisible() && trayIcon && trayIcon->isVisible())
            trayIcon->showMessage(tr("Upgrade"), note, QSystemTrayIcon::Warning, kBalloonMs);
        return;
    }
    EndNow(false);
}

void ARVELOConnect::EndNow(bool waited)
{
    if (const int blocker = ExitBlocker(); blocker == 1 && waited)
        LOG(WARNING) << "The firmware write has ended; the program ends without the upgrade's confirmation";
    else if (blocker)
        LOG(WARNING) << (blocker == 1 ? "A firmware upgrade" : "A driver installation")
                     << " is running; the program ends all the same";
    for (const QString& left : RetryUnsaved())
        LOG(WARNING) << "Ended by a signal with this not saved: " << left;
    SaveGeometry();
    // Every event loop ends, a box's too; main then shuts down as after a quit.
    QCoreApplication::exit(0);
}

void ARVELOConnect::closeEvent(QCloseEvent* event)
{
    if (!tabBar) { // a shell closes like any window
        QMainWindow::closeEvent(event);
        return;
    }
    if (sessionEnding) {
        // No one to ask: the end of the logon does not wait.
        for (const QString& left : RetryUnsaved())
            LOG(WARNING) << "The session ends with this not saved: " << left;
        QCoreApplication::quit();
        event->accept();
        return;
    }
    if (!exitRequested && !HasTray())
        exitRequested = true; // nothing could bring a hidden window back: closing ends the program
    if (!exitRequested) {
        const int shown = g_settings->value(kKeyBalloons, 0).toInt();
        if (shown < kMaxBalloons) {
            g_settings->setValue(kKeyBalloons, shown + 1);
            ++balloonsShown;
            trayIcon->showMessage(tr("Tip"), tr("ARVELO has been minimized to the tray."), QSystemTrayIcon::Information,
                                  kBalloonMs);
        }
        hide();
        event->ignore();
        return;
    }
    if (boxqueue::AnyOpen()) {
        // The exit's questions wait until the open box is answered; the exit is asked for then.
        event->ignore();
        boxqueue::Queue(this, [this] {
            exitRequested = true;
            close();
        });
        return;
    }
    if (const int blocker = ExitBlocker()) {
        exitRequested = false;
        event->ignore();
        ShowExitRefusal(blocker);
        return;
    }
    if (auto* centre = qobject_cast<UpgradeCenter*>(upgradeCenter); centre && !centre->MayQuitDuringDownload()) {
        exitRequested = false;
        event->ignore();
        return;
    }
    // What ran during the question may hold the exit back now.
    if (const int blocker = ExitBlocker()) {
        exitRequested = false;
        event->ignore();
        ShowExitRefusal(blocker);
        return;
    }
    if (!MayQuitWithUnsaved()) {
        exitRequested = false;
        event->ignore();
        return;
    }
    SaveGeometry();
    QCoreApplication::quit();
    event->accept();
}

void ARVELOConnect::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    if (deviceNotificationRegistered)
        return;
    deviceNotificationRegistered = true;
    if (QWindow* handle = windowHandle())
        handle->installEventFilter(this);
    if (deviceChanges)
        deviceChanges->Start();
    qDebug("已注册 USB 设备通知");
}

void ARVELOConnect::hideEvent(QHideEvent* event)
{
    QMainWindow::hideEvent(event);
    if (tabBar) // hidden to the tray or minimised: the next start opens it here again
        SaveGeometry();
}

void ARVELOConnect::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    const QMargins m = centralWidget()->contentsMargins();
    const int right = width() - m.right();
    const int b = closeButton->width();
    closeButton->move(right - b, m.top());
    maximizeButton->move(right - 2 * b, m.top());
    minimizeButton->move(right - 3 * b, m.top());
    if (mask->isVisible())
        mask->setGeometry(0, 0, width(), height());
}

void ARVELOConnect::mousePressEvent(QMouseEvent* event)
{
    if (tabBar)
        emit DeviceMgr::Instance()->CloseDialog();
    QMainWindow::mousePressEvent(event);
}

void ARVELOConnect::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::WindowStateChange)
        UpdateMaximizeButton();
    else if (event->type() == QEvent::LanguageChange)
        RetranslateTabs();
    QMainWindow::changeEvent(event);
}

bool ARVELOConnect::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == windowHandle() && HandleFrameMouse(event))
        return true;
    return QMainWindow::eventFilter(watched, event);
}

// The frame rules on the window's own mouse events, before any child sees them: the resize band
// hands the press to the window manager as a resize, the caption zone as a move.
bool ARVELOConnect::HandleFrameMouse(QEvent* event)
{
    const QEvent::Type type = event->type();
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseMove && type != QEvent::MouseButtonDblClick)
        return false;
    auto* mouse = static_cast<QMouseEvent*>(event);
    if (type == QEvent::MouseMove && mouse->buttons() != Qt::NoButton)
        return false;
    const double dpr = GetCursorScreenDevicePixelRatio();
    const QPoint local = mouse->position().toPoint();
    const QRect frame(QPoint(0, 0), size() * dpr);
    QWidget* under = childAt(local);
    const bool control = qobject_cast<QPushButton*>(under) || qobject_cast<QComboBox*>(under)
                         || qobject_cast<QLineEdit*>(under);
    int hit = HitTest(frame, local * dpr, dpr, control);
    if (isMaximized() && hit != kHitCaption)
        hit = kHitNone; // a maximised window has no frame to pull
    if (type == QEvent::MouseMove) {
        if (EdgesOf(hit))
            setCursor(CursorOf(hit));
        else
            unsetCursor();
        return false;
    }
    if (hit == kHitNone || mouse->button() != Qt::LeftButton)
        return false;
    QWindow* handle = windowHandle();
    if (type == QEvent::MouseButtonDblClick) {
        if (hit != kHitCaption)
            return false;
        if (isMaximized())
            showNormal();
        else
            showMaximized();
        return true;
    }
    if (hit == kHitCaption) {
        emit DeviceMgr::Instance()->CloseDialog();
        return handle->startSystemMove();
    }
    return handle->startSystemResize(EdgesOf(hit));
}
