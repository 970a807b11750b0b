#include "shell/DownloadView.h"

#include "shell/Updater.h"
#include "widgets/ACProgressBar.h"
#include "widgets/ImageView.h"
#include "widgets/OpenInBrowser.h"

#include <QBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QUrl>

namespace {
const char kBarColour[] = "#1C3F3F";
constexpr int kSideSpace = 67;
} // namespace

DownloadView::DownloadView(QWidget* parent) : NoframeDialog(parent)
{
    setAttribute(Qt::WA_TranslucentBackground);

    auto* background = new ImageView(this, QStringLiteral(":/ARVELOConnect/update_bg"));
    background->move(0, 0);
    background->lower();
    setFixedSize(background->size());

    auto* title = new QLabel(this);
    title->setStyleSheet(QStringLiteral("QLabel{font-size:18px;color:#FFFFFF;font-weight:bold;}"));
    title->setAlignment(Qt::AlignCenter);
    title->setText(tr("ARVELO Updater"));

    auto* closeButton = new QPushButton(this);
    closeButton->setObjectName(QStringLiteral("closeButton"));
    closeButton->setStyleSheet(
        QStringLiteral("QPushButton{border-image:url(:/ARVELOConnect/msgbox_close);}"
                       "QPushButton:hover{border-image:url(:/ARVELOConnect/msgbox_close_hover);}"
                       "QPushButton:pressed{border-image:url(:/ARVELOConnect/msgbox_close_hover);}"));
    closeButton->move(507, 15);
    closeButton->setFixedSize(11, 11);
    connect(closeButton, &QPushButton::clicked, this, [this] { done(0); });

    progressBar = new ACProgressBar(this, QColor(QLatin1String(kBarColour)));
    progressBar->setTextVisible(false);
    progressBar->setFixedSize(400, 20);
    progressBar->setOrientation(Qt::Horizontal);
    progressBar->setRange(0, 100);
    progressBar->setValue(0);

    speedLabel = new QLabel(QStringLiteral(" "), this);
    speedLabel->setStyleSheet(QStringLiteral("color:#ffffff;font:14px;"));
    statusLabel = new QLabel(tr("Preparing to update"), this);
    statusLabel->setTextFormat(Qt::PlainText); // may carry the network's own reason
    statusLabel->setStyleSheet(QStringLiteral("color:#ffffff;font:14px;"));

    auto* hint = new QLabel(tr("Unable to update? Download:"), this);
    hint->setStyleSheet(QStringLiteral("color:#ACACAC;font:14px;"));

    auto* link = new QLabel(this);
    link->setObjectName(QStringLiteral("packageLink"));
    link->setFixedHeight(25);
    // The closing tag is left out, as the rich-text reader does not need it.
    link->setText(QStringLiteral("<a style='color:#FF1E3F;' href=\"") + Updater::InstallerDownloadPage()
                  + QStringLiteral("\">") + tr("installation package"));
    link->setStyleSheet(QStringLiteral("QLabel{font-size:14px;color:#FF1E3F;border-width: 4px 4px 4px 4px;"
                                       "border-image:url(:/ARVELOConnect/border_warning) 4 4 4 4 stretch stretch;}"));
    link->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    connect(link, &QLabel::linkActivated, this, [](const QString& url) { OpenInBrowser(QUrl(url)); });

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 30, 0, 22);
    layout->setSpacing(0);
    layout->addWidget(title);
    layout->addSpacing(50);
    layout->addWidget(progressBar, 0, Qt::AlignHCenter);
    layout->addSpacing(10);
    auto* statusRow = new QHBoxLayout;
    statusRow->setContentsMargins(0, 0, 0, 0);
    statusRow->setSpacing(0);
    statusRow->addSpacing(kSideSpace);
    statusRow->addWidget(statusLabel);
    statusRow->addStretch();
    statusRow->addWidget(speedLabel);
    statusRow->addSpacing(kSideSpace);
    layout->addLayout(statusRow);
    layout->addStretch();
    auto* linkRow = new QHBoxLayout;
    linkRow->setContentsMargins(0, 0, 0, 0);
    linkRow->setSpacing(0);
    linkRow->addStretch();
    linkRow->addWidget(hint);
    linkRow->addSpacing(5);
    linkRow->addWidget(link);
    linkRow->addStretch();
    layout->addLayout(linkRow);

    speedTimer = new QTimer(this);
    speedTimer->setInterval(kSpeedTickMs);
    connect(speedTimer, &QTimer::timeout, this, &DownloadView::UpdateSpeed);
    speedTimer->start();
}

void DownloadView::SetProgress(int percent, qint64 bytesReceived)
{
    progressBar->setValue(percent);
    if (lastBytesReceived == -1)
        lastBytesReceived = bytesReceived;
    bytesSinceTick += bytesReceived - lastBytesReceived;
    lastBytesReceived = bytesReceived;
}

void DownloadView::SetStatusText(const QString& text) { statusLabel->setText(text); }

QString DownloadView::SpeedText(qint64 bytesPerTick)
{
    static const char* const kUnits[] = {"Byte/s", "KB/s", "MB/s", "GB/s"};
    qint64 n = bytesPerTick;
    int unit = 0;
    for (int step = 0; step < 3; ++step) {
        if (n > 1024) {
            ++unit;
            n /= 1024;
        }
    }
    return QString::number(n) + QLatin1String(kUnits[unit]);
}

void DownloadView::UpdateSpeed()
{
    if (progressBar->value() == 100)
        return;
    speedLabel->setText(SpeedText(bytesSinceTick));
    bytesSinceTick = 0;
}
