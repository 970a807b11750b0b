#include "app/DiagnosisDlg.h"

#include "DeviceConnecter/DeviceConnecter.h"
#include "DeviceConnecter/HIDMgr.h"
#include "common/DownloadHelper.h"
#include "common/Log.h"
#include "common/ProcessPaths.h"
#include "common/SystemHelpers.h"
#include "platform/MachineId.h"
#include "platform/OwnFolders.h"
#include "platform/PrivateFolder.h"
#include "platform/ProcessRunner.h"
#include "platform/SafeFile.h"
#include "registry/DeviceMgr.h"
#include "registry/ResourceDownloadMgr.h"
#include "shell/FeedbackForms.h"
#include "shell/Updater.h"
#include "widgets/ACMessageBox.h"
#include "widgets/ComboBoxWheelEventFilter.h"
#include "widgets/ImageView.h"
#include "widgets/PickedFile.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHttpMultiPart>
#include <QLabel>
#include <QLineEdit>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPlainTextEdit>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <mutex>

using namespace feedbackforms;

namespace {
// Below the last row, where the dialog grows to fit its texts.
constexpr int kBottomRoom = 20;
std::atomic<int> g_collectorRunsGoing{0};

QFileInfoList FilesNewestFirst(const QString& folder)
{
    return QDir(folder).entryInfoList(QDir::Files | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Time);
}
} // namespace

// Shared by one collector run and the dialog that started it. The run emits only while holding
// the lock and seeing the flag clear; the dialog sets the flag under the same lock before it goes,
// so a run never touches a dialog that no longer exists.
struct DiagnosisDlg::CollectorRun {
    std::mutex lock;
    bool abandoned = false;
    DiagnosisDlg* dialog = nullptr;
    QString program;
    QString workingDirectory;
    QString outputFolder;
    std::shared_ptr<QTemporaryDir> workDir; // kept until the collector has ended
};

