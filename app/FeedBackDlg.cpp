#include "app/FeedBackDlg.h"

#include "common/DownloadHelper.h"
#include "common/ProcessPaths.h"
#include "registry/DeviceMgr.h"
#include "shell/FeedbackForms.h"
#include "shell/Updater.h"
#include "widgets/ACMessageBox.h"
#include "widgets/ImageView.h"
#include "widgets/PickedFile.h"

#include <QCheckBox>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHttpMultiPart>
#include <QLabel>
#include <QLineEdit>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QToolTip>
#include <QUrl>
#include <QVBoxLayout>

#include <optional>

using namespace feedbackforms;

FeedBackDlg::FeedBackDlg(QWidget* parent) : NoframeDialog(parent)
{
    setAttribute(Qt::WA_TranslucentBackground);
    setFixedSize(500, 600);
    auto* background = new QWidget(this);
    background->setStyleSheet(DialogBackgroundStyle());
    background->setGeometry(0, 0, width(), height());

    auto* title = new QLabel(tr("Feed back"), this);
    title->setStyleSheet(TitleStyle());
    title->setAlignment(Qt::AlignCenter);

    auto* closeButton = new QPushButton(this);
    closeButton->setObjectName(QStringLiteral("closeButton"));
    closeButton->setFixedSize(11, 11);
    closeButton->move(width() - 25, 15);
    closeButton->setStyleSheet(CloseButtonStyle());
    connect(closeButton, &QPushButton::clicked, this, [this] { done(0); });

    feedbackText = new QPlainTextEdit(this);
    feedbackText->setObjectName(QStringLiteral("feedbackText"));
    feedbackText->setFixedSize(440, 150);
    feedbackText->setStyleSheet(TextFieldStyle());
    feedbackText->setPlaceholderText(tr("Please describe your suggestions or the problems you encountered."));
    connect(feedbackText, &QPlainTextEdit::textChanged, this, &FeedBackDlg::LimitText);

    contactEdit = new QLineEdit(this);
    contactEdit->setObjectName(QStringLiteral("contact"));
    contactEdit->setFixedSize(440, 50);
    contactEdit->setMaxLength(50);
    contactEdit->setPlaceholderText(tr("Contact information, optional."));

    logCheck = new QCheckBox(tr("Include log files"), this);
    logCheck->setObjectName(QStringLiteral("logCheck"));
    logCheck->setChecked(true);

    screenshotButton = new QPushButton(tr("Screen Shot"), this);
    screenshotButton->setObjectName(QStringLiteral("screenshotButton"));
    screenshotButton->setFixedSize(80, 80);
    screenshotButton->setStyleSheet(FrameButtonStyle());
    connect(screenshotButton, &QPushButton::clicked, this, &FeedBackDlg::OnScreenshotClicked);
    screenshotPreview = new ImageView(this, QString());
    screenshotPreview->setObjectName(QStringLiteral("screenshotPreview"));
    screenshotPreview->setFixedSize(80, 80);
    screenshotPreview->hide();
    auto* hint = new QLabel(tr("Uploading screenshots will help\nus analyze the problem, optional."), this);
    hint->setStyleSheet(QStringLiteral("color:#ffffff;font:12px;"));

    okButton = new QPushButton(tr("OK"), this);
    okButton->setObjectName(QStringLiteral("okButton"));
    okButton->setFixedSize(100, 40);
    okButton->setStyleSheet(FrameButtonStyle());
    connect(okButton, &QPushButton::clicked, this, &FeedBackDlg::OnOkClicked);
    cancelButton = new QPushButton(tr("Cancel"), this);
    cancelButton->setObjectName(QStringLiteral("cancelButton"));
    cancelButton->setFixedSize(100, 40);
    cancelButton->setStyleSheet(FrameButtonStyle());
    connect(cancelButton, &QPushButton::clicked, this, [this] { done(0); });

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(30, 40, 30, 40);
    layout->setSpacing(30);
    layout->addWidget(title, 0, Qt::AlignCenter);
    layout->addWidget(feedbackText);
    layout->addWidget(contactEdit);
    layout->addWidget(logCheck);
    auto* shotRow = new QHBoxLayout;
    shotRow->setContentsMargins(0, 0, 0, 0);
    shotRow->addWidget(screenshotButton);
    shotRow->addWidget(screenshotPreview);
    shotRow->addSpacing(10);
    shotRow->addWidget(hint);
    shotRow->addStretch();
    layout->addLayout(shotRow);
    auto* buttonRow = new QHBoxLayout;
    buttonRow->setContentsMargins(0, 0, 0, 0);
    buttonRow->addStretch();
    buttonRow->addWidget(okButton);
    buttonRow->addSpacing(20);
    buttonRow->addWidget(cancelButton);
    layout->addLayout(buttonRow);
}

FeedBackDlg::~FeedBackDlg()
{
    // Stopped, not only released: the transfer would still report to a dialog that is gone.
    DropReply(reply, this);
}

