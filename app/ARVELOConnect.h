#pragma once
#include <QMainWindow>
#include <QRect>
#include <QSize>

#include <QList>
#include <QPoint>

#include <functional>
#include <optional>

class DevListView;
class DeviceChangeSource;
class MaskLabel;
class QPushButton;
class QStackedLayout;
class QSystemTrayIcon;
class QTimer;
class SettingView;
class TabBarMain;
class UpdateCheckSchedule;

namespace platform {
class SessionEventSource;
}

// How the window opens: the rules over the available area and the stored size.
struct MainWindowGeometry {
    bool maximized = false;
    QRect rect; // normal geometry; when maximised the one it is restored to (empty: none known)
    QSize minimum;
};

// The program's only top-level window: frameless, with its own title buttons, side tab bar, tray
// icon and the dark mask the modal boxes put over it.
class ARVELOConnect : public QMainWindow {
    Q_OBJECT
public:
    explicit ARVELOConnect(QWidget* parent, bool startHidden);
    ~ARVELOConnect() override;
    // Only the frame, the title buttons and the mask, with no pages, devices or tray: for the
    // widget kit's tests and pictures, which need a main window to dim and centre on.
    static ARVELOConnect* CreateShell();

    // Hit-test results, in the Windows numbering the frame rules are written in; 0 leaves the
    // point to the widgets.
    enum HitResult {
        kHitNone = 0,
        kHitCaption = 2,
        kHitLeft = 10,
        kHitRight = 11,
        kHitTop = 12,
        kHitTopLeft = 13,
        kHitTopRight = 14,
        kHitBottom = 15,
        kHitBottomLeft = 16,
        kHitBottomRight = 17
    };
    // The frame zones in device pixels: `window` with right and bottom exclusive, `point` in the
    // same coordinates, `overControl` when a button, combo box or line edit is under the point.
    static int HitTest(const QRect& window, const QPoint& point, double devicePixelRatio, bool overControl);
    static MainWindowGeometry PlanGeometry(const QRect& available, bool storedMaximized, int storedWidth,
                                           int storedHeight);
    // The same over every screen's available area: a stored position that lies on one of them
    // opens the window there, kept whole on that screen; otherwise it is centred on the area of
    // `fallback` (the cursor's screen).
    static MainWindowGeometry PlanGeometry(const QList<QRect>& areas, int fallback, bool storedMaximized,
                                           int storedWidth, int storedHeight, std::optional<QPoint> storedPos);
    static bool StoresAsMaximized(bool maximized, const QSize& size, const QSize& primaryScreen);

    // Whether the desktop shows a tray; without one, closing the window ends the program. Tests
    // set their own answer.
    static std::function<bool()>& TrayAvailableCheck();
    static bool HasTray();
    static void SetStartHiddenDelayMs(int ms);

    // Busy check of the upgrade centre (0 idle); the upgrade page sets it when it exists (it is
    // made when first shown: until then nothing of it can be busy).
    static std::function<int(bool showMessage)>& UpgradeBusyCheck();

    // The platform's device-change and session sources (owned by the window from now on); started
    // on the first show.
    void AttachPlatformSources(DeviceChangeSource* deviceChanges, platform::SessionEventSource* session);

    void SwitchToTab(int index);
    void RestoreWindow();
    void RefreshConnectersAfterResume();
    void OnDeviceConnectedChanged();

    // Inspection.
    TabBarMain* TabBar() const { return tabBar; }
    DevListView* DeviceList() const { return deviceListView; }
    // The settings page; null until first shown.
    SettingView* Settings() const { return settingView; }
    // The settings page, made here on first use.
    SettingView* SettingsPage();
    UpdateCheckSchedule* UpdateChecks() const { return updateChecks; }
    // The upgrade centre, made here on first use.
    QWidget* UpgradeCenterPage();
    QStackedLayout* PageStack() const { return pageStack; }
    QSystemTrayIcon* TrayIcon() const { return trayIcon; }
    QTimer* LogTimer() const { return logTimer; }
    QPushButton* MinimizeButton() const { return minimizeButton; }
    QPushButton* MaximizeButton() const { return maximizeButton; }
    QPushButton* CloseButton() const { return closeButton; }
    bool IsExitRequested() const { return exitRequested; }
    int BalloonsShown() const { return balloonsShown; }
    static int PowerResumeDelayMs();
    static void SetPowerResumeDelayMs(int ms);

public slots:
    void OnDisplayView(QWidget* wgt, bool stackOne);
    // The dark overlay over the whole window, for the modal boxes.
    void OnShowMask(bool isShow);
    // Asks to end the program; refused while an upgrade or a driver installation runs.
    void RequestExit();
    // SIGTERM, SIGHUP or SIGINT: the program ends as on the tray's exit, but no one is asked (an
    // installation running does not hold it, a box open closes) and what could not be saved is
    // tried once more and logged. A firmware write under way is let end first (what would follow
    // it is skipped), and the window says so meanwhile.
    void EndOnSignal(int signal);
    // A later start of the program asked this instance to come to the front.
    void OnActivationRequested(int message);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct ShellOnly {};
    explicit ARVELOConnect(ShellOnly);
    void BuildFrame();
    void ApplyGeometry(bool startHidden);
    void SaveGeometry();
    void UpdateMaximizeButton();
    void RetranslateTabs();
    void RaiseTitleButtons();
    void ShowPage(QWidget* page);
    QWidget* MakeProfilesPage(QWidget* holder);
    QWidget* MakeLightingPage(QWidget* holder);
    // 0 idle, else the box to show: 1 upgrade, 2 driver installation.
    int ExitBlocker() const;
    void ShowExitRefusal(int blocker);
    // What the user changed and could not be saved is tried once more; when some still fails the
    // user is asked whether to quit anyway. True to quit.
    bool MayQuitWithUnsaved();
    // Every holder of unsaved changes (macros, equalisers, the settings) tries once more: what is
    // still not saved, one line each.
    QStringList RetryUnsaved();
    // The end on a signal, once no firmware write runs (`waited`: one ran when the signal came).
    void EndNow(bool waited);
    void OnEndSessionQueried();
    bool HandleFrameMouse(QEvent* event);

    QWidget* upgradeCenter = nullptr;
    SettingView* settingView = nullptr;
    UpdateCheckSchedule* updateChecks = nullptr;
    QSystemTrayIcon* trayIcon = nullptr;
    bool exitRequested = false;
    bool sessionEnding = false;
    bool endingOnSignal = false;
    bool deviceNotificationRegistered = false;
    QPushButton* minimizeButton = nullptr;
    QPushButton* maximizeButton = nullptr;
    QPushButton* closeButton = nullptr;
    TabBarMain* tabBar = nullptr;
    QStackedLayout* pageStack = nullptr;
    DevListView* deviceListView = nullptr;
    MaskLabel* mask = nullptr;

    QWidget* ledSynView = nullptr;
    QTimer* logTimer = nullptr;
    DeviceChangeSource* deviceChanges = nullptr;
    platform::SessionEventSource* sessionEvents = nullptr;
    int balloonsShown = 0;
};