DiagnosisDlg::DiagnosisDlg(QWidget* parent) : NoframeDialog(parent)
{
    setAttribute(Qt::WA_TranslucentBackground);
    setFixedSize(500, 700);
    background = new QWidget(this);
    background->setStyleSheet(DialogBackgroundStyle());
    background->setGeometry(0, 0, width(), height());

    titleLabel = new QLabel(tr("Feed back"), this);
    titleLabel->setStyleSheet(TitleStyle());
    titleLabel->setAlignment(Qt::AlignCenter);

    closeButton = new QPushButton(this);
    closeButton->setObjectName(QStringLiteral("closeButton"));
    closeButton->setFixedSize(11, 11);
    closeButton->move(width() - 25, 15);
    closeButton->setStyleSheet(CloseButtonStyle());
    connect(closeButton, &QPushButton::clicked, this, &DiagnosisDlg::OnCloseClicked);

    const auto setUpCombo = [this](QComboBox* box, const QString& placeholder) {
        box->setObjectName(QStringLiteral("cb_common"));
        box->setFixedSize(215, 40);
        box->setPlaceholderText(placeholder);
        box->installEventFilter(new ComboBoxWheelEventFilter(this));
        QWidget* popup = box->view()->window();
        popup->setWindowFlags(Qt::Popup | Qt::FramelessWindowHint | Qt::NoDropShadowWindowHint);
        popup->setAttribute(Qt::WA_TranslucentBackground);
    };

    deviceBox = new QComboBox(this);
    setUpCombo(deviceBox, tr("Please select a device"));
    DeviceMgr* mgr = DeviceMgr::Instance();
    for (int i = 0; i < mgr->GetDeviceCount(); ++i) {
        if (mgr->IsDeviceOnline(i))
            deviceBox->addItem(mgr->GetDevice(i)->displayName, i);
    }
    deviceBox->addItem(tr("Others"), -1);
    deviceBox->setCurrentIndex(deviceBox->count() == 2 ? 0 : -1);
    connect(deviceBox, &QComboBox::currentIndexChanged, this, &DiagnosisDlg::UpdateView);

    categoryBox = new QComboBox(this);
    setUpCombo(categoryBox, tr("Please select a issue"));
    categoryBox->setItemDelegate(new QStyledItemDelegate(categoryBox));
    categoryBox->addItems({tr("Connection Error"), tr("Abnormal sound effect"), tr("Firmware update failed"),
                           tr("ARVELO software issues"), tr("Equipment Failure"), tr("Others")});
    categoryBox->setCurrentIndex(-1);
    connect(categoryBox, &QComboBox::currentIndexChanged, this, &DiagnosisDlg::OnCategoryChanged);

    description = new QPlainTextEdit(this);
    description->setObjectName(QStringLiteral("description"));
    description->setStyleSheet(TextFieldStyle());
    description->setPlaceholderText(tr("Please describe the problems you encountered."));
    description->setFixedHeight(90);
    connect(description, &QPlainTextEdit::textChanged, this, &DiagnosisDlg::LimitDescription);

    contact = new QLineEdit(this);
    contact->setObjectName(QStringLiteral("contact"));
    contact->setMaxLength(50);
    contact->setPlaceholderText(tr("Contact information."));
    contact->setFixedSize(440, 40);

    screenshotButton = new QPushButton(tr("Screen\nShot"), this);
    screenshotButton->setObjectName(QStringLiteral("screenshotButton"));
    screenshotButton->setStyleSheet(FrameButtonStyle());
    {
        // 60 x 60, or what its text needs inside the 5 px frame.
        screenshotButton->ensurePolished();
        const QRect text = screenshotButton->fontMetrics().boundingRect(QRect(), Qt::AlignCenter,
                                                                        screenshotButton->text());
        screenshotButton->setFixedSize(std::max(60, text.width() + 2 * 5 + 8), std::max(60, text.height() + 2 * 5 + 8));
    }
    connect(screenshotButton, &QPushButton::clicked, this, &DiagnosisDlg::OnScreenshotClicked);

    for (int i = 0; i < 3; ++i) {
        imageFrames[i] = new QWidget(this);
        imageFrames[i]->setObjectName(QStringLiteral("imageFrame%1").arg(i));
        imageFrames[i]->setFixedSize(60, 60);
        imageFrames[i]->setStyleSheet(QStringLiteral(
            "QWidget{border-width: 5px 5px 5px 5px;border-image:url(:/ARVELOConnect/border_eq_btn) 5 5 5 5 stretch "
            "stretch;}"));
        imageViews[i] = new ImageView(imageFrames[i], QString());
        imageViews[i]->setFixedSize(50, 50);
        imageViews[i]->move(5, 5);
        imageFrames[i]->hide();
    }

    // What the form has to say until the user acts again: a refused picture, a failed send. A tip
    // would go as the file dialog's closing activates the window.
    messageLabel = new QLabel(this);
    messageLabel->setObjectName(QStringLiteral("messageLabel"));
    messageLabel->setWordWrap(true);
    messageLabel->setStyleSheet(QStringLiteral("QLabel{color:#FF6B6B;font:12px;}"));
    messageLabel->hide();

    logCheck = new QCheckBox(tr("Include log files"), this);
    logCheck->setObjectName(QStringLiteral("logCheck"));
    logCheck->setChecked(true);
    diagnosticCheck = new QCheckBox(tr("Diagnostic issue"), this);
    diagnosticCheck->setObjectName(QStringLiteral("diagnosticCheck"));
    diagnosticCheck->setChecked(false);
    connect(diagnosticCheck, &QCheckBox::stateChanged, this, &DiagnosisDlg::UpdateView);

    statusLabel = new QLabel(tr("Preparing for diagnosis"), this);
    statusLabel->setObjectName(QStringLiteral("statusLabel"));
    statusLabel->setWordWrap(true);
    statusLabel->setFixedHeight(60);
    statusLabel->setAlignment(Qt::AlignCenter);
    statusLabel->setStyleSheet(QStringLiteral("QLabel{color:#ffffff;font:16px;}"));

    progressBar = new QProgressBar(this);
    progressBar->setObjectName(QStringLiteral("progressBar"));
    progressBar->setStyleSheet(QStringLiteral("QProgressBar{background:transparent;border:none;}"
                                              "QProgressBar::chunk{background-color:#1C3F3F;}"));
    progressBar->setTextVisible(false);
    progressBar->setOrientation(Qt::Horizontal);
    progressBar->setRange(0, 100);
    progressBar->setValue(0);
    progressBar->setFixedSize(0, 10);

    speedLabel = new QLabel(QStringLiteral(" "), this);
    speedLabel->setObjectName(QStringLiteral("speedLabel"));
    speedLabel->setStyleSheet(QStringLiteral("color:#ffffff;font:10px;"));

    actionButton = new QPushButton(tr("Submit"), this);
    actionButton->setObjectName(QStringLiteral("actionButton"));
    actionButton->setFixedSize(130, 40);
    actionButton->setStyleSheet(FrameButtonStyle());
    connect(actionButton, &QPushButton::clicked, this, &DiagnosisDlg::OnStartClicked);

    noteLabel = new QLabel(tr("Collecting logs, please be patient. Do not close the popup during the process. If "
                              "permission is required, please click Allow."),
                           this);
    noteLabel->setObjectName(QStringLiteral("noteLabel"));
    noteLabel->setWordWrap(true);
    noteLabel->setStyleSheet(QStringLiteral("color:#ffffff;font:12px;"));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(30, 40, 30, 0);
    layout->setSpacing(20);
    layout->addWidget(titleLabel, 0, Qt::AlignCenter);
    auto* boxRow = new QHBoxLayout;
    boxRow->setContentsMargins(0, 0, 0, 0);
    boxRow->setSpacing(0);
    boxRow->addWidget(deviceBox);
    boxRow->addStretch();
    boxRow->addWidget(categoryBox);
    layout->addLayout(boxRow);
    layout->addWidget(description);
    layout->addWidget(contact);
    auto* imageRow = new QHBoxLayout;
    imageRow->setContentsMargins(0, 0, 0, 0);
    imageRow->setSpacing(10);
    for (QWidget* frame : imageFrames)
        imageRow->addWidget(frame);
    imageRow->addWidget(screenshotButton);
    imageRow->addStretch();
    layout->addLayout(imageRow);
    layout->addWidget(messageLabel);
    layout->addWidget(logCheck);
    layout->addWidget(diagnosticCheck);
    layout->addWidget(statusLabel);
    auto* workBlock = new QVBoxLayout;
    workBlock->setContentsMargins(0, 0, 0, 0);
    workBlock->setSpacing(5);
    workBlock->addWidget(progressBar, 0, Qt::AlignHCenter);
    workBlock->addWidget(speedLabel, 0, Qt::AlignHCenter);
    workBlock->addWidget(actionButton, 0, Qt::AlignHCenter);
    layout->addLayout(workBlock);
    layout->addWidget(noteLabel);
    layout->addStretch();

    workDir = platform::NewPrivateTempDir(QStringLiteral("Feedback"));
    if (workDir) {
        diagnosticsDir = workDir->path() + QStringLiteral("/Diagnostics/");
        packageDir = workDir->path() + QStringLiteral("/FeedbackZip/");
        packagePath = packageDir + QStringLiteral("feedback.zip");
        // Made from the kept cache folder that holds the temporary one, 0700.
        for (const QString& folder : {diagnosticsDir, packageDir}) {
            if (const platform::WalkedFolder made = platform::OpenFolderPath(folder, true); !made.ok())
                LOG(WARNING) << "DiagnosisDlg: cannot create " << folder << ": " << made.Why();
        }
    } else {
        LOG(WARNING) << "DiagnosisDlg: no private folder for the diagnostics and the package";
    }

    connect(this, &DiagnosisDlg::diagnosticFinished, this, &DiagnosisDlg::OnDiagnosticFinished, Qt::QueuedConnection);
    UpdateView();
}

