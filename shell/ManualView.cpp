#include "shell/ManualView.h"

#include "common/DownloadHelper.h"
#include "common/PrivateFiles.h"
#include "common/ProcessPaths.h"
#include "common/SystemHelpers.h"
#include "device/ConstantTables.h"
#include "platform/FreedMemory.h"
#include "platform/OwnFolders.h"
#include "platform/SafeFile.h"
#include "registry/DeviceMgr.h"
#include "shell/FeedbackForms.h"
#include "shell/ManualPane.h"

#include <QCloseEvent>
#include <QDebug>
#include <QFile>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QScreen>
#include <QShowEvent>
#include <QUrl>
#include <QVBoxLayout>
#include <QWidget>

TransparentClickableBtn::TransparentClickableBtn() : QPushButton(nullptr) {}

bool TransparentClickableBtn::hitButton(const QPoint& pos) const { return rect().contains(pos); }

namespace {
// The manuals are kept in the user's own data folder: one in the shared data root could be
// replaced, or be a FIFO, by another member.
constexpr mode_t kManualFileMode = 0600;
// Far above any manual the server offers, and its version tag.
constexpr qint64 kMaxManualBytes = qint64(256) * 1024 * 1024;
constexpr qint64 kMaxTagBytes = 4096;

QString ReadTrimmedUtf8(const QString& path)
{
    const platform::FileRead read = platform::ReadRegularFile(path, kMaxTagBytes);
    return read.ok() ? QString::fromUtf8(read.bytes).trimmed() : QString();
}

QNetworkRequest ManualRequest(const QString& url)
{
    QNetworkRequest request{QUrl(url)};
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    return request;
}

QString ReplyTag(QNetworkReply* reply) { return QString::fromUtf8(reply->rawHeader("ETag")).trimmed(); }
} // namespace

ManualView::ManualView(int deviceIndex, const QSize&, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint)
    , deviceIndex(deviceIndex)
{
    emit DeviceMgr::Instance()->ShowMask(true);
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_DeleteOnClose);

    auto* layout = new QVBoxLayout(this);
    auto* titleRow = new QHBoxLayout;
    auto* title = new QLabel(tr("Operating Instructions"), this);
    title->setStyleSheet(QStringLiteral("color:#FFFFFF;font:20px;"));
    titleRow->addWidget(title);
    titleRow->addStretch();
    auto* maxButton = new TransparentClickableBtn;
    maxButton->setObjectName(QStringLiteral("maxButton"));
    maxButton->setFixedSize(35, 35);
    maxButton->setFlat(true);
    maxButton->setAttribute(Qt::WA_TransparentForMouseEvents, false);
    maxButton->setStyleSheet(QStringLiteral(
        "QPushButton{background-color: rgba(0, 0, 0, 200);border:none;image:url(:/ARVELOConnect/max_btn);}"
        "QPushButton:hover{background-color: rgba(0, 0, 0, "
        "200);border:none;image:url(:/ARVELOConnect/max_btn_hover);}"));
    connect(maxButton, &QPushButton::clicked, this, &ManualView::ToggleSize);
    titleRow->addWidget(maxButton);
    auto* closeButton = new QPushButton(this);
    closeButton->setObjectName(QStringLiteral("closeButton"));
    closeButton->setFixedSize(35, 35);
    closeButton->setFlat(true);
    closeButton->setStyleSheet(QStringLiteral(
        "QPushButton{background-color: rgba(0, 0, 0, 200);border-image:url(:/ARVELOConnect/resource/close_dialog.png);}"
        "QPushButton:hover{border-image:url(:/ARVELOConnect/main_close_clicked);}"
        "QPushButton:pressed{border-image:url(:/ARVELOConnect/main_close_clicked);}"));
    connect(closeButton, &QPushButton::clicked, this, &QDialog::close);
    titleRow->addWidget(closeButton);
    layout->addLayout(titleRow);

    pane = ManualPane::Create(this);
    // The line lies over the pane in the same cell, shown only while the pane stays empty. Without
    // its module there is no pane to fill: an empty widget keeps the cell and the line stays.
    auto* paneCell = new QGridLayout;
    paneCell->addWidget(pane ? pane->Widget() : new QWidget(this), 0, 0);
    unavailableLine = new QLabel(this);
    unavailableLine->setObjectName(QStringLiteral("manualUnavailable"));
    unavailableLine->setStyleSheet(
        QStringLiteral("color:#FFFFFF;font:16px;background-color:rgba(0, 0, 0, 160);padding:12px;"));
    unavailableLine->setWordWrap(true);
    unavailableLine->setAlignment(Qt::AlignCenter);
    ShowUnavailableIfEmpty();
    paneCell->addWidget(unavailableLine, 0, 0, Qt::AlignCenter);
    layout->addLayout(paneCell);

    const QString folder = g_packageDataDir + QStringLiteral("/manual"); // a cache: a refused run keeps it too
    MakeFolderPrivate(folder);
    const QString id = DeviceMgr::Instance()->GetDevice(deviceIndex)->id;
    pdfPath = folder + QLatin1Char('/') + id + QStringLiteral(".pdf");
    etagPath = folder + QLatin1Char('/') + id + QStringLiteral(".etag");
    url = g_manualBaseUrl + id + QStringLiteral(".pdf");

    manager = new QNetworkAccessManager(this);
    LoadLocalManual();
    CheckManualVersion();
    connect(DeviceMgr::Instance(), &DeviceMgr::CloseDialog, this, &QDialog::close);
}