void FeedBackDlg::LimitText() { LimitPlainTextLength(feedbackText, kTextMaxChars); }

void FeedBackDlg::OnScreenshotClicked()
{
    const ChosenImage image = ChooseImageFile(this, tr("Select an image"), tr("images"), kMaxScreenshotBytes);
    if (!image.read.ok())
        return;
    const QString path = image.read.readPath;
    screenshotPath = path;
    screenshotPreview->SetImage(path);
    screenshotPreview->show();
    screenshotButton->hide();
}

void FeedBackDlg::OnOkClicked()
{
    if (feedbackText->toPlainText().isEmpty()) {
        feedbackText->setFocus();
        QToolTip::showText(feedbackText->mapToGlobal(QPoint(5, 10)), tr("Please input something"));
        return;
    }
    SendFeedback(feedbackText->toPlainText(), contactEdit->text(), screenshotPath);
}

void FeedBackDlg::ForgetScreenshot()
{
    screenshotPath.clear();
    screenshotPreview->hide();
    screenshotButton->show();
}

QString FeedBackDlg::ScreenshotContentType(const QString& suffix)
{
    const QString lower = suffix.toLower();
    if (lower == QLatin1String("png"))
        return QStringLiteral("image/png");
    if (lower == QLatin1String("jpg") || lower == QLatin1String("jpeg"))
        return QStringLiteral("image/jpeg");
    return QStringLiteral("application/octet-stream");
}

void FeedBackDlg::SendFeedback(QString content, const QString& contact, const QString& screenshotPath)
{
    content += QStringLiteral("---v") + Updater::Instance()->GetCurrentVersion();
    DeviceMgr* mgr = DeviceMgr::Instance();
    for (int i = 0; i < mgr->GetDeviceCount(); ++i) {
        if (mgr->IsDeviceOnline(i))
            content += QLatin1Char(' ') + mgr->GetDevice(i)->id;
    }
    // Read again as it is sent: a picture gone since is left out, one that is no longer a regular
    // file of its size is told and the form waits for another choice.
    std::optional<QByteArray> screenshot;
    if (!screenshotPath.isEmpty()) {
        const pickedfile::Read read = pickedfile::ReadPicked(screenshotPath, kMaxScreenshotBytes);
        if (read.ok()) {
            screenshot = read.bytes;
        } else if (read.result != platform::FileRead::Missing) {
            pickedfile::TellRefused(tr("Feed back"), screenshotPath, read);
            ForgetScreenshot();
            return;
        }
    }
    okButton->setText(tr("Uploading"));
    setEnabled(false);

    const QUrl url(Updater::Instance()->GetServerUrl() + QStringLiteral("feedback"));
    auto* multiPart = new QHttpMultiPart(QHttpMultiPart::FormDataType, this);
    AppendTextPart(multiPart, "content", content);
    AppendTextPart(multiPart, "contact", contact);
    if (logCheck->isChecked()) {
        const QString logFile = g_logDir + QLatin1Char('/')
                                + QDateTime::currentDateTime().toString(QStringLiteral("log_yyyyMMdd"))
                                + QStringLiteral(".log");
        AppendFilePart(multiPart, logFile, QStringLiteral("form-data; name=\"logfile\";filename=\"logfile.log\""),
                       QStringLiteral("application/octet-stream"));
    }
    if (screenshot) {
        const QString suffix = QFileInfo(screenshotPath).suffix();
        AppendBytesPart(
            multiPart, *screenshot,
            QStringLiteral("form-data; name=\"screenshot\";filename=\"screenshot.%1\"").arg(HeaderSafeFileName(suffix)),
            ScreenshotContentType(suffix));
    }

    if (reply)
        reply->deleteLater();
    reply = Updater::Instance()->GetNetworkManager()->post(QNetworkRequest(url), multiPart);
    // The body lives as long as the transfer that reads it, also past an abort.
    multiPart->setParent(reply);
    WatchForStall(reply);
    connect(reply, &QNetworkReply::finished, this, &FeedBackDlg::OnReplyFinished);
}

void FeedBackDlg::OnReplyFinished()
{
    QNetworkReply* finished = std::exchange(reply, nullptr);
    if (!finished)
        return;
    const bool ok = finished->error() == QNetworkReply::NoError;
    const QString errorText = ReplyStalled(finished) ? DownloadHelper::StallReason() : finished->errorString();
    finished->deleteLater();
    okButton->setText(tr("OK"));
    setEnabled(true);
    // The box runs its own event loop: not inside the network library's notification.
    QTimer::singleShot(0, this, [this, ok, errorText] {
        if (!ok) {
            ACMessageBox::ShowModal(tr("Network Error, please try later"), errorText, tr("OK"), QString(), 1, 1);
            return;
        }
        ACMessageBox::ShowModal(tr("Success"), tr("Thank you for your feedback"), tr("OK"), QString(), 0, 1);
        done(1);
    });
}