DiagnosisDlg::~DiagnosisDlg()
{
    destroying = true;
    AbandonCollectorRun();
    // Ended before its folder goes with this dialog.
    delete std::exchange(archiver, nullptr);
    disconnect(this, &DiagnosisDlg::diagnosticFinished, this, &DiagnosisDlg::OnDiagnosticFinished);
    if (archiver)
        archiver->disconnect(this);
    // Stopped, not only released: the transfer would still report to a dialog that is gone.
    DropReply(uploadReply, this);
}

int DiagnosisDlg::CollectorRunsGoing() { return g_collectorRunsGoing.load(); }

bool DiagnosisDlg::IsThxDevice() const
{
    if (deviceBox->currentIndex() < 0)
        return false;
    const int index = deviceBox->currentData().toInt();
    return index >= 0 && DeviceMgr::Instance()->GetDevice(index)->provider == QLatin1String("thx");
}

void DiagnosisDlg::UpdateView()
{
    const bool thx = IsThxDevice();
    const bool diagnose = thx && diagnosticCheck->isChecked();
    diagnosticCheck->setVisible(thx);
    speedLabel->setVisible(true);
    progressBar->setVisible(true);
    statusLabel->setVisible(diagnose);
    noteLabel->setVisible(diagnose);
    // The heights hold the English texts; a language whose type is taller (Chinese) gets the
    // room its rows need, so nothing is squeezed and the last row keeps its border.
    int fitted = !thx ? 520 : diagnose ? 675 : 565;
    if (QLayout* box = layout()) {
        box->invalidate();
        const int rows = box->hasHeightForWidth() ? box->totalHeightForWidth(width()) : box->totalSizeHint().height();
        fitted = std::max(fitted, rows + kBottomRoom);
    }
    setFixedHeight(fitted);
    background->resize(width(), height());
    actionButton->setText(diagnose ? tr("Start") : tr("Submit"));
    actionButton->show();
}

