#include "app/DeviceItemView.h"

#include "DeviceConnecter/DeviceConnecter.h"
#include "app/ConnectDialog.h"
#include "app/DeviceCardLinks.h"
#include "audio/AudioDriver.h"
#include "common/Log.h"
#include "platform/ProcessRunner.h"
#include "registry/DeviceMgr.h"
#include "shell/Updater.h"
#include "widgets/ACMessageBox.h"
#include "widgets/ImageView.h"
#include "widgets/MarqueeLabel.h"
#include "widgets/TextHelpers.h"

#include <QBoxLayout>
#include <QCoreApplication>
#include <QEvent>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPointer>
#include <QResizeEvent>
#include <QScopeGuard>
#include <QSpacerItem>

#include <algorithm>

namespace {

// DeviceMgr::GetDriverState's answers.
enum : int { kDriverUnverified = 0, kDriverInstalling = 2, kDriverInstalled = 3, kDriverFailed = 4 };

const QString kBatteryStyle = QStringLiteral("QLabel{font-size:14px;color:#DCDCDC;}");
const QString kRed = QStringLiteral("#FF1E3F");
const QString kGrey = QStringLiteral("#AAAAAA");
// Nothing reads the target: the card acts on the device's state, not on the link.
const QString kLinkTarget = QStringLiteral("https://localhost/");

QString PowerImage(const char* name) { return QStringLiteral(":/ARVELOConnect/resource/power/") + QLatin1String(name); }

} // namespace

DeviceItemView::DeviceItemView(QWidget* parent, int index) : QWidget(parent), deviceIndex(index)
{
    DeviceMgr* mgr = DeviceMgr::Instance();
    const auto rec = mgr->GetDevice(deviceIndex);

    setFocusPolicy(Qt::StrongFocus); // Tab reaches the cards; Enter opens one
    background = new ImageView(this, QString());
    background->move(0, 0);
    name = new MarqueeLabel(this);
    name->setStyleSheet(QStringLiteral("QLabel{font-size:24px;font-weight:bold;color:white;}"));
    statusLine = new QLabel(this);
    statusLine->setTextFormat(Qt::RichText);
    // One line, or more where a long hint meets the connection icon: it wraps rather than runs
    // under it (FitStatusLine).
    statusLine->setWordWrap(true);
    statusLine->setFixedHeight(25);
    statusLine->hide();
    warningIcon = new ImageView(this, QStringLiteral(":/ARVELOConnect/warning"));
    warningIcon->setFixedSize(25, 25);
    connectionIcon = new ImageView(this, QString());
    connectionIcon->setFixedSize(25, 25);
    batteryIcon = new ImageView(this, QStringLiteral(":/ARVELOConnect/charging"));
    batteryIcon->setFixedSize(27, 27);
    batteryLabel = new QLabel(QStringLiteral("90%"), this);
    batteryLabel->setStyleSheet(kBatteryStyle);

    if (rec->hid_tws) {
        leftCaption = new QLabel(QStringLiteral("L "), this);
        leftCaption->setStyleSheet(kBatteryStyle);
        leftIcon = new ImageView(this, QStringLiteral(":/ARVELOConnect/charging"));
        leftIcon->setFixedSize(27, 27);
        leftLabel = new QLabel(QStringLiteral("90%"), this);
        leftLabel->setStyleSheet(kBatteryStyle);
        rightCaption = new QLabel(QStringLiteral("R "), this);
        rightCaption->setStyleSheet(kBatteryStyle);
        rightIcon = new ImageView(this, QStringLiteral(":/ARVELOConnect/charging"));
        rightIcon->setFixedSize(27, 27);
        rightLabel = new QLabel(QStringLiteral("90%"), this);
        rightLabel->setStyleSheet(kBatteryStyle);
        caseIcon = new ImageView(this, QStringLiteral(":/ARVELOConnect/charging_case"));
        caseIcon->setFixedSize(14, 12);
    }

    connect(mgr, &DeviceMgr::deviceConnectedChanged, this, [this](int i, DeviceConnectState) {
        if (i == deviceIndex)
            UpdateState();
    });
    connect(mgr, &DeviceMgr::driverStateChanged, this, [this](int i) {
        if (i == deviceIndex)
            UpdateState();
    });
    if (rec->connecter)
        connect(rec->connecter.get(), &DeviceConnecter::batteryUpdate, this, &DeviceItemView::RefreshBattery);
    connect(DeviceCardLinks::Instance(), &DeviceCardLinks::mouseBatteryChanged, this, &DeviceItemView::RefreshBattery);
    connect(mgr, &DeviceMgr::deviceResourceStateChanged, this, [this](int i) {
        if (i != deviceIndex)
            return;
        UpdatePicture();
        UpdateState();
    });
    // Queued: a remedy may run a box, and the card may go (device unplugged) while it is open;
    // the label's own click handling must not be on the stack then.
    connect(statusLine, &QLabel::linkActivated, this, &DeviceItemView::OnLinkActivated, Qt::QueuedConnection);

    UpdatePicture();
    UpdateState();
    RetranslateUi();
    RefreshBattery();
}

