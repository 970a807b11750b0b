#include "app/ConnectDialog.h"

#include "audio/AudioDriver.h"
#include "registry/DeviceMgr.h"
#include "widgets/ImageView.h"

#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace {
int g_tickIntervalMs = 500;
}

void ConnectDialog::SetTickIntervalMs(int ms) { g_tickIntervalMs = ms; }
int ConnectDialog::TickIntervalMs() { return g_tickIntervalMs; }

ConnectDialog::ConnectDialog(QWidget* parent, int index) : NoframeDialog(parent), deviceIndex(index)
{
    setAttribute(Qt::WA_TranslucentBackground);
    auto* background = new ImageView(this, QStringLiteral(":/ARVELOConnect/update_bg"));
    background->move(0, 0);
    setFixedSize(background->size());

    auto* name = new QLabel(DeviceMgr::Instance()->GetDevice(deviceIndex)->displayName);
    name->setStyleSheet(QStringLiteral("QLabel{font-size:24px;color:#FFFFFF;font-weight:bold;}"));
    name->setAlignment(Qt::AlignCenter);
    const QString textStyle = QStringLiteral("QLabel{font-size:22px;color:#FFFFFF;}");
    auto* connecting = new QLabel(tr("Connecting to device"));
    connecting->setStyleSheet(textStyle);
    connecting->setAlignment(Qt::AlignCenter);
    dotsLabel = new QLabel(QStringLiteral("..."));
    dotsLabel->setStyleSheet(textStyle);
    dotsLabel->setAlignment(Qt::AlignCenter);
    cancelButton = new QPushButton(tr("Cancel"));
    cancelButton->setFixedSize(257, 50);
    cancelButton->setStyleSheet(
        QStringLiteral("QPushButton{border-image:url(:/ARVELOConnect/msg_btn_normal);font-size:18px;"
                       "color:#E5FFFF;}QPushButton:hover{border-image:url(:/ARVELOConnect/"
                       "msg_btn_normal_hover);}QPushButton:pressed{border-image:url(:/"
                       "ARVELOConnect/msg_btn_normal_hover);}"));
    connect(cancelButton, &QPushButton::clicked, this, [this] { done(-1); });

    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(0, 30, 0, 0);
    box->setSpacing(0);
    box->addWidget(name);
    box->addSpacing(25);
    box->addWidget(connecting, 0, Qt::AlignHCenter);
    box->addWidget(dotsLabel, 0, Qt::AlignHCenter);
    box->addSpacing(30);
    box->addWidget(cancelButton, 0, Qt::AlignHCenter);
    box->addStretch();

    timer = new QTimer(this);
    timer->setInterval(g_tickIntervalMs);
    connect(timer, &QTimer::timeout, this, &ConnectDialog::OnTimeout);
    timer->start();
}

void ConnectDialog::OnTimeout()
{
    const int t = ticks;
    static const char* const kDots[] = {".", "..", "..."};
    dotsLabel->setText(QString::fromLatin1(kDots[t % 3]));
    ticks = t + 1;
    if (t % 2 == 1)
        return; // attempts fall on every second tick only
    if (attempts >= maxAttempts)
        return;
    if (DeviceMgr::Instance()->IsDeviceConnected(deviceIndex)) {
        AudioDriver* driver = CreateAudioDriver(deviceIndex);
        if (driver && driver->ConnectDevice(deviceIndex, attempts == maxAttempts - 1)) {
            done(1);
            return;
        }
    }
    ++attempts;
    if (attempts >= maxAttempts)
        done(0);
}

void ConnectDialog::done(int result)
{
    timer->stop(); // no attempt follows the close
    NoframeDialog::done(result);
}