void DiagnosisDlg::OnCategoryChanged(int index)
{
    diagnosticCheck->setChecked(index == 0 || index == 1);
    UpdateView();
}

void DiagnosisDlg::LimitDescription() { LimitPlainTextLength(description, kDescriptionMaxChars); }

void DiagnosisDlg::OnScreenshotClicked()
{
    const ChosenImage image = ChooseImageFile(this, tr("Select an image"), tr("images"), kMaxImageBytes, true);
    if (image.read.result == platform::FileRead::TooLarge)
        return ShowMessage(tr("Please select a file smaller than 3MB."));
    if (!image.read.ok())
        return;
    ShowMessage(QString());
    const QString path = image.read.readPath;
    int slot = -1;
    for (int i = 0; i < 3; ++i) {
        if (imagePaths[i] == path)
            return;
        if (imagePaths[i].isEmpty()) {
            slot = i;
            imagePaths[i] = path;
            imageViews[i]->SetImage(path);
            imageFrames[i]->show();
            break;
        }
    }
    if (slot == -1 || slot == 2)
        screenshotButton->hide();
}

void DiagnosisDlg::ShowMessage(const QString& text)
{
    messageLabel->setText(text);
    messageLabel->setVisible(!text.isEmpty());
    UpdateView();
}

void DiagnosisDlg::OnStartClicked()
{
    if (started) {
        done(0);
        return;
    }
    const auto tip = [](QWidget* anchor, const QPoint& at, const QString& text) {
        ShowFormTip(anchor->mapToGlobal(at), text, 3000, false);
    };
    if (deviceBox->currentIndex() < 0)
        return tip(deviceBox, QPoint(5, deviceBox->height()), tr("Please select a device"));
    if (categoryBox->currentIndex() < 0)
        return tip(categoryBox, QPoint(5, categoryBox->height()), tr("Please select a question category"));
    if (description->toPlainText().isEmpty())
        return tip(description, QPoint(5, 30), tr("Please briefly describe the problem you encountered"));
    if (contact->text().isEmpty())
        return tip(contact, QPoint(5, 30), tr("Please provide your contact information"));

    started = true;
    ShowMessage(QString());
    SetFormEnabled(false);
    const bool diagnose = !diagnosticCheck->isHidden() && diagnosticCheck->isChecked();
    if (diagnose && diagnosticsDone) {
        // Sent again after a failed upload: what the collector gathered then is packed again.
        StartPacking(true);
    } else if (diagnose) {
        actionButton->setText(tr("Diagnosing..."));
        statusLabel->setText(tr("Diagnosing, please wait patiently"));
        StartDiagnostics();
    } else {
        StartPacking(false);
    }
}

void DiagnosisDlg::SetFormEnabled(bool enabled)
{
    for (QWidget* w : std::initializer_list<QWidget*>{deviceBox, categoryBox, description, contact, screenshotButton,
                                                      logCheck, diagnosticCheck, actionButton})
        w->setEnabled(enabled);
}

void DiagnosisDlg::ShowProgressBusy()
{
    progressBar->setFixedSize(440, 10);
    progressBar->setRange(0, 0);
}

