#pragma once
#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QString>

class ACProgressBar;
class QTimer;
class QWidget;
class TipButton;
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
    // While a pairing runs: the seconds left of its longest wait, else -1.
    int SecondsLeft() const;
    // The longest a pairing waits for its answer (the receivers give up within it).
    static int PairingBudgetMs();
    static void SetPairingBudgetMs(int ms);
    static void SetBusyTickMs(int ms);

signals:
    void dataChanged();

private:
    void StartPairing();
    void OnPairingResult(bool success);
    void ShowOutcome(bool success);
    // The button and the busy bar follow whether a pairing runs and how long it may still take.
    void ShowBusy();

    int deviceIndex = -1;
    UpgradeCenter* center = nullptr;
    QPointer<TipButton> button;
    QPointer<ACProgressBar> busyBar;
    QTimer* busyTick = nullptr;
    QElapsedTimer pairingClock; // invalid while no pairing runs
};
