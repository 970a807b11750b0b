#include "FirmwareUpgrade/PairItem.h"

#include "DeviceConnecter/DeviceConnecter.h"
#include "FirmwareUpgrade/UpgradeCenter.h"
#include "registry/DeviceMgr.h"
#include "widgets/ACMessageBox.h"
#include "widgets/ACProgressBar.h"
#include "widgets/ACToolTip.h"
#include "widgets/TipButton.h"

#include <QColor>
#include <QCursor>
#include <QTimer>
#include <QWidget>

#include <algorithm>

namespace {

const char* const kButtonStyle
    = "QPushButton{border-width: 5px 5px 5px 5px;border-image:url(:/ARVELOConnect/border_eq_btn) 5 5 5 5 stretch "
      "stretch;font-size:14px;color:#FFFFFF;}"
      "QPushButton:hover{border-image:url(:/ARVELOConnect/border_eq_btn_hover) 5 5 5 5 stretch stretch;}"
      "QPushButton:pressed{border-image:url(:/ARVELOConnect/border_eq_btn_hover) 5 5 5 5 stretch stretch;}"
      "QPushButton:disabled{border-image:url(:/ARVELOConnect/border_eq_btn_disable) 5 5 5 5 stretch stretch;}";

DeviceConnecter* ConnecterOf(int deviceIndex) { return DeviceMgr::Instance()->GetDevice(deviceIndex)->connecter.get(); }

int g_pairingBudgetMs = 20000;
int g_busyTickMs = 100;

} // namespace

int PairItem::PairingBudgetMs() { return g_pairingBudgetMs; }
void PairItem::SetPairingBudgetMs(int ms) { g_pairingBudgetMs = ms; }
void PairItem::SetBusyTickMs(int ms) { g_busyTickMs = ms; }

PairItem::PairItem(UpgradeCenter* center, int deviceIndex) : deviceIndex(deviceIndex), center(center)
{
    busyTick = new QTimer(this);
    connect(busyTick, &QTimer::timeout, this, &PairItem::ShowBusy);
    connect(DeviceMgr::Instance(), &DeviceMgr::deviceOnlineChanged, this, [this](int index) {
        if (index == this->deviceIndex)
            emit dataChanged();
    });
    if (DeviceConnecter* connecter = ConnecterOf(deviceIndex))
        // Queued: the outcome comes from a device report handler, which must not run a modal box.
        connect(connecter, &DeviceConnecter::repairDongleResult, this, &PairItem::OnPairingResult,
                Qt::QueuedConnection);
}

QString PairItem::GetDeviceConnectedText() const
{
    DeviceConnecter* connecter = ConnecterOf(deviceIndex);
    return connecter && connecter->IsWiredOnline() ? tr("Yes") : tr("No");
}

QString PairItem::GetDongleConnectedText() const
{
    DeviceConnecter* connecter = ConnecterOf(deviceIndex);
    return connecter && connecter->IsWirelessOnline() ? tr("Yes") : tr("No");
}

bool PairItem::IsPairable() const
{
    DeviceConnecter* connecter = ConnecterOf(deviceIndex);
    return connecter && (connecter->IsWiredOnline() || connecter->IsWirelessOnline());
}

QWidget* PairItem::CreateWidget()
{
    auto* container = new QWidget;
    container->setFixedSize(120, 60);
    button = new TipButton(container);
    button->setObjectName(QStringLiteral("pairButton"));
    button->SetText(tr("Start Pairing"));
    button->setFixedSize(120, 40);
    button->move(0, 10);
    button->setStyleSheet(QLatin1String(kButtonStyle));
    // Under the button while a pairing runs: it moves, so the wait visibly goes on.
    busyBar = new ACProgressBar(container, QColor(0x33, 0x33, 0x33));
    busyBar->setObjectName(QStringLiteral("pairBusy"));
    busyBar->setMinimumHeight(0);
    busyBar->setFixedSize(120, 6);
    busyBar->move(0, 52);
    busyBar->setRange(0, 0);
    busyBar->setTextVisible(false);
    busyBar->hide();
    connect(button, &QPushButton::clicked, this, &PairItem::StartPairing);
    connect(center, &UpgradeCenter::languageChanged, this, &PairItem::ShowBusy);
    ShowBusy();
    return container;
}

int PairItem::SecondsLeft() const
{
    if (!pairingClock.isValid())
        return -1;
    const qint64 left = std::max<qint64>(0, g_pairingBudgetMs - pairingClock.elapsed());
    return static_cast<int>((left + 999) / 1000);
}

void PairItem::ShowBusy()
{
    const int left = SecondsLeft();
    if (button) {
        button->setEnabled(left < 0);
        button->SetText(left < 0 ? tr("Start Pairing") : tr("Pairing... %1 s").arg(left));
    }
    if (busyBar) {
        busyBar->setVisible(left >= 0);
        busyBar->update();
    }
}

void PairItem::StartPairing()
{
    const bool mouse = DeviceMgr::Instance()->GetDevice(deviceIndex)->category == kCategoryMouse;
    ACMessageBox::ShowModal(
        tr("Pairing"),
        mouse ? tr("The pairing process is about to start. Please make sure that the mouse is in pairing mode.")
              : tr("Before starting the pairing, please plug the receiver into the computer and ensure the "
                   "headphones are connected to the computer in wired mode. After successful binding, the "
                   "headphones will connect in 2.4G mode."),
        tr("Got it"), QString(), 0, 1);
    DeviceConnecter* connecter = ConnecterOf(deviceIndex);
    if (connecter && connecter->RepairDongle()) {
        ACToolTip::ShowText(QCursor::pos() + QPoint(20, 30), tr("Start pairing..."), 1000, -1, false);
        pairingClock.start();
        busyTick->start(g_busyTickMs);
        ShowBusy();
        return;
    }
    ShowOutcome(false);
}

void PairItem::OnPairingResult(bool success)
{
    // Only the pairing this row started has an outcome to show, and only once.
    if (!pairingClock.isValid())
        return;
    ShowOutcome(success);
}

void PairItem::ShowOutcome(bool success)
{
    pairingClock.invalidate();
    busyTick->stop();
    ShowBusy();
    ACMessageBox::ShowModal(tr("Pairing"),
                            success ? tr("Pairing success!")
                                    : tr("Pairing failed, please make sure both the device and the dongle are "
                                         "properly connected."),
                            tr("OK"), QString(), 0, 1);
}