void DeviceItemView::SetStatus(const QString& text)
{
    statusText = text;
    statusIsLink = false;
    statusLine->setText(text.toHtmlEscaped());
    statusLine->show();
}

void DeviceItemView::SetStatusLink(const QString& text, const QString& colour)
{
    statusText = text;
    statusIsLink = true;
    statusLine->setText(
        QStringLiteral("<a href=\"%1\" style=\"color:%2;\">%3</a>").arg(kLinkTarget, colour, text.toHtmlEscaped()));
    statusLine->show();
}

void DeviceItemView::SetTwsVisible(bool left, bool right)
{
    for (QWidget* w :
         {static_cast<QWidget*>(leftCaption), static_cast<QWidget*>(leftIcon), static_cast<QWidget*>(leftLabel)})
        w->setVisible(left);
    for (QWidget* w :
         {static_cast<QWidget*>(rightCaption), static_cast<QWidget*>(rightIcon), static_cast<QWidget*>(rightLabel)})
        w->setVisible(right);
}

void DeviceItemView::UpdateState()
{
    DeviceMgr* mgr = DeviceMgr::Instance();
    const auto rec = mgr->GetDevice(deviceIndex);
    DeviceConnecter* c = rec->connecter.get();
    bool warning = false;

    if (!rec->resourceComplete) {
        connectionIcon->hide();
        batteryIcon->hide();
        batteryLabel->hide();
        statusLine->hide();
        warningIcon->hide();
        switch (rec->resourceState) {
        case kResourceQueued: SetStatus(tr("Resource waiting to download")); break;
        case kResourceQuerying: SetStatus(tr("Requesting download link")); break;
        case kResourceDownloading:
            SetStatus(tr("Resource downloading") + QLatin1Char(' ')
                      + QString::number(static_cast<double>(rec->resourceProgress), 'g', 6) + QLatin1Char('%'));
            break;
        case kResourceInstalling: SetStatus(tr("Resource unzipping")); break;
        case kResourceDone: SetStatus(tr("Resource installing")); break;
        default:
            if (rec->installedResourceVersion > 0 && rec->resource_version > 0
                && rec->installedResourceVersion != rec->resource_version) {
                SetStatusLink(tr("New driver found"), kGrey);
            } else {
                SetStatusLink(rec->resourceNoRoom ? tr("Not enough disk space for the resources")
                                                  : tr("Resource download failed"),
                              kRed);
                warning = true;
            }
            break;
        }
    } else {
        // Battery visibility.
        const bool connected = c->IsConnected();
        bool showBattery = rec->support_battery && connected;
        if (rec->traits.stateByParamQuery)
            showBattery = showBattery && !c->IsParamQueryFailed();
        batteryIcon->setVisible(showBattery);
        batteryLabel->setVisible(showBattery);
        if (rec->hid_tws && rec->support_battery) {
            const bool caseShown = connected && c->GetBatteryLevel() != -1 && c->GetCaseFlag();
            caseIcon->setVisible(caseShown);
            batteryIcon->setVisible(caseShown);
            batteryLabel->setVisible(caseShown);
            SetTwsVisible(connected && c->GetEarbudBatteryLevel1() != -1,
                          connected && c->GetEarbudBatteryLevel2() != -1);
        }
        if (connected && rec->category == kCategoryMouse) {
            RefreshBattery();
            if (DeviceCardLinks::Instance()->setMouseWireless)
                DeviceCardLinks::Instance()->setMouseWireless(c->IsWireless());
        }

        // Connection type.
        connectionImage = c->IsWireless() ? QStringLiteral(":/ARVELOConnect/connect_2_4g")
                                          : QStringLiteral(":/ARVELOConnect/connect_wire");
        connectionIcon->SetImage(connectionImage);
        connectionIcon->show();

        // Status line.
        statusLine->clear();
        statusLine->hide();
        statusText.clear();
        statusIsLink = false;
        QString tip;
        switch (c->GetConnectState()) {
        case kDeviceConnected: {
            driverState = mgr->GetDriverState(deviceIndex);
            switch (driverState) {
            case kDriverFailed:
                // A home the installer cannot enter is no damaged package: a click tries again.
                if (mgr->DriverInstallerCannotEnterHome(deviceIndex)) {
                    SetStatusLink(tr("The driver installer cannot enter your home folder"), kRed);
                    tip = tr("The driver installer cannot enter your home folder with your own rights, so nothing was "
                             "installed. Check the owner and permissions of your home folder and of its mount, then "
                             "click to try again.");
                } else {
                    SetStatusLink(tr("Authorize to install the driver"), kRed);
                    tip = tr("Driver Install Failed");
                }
                LOG(INFO) << "Repair driver: display UI: " << deviceIndex;
                warning = true;
                break;
            case kDriverInstalling: SetStatus(tr("Driver Installing")); break;
            case kDriverUnverified: SetStatus(tr("Device Connecting")); break;
            default: break;
            }
            if (driverState != kDriverFailed && DeviceCardLinks::Instance()->IsUpgradeRequired(deviceIndex)) {
                const QString text = tr("Click to upgrade the Strelvo firmware");
                SetStatusLink(text, kRed);
                warning = true;
                tip = text;
            }
            break;
        }
        case kDeviceConnecting: SetStatus(tr("Device Connecting")); break;
        case kDeviceConnectFailed: {
            warning = true;
            QString text;
            switch (c->GetFailReason()) {
            case kFailNotConfirmedInTime: text = tr("Connection timed out"); break;
            case kFailDeviceFirmwareTooOld: text = tr("The device firmware version is too old"); break;
            case kFailDeviceFirmwareTooNew:
            case kFailDongleFirmwareTooNew: text = tr("The application version is too old"); break;
            case kFailDongleFirmwareTooOld: text = tr("The dongle firmware version is too old"); break;
            case kFailDeviceBehindDongleNotConnected:
                switch (rec->category) {
                case kCategoryMouse: text = tr("Dongle not connect to mouse"); break;
                case kCategoryHeadSet: text = tr("Dongle not connect to headSet"); break;
                case kCategorySpeaker: text = tr("Dongle not connect to speaker"); break;
                default: text = tr("Dongle not connect"); break;
                }
                break;
            case kFailDeviceAsleep: text = tr("Device sleep"); break;
            default: text = tr("Unknown error"); break;
            }
            SetStatusLink(text, kRed);
            break;
        }
        default: SetStatus(tr("Device not connected")); break;
        }
        warningIcon->setToolTip(tip);
    }

    warningIcon->setVisible(warning);
    statusLine->setStyleSheet(
        warning ? QStringLiteral("QLabel{font-size:14px;color:#FF1E3F;border-width: 4px 4px 4px 4px;border-image:url(:/"
                                 "ARVELOConnect/border_warning) 4 4 4 4 stretch stretch;}")
                : QStringLiteral("QLabel{font-size:14px;color:#AAAAAA;border-width: 4px 4px 4px 4px;border-image:url(:/"
                                 "ARVELOConnect/border_notify) 4 4 4 4 stretch stretch;}"));
    statusLine->setEnabled(true);
    FitStatusLine();
}

