#include "pages/mouse/PropertyMouseOtherSet.h"

#include "DeviceConnecter/DeviceConnecter.h"
#include "JMSDK/JMHidMessage.h"
#include "JMSDK/JMMouseDeviceMessage.h"
#include "common/Log.h"
#include "pages/MousePageStyle.h"
#include "pages/mouse/JMMousePropertiesVies.h"
#include "pages/mouse/MouseSettingsLauncher.h"
#include "registry/DeviceMgr.h"
#include "widgets/ACMessageBox.h"
#include "widgets/DetailLabel.h"
#include "widgets/ImageView.h"
#include "widgets/TipButton.h"
#include "widgets/TipCheckLabel.h"
#include "widgets/ToolTipLabel.h"
#include "widgets/customWidget.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFont>
#include <QHBoxLayout>
#include <QLabel>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <array>

namespace {
// Sleep times in units of 10 s, one per box item.
constexpr std::array<uint8_t, 8> kSleepTimes = {6, 30, 60, 90, 120, 150, 180, 210};

const char* const kSectionStyle = "color:#ffffff;font:16px;";
const char* const kRowStyle = "color:#ffffff;font:14px;";

ToolTipLabel* Label(const QString& text, const char* style, QWidget* parent)
{
    auto* l = new ToolTipLabel(text, parent);
    l->setStyleSheet(QString::fromLatin1(style));
    return l;
}

QFont BoldFont()
{
    QFont f;
    f.setPixelSize(16);
    f.setBold(true);
    return f;
}
} // namespace

PropertyMouseOtherSet::PropertyMouseOtherSet(JMMousePropertiesVies* parent, int index)
    : Property(parent, nullptr)
    , deviceIndex(index)
{
    SetTitleSource(QT_TR_NOOP("Built-in Settings"));
    connect(JMHidMessage::Instance(), &JMHidMessage::deviceUpeateUIStatue, this,
            &PropertyMouseOtherSet::OnUpdateUIStatue);
}

QString PropertyMouseOtherSet::VersionText(int v)
{
    const int minor = v & 0xFF;
    return QStringLiteral("v") + QString::number((v >> 8) & 0xFF, 16) + QLatin1Char('.')
           + (minor <= 15 ? QStringLiteral("0") : QString()) + QString::number(minor, 16);
}

QWidget* PropertyMouseOtherSet::InitUI()
{
    if (pageWidget)
        return pageWidget;
    auto* page = new QWidget;
    pageWidget = page;
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(20, 20, 20, 20);

    layout->addWidget(Label(tr("Sleep Mode"), kSectionStyle, page));
    auto* sleepRow = new QHBoxLayout;
    ToolTipLabel* sleepLabel = Label(tr("Mouse sleep time after stopping"), kRowStyle, page);
    sleepLabel->setWordWrap(true); // wraps in the narrow column rather than being cut
    sleepRow->addWidget(sleepLabel);
    sleepBox = new QComboBox(page);
    sleepBox->setObjectName(QStringLiteral("cb_common"));
    sleepBox->setStyleSheet(QStringLiteral("QComboBox { text-align: left; }"));
    sleepBox->setFixedSize(97, 35);
    for (uint8_t units : kSleepTimes)
        sleepBox->addItem(QString::number(units / 6) + tr("Min"));
    mousepages::SetupComboBox(sleepBox, this);
    sleepRow->addWidget(sleepBox);
    layout->addLayout(sleepRow);
    connect(sleepBox, &QComboBox::currentIndexChanged, this, [](int i) {
        JMHidMessage* hub = JMHidMessage::Instance();
        if (hub->currentFlashData && i >= 0 && i < 8)
            hub->currentFlashData->allLedOffTime = kSleepTimes[static_cast<size_t>(i)];
        hub->Write();
    });
    layout->addSpacing(60);

    layout->addWidget(Label(tr("Other"), kSectionStyle, page));
    auto* appletRow = new QHBoxLayout;
    ToolTipLabel* applet = Label(tr("System Mouse Property"), kRowStyle, page);
    applet->setWordWrap(true);
    appletRow->addWidget(applet);
    mouseSettingsButton = new TipButton(page);
    mouseSettingsButton->SetText(tr("Mouse properties"));
    mouseSettingsButton->setFont(BoldFont());
    mouseSettingsButton->setStyleSheet(QString::fromLatin1(mousepages::kBorderedButtonStyle));
    appletRow->addWidget(mouseSettingsButton);
    layout->addLayout(appletRow);
    connect(mouseSettingsButton, &QPushButton::clicked, this, [] {
        if (!mousepages::StartMouseSettings())
            ACMessageBox::ShowModal(tr("Mouse properties"),
                                    tr("The system's mouse settings could not be opened: no mouse settings program of "
                                       "the desktop could be started."),
                                    tr("OK"), QString(), 1, 1);
    });
    layout->addSpacing(60);

    layout->addWidget(Label(tr("Advanced Setup"), kSectionStyle, page));
    longDistanceRow = new TipCheckLabel(page, true, true, false);
    longDistanceRow->SetText(
        tr("Long-distance mode"),
        tr("In the long-distance mode,<br> the distance is farther and the anti-interference ability is "
           "stronger. However, the corresponding working current will increase and the usage time will be shortened."));
    longDistanceRow->GetTextLabel()->setStyleSheet(QString::fromLatin1(kRowStyle));
    layout->addWidget(longDistanceRow);
    connect(longDistanceRow->GetCheckBox(), &QCheckBox::stateChanged, this, [](int state) {
        if (JMMouseDeviceMessage* mouse = JMHidMessage::Instance()->currentMouse)
            mouse->SetLongRangeMode(state == Qt::Checked);
    });
    layout->addSpacing(65);

    auto* resetRow = new QHBoxLayout;
    resetRow->addWidget(Label(tr("Set Default"), kSectionStyle, page));
    resetButton = new TipButton(page);
    resetButton->setStyleSheet(QString::fromLatin1(mousepages::kBorderedButtonStyle));
    resetRow->addWidget(resetButton);
    layout->addLayout(resetRow);
    connect(resetButton, &QPushButton::clicked, this, &PropertyMouseOtherSet::Reset);
    layout->addSpacing(40);

    layout->addWidget(Label(tr("Device Info"), kSectionStyle, page));
    receiverVersionRow = new DetailLabel(page, tr("Receiver Firmware Version"), QStringLiteral("V1.0.0"));
    mouseVersionRow = new DetailLabel(page, tr("Mouse Firmware Version"), QStringLiteral("V1.0.0"));
    layout->addWidget(receiverVersionRow);
    layout->addWidget(mouseVersionRow);
    layout->addSpacing(60);
    layout->addStretch();
    return pageWidget;
}

