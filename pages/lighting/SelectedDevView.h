#pragma once
#include <QString>
#include <QWidget>

class ImageView;
class QLabel;

// A selectable tile of one device: background, device picture and name, and while unselected a
// dimmed hint over the blurred picture. With the battery guard on, a device whose battery is at
// 10 % or less (or unknown) cannot be selected and is deselected when its battery falls that low.
class SelectedDevView : public QWidget {
    Q_OBJECT
public:
    SelectedDevView(QWidget* parent, int deviceIndex, bool selected, const QString& hintText, bool checkBattery);

    void SetSelected(bool selected);
    bool IsSelected() const { return selected; }
    void SetHintText(const QString& text);
    void SetNameFontSize(int n);
    int GetDeviceIndex() const { return deviceIndex; }
    void UpdatePicture();
    void UpdateSelectionLook();

    QWidget* Picture() const { return picture; }
    bool PictureFromResource() const { return pictureFromResource; }
    QLabel* Hint() const { return hint; }
    QLabel* NameLabel() const { return nameLabel; }
    ImageView* Background() const { return background; }

    // At or below this battery level (and while unknown, -1) the lighting guard refuses the tile.
    static constexpr int kLowBattery = 10;

signals:
    void selectedChanged(int device_index, bool bSelected);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    bool BatteryTooLow() const;
    void OnBatteryUpdate();
    void PlacePicture();

    int deviceIndex;
    bool selected;
    bool checkBattery;
    bool pictureFromResource = false;
    float pictureScale = 0.75f;
    ImageView* background;
    QWidget* picture = nullptr;
    QLabel* hint;
    QLabel* nameLabel;
};