void DiagnosisDlg::StartDiagnostics()
{
    if (collectorThread.joinable())
        return;
    if (!workDir)
        return StartPacking(true);
    ShowProgressBusy();
    auto run = std::make_shared<CollectorRun>();
    run->dialog = this;
    const QString collectorDir = DeviceMgr::ProgramFolder() + QStringLiteral("/THXDiagnostics/");
    run->workingDirectory = collectorDir;
    run->program = collectorDir + QStringLiteral("collectDiagnostics-thxsigned");
    QString out = diagnosticsDir;
    if (out.endsWith(QLatin1Char('/')))
        out.chop(1);
    run->outputFolder = out;
    run->workDir = workDir;
    collectorRun = run;
    ++g_collectorRunsGoing;
    collectorThread = std::thread(&DiagnosisDlg::RunDiagnosticScript_Thread, std::move(run));
}

void DiagnosisDlg::RunDiagnosticScript_Thread(const std::shared_ptr<CollectorRun>& run)
{
    // Everything the run needs was copied in before the thread started.
    platform::ProcessRequest request;
    request.program = run->program;
    request.arguments = {QStringLiteral("-OutPath"), run->outputFolder};
    request.workingDirectory = run->workingDirectory;
    request.elevated = true;
    request.startTimeoutMs = platform::kNoTimeLimit;
    request.finishTimeoutMs = platform::kNoTimeLimit;
    const platform::ProcessResult result = platform::ProcessRunner::Instance().Run(request);
    if (result.Finished()) {
        LOG(INFO) << "Finished Diagnostic exit code : " << result.exitCode;
    } else {
        const int code = result.systemError != 0 ? result.systemError : static_cast<int>(result.outcome);
        LOG(WARNING) << "Diagnostic failed: " << code << " (" << result.errorString << ")";
    }
    {
        std::lock_guard<std::mutex> guard(run->lock);
        if (!run->abandoned)
            emit run->dialog->diagnosticFinished();
    }
    --g_collectorRunsGoing;
}

void DiagnosisDlg::AbandonCollectorRun()
{
    if (collectorRun) {
        std::lock_guard<std::mutex> guard(collectorRun->lock);
        collectorRun->abandoned = true;
    }
    collectorRun.reset();
    // The run keeps waiting for the collector on its own; nothing of it reaches this dialog.
    if (collectorThread.joinable())
        collectorThread.detach();
}

void DiagnosisDlg::OnDiagnosticFinished()
{
    // The run has emitted its last notice and ends right away.
    if (collectorThread.joinable())
        collectorThread.join();
    collectorRun.reset();
    diagnosticsDone = true;
    StartPacking(true);
}

QString DiagnosisDlg::CollectorFileVerdict(const QFileInfo& newest, const QDateTime& now, bool& include)
{
    include = false;
    if (newest.lastModified().msecsTo(now) > kMaxCollectorAgeMs)
        return QStringLiteral("THX Log Error: Can not generate any diagnostic log, because log file is too old\n");
    if (newest.size() > kMaxCollectorBytes)
        return QStringLiteral("THX Log Error: Log file is larger than 70MB\n");
    include = true;
    return QStringLiteral("THX Log Included\n");
}

QString DiagnosisDlg::FirmwareVersionText() const
{
    const int index = deviceBox->currentData().toInt();
    if (index < 0)
        return QStringLiteral("Unknown");
    const std::shared_ptr<DeviceConnecter> connecter = DeviceMgr::Instance()->GetDevice(index)->connecter;
    if (!connecter)
        return QStringLiteral("Unknown");
    return VersionIntToString(connecter->GetDeviceFirmwareVersion()) + QLatin1Char('/')
           + VersionIntToString(connecter->GetDongleFirmwareVersion());
}

