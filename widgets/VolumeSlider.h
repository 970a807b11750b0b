#pragma once
#include <QColor>
#include <QStringList>
#include <QWidget>

class CommonSlider;
class ImageView;
class QHBoxLayout;
class QLabel;

// An output or chat volume row: whether the device is the system's default, the slider and its value.
class VolumeSlider : public QWidget {
    Q_OBJECT
public:
    // valueFormat: 0 plain, 1 "%", 2 "ms", anything else the tick text.
    VolumeSlider(QWidget* parent, int valueFormat, QColor segmentColor);

    CommonSlider* GetSlider() const { return slider; }
    void SetTickLabels(const QStringList& ticks);
    void UpdateValueText(int value);
    void SetDefaultDevice(bool isDefault);
    void SetDefaultDeviceVisible(bool visible);

    QLabel* ValueLabel() const { return valueLabel; }
    QLabel* DefaultDeviceLabel() const { return defaultText; }
    ImageView* DefaultDeviceIcon() const { return defaultIcon; }

private:
    CommonSlider* slider = nullptr;
    QLabel* valueLabel = nullptr;
    QStringList ticks;
    int valueFormat;
    QHBoxLayout* tickRow = nullptr;
    ImageView* defaultIcon = nullptr;
    QLabel* defaultText = nullptr;
};