void DeviceItemView::ShowConnectFailedBox()
{
    // A box runs its own event loop: the card may be gone when it returns.
    QPointer<DeviceItemView> self(this);
    const auto rec = DeviceMgr::Instance()->GetDevice(deviceIndex);
    const bool mouse = rec->category == kCategoryMouse;
    const QString title = tr("Connection failed");
    const QString boxA = tr("Please ensure that the device is powered on and correctly connected to the computer.");
    switch (rec->connecter->GetFailReason()) {
    case kFailNotConfirmedInTime:
        if (mouse) {
            ACMessageBox::ShowModal(title, boxA, tr("OK"), QString(), 1, 1);
        } else if (ACMessageBox::ShowModal(
                       title,
                       tr("Please make sure the device is powered on, switched to 2.4G or wired mode, "
                          "and properly connected to the computer. You can also try updating the "
                          "device's firmware for the best experience."),
                       tr("Update firmware"), tr("Got it"), 1, 1)
                       == 2
                   && self) {
            emit showUpgrade();
        }
        break;
    case kFailDeviceFirmwareTooOld:
    case kFailDongleFirmwareTooOld: emit showUpgrade(); break;
    case kFailDeviceFirmwareTooNew:
    case kFailDongleFirmwareTooNew:
        if (ACMessageBox::ShowModal(title,
                                    tr("The application version may be too old to be compatible with the latest device "
                                       "firmware, please try updating the application."),
                                    tr("Check for updates"), tr("Cancel"), 1, 1)
            == 2)
            Updater::Instance()->CheckNewVersion(true);
        break;
    case kFailDeviceAsleep: ACMessageBox::ShowModal(title, boxA, tr("OK"), QString(), 1, 1); break;
    default:
        if (mouse)
            ACMessageBox::ShowModal(title, boxA, tr("OK"), QString(), 1, 1);
        else
            ACMessageBox::ShowModal(title,
                                    tr("Please make sure the device is powered on, switched to 2.4G or wired mode, and "
                                       "properly connected to the computer."),
                                    tr("Got it"), QString(), 1, 1);
        break;
    }
}

