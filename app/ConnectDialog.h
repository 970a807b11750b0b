#pragma once
#include "widgets/NoframeDialog.h"

class QLabel;
class QPushButton;
class QTimer;

// Tries to connect a device's audio driver once a second, ten times at most, the last time forced.
// exec returns 1 connected, 0 not connected (or Escape), -1 cancelled.
class ConnectDialog : public NoframeDialog {
    Q_OBJECT
public:
    ConnectDialog(QWidget* parent, int deviceIndex);

    // The tick, 500 ms as shipped; tests shorten it before creating a dialog.
    static void SetTickIntervalMs(int ms);
    static int TickIntervalMs();

    int Attempts() const { return attempts; }
    int Ticks() const { return ticks; }
    QLabel* DotsLabel() const { return dotsLabel; }
    QPushButton* CancelButton() const { return cancelButton; }
    QTimer* Timer() const { return timer; }

    void done(int result) override;

private:
    void OnTimeout();

    int deviceIndex = -1;
    QLabel* dotsLabel = nullptr;
    QPushButton* cancelButton = nullptr;
    int attempts = 0;
    int ticks = 0;
    int maxAttempts = 10;
    QTimer* timer = nullptr;
};
