#pragma once
#include "widgets/NoframeDialog.h"

#include <QString>
#include <QtGlobal>

class QLabel;
class ACProgressBar;
class QTimer;

// The small dialog the updater shows while it downloads an installer at the user's request. It
// only shows what it is told; closing it does not stop the download.
class DownloadView : public NoframeDialog {
    Q_OBJECT
public:
    // How often the speed text is renewed.
    static constexpr int kSpeedTickMs = 1000;

    explicit DownloadView(QWidget* parent);

    void SetProgress(int percent, qint64 bytesReceived);
    void SetStatusText(const QString& text);

    // "1024Byte/s", "1KB/s", "3MB/s": the unit moves up only above 1024.
    static QString SpeedText(qint64 bytesPerTick);

    ACProgressBar* ProgressBar() const { return progressBar; }
    QLabel* StatusLabel() const { return statusLabel; }
    QLabel* SpeedLabel() const { return speedLabel; }
    QTimer* SpeedTimer() const { return speedTimer; }

public slots:
    // Once per tick: the bytes counted since the last tick as the speed.
    void UpdateSpeed();

private:
    // Stands for the kit's coloured progress bar until it is in the kit.
    ACProgressBar* progressBar = nullptr;
    QLabel* statusLabel = nullptr;
    QLabel* speedLabel = nullptr;
    qint64 bytesSinceTick = 0;
    qint64 lastBytesReceived = -1;
    QTimer* speedTimer = nullptr;
};