QWidget* PropertyMouseOtherSet::InitExtraUI()
{
    if (extraWidget)
        return extraWidget;
    auto* panel = new customWidget(nullptr);
    extraWidget = panel;
    auto* layout = new QVBoxLayout(panel);
    layout->setContentsMargins(100, 10, 150, 100);
    layout->setSpacing(20);
    layout->addStretch();
    auto* row = new QHBoxLayout;
    row->addStretch();
    // Decoded past Qt's pixmap cache, the large picture goes with the page.
    picture = new ImageView(panel, QStringLiteral(":/ARVELOConnect/resource/")
                                       + DeviceMgr::Instance()->GetDeviceId(deviceIndex)
                                       + QStringLiteral("/bkground.png"));
    picture->setFixedSize(223, 388);
    row->addWidget(picture);
    row->addStretch();
    layout->addLayout(row);
    layout->addStretch();
    return extraWidget;
}

void PropertyMouseOtherSet::RetranslateUI()
{
    if (!resetButton)
        return;
    resetButton->SetText(tr("Reset Device"));
    resetButton->setFont(BoldFont());
}

void PropertyMouseOtherSet::Reset()
{
    JMHidMessage* hub = JMHidMessage::Instance();
    JMMouseDeviceMessage* mouse = hub->currentMouse;
    if (!mouse)
        return;
    const bool ok = mouse->ClearSetting();
    emit hub->UpdateFlashDate(static_cast<MouseFlashId>(0));
    // A refused reset must not be reported as done.
    if (!ok)
        LOG(WARNING) << "The mouse refused the reset to its default settings";
    ACMessageBox::ShowModal(tr("Hint"),
                            ok ? tr("The device has returned to its default settings.")
                               : tr("The device could not be returned to its default settings."),
                            tr("OK"), QString(), 0, 1);
}

void PropertyMouseOtherSet::OnUpdateUIStatue(MouseFlashDataMap* block)
{
    if (!block || !pageWidget)
        return;
    for (int i = 0; i < 8; ++i) {
        if (block->allLedOffTime == kSleepTimes[static_cast<size_t>(i)]) {
            const QSignalBlocker blocker(sleepBox);
            sleepBox->setCurrentIndex(i);
        }
    }
    JMMouseDeviceMessage* mouse = JMHidMessage::Instance()->currentMouse;
    if (!mouse)
        return;
    const int v = mouse->GetMouseVersion();
    mouseVersionRow->SetDetailText(VersionText(v));
    const int r = mouse->GetDeviceAttribute().VersionNumber;
    const auto connecter = DeviceMgr::Instance()->GetDevice(deviceIndex)->connecter;
    receiverVersionRow->setVisible(v != r && connecter && connecter->IsCurrentWireless());
    receiverVersionRow->SetDetailText(VersionText(r));

    // Only a successful read may change the box, and showing it must not send the mode back.
    unsigned char mode = 0;
    if (mouse->GetLongRangeMode(&mode)) {
        QCheckBox* box = longDistanceRow->GetCheckBox();
        const QSignalBlocker blocker(box);
        box->setChecked(mode != 0);
    } else {
        LOG(WARNING) << "Long-distance mode of the mouse could not be read; the switch is left as it was";
    }
}