void DeviceItemView::OnLinkActivated(const QString&)
{
    DeviceMgr* mgr = DeviceMgr::Instance();
    const auto rec = mgr->GetDevice(deviceIndex);
    if (!rec->resourceComplete) {
        mgr->DownloadResource(deviceIndex);
        return;
    }
    if (rec->connecter->GetConnectState() == kDeviceConnectFailed) {
        ShowConnectFailedBox();
        return;
    }
    if (mgr->GetDriverState(deviceIndex) == kDriverFailed) {
        LOG(INFO) << "Repair driver: user clicked: " << deviceIndex;
        mgr->StartDriverInstall(deviceIndex, true);
        return;
    }
    if (DeviceCardLinks::Instance()->IsUpgradeRequired(deviceIndex))
        emit showUpgrade();
}

void DeviceItemView::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    // The status line's own link takes presses inside it.
    if (statusLine->isVisible() && statusLine->geometry().contains(event->position().toPoint())) {
        QWidget::mousePressEvent(event);
        return;
    }
    Activate();
}

bool DeviceItemView::Activate()
{
    DeviceMgr* mgr = DeviceMgr::Instance();
    const auto rec = mgr->GetDevice(deviceIndex);
    if (!rec->resourceComplete || DeviceCardLinks::Instance()->IsUpgradeRequired(deviceIndex)
        || !mgr->IsDeviceConnected(deviceIndex) || driverState != kDriverInstalled)
        return false;
    // After the event has been handled, for the same reason as the status link.
    QMetaObject::invokeMethod(this, &DeviceItemView::OpenDevice, Qt::QueuedConnection);
    return true;
}

