#pragma once
#include <QString>
#include <QWidget>

class ImageView;
class QBoxLayout;
class MarqueeLabel;
class QLabel;
class QSpacerItem;

// The home page's card of one present device: picture, name, battery, connection type and one
// status line, which is a link when there is something to do about the state.
class DeviceItemView : public QWidget {
    Q_OBJECT
public:
    DeviceItemView(QWidget* parent, int deviceIndex);

    int GetDeviceIndex() const { return deviceIndex; }
    void UpdateState();
    // 1 list arrangement, anything else tile; runs only on a change unless forced.
    void SetLayoutMode(int arrangement, bool force);

    // Inspection.
    int Arrangement() const { return arrangement; }
    int StoredDriverState() const { return driverState; }
    bool HasRealPicture() const { return realPicture; }
    QWidget* Picture() const { return picture; }
    QLabel* StatusLine() const { return statusLine; }
    // The status line's message without its link markup.
    QString StatusText() const { return statusText; }
    bool StatusIsLink() const { return statusIsLink; }
    ImageView* WarningIcon() const { return warningIcon; }
    ImageView* ConnectionIcon() const { return connectionIcon; }
    QString ConnectionImage() const { return connectionImage; }
    ImageView* BatteryIcon() const { return batteryIcon; }
    QString BatteryImage() const { return batteryImage; }
    QLabel* BatteryLabel() const { return batteryLabel; }
    QLabel* LeftLabel() const { return leftLabel; }
    QLabel* RightLabel() const { return rightLabel; }
    QString LeftImage() const { return leftImage; }
    QString RightImage() const { return rightImage; }
    ImageView* CaseIcon() const { return caseIcon; }
    MarqueeLabel* NameLabel() const { return name; }
    QString BackgroundImage() const { return backgroundImage; }

    // The battery picture for a level already limited to 1..100.
    static QString BatteryImageFor(int level);

signals:
    void displayView(QWidget* view, bool stackOne);
    void showUpgrade();
    void showSettings();

protected:
    bool event(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void changeEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // The card's own action (a click beside the status link, or Enter): opens the device's view
    // once the device and its resources are ready.
    bool Activate();
    // A name too long for the tile steps its type down (24 to 16 px); one that still does not
    // fit scrolls, as it does in the list.
    void FitName();
    // The status line is shown whole: on one line while it fits beside the icons, else wrapped
    // over the room there is, as tall as its text.
    void FitStatusLine();
    // What the status line's row takes besides the status line, the stretch after it and (in the
    // list) the name: margins, spacings and the other parts at their least.
    int RowTakenBesides() const;
    void RefreshBattery();
    void RefreshLeftBattery();
    void RefreshRightBattery();
    void UpdatePicture();
    void UpdateBackground();
    void RetranslateUi();
    void OnLinkActivated(const QString& link);

    void SetStatus(const QString& text);
    void SetStatusLink(const QString& text, const QString& colour);
    void SetTwsVisible(bool left, bool right);
    void OpenDevice();
    void OpenAudioView();
    void ShowConnectFailedBox();
    void RepairThxService();

    int deviceIndex = -1;
    int driverState = 0;
    int refitFor = -1; // the row's minimum width the last refit after a layout request was for
    QWidget* picture = nullptr;
    bool realPicture = false;
    int arrangement = 0;
    bool hovered = false;
    ImageView* background = nullptr;
    MarqueeLabel* name = nullptr;
    QLabel* statusLine = nullptr;
    QSpacerItem* statusRoom = nullptr; // the stretch after the status line, in the current layout
    QBoxLayout* statusRow = nullptr;   // the row the status line is in
    ImageView* warningIcon = nullptr;
    ImageView* connectionIcon = nullptr;
    ImageView* batteryIcon = nullptr;
    QLabel* batteryLabel = nullptr;
    // True-wireless earbuds only.
    QLabel* leftCaption = nullptr;
    ImageView* leftIcon = nullptr;
    QLabel* leftLabel = nullptr;
    QLabel* rightCaption = nullptr;
    ImageView* rightIcon = nullptr;
    QLabel* rightLabel = nullptr;
    ImageView* caseIcon = nullptr;

    QString statusText;
    bool statusIsLink = false;
    QString connectionImage;
    QString batteryImage;
    QString leftImage;
    QString rightImage;
    QString backgroundImage;
};
