#pragma once
// The settings view of one audio device: header with profile bar and battery, one tab group per
// kind of setting, the pages the device's descriptor calls for, bound to the driver's hub.
// Built anew on every opening; deletes itself when closed or when its device changes state.
#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QSet>
#include <QSize>
#include <QWidget>

#include <functional>
#include <optional>

class ConfigView;
class ImageView;
class Property;
class QLabel;
class QPushButton;
class QStackedWidget;
class SelfScrollTabWidget;
class TabBarDev;
class TipButton;

class AudioPropertiesView : public QWidget {
    Q_OBJECT
public:
    AudioPropertiesView(QWidget* parent, int deviceIndex);
    ~AudioPropertiesView() override;

    // What the device card plugs into its "audio view" link.
    static QWidget* Open(int deviceIndex);

    // The main window, for the manual's size and the jump to its lighting page; the main window
    // fills these in (unset: no main window).
    static std::function<QWidget*()> mainWindow;
    static std::function<void(int tab)> switchMainTab;

    // The manual window's size for a main window of that size.
    static QSize ManualSize(const QSize& mainWindowSize);

    // Inspection.
    TabBarDev* GroupBar() const { return groupBar; }
    QStackedWidget* ExtraStack() const { return extraStack; }
    QPushButton* BackButton() const { return backButton; }
    TipButton* ManualButton() const { return manualButton; }
    const QList<Property*>& Pages() const { return pages; }
    ImageView* BatteryIcon() const { return batteryIcon; }
    QLabel* BatteryLabel() const { return batteryLabel; }
    QLabel* LeftTag() const { return leftTag; }
    ImageView* RightBatteryIcon() const { return rightBatteryIcon; }
    QLabel* RightBatteryLabel() const { return rightBatteryLabel; }
    QLabel* RightTag() const { return rightTag; }
    QString BatteryImage() const { return batteryImage; }
    QString RightBatteryImage() const { return rightBatteryImage; }
    QStringList GroupIcons() const { return groupIcons; }
    // Whether the page's widgets exist yet: the shown page's at once, the others after the first
    // paint or when their tab is first shown.
    bool IsPageBuilt(Property* page) const { return builtPages.contains(page); }
    // Builds every page not built yet.
    void BuildAllPages();

public slots:
    void OnTabChanged();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void BuildFrame(bool trueWireless);
    void BuildPages();
    SelfScrollTabWidget* AddGroup(const QString& iconBase);
    void AddPage(SelfScrollTabWidget* group, Property* page);
    void BuildPage(Property* page);
    void BuildNextPage();
    void UpdateBattery();
    void CheckAudioSetup();
    void OpenManual();
    void JumpToLighting();
    void OnDeviceConnectedChanged(int index, int state);
    bool SaveProfile(QJsonObject& profile, const QString& profileFile);
    void ApplyProfile(const QJsonObject& profile, const QString& profileFile, bool isDefaultProfile, bool duplicated);
    bool DeleteProfile(const QString& profileFile);
    void SetBatteryImage(ImageView* icon, QString* shown, const QString& image);

    TabBarDev* groupBar = nullptr;
    QPushButton* backButton = nullptr;
    ImageView* batteryIcon = nullptr;
    QLabel* batteryLabel = nullptr;
    QLabel* leftTag = nullptr;
    ImageView* rightBatteryIcon = nullptr;
    QLabel* rightBatteryLabel = nullptr;
    QLabel* rightTag = nullptr;
    ConfigView* configView = nullptr;
    QList<Property*> pages;
    int deviceIndex;
    bool openedWireless = false;
    QStackedWidget* extraStack = nullptr;
    ImageView* logoView = nullptr;
    ImageView* thxLogoView = nullptr;
    TipButton* manualButton = nullptr;
    QString batteryImage;
    QString rightBatteryImage;
    QStringList groupIcons;
    // Each page's tab widget, which takes the page's own widget when the page is built.
    QHash<Property*, QWidget*> pageHolders;
    QSet<Property*> builtPages;
    bool backgroundBuildStarted = false;
    bool opening = true; // until the current profile has been applied by the constructor
    bool closing = false;
    // The last profile applied, for the pages built after it.
    struct AppliedProfile {
        QJsonObject profile;
        QString file;
        bool isDefault = false;
        bool duplicated = false;
    };
    std::optional<AppliedProfile> appliedProfile;
};