void DeviceItemView::keyPressEvent(QKeyEvent* event)
{
    const int key = event->key();
    if ((key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space) && !event->isAutoRepeat()) {
        Activate();
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

// The focused card wears the hover picture, so Tab shows where it is.
void DeviceItemView::focusInEvent(QFocusEvent* event)
{
    UpdateBackground();
    QWidget::focusInEvent(event);
}

void DeviceItemView::focusOutEvent(QFocusEvent* event)
{
    UpdateBackground();
    QWidget::focusOutEvent(event);
}

void DeviceItemView::OpenAudioView()
{
    const auto& create = DeviceCardLinks::Instance()->createAudioView;
    if (QWidget* view = create ? create(deviceIndex) : nullptr)
        emit displayView(view, true);
}

void DeviceItemView::OpenDevice()
{
    const auto rec = DeviceMgr::Instance()->GetDevice(deviceIndex);
    switch (rec->category) {
    case kCategoryMouse: {
        const auto& create = DeviceCardLinks::Instance()->createMouseView;
        if (QWidget* view = create ? create(deviceIndex) : nullptr)
            emit displayView(view, true);
        return;
    }
    case kCategoryHeadSet:
    case kCategorySpeaker: break;
    case kCategoryTest: OpenAudioView(); return;
    default: return; // keyboards open nothing
    }

    const QString& provider = rec->provider;
    if (provider != QLatin1String("c_media") && provider != QLatin1String("cm_xear")
        && provider != QLatin1String("thx")) {
        OpenAudioView();
        return;
    }
    AudioDriver* driver = CreateAudioDriver(deviceIndex);
    if (driver && driver->ConnectDevice(deviceIndex, false)) {
        OpenAudioView();
        return;
    }

    QPointer<DeviceItemView> self(this);
    // The dialog deletes itself when exec returns.
    const int result = (new ConnectDialog(nullptr, deviceIndex))->exec();
    if (!self)
        return;
    if (result == 1) {
        OpenAudioView();
    } else if (result == 0) {
        if (provider == QLatin1String("thx")) {
            // Waits its turn when another box is open; dropped with the card.
            ACMessageBox::Ask(tr("Warning"), tr("Can not connect to device!"), tr("Repair"), tr("Diagnostic issue"), 3,
                              1, this, [this](int answer) {
                                  if (answer == 1) {
                                      emit showSettings();
                                      if (DeviceCardLinks::Instance()->showDiagnosis)
                                          DeviceCardLinks::Instance()->showDiagnosis();
                                  } else if (answer == 2) {
                                      RepairThxService();
                                  }
                              });
        } else {
            ACMessageBox::ShowModal(tr("Warning"), tr("Can not connect to device!"), tr("OK"), QString(), 1, 1);
        }
    }
}

void DeviceItemView::RepairThxService()
{
    platform::ProcessRequest request;
    request.program = QCoreApplication::applicationDirPath() + QStringLiteral("/reinstall_thx_services");
    request.arguments = {QStringLiteral("/silent")};
    request.elevated = true;
    request.startTimeoutMs = platform::kNoTimeLimit;
    request.finishTimeoutMs = platform::kNoTimeLimit;
    // A refused elevation or a missing program ends the repair without a message.
    platform::ProcessRunner::Instance().Run(request);
}

QString DeviceItemView::BatteryImageFor(int level)
{
    if (level >= 100)
        return PowerImage("100%.png");
    if (level >= 80)
        return PowerImage("80%.png");
    if (level >= 60)
        return PowerImage("60%.png");
    if (level >= 20)
        return PowerImage("40%.png");
    return PowerImage("20%.png");
}

void DeviceItemView::RefreshBattery()
{
    // A reading comes after the row was fitted: "5%" becoming "80%", a label shown, take room the
    // name and the status line were given, so the row is fitted again when it changes.
    const auto batteryRow = [this] {
        QString row;
        for (QLabel* label : {batteryLabel, leftLabel, rightLabel})
            if (label)
                row += (label->isHidden() ? QStringLiteral("-") : QStringLiteral("+")) + label->text();
        for (QWidget* w : {static_cast<QWidget*>(batteryIcon), static_cast<QWidget*>(caseIcon),
                           static_cast<QWidget*>(leftIcon), static_cast<QWidget*>(rightIcon)})
            if (w)
                row += w->isHidden() ? QLatin1Char('-') : QLatin1Char('+');
        return row;
    };
    const QString before = batteryRow();
    const auto refit = qScopeGuard([&] {
        if (batteryRow() != before)
            FitStatusLine();
    });
    const auto rec = DeviceMgr::Instance()->GetDevice(deviceIndex);
    DeviceConnecter* c = rec->connecter.get();
    if (rec->hid_tws && rec->support_battery) {
        const bool connected = c->IsConnected();
        const bool caseShown = rec->support_box_battery && connected && c->GetBatteryLevel() != -1 && c->GetCaseFlag();
        caseIcon->setVisible(caseShown);
        batteryIcon->setVisible(caseShown);
        batteryLabel->setVisible(caseShown);
        SetTwsVisible(connected && c->GetEarbudBatteryLevel1() != -1, connected && c->GetEarbudBatteryLevel2() != -1);
        RefreshLeftBattery();
        RefreshRightBattery();
    }

    int level = 0;
    bool charging = false;
    if (rec->category == kCategoryMouse) {
        const auto& read = DeviceCardLinks::Instance()->readMouseBattery;
        if (read && read(deviceIndex, level, charging)) {
            batteryLabel->setVisible(!charging);
        } else {
            level = 0;
            charging = false;
        }
    } else {
        level = c->GetBatteryLevel();
        charging = c->GetChargingState() == 1;
    }
    if (level > 100)
        level = 100;
    if (level < 1)
        level = 5; // no reading (-1) or empty still shows a sliver
    batteryLabel->setText(QString::number(level) + QLatin1Char('%'));
    batteryImage = charging ? QStringLiteral(":/ARVELOConnect/charging") : BatteryImageFor(level);
    batteryIcon->SetImage(batteryImage);
}

namespace {
int EarbudLevel(int level)
{
    if (level > 100)
        return 100;
    return level <= 0 ? 5 : level;
}
} // namespace

void DeviceItemView::RefreshLeftBattery()
{
    const int level = EarbudLevel(DeviceMgr::Instance()->GetDevice(deviceIndex)->connecter->GetEarbudBatteryLevel1());
    leftLabel->setText(QString::number(level) + QLatin1Char('%'));
    leftImage = BatteryImageFor(level);
    leftIcon->SetImage(leftImage);
}

void DeviceItemView::RefreshRightBattery()
{
    const int level = EarbudLevel(DeviceMgr::Instance()->GetDevice(deviceIndex)->connecter->GetEarbudBatteryLevel2());
    rightLabel->setText(QString::number(level) + QLatin1Char('%'));
    rightImage = BatteryImageFor(level);
    rightIcon->SetImage(rightImage);
}

void DeviceItemView::UpdatePicture()
{
    DeviceMgr* mgr = DeviceMgr::Instance();
    const auto rec = mgr->GetDevice(deviceIndex);
    const bool complete = rec->resourceComplete;
    if (picture && realPicture == complete)
        return;
    const bool replaced = picture != nullptr;
    if (picture) {
        picture->hide();
        picture->deleteLater();
        picture = nullptr;
    }
    if (complete) {
        const auto& lighting = DeviceCardLinks::Instance()->createLightingPicture;
        if (!rec->light.modes.empty() && lighting)
            picture = lighting(deviceIndex, this);
        if (!picture)
            picture = new ImageView(this, mgr->GetThumbnailPath(deviceIndex));
        realPicture = true;
    } else {
        picture = new ImageView(this, QStringLiteral(":/ARVELOConnect/device_unknown"));
        realPicture = false;
    }
    if (replaced)
        SetLayoutMode(arrangement, true);
}

void DeviceItemView::SetLayoutMode(int mode, bool force)
{
    if (mode == arrangement && !force)
        return;
    arrangement = mode;
    delete layout();
    name->setMinimumWidth(0); // the list's rule for the name, set again by FitStatusLine
    statusRow = nullptr;
    UpdateBackground();

    auto addBattery = [&](QBoxLayout* row) {
        if (leftCaption) {
            row->addWidget(leftCaption);
            row->addWidget(leftIcon, 0, Qt::AlignVCenter);
            row->addSpacing(5);
            row->addWidget(leftLabel, 0, Qt::AlignVCenter);
            row->addSpacing(20);
            row->addWidget(rightCaption);
            row->addWidget(rightIcon, 0, Qt::AlignVCenter);
            row->addSpacing(5);
            row->addWidget(rightLabel, 0, Qt::AlignVCenter);
            row->addSpacing(20);
            row->addWidget(caseIcon);
            row->addSpacing(5);
        }
        row->addWidget(batteryIcon, 0, Qt::AlignVCenter);
        row->addSpacing(5);
        row->addWidget(batteryLabel, 0, Qt::AlignVCenter);
    };
    auto zero = [](QBoxLayout* box) {
        box->setContentsMargins(0, 0, 0, 0);
        box->setSpacing(0);
    };

    if (mode == 1) {
        picture->setFixedSize(112, 112);
        // Now: a picture made after the card was shown would otherwise be shown by its layout on
        // the next turn of the event loop, after the row was fitted without it.
        picture->show();
        auto* row = new QHBoxLayout(this);
        zero(row);
        row->addSpacing(40);
        row->addWidget(picture);
        row->addSpacing(40);
        row->addWidget(name);
        row->addSpacing(20);
        addBattery(row);
        row->addSpacing(20);
        row->addWidget(warningIcon);
        row->addSpacing(5);
        row->addWidget(statusLine);
        statusRoom = new QSpacerItem(0, 0, QSizePolicy::Expanding, QSizePolicy::Minimum);
        row->addSpacerItem(statusRoom);
        row->addWidget(connectionIcon);
        row->addSpacing(60);
        statusRow = row;
        // The card already has the list's size: the name and the status line are fitted to it.
        FitName();
        FitStatusLine();
        name->StartScroll(40);
        return;
    }

    picture->setFixedSize(277, 277);
    picture->move(31, 99);
    picture->show();
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(20, 20, 20, 20);
    box->setSpacing(0);
    auto* row1 = new QHBoxLayout;
    zero(row1);
    row1->addWidget(name);
    row1->addStretch();
    box->addLayout(row1);
    box->addSpacing(10);
    auto* row2 = new QHBoxLayout;
    zero(row2);
    addBattery(row2);
    row2->addStretch();
    box->addLayout(row2);
    box->addStretch();
    auto* row3 = new QHBoxLayout;
    zero(row3);
    row3->addWidget(warningIcon);
    row3->addSpacing(5);
    row3->addWidget(statusLine);
    statusRoom = new QSpacerItem(0, 0, QSizePolicy::Expanding, QSizePolicy::Minimum);
    row3->addSpacerItem(statusRoom);
    row3->addWidget(connectionIcon);
    box->addLayout(row3);
    statusRow = row3;
    FitName();
    FitStatusLine();
}

void DeviceItemView::FitStatusLine()
{
    if (!statusRoom || !statusRow || !layout())
        return;
    name->ensurePolished();
    statusLine->ensurePolished();
    // Worked out from the widths the parts ask for, not from where the layout last put them: a
    // layout that was already past the card's width would hand its overflow on.
    const int available = width() - RowTakenBesides();
    const int nameText = GetTextWidth(name->font(), name->text());
    int status = 0;
    if (!statusLine->isHidden()) {
        // Free in both directions: a label's height for a width is never below its minimum
        // height, so a height fixed for a narrower room would stay.
        statusLine->setMinimumSize(0, 0);
        statusLine->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
        // The width of the text on one line, with the line's border, as the label measures it;
        // wrapped, the longest word with it.
        statusLine->setWordWrap(false);
        const int oneLine = statusLine->sizeHint().width();
        statusLine->setWordWrap(true);
        const int longestWord = std::min(oneLine, statusLine->minimumSizeHint().width());
        // In the list the name and the status line share one row: the name keeps the width of
        // its text while the status line is left its longest word to wrap into, else both share
        // the row and the name scrolls.
        const int room = arrangement == 1 ? available - nameText : available;
        status = room >= longestWord ? std::min(oneLine, room)
                                     : std::min(oneLine, std::max(longestWord, available / 2));
        statusLine->setFixedWidth(status);
        statusLine->setFixedHeight(std::max(25, statusLine->heightForWidth(status)));
    }
    if (arrangement == 1)
        name->setMinimumWidth(std::max(1, std::min(nameText, available - status)));
    // Placed now, not on the next turn of the event loop: the card's next paint shows the fit.
    layout()->activate();
}

int DeviceItemView::RowTakenBesides() const
{
    // The row's margins, the outer box's in the tile, and what every other part asks for at the
    // least; a hidden part takes nothing, a fixed spacing its width.
    int taken = 0;
    for (const QLayout* box = statusRow; box; box = qobject_cast<const QLayout*>(box->parent())) {
        const QMargins m = box->contentsMargins();
        taken += m.left() + m.right();
    }
    for (int i = 0; i < statusRow->count(); ++i) {
        QLayoutItem* item = statusRow->itemAt(i);
        if (item == statusRoom || item->widget() == statusLine || item->widget() == name)
            continue;
        if (item->widget() && item->isEmpty())
            continue;
        taken += item->minimumSize().width();
    }
    return taken;
}

bool DeviceItemView::event(QEvent* event)
{
    const bool handled = QWidget::event(event);
    // Whatever grew after the row was fitted (a reading, a picture, a font) and pushed the row
    // past the card has its parts overlap: fitted again, once for each width it asks for.
    if (event->type() == QEvent::LayoutRequest && layout()) {
        const int needed = layout()->minimumSize().width();
        if (needed <= width()) {
            refitFor = -1;
        } else if (needed != refitFor) {
            refitFor = needed;
            FitStatusLine();
        }
    }
    return handled;
}

void DeviceItemView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    FitStatusLine();
}

void DeviceItemView::FitName()
{
    int pixels = 24;
    if (arrangement != 1) {
        constexpr int kRoom = 340 - 2 * 20; // the tile less its margins
        for (; pixels > 16; --pixels) {
            QFont font = name->font();
            font.setPixelSize(pixels);
            font.setBold(true);
            if (QFontMetrics(font).horizontalAdvance(name->text()) <= kRoom)
                break;
        }
    }
    name->setStyleSheet(QStringLiteral("QLabel{font-size:%1px;font-weight:bold;color:white;}").arg(pixels));
    if (arrangement != 1) {
        QFont font = name->font();
        font.setPixelSize(pixels);
        font.setBold(true);
        if (QFontMetrics(font).horizontalAdvance(name->text()) > 340 - 2 * 20)
            name->StartScroll(40);
    }
}

void DeviceItemView::UpdateBackground()
{
    const bool lit = hovered || hasFocus();
    if (arrangement == 1) {
        backgroundImage = lit ? QStringLiteral(":/ARVELOConnect/dev_bg1_hover")
                              : QStringLiteral(":/ARVELOConnect/dev_bg1");
        background->setFixedSize(860, 160);
    } else {
        backgroundImage = lit ? QStringLiteral(":/ARVELOConnect/dev_bg_hover")
                              : QStringLiteral(":/ARVELOConnect/dev_bg");
        background->setFixedSize(340, 445);
    }
    background->SetImage(backgroundImage);
    background->lower();
}

void DeviceItemView::enterEvent(QEnterEvent* event)
{
    hovered = true;
    UpdateBackground();
    QWidget::enterEvent(event);
}

void DeviceItemView::leaveEvent(QEvent* event)
{
    hovered = false;
    UpdateBackground();
    QWidget::leaveEvent(event);
}

void DeviceItemView::RetranslateUi()
{
    name->setText(DeviceMgr::Instance()->GetDevice(deviceIndex)->displayName);
    FitName();
    UpdateState();
}

void DeviceItemView::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange)
        RetranslateUi();
    QWidget::changeEvent(event);
}
