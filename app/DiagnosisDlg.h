#pragma once
#include "widgets/NoframeDialog.h"

#include <QDateTime>
#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>
#include <thread>

class QCheckBox;
class QComboBox;
class QFileInfo;
class QLabel;
class QLineEdit;
class QNetworkReply;
class QPlainTextEdit;
class QProcess;
class QProgressBar;
class QPushButton;
class QTemporaryDir;
class QTimer;
class ImageView;

// The feedback and diagnostics form: picks device and problem, may run THX's collector, packs a
// state report with the logs into feedback.zip and uploads it.
class DiagnosisDlg : public NoframeDialog {
    Q_OBJECT
public:
    explicit DiagnosisDlg(QWidget* parent);
    ~DiagnosisDlg() override;

    void StartPacking(bool diagnosticsRan);
    void StartUpLoad();

    static constexpr qint64 kMaxImageBytes = 3145728;
    static constexpr qint64 kMaxCollectorAgeMs = 1800000;
    static constexpr qint64 kMaxCollectorBytes = 73400320;
    static constexpr int kDescriptionMaxChars = 200;
    static constexpr int kMachineIdTimeoutMs = 1000;
    // A missing archiver fails at once; a loaded machine may take seconds to start a present one.
    static constexpr int kArchiverStartMs = 5000;
    static constexpr int kSpeedTickMs = 1000;

    QString DiagnosticsFolder() const { return diagnosticsDir; }
    QString PackageFolder() const { return packageDir; }

    // The report line about the newest collector file; include tells whether it goes into the package.
    static QString CollectorFileVerdict(const QFileInfo& newest, const QDateTime& now, bool& include);
    // "512KB/s" for a byte count seen in one speed tick.
    static QString SpeedText(qint64 bytes);
    // Collector runs whose program has not ended yet, of this and of closed dialogs.
    static int CollectorRunsGoing();

signals:
    void diagnosticFinished();

public slots:
    void OnDiagnosticFinished();

private:
    struct CollectorRun;
    static void RunDiagnosticScript_Thread(const std::shared_ptr<CollectorRun>& run);

    void UpdateView();
    void OnCloseClicked();
    void OnCategoryChanged(int index);
    void LimitDescription();
    void OnScreenshotClicked();
    void OnStartClicked();
    void StartDiagnostics();
    void OnUploadProgress(qint64 bytesSent, qint64 bytesTotal);
    void OnUploadFinished();
    void UpdateSpeed();

    bool IsThxDevice() const;
    QString BuildStateReport() const;
    QString FirmwareVersionText() const;
    void ShowProgressBusy();
    // The form's message line; empty hides it.
    void ShowMessage(const QString& text);
    void SetFormEnabled(bool enabled);
    void PackingFailed(const QString& logLine);
    // The archiver's path of the copy of slot's image in the package folder; empty when the slot
    // is free or its file cannot be read or copied.
    QString PackedImage(int slot) const;
    void AbandonCollectorRun();
    void ShowUploadResult(bool ok, const QString& errorText);

    QWidget* background = nullptr;
    QLabel* titleLabel = nullptr;
    QPushButton* closeButton = nullptr;
    QComboBox* deviceBox = nullptr;
    QComboBox* categoryBox = nullptr;
    QPlainTextEdit* description = nullptr;
    QLineEdit* contact = nullptr;
    QPushButton* screenshotButton = nullptr;
    QString imagePaths[3];
    QWidget* imageFrames[3] = {};
    ImageView* imageViews[3] = {};
    QCheckBox* logCheck = nullptr;
    QCheckBox* diagnosticCheck = nullptr;
    QLabel* statusLabel = nullptr;
    QProgressBar* progressBar = nullptr;
    QLabel* speedLabel = nullptr;
    QPushButton* actionButton = nullptr;
    QLabel* noteLabel = nullptr;
    QLabel* messageLabel = nullptr;

    // This dialog's own folder (0700) for the collector's output and the package: never a fixed
    // name under the shared temporary folder. Shared with a collector run that outlives the dialog.
    std::shared_ptr<QTemporaryDir> workDir;
    QString diagnosticsDir;
    QString packageDir;
    QString packagePath;
    QString machineId;
    bool started = false;
    // The collector ran for this form: a form sent again after a failed upload packs its output.
    bool diagnosticsDone = false;
    std::thread collectorThread;
    std::shared_ptr<CollectorRun> collectorRun;
    QProcess* archiver = nullptr;
    bool packingFailed = false;
    QNetworkReply* uploadReply = nullptr;
    QTimer* speedTimer = nullptr;
    qint64 bytesSinceTick = 0;
    qint64 lastBytesSent = -1;
    bool destroying = false;
    // After a confirmed stop: the dialog closes once the pending result box has been answered.
    bool closeAfterResultBox = false;
    bool resultBoxPending = false;
};
