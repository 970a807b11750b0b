#pragma once
#include <QObject>

#include <functional>

class QWidget;

// What the device card reaches in parts of the program that are built elsewhere (the mouse layer
// and view, the audio settings view, the upgrade centre, the lighting pictures, the diagnostics
// dialog). The main window fills these in; an empty one leaves the card's step out.
// User-interface thread only.
class DeviceCardLinks : public QObject {
    Q_OBJECT
public:
    static DeviceCardLinks* Instance();

    // The settings views the card hands to the main window (no parent).
    std::function<QWidget*(int deviceIndex)> createMouseView;
    std::function<QWidget*(int deviceIndex)> createAudioView;
    // Whether the device's firmware must be upgraded before it can be used; unset answers false.
    std::function<bool(int deviceIndex)> isUpgradeRequired;
    // The picture of a device with lighting from its LED endpoint, owned by parent; null (no
    // endpoint) lets the card show the thumbnail.
    std::function<QWidget*(int deviceIndex, QWidget* parent)> createLightingPicture;
    // A battery reading of the device's current mouse: false when there is no mouse object. The
    // reader also hands the reading on to the mouse view.
    std::function<bool(int deviceIndex, int& level, bool& charging)> readMouseBattery;
    // The mouse pages learn whether the current mouse is reached through its receiver.
    std::function<void(bool wireless)> setMouseWireless;
    // Opens the diagnostics dialog of the settings view.
    std::function<void()> showDiagnosis;

    bool IsUpgradeRequired(int deviceIndex) const { return isUpgradeRequired && isUpgradeRequired(deviceIndex); }

signals:
    // Relayed from the mouse layer: a mouse reported a battery change.
    void mouseBatteryChanged();

private:
    DeviceCardLinks() = default;
};
