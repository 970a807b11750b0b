#include "FirmwareUpgrade/PairItem.h"

#include "DeviceConnecter/DeviceConnecter.h"
#include "FirmwareUpgrade/UpgradeCenter.h"
#include "device/DeviceMgr.h"
#include "widgets/ACMessageBox.h"
#include "widgets/ACToolTip.h"
#include "widgets/TipButton.h"

#include <QCursor>
#include <QWidget>

namespace {

const char* const kButtonStyle =
    "QPushButton{border-width: 5px 5px 5px 5px;border-image:url(:/ARVELOConnect/border_eq_btn) 5 5 5 5 stretch "
    "stretch;font-size:14px;color:#FFFFFF;}"
    "QPushButton:hover{border-image:url(:/ARVELOConnect/border_eq_btn_hover) 5 5 5 5 stretch stretch;}"
    "QPushButton:pressed{border-image:url(:/ARVELOConnect/border_eq_btn_hover) 5 5 5 5 stretch stretch;}"
    "QPushButton:disabled{border-image:url(:/ARVELOConnect/border_eq_btn_disable) 5 5 5 5 stretch stretch;}";

DeviceConnecter* ConnecterOf(int deviceIndex) { return DeviceMgr::Instance()->GetDevice(deviceIndex)->connecter.get(); }

} // namespace

PairItem::PairItem(UpgradeCenter* center, int deviceIndex) : deviceIndex(deviceIndex), center(center)
{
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
    auto* button = new TipButton(container);
    button->setObjectName(QStringLiteral("pairButton"));
    button->SetText(tr("Start Pairing"));
    button->setFixedSize(120, 40);
    button->move(0, 10);
    button->setStyleSheet(QLatin1String(kButtonStyle));
    connect(button, &QPushButton::clicked, this, &PairItem::StartPairing);
    connect(center, &UpgradeCenter::languageChanged, button, [button] { button->SetText(tr("Start Pairing")); });
    return container;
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
        return;
    }
    OnPairingResult(false);
}

void PairItem::OnPairingResult(bool success)
{
    ACMessageBox::ShowModal(tr("Pairing"),
                            success ? tr("Pairing success!")
                                    : tr("Pairing failed, please make sure both the device and the dongle are "
                                         "properly connected."),
                            tr("OK"), QString(), 0, 1);
}