QString DiagnosisDlg::BuildStateReport() const
{
    QString r;
    r += QStringLiteral("Report time: ") + QDateTime::currentDateTime().toString(Qt::TextDate) + QLatin1Char('\n');
    r += QStringLiteral("ARVELO version: ") + Updater::Instance()->GetCurrentVersion() + QLatin1Char('\n');
    r += QStringLiteral("Computer uuid: ") + machineId + QLatin1Char('\n');
    r += QStringLiteral("Problem category: ") + categoryBox->currentText() + QLatin1Char('\n');
    r += QStringLiteral("User description:\n") + description->toPlainText() + QLatin1Char('\n');
    if (!contact->text().isEmpty())
        r += QStringLiteral("User contact information:\n") + contact->text() + QLatin1Char('\n');
    if (deviceBox->count() > 1) {
        r += QStringLiteral("All online devices:");
        for (int i = 0; i + 1 < deviceBox->count(); ++i)
            r += QLatin1Char(' ') + deviceBox->itemText(i);
        r += QLatin1Char('\n');
    }
    r += QStringLiteral("\nUser-selected device information\n") + deviceBox->currentText() + QLatin1Char('\n');
    const int index = deviceBox->currentData().toInt();
    DeviceMgr* mgr = DeviceMgr::Instance();
    const std::shared_ptr<DeviceConnecter> connecter = index >= 0 ? mgr->GetDevice(index)->connecter : nullptr;
    if (index < 0) {
        r += QStringLiteral("Other device\n");
    } else if (connecter) {
        if (connecter->IsWirelessOnline())
            r += QStringLiteral("Wireless online\n");
        if (connecter->IsWiredOnline())
            r += QStringLiteral("Wired online\n");
        static const char* const kStates[] = {"Unconnect", "Connecting", "Connected", "Connect failed"};
        const int state = connecter->GetConnectState();
        r += QStringLiteral("Connection state: ");
        if (state >= 0 && state < 4)
            r += QLatin1String(kStates[state]);
        r += QLatin1Char('\n');
        if (state == kDeviceConnectFailed) {
            static const char* const kReasons[] = {"TimeOut",
                                                   "Device firmware version is too old",
                                                   "Device firmware version is too new",
                                                   "Dongle firmware version is too old",
                                                   "Dongle firmware version is too new",
                                                   "Dongle not connect",
                                                   "Device sleep"};
            const int reason = mgr->GetConnectFailReason(index);
            r += QStringLiteral("Connect failed reason: ")
                 + QLatin1String(reason >= 1 && reason <= 7 ? kReasons[reason - 1] : "Unknown error")
                 + QLatin1Char('\n');
        }
        static const char* const kDriverStates[] = {"Unknown error", "Uninstall", "Installing", "Installed",
                                                    "Install failed"};
        const int driver = mgr->GetDriverState(index);
        r += QStringLiteral("Driver install state: ")
             + QLatin1String(driver >= 0 && driver <= 4 ? kDriverStates[driver] : "Unknown state") + QLatin1Char('\n');
        r += QStringLiteral("Device firmware version: ") + VersionIntToString(connecter->GetDeviceFirmwareVersion())
             + QLatin1Char('\n');
        r += QStringLiteral("Dongle firmware version: ") + VersionIntToString(connecter->GetDongleFirmwareVersion())
             + QLatin1Char('\n');
    }
    r += QStringLiteral("\nAll device list on computer:\n") + HIDMgr::Instance().ListHidDevicePaths();
    return r;
}

