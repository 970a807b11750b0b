#pragma once
// The settings view of one connected mouse: header with battery and profile bar, the four
// sections in the device tab bar, each section's second panel beside them, and the loading
// overlay until the mouse's block has arrived. It binds the mouse hub to its mouse, applies the
// current profile once per run, saves it when it closes, and closes when the mouse goes away.
#include "JMSDK/MouseFlashData.h"
#include "device/DeviceTypes.h"

#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QWidget>

class ConfigView;
class ImageView;
class Property;
class PropertyKeySet;
class PropertyMacroMgr;
class QLabel;
class QPushButton;
class QStackedWidget;
class QVBoxLayout;
class TabBarDev;

class JMMousePropertiesVies : public QWidget {
    Q_OBJECT
public:
    JMMousePropertiesVies(QWidget* parent, int deviceIndex);
    ~JMMousePropertiesVies() override;

    void ShowBatteryStatus(BatteryStatus status);
    void OnMouseDataLoaded(MouseFlashDataMap* block);
    void OnRecordingChanged(bool isDisable);
    // The profile's mouse keys from the current block; false while no mouse block is loaded.
    bool WriteMouseDataToProfile(QJsonObject& profile);
    // A profile's mouse keys onto the current block, sent to the mouse and shown.
    void GetMouseDateToFile(const QJsonObject& profile);

    // The manual's size for a main window of the given size (empty: no main window).
    static QSize ManualSize(const QSize& mainWindow);

    // Inspection for tests and the screenshot program.
    TabBarDev* TabBar() const { return tabBar; }
    QList<Property*> Pages() const { return pages; }
    QStackedWidget* PageStack() const { return pageStack; }
    QWidget* LoadingOverlay() const { return loadingOverlay; }
    QLabel* BatteryText() const { return batteryText; }
    QString BatteryPicture() const { return batteryPicture; }
    ConfigView* Profiles() const { return configView; }
    QPushButton* ManualButton() const { return manualButton; }
    QPushButton* ReturnButton() const { return returnButton; }
    int DeviceIndex() const { return deviceIndex; }
    // Whether the section is in place: the key section at once, the others after the first paint
    // or when their tab is first shown.
    bool IsPageBuilt(Property* page) const { return !pendingPages.contains(page); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private slots:
    void OnTabChanged();

private:
    void BuildHeader(QWidget* name);
    void AddSection(const QString& iconBase, Property* page, bool later = false);
    void BuildSection(Property* page);
    void BuildNextSection();
    void OnConnectionChanged(int index, DeviceConnectState state);
    void OpenManual();
    static bool MouseLoaded();

    PropertyKeySet* keyPage = nullptr;
    PropertyMacroMgr* macroPage = nullptr;
    QPushButton* returnButton = nullptr;
    QVBoxLayout* mainLayout = nullptr;
    TabBarDev* tabBar = nullptr;
    QLabel* batteryText = nullptr;
    QLabel* batteryIcon = nullptr;
    QWidget* loadingOverlay = nullptr;
    QLabel* loadingLabel = nullptr;
    ConfigView* configView = nullptr;
    QPushButton* manualButton = nullptr;
    QList<Property*> pages;
    int deviceIndex = -1;
    QStackedWidget* pageStack = nullptr;
    ImageView* logo = nullptr;
    bool wasWireless = false;
    // The sections built later, with the tab widget each one's page goes into.
    QHash<Property*, QWidget*> pendingPages;
    bool backgroundBuildStarted = false;
    QString batteryPicture;
};

namespace mousepages {
// The device card's way in: a new mouse view for the device (no parent). The main window plugs
// it in with `DeviceCardLinks::Instance()->createMouseView = mousepages::CreateMouseView;`.
QWidget* CreateMouseView(int deviceIndex);
} // namespace mousepages
