#pragma once
#include <QObject>
#include <QString>

class QWidget;
class UpgradeCenter;

// One row of the pairing table: pairs a device with its receiver again through its connecter.
class PairItem : public QObject {
    Q_OBJECT
public:
    PairItem(UpgradeCenter* center, int deviceIndex);

    int GetDeviceIndex() const { return deviceIndex; }
    QString GetDeviceConnectedText() const;
    QString GetDongleConnectedText() const;
    bool IsPairable() const;
    // The row's action cell; the caller's table adopts it.
    QWidget* CreateWidget();

signals:
    void dataChanged();

private:
    void StartPairing();
    void OnPairingResult(bool success);

    int deviceIndex = -1;
    UpgradeCenter* center = nullptr;
};