void DiagnosisDlg::StartPacking(bool diagnosticsRan)
{
    ShowProgressBusy();
    packingFailed = false;
    if (!workDir)
        return PackingFailed(QStringLiteral("Failed to zip logs: no private folder for the package"));
    if (!platform::RemoveFile(packagePath) && errno != ENOENT)
        LOG(WARNING) << "DiagnosisDlg: cannot delete the previous package " << packagePath;

    machineId = platform::QueryMachineId(kMachineIdTimeoutMs);
    if (machineId.isEmpty())
        machineId = QStringLiteral("UnknownUUID");

    QStringList arguments{QStringLiteral("a"), packagePath};

    QString extraLines;
    if (diagnosticsRan) {
        const QFileInfoList files = FilesNewestFirst(diagnosticsDir);
        if (files.isEmpty()) {
            extraLines += QStringLiteral("THX Log Error: No diagnostic log file found\n");
        } else {
            bool include = false;
            extraLines += CollectorFileVerdict(files.first(), QDateTime::currentDateTime(), include);
            if (include)
                arguments << files.first().absoluteFilePath();
        }
    }
    for (int slot = 0; slot < 3; ++slot) {
        if (const QString image = PackedImage(slot); !image.isEmpty())
            arguments << image;
    }
    if (logCheck->isChecked()) {
        if (QFileInfo(g_logDir).isDir())
            arguments << QFileInfo(g_logDir).absoluteFilePath();
        else
            extraLines += QStringLiteral("Application log dir not exists\n");
    }
    arguments << QStringLiteral("-ssw") << QStringLiteral("-y");

    // Written whole by the one writer, then packed first.
    const QString report = packageDir + QStringLiteral("state_log.txt");
    if (QString why; platform::WriteFileAtomically(report, (BuildStateReport() + extraLines).toUtf8(), 0600, &why))
        arguments.insert(2, report);
    else
        LOG(WARNING) << "DiagnosisDlg: cannot write " << report << ": " << why;

    delete archiver;
    archiver = new QProcess(this);
    connect(archiver, &QProcess::finished, this, [this](int, QProcess::ExitStatus) {
        if (!destroying)
            StartUpLoad();
    });
    connect(archiver, &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
        if (!destroying)
            PackingFailed(QStringLiteral("Failed to zip logs:") + QString::number(static_cast<int>(error)));
    });
    archiver->start(ResourceDownloadMgr::SevenZipProgram(), arguments);
    if (!archiver->waitForStarted(kArchiverStartMs))
        PackingFailed(QStringLiteral("Failed to zip logs"));
}

QString DiagnosisDlg::PackedImage(int slot) const
{
    // The archiver would wait on a file that became a FIFO since it was chosen: it packs a copy
    // read through the careful reader, under the chosen file's name. A file gone is left out.
    const QString chosen = imagePaths[slot];
    if (chosen.isEmpty())
        return {};
    const pickedfile::Read read = pickedfile::ReadPicked(chosen, kMaxImageBytes);
    if (!read.ok())
        return {};
    const QString copy = packageDir + QStringLiteral("image%1/").arg(slot + 1) + QFileInfo(chosen).fileName();
    QString why;
    if (const platform::WalkedFolder made = platform::OpenFolderPath(QFileInfo(copy).absolutePath(), true);
        !made.ok() || !platform::WriteFileAtomically(copy, read.bytes, 0600, &why)) {
        LOG(WARNING) << "DiagnosisDlg: image " << chosen << " left out: " << why;
        return {};
    }
    // Absolute, so that no chosen name can read as an archiver switch.
    return QFileInfo(copy).absoluteFilePath();
}

void DiagnosisDlg::PackingFailed(const QString& logLine)
{
    if (packingFailed)
        return;
    packingFailed = true;
    actionButton->setText(tr("Error"));
    progressBar->setRange(0, 100);
    actionButton->setEnabled(true);
    LOG(INFO) << logLine;
}

void DiagnosisDlg::StartUpLoad()
{
    progressBar->setFixedSize(440, 10);
    progressBar->setRange(0, 100);
    actionButton->setText(tr("Uploading"));
    statusLabel->setText(tr("Uploading, please wait patiently"));

    auto* multiPart = new QHttpMultiPart(QHttpMultiPart::FormDataType, this);
    if (!AppendFilePart(multiPart, packagePath, QStringLiteral("form-data; name=\"logs\";filename=\"logs.zip\""),
                        QStringLiteral("application/octet-stream"))) {
        delete multiPart;
        statusLabel->setText(tr("Unable to diagnose the problem"));
        actionButton->setText(tr("Close"));
        actionButton->setEnabled(true);
        LOG(INFO) << "Failed to open log file";
        return;
    }
    AppendTextPart(multiPart, "userid", machineId);
    AppendTextPart(multiPart, "content", description->toPlainText().trimmed());
    AppendTextPart(multiPart, "contact", contact->text().trimmed());
    AppendTextPart(multiPart, "device", deviceBox->currentText());
    AppendTextPart(multiPart, "category", categoryBox->currentText());
    AppendTextPart(multiPart, "firmware_version", FirmwareVersionText());
    AppendTextPart(multiPart, "software_version", Updater::Instance()->GetCurrentVersion());

    const QNetworkRequest request(QUrl(Updater::Instance()->GetServerUrl() + QStringLiteral("pc/feedback")));
    if (uploadReply)
        uploadReply->deleteLater();
    uploadReply = Updater::Instance()->GetNetworkManager()->post(request, multiPart);
    connect(uploadReply, &QNetworkReply::uploadProgress, this, &DiagnosisDlg::OnUploadProgress);
    // The body lives as long as the transfer that reads it, also past an abort.
    multiPart->setParent(uploadReply);
    WatchForStall(uploadReply);
    connect(uploadReply, &QNetworkReply::finished, this, &DiagnosisDlg::OnUploadFinished);
    if (!speedTimer) {
        speedTimer = new QTimer(this);
        speedTimer->setInterval(kSpeedTickMs);
        connect(speedTimer, &QTimer::timeout, this, &DiagnosisDlg::UpdateSpeed);
        speedTimer->start();
    }
}

