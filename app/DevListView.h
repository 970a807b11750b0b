#pragma once
#include <QList>
#include <QPushButton>
#include <QWidget>

class DeviceItemView;
class ItemContainerView;
class QButtonGroup;
class QLabel;
class QSvgRenderer;
class TipButton;
class ToolTipLabel;

// The header's shop button: "GO" and "Mall" captions that dim while hovered.
class ShopButton : public QPushButton {
    Q_OBJECT
public:
    explicit ShopButton(QWidget* parent);
    void RetranslateUi();

    ToolTipLabel* GoCaption() const { return go; }
    ToolTipLabel* MallCaption() const { return mall; }

protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void SetCaptionStyles(bool hovered);

    ToolTipLabel* go = nullptr;
    ToolTipLabel* mall = nullptr;
};

// The home page: header buttons, the arrangement buttons and one card per present device.
class DevListView : public QWidget {
    Q_OBJECT
public:
    explicit DevListView(QWidget* parent);

    // The settings view's "close update tip" switch changed.
    void RefreshUpdateTips(bool tipsClosed);

    // Inspection.
    int Arrangement() const { return arrangement; }
    const QList<DeviceItemView*>& Cards() const { return cards; }
    ItemContainerView* Container() const { return container; }
    QWidget* EmptyState() const { return emptyState; }
    QPushButton* ListButton() const { return listButton; }
    QPushButton* TileButton() const { return tileButton; }
    TipButton* SettingsButton() const { return settingsButton; }
    TipButton* UpgradeButton() const { return upgradeButton; }
    ShopButton* Shop() const { return shopButton; }
    bool HasProgramUpdate() const { return programUpdate; }
    // The settings button's two looks.
    static QString SettingsStyle(bool highlighted);

signals:
    void displayView(QWidget* view, bool stackOne);
    void showSettings();
    void showUpgrade();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void RefreshDeviceList();
    void UpdateLayout();
    void RetranslateUi();
    void SetArrangement(int value);
    void OnVersionCheckFinished(bool hasNewVersion, bool manual);

    ItemContainerView* container = nullptr;
    QList<DeviceItemView*> cards; // in container order
    int arrangement = 1;
    QWidget* emptyState = nullptr;
    QLabel* emptyTitle = nullptr;
    QLabel* emptyNote = nullptr;
    QPushButton* listButton = nullptr;
    QPushButton* tileButton = nullptr;
    TipButton* upgradeButton = nullptr;
    TipButton* settingsButton = nullptr;
    ShopButton* shopButton = nullptr;
    bool programUpdate = false;
    QButtonGroup* arrangementGroup = nullptr;
    QSvgRenderer* background = nullptr; // the gradient's vectors, read once on the first paint
};