ManualView::~ManualView()
{
    feedbackforms::DropReply(reply, this);
    emit DeviceMgr::Instance()->ShowMask(false);
    // The pages drawn at the view's width (a few MB each, on the pane's own thread) and the
    // document go with the view: their memory goes back to the system.
    platform::ReturnFreedMemorySoon();
}

QWidget* ManualView::PdfPane() const { return pane ? pane->Widget() : nullptr; }

int ManualView::PageCount() const { return pane ? pane->PageCount() : 0; }

void ManualView::mousePressEvent(QMouseEvent* event) { event->ignore(); }

void ManualView::mouseReleaseEvent(QMouseEvent*) {}

void ManualView::mouseMoveEvent(QMouseEvent* event) { event->ignore(); }

void ManualView::closeEvent(QCloseEvent* event)
{
    emit DeviceMgr::Instance()->ShowMask(false);
    QDialog::closeEvent(event);
}

void ManualView::showEvent(QShowEvent* event)
{
    CenterOverMainWindow();
    QDialog::showEvent(event);
}

void ManualView::LoadLocalManual()
{
    if (platform::EntryExists(pdfPath))
        LoadPdf(pdfPath);
}

void ManualView::LoadPdf(const QString& path)
{
    if (!pane)
        return;
    const platform::FileRead read = platform::ReadRegularFile(path, kMaxManualBytes);
    if (!read.ok()) {
        qWarning() << "Failed to open manual:" << path << read.error;
        return;
    }
    const QByteArray& bytes = read.bytes;
    if (bytes.isEmpty()) {
        qWarning() << "文件内容为空";
        return;
    }
    pane->Load(bytes);
    if (pane->PageCount() > 0)
        unavailableLine->hide();
}

void ManualView::CheckManualVersion()
{
    reply = manager->head(ManualRequest(url));
    WatchForStall(reply);
    connect(reply, &QNetworkReply::finished, this, &ManualView::OnHeadFinished);
    ShowLoadingIfEmpty();
}

void ManualView::OnHeadFinished()
{
    QNetworkReply* head = std::exchange(reply, nullptr);
    const bool ok = head->error() == QNetworkReply::NoError;
    const QString tag = ReplyTag(head);
    const bool headStalled = ReplyStalled(head);
    head->deleteLater();
    const bool haveCopy = platform::EntryExists(pdfPath);
    if (ok && !tag.isEmpty()) {
        if (!haveCopy || ReadTrimmedUtf8(etagPath) != tag)
            return DownloadManual();
    } else if (!haveCopy && !headStalled) {
        return DownloadManual();
    }
    // A server that held the question without a word would hold the download as long again.
    if (headStalled)
        ShowUnavailableIfEmpty();
    emit manualChecked();
}

void ManualView::DownloadManual()
{
    feedbackforms::DropReply(reply, this);
    reply = manager->get(ManualRequest(url));
    WatchForStall(reply);
    connect(reply, &QNetworkReply::finished, this, &ManualView::OnManualDownloaded);
    ShowLoadingIfEmpty();
}

void ManualView::OnManualDownloaded()
{
    QNetworkReply* get = std::exchange(reply, nullptr);
    const QByteArray body = get->readAll();
    const bool ok = get->error() == QNetworkReply::NoError && !body.isEmpty();
    const QString tag = ReplyTag(get);
    get->deleteLater();
    if (!ok) {
        qWarning() << "Manual download failed or empty:" << url << get->errorString();
        ShowUnavailableIfEmpty();
        emit manualChecked();
        return;
    }
    // The tag follows only a committed PDF, so a stored tag never vouches for a torn file.
    QString error;
    if (!platform::WriteFileAtomically(pdfPath, body, kManualFileMode, &error)) {
        qWarning() << "Failed to store manual:" << error;
        ShowUnavailableIfEmpty();
        emit manualChecked();
        return;
    }
    // A tag left from the previous PDF would vouch for the wrong file.
    if (!tag.isEmpty() && !platform::WriteFileAtomically(etagPath, tag.toUtf8(), kManualFileMode, &error)) {
        qWarning() << "Failed to store the manual's tag:" << error;
        platform::RemoveFile(etagPath);
    }
    LoadPdf(pdfPath);
    ShowUnavailableIfEmpty();
    emit manualChecked();
}

void ManualView::ShowUnavailableIfEmpty()
{
    unavailableLine->setText(tr("The manual could not be loaded. Check the network connection and open it again."));
    unavailableLine->setVisible(PageCount() <= 0);
}

void ManualView::ShowLoadingIfEmpty()
{
    // Without a module there is nothing to wait for: the pane can show no manual.
    if (!pane || PageCount() > 0)
        return;
    unavailableLine->setText(tr("Loading the manual…"));
    unavailableLine->show();
}

void ManualView::CenterOverMainWindow()
{
    QWidget* main = g_mainWindow;
    if (!main)
        return;
    move(main->mapToGlobal(QPoint((main->width() - width()) / 2, (main->height() - height()) / 2)));
    const QScreen* s = screen();
    if (s && !s->geometry().contains(geometry())) {
        const QRect screenRect = s->geometry();
        move(screenRect.width() / 2 - width() / 2, screenRect.height() / 2 - height() / 2);
    }
}

void ManualView::ToggleSize()
{
    QWidget* main = g_mainWindow;
    if (!main)
        return;
    if (size() == main->size())
        resize(960, static_cast<int>(main->height() * 0.7));
    else
        resize(main->size());
    CenterOverMainWindow();
}