void DiagnosisDlg::OnUploadProgress(qint64 bytesSent, qint64 bytesTotal)
{
    if (bytesTotal == 0)
        return;
    progressBar->setValue(static_cast<int>(bytesSent * 100 / bytesTotal));
    if (lastBytesSent == -1)
        lastBytesSent = bytesSent;
    bytesSinceTick += bytesSent - lastBytesSent;
    lastBytesSent = bytesSent;
}

QString DiagnosisDlg::SpeedText(qint64 bytes)
{
    qint64 n = bytes;
    const char* unit = "Byte/s";
    for (const char* next : {"KB/s", "MB/s", "GB/s"}) {
        if (n <= 1024)
            break;
        n /= 1024;
        unit = next;
    }
    return QString::number(n) + QLatin1String(unit);
}

void DiagnosisDlg::UpdateSpeed()
{
    if (progressBar->value() == 100)
        return;
    speedLabel->setText(SpeedText(bytesSinceTick));
    bytesSinceTick = 0;
}

void DiagnosisDlg::OnUploadFinished()
{
    QNetworkReply* reply = std::exchange(uploadReply, nullptr);
    if (!reply)
        return;
    const bool ok = reply->error() == QNetworkReply::NoError;
    const QString errorText = ReplyStalled(reply) ? DownloadHelper::StallReason() : reply->errorString();
    reply->deleteLater();
    if (ok) {
        actionButton->setText(tr("Close"));
        actionButton->setEnabled(true);
    } else {
        // The form is the user's again, as filled in: Submit sends it once more.
        const QString failure = tr("Network Error, please try later") + QLatin1Char('\n') + errorText;
        statusLabel->setText(failure);
        started = false;
        progressBar->setRange(0, 100);
        progressBar->setValue(0);
        speedLabel->setText(QStringLiteral(" "));
        bytesSinceTick = 0;
        lastBytesSent = -1;
        SetFormEnabled(true);
        ShowMessage(failure);
    }
    // The box runs its own event loop: not inside the network library's notification.
    resultBoxPending = true;
    QTimer::singleShot(0, this, [this, ok, errorText] { ShowUploadResult(ok, errorText); });
}

void DiagnosisDlg::ShowUploadResult(bool ok, const QString& errorText)
{
    resultBoxPending = false;
    if (ok) {
        ACMessageBox::ShowModal(tr("Success"), tr("Thank you for your feedback"), tr("OK"), QString(), 0, 1);
        done(1);
        return;
    }
    ACMessageBox::ShowModal(tr("Network Error, please try later"), errorText, tr("OK"), QString(), 1, 1);
    if (closeAfterResultBox)
        done(1);
}

void DiagnosisDlg::OnCloseClicked()
{
    if (actionButton->isEnabled()) {
        done(0);
        return;
    }
    const int answer = ACMessageBox::ShowModal(tr("The work is not finished yet"), tr("Are you sure you want to stop?"),
                                               tr("OK"), tr("Cancel"), 0, 2);
    if (answer != 2)
        return;
    AbandonCollectorRun();
    // A package that is still being made must not start an upload from a dialog on its way out.
    if (archiver)
        archiver->disconnect(this);
    if (uploadReply) {
        // Aborting ends the upload as failed; its result box comes first, then the dialog closes.
        QNetworkReply* reply = uploadReply;
        reply->abort();
        if (uploadReply == reply)
            OnUploadFinished();
    }
    if (resultBoxPending)
        closeAfterResultBox = true;
    else
        done(1);
}
