#include "pages/audio/PropertyDeviceInfo.h"
#include "pages/PageSpacer.h"

#include "DeviceConnecter/Connecter_Ravosk.h"
#include "DeviceConnecter/DeviceConnecter.h"
#include "common/ProcessPaths.h"
#include "device/HeadsetModels.h"
#include "device/ParamSynCenter.h"
#include "registry/DeviceMgr.h"
#include "widgets/ACMessageBox.h"
#include "widgets/ACToolTip.h"
#include "widgets/ComboBoxWheelEventFilter.h"
#include "widgets/ResizeNotifyQScrollArea.h"
#include "widgets/TipButton.h"
#include "widgets/TipComboBox.h"
#include "widgets/ToolTipLabel.h"
#include "widgets/TooltipDelegate.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QFont>
#include <QHBoxLayout>
#include <QPointer>
#include <QSettings>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <algorithm>
#include <initializer_list>

namespace {
constexpr int kTipMs = 3000;
constexpr int kDefaultNotice = 7;
constexpr int kShutdownMinutes[] = {0, 10, 20, 30, 60, 90};
const char* const kShutdownTexts[] = {
    QT_TRANSLATE_NOOP("PropertyDeviceInfo", "Don't turn off"),
    QT_TRANSLATE_NOOP("PropertyDeviceInfo", "Shut down in 10 minutes"),
    QT_TRANSLATE_NOOP("PropertyDeviceInfo", "Shut down in 20 minutes"),
    QT_TRANSLATE_NOOP("PropertyDeviceInfo", "Shut down in 30 minutes"),
    QT_TRANSLATE_NOOP("PropertyDeviceInfo", "Shut down in 1 hour"),
    QT_TRANSLATE_NOOP("PropertyDeviceInfo", "Shut down in 1.5 hour"),
};
const char* const k24G = QT_TRANSLATE_NOOP("PropertyDeviceInfo", "2.4G mode");
const char* const kBluetooth = QT_TRANSLATE_NOOP("PropertyDeviceInfo", "Bluetooth mode");
const char* const kWired = QT_TRANSLATE_NOOP("PropertyDeviceInfo", "Wired mode");

const char* const kGameConfirm
    = QT_TRANSLATE_NOOP("PropertyDeviceInfo", "Switching to Game Mode will close the EQ. Do you want to continue?");
const char* const kMusicConfirm
    = QT_TRANSLATE_NOOP("PropertyDeviceInfo", "Switching to Music Mode will close the EQ. Do you want to continue?");
const char* const kTuningConfirm
    = QT_TRANSLATE_NOOP("PropertyDeviceInfo",
                        "Switching to Dedicated Tuning Mode will close the EQ. Do you want to continue?");
const char* const kDeltaConfirm
    = QT_TRANSLATE_NOOP("PropertyDeviceInfo",
                        "Switching to Delta Force Tuning Mode will close the EQ. Do you want to continue?");
const char* const kValorantConfirm
    = QT_TRANSLATE_NOOP("PropertyDeviceInfo",
                        "Switching to Valorant Tuning Mode will close the EQ. Do you want to continue?");
const char* const kMovieConfirm
    = QT_TRANSLATE_NOOP("PropertyDeviceInfo", "Switching to Movie Mode will close the EQ. Do you want to continue?");

const QString kButtonStyle = QStringLiteral(
    "QPushButton{border-width: 5px 5px 5px 5px;border-image:url(:/ARVELOConnect/border_eq_btn) 5 5 5 5 stretch "
    "stretch;font-size:14px;color:#FFFFFF;}"
    "QPushButton:hover{border-width: 5px 5px 5px 5px;border-image:url(:/ARVELOConnect/border_eq_btn_hover) 5 5 5 5 "
    "stretch stretch;font-size:14px;color:#FFFFFF;}"
    "QPushButton:pressed{border-width: 5px 5px 5px 5px;border-image:url(:/ARVELOConnect/border_eq_btn_hover) 5 5 5 "
    "5 stretch stretch;font-size:14px;color:#FFFFFF;}");
// A scene button shows the scene the device is in.
const QString kSceneButtonStyle
    = kButtonStyle
      + QStringLiteral("QPushButton:checked{border-width: 5px 5px 5px 5px;border-image:url(:/ARVELOConnect/"
                       "border_eq_btn_selected) 5 5 5 5 stretch stretch;font-size:14px;color:#01FFFF;}");

void StyleCombo(QComboBox* box, QObject* filterParent)
{
    box->installEventFilter(new ComboBoxWheelEventFilter(filterParent));
    box->setObjectName(QStringLiteral("cb_common"));
    if (QWidget* popup = box->view()->window()) {
        popup->setWindowFlags(Qt::Popup | Qt::FramelessWindowHint | Qt::NoDropShadowWindowHint);
        popup->setAttribute(Qt::WA_TranslucentBackground);
    }
}

QHBoxLayout* Row(QWidget* left, QWidget* right = nullptr)
{
    auto* row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addWidget(left);
    if (right) {
        row->addStretch();
        row->addWidget(right);
    }
    return row;
}

QSettings* Settings() { return g_settings; }
} // namespace

PropertyDeviceInfo::PropertyDeviceInfo(QObject* parent, ParamSynCenter* paramCenter, int deviceIndex)
    : Property(parent, paramCenter)
    , deviceIndex(deviceIndex)
{
    SetTitleSource(QT_TR_NOOP("Settings"));
    const auto record = DeviceMgr::Instance()->GetDevice(deviceIndex);
    if (record && record->connecter)
        connect(record->connecter.get(), &DeviceConnecter::SetDevDefault, this,
                &PropertyDeviceInfo::ResetToDeviceDefaults);
}

QString PropertyDeviceInfo::CallNoiseReduceModeName(int mode)
{
    switch (mode & 0xFF) {
    case 0: return tr("High-definition human voice");
    case 1: return tr("Environmental noise reduction");
    default: return QString();
    }
}

QString PropertyDeviceInfo::VersionText(int packed)
{
    if (packed == 0)
        return tr("Unknown");
    return QStringLiteral("v%1.%2.%3").arg((packed >> 16) & 0xFF).arg((packed >> 8) & 0xFF).arg(packed & 0xFF);
}

QString PropertyDeviceInfo::MacText(qulonglong mac)
{
    QStringList bytes;
    for (int shift = 40; shift >= 0; shift -= 8)
        bytes.append(QStringLiteral("%1").arg((mac >> shift) & 0xFF, 2, 16, QChar('0')));
    return bytes.join(QChar(':')).toUpper();
}

int PropertyDeviceInfo::ShutdownMinutes(int index)
{
    if (index < 0 || index >= static_cast<int>(std::size(kShutdownMinutes)))
        return -1;
    return kShutdownMinutes[index];
}

int PropertyDeviceInfo::ShutdownIndex(int minutes)
{
    const auto* at = std::find(std::begin(kShutdownMinutes), std::end(kShutdownMinutes), minutes);
    return at == std::end(kShutdownMinutes) ? -1 : static_cast<int>(at - std::begin(kShutdownMinutes));
}

QString PropertyDeviceInfo::ShutdownSettingKey(const QString& deviceId)
{
    return QStringLiteral("headset_shutdown_minutes_") + deviceId;
}

QString PropertyDeviceInfo::NoticeSettingKey(const QString& deviceId)
{
    return QStringLiteral("headset_notice_volume_") + deviceId;
}

QString PropertyDeviceInfo::DeviceId() const
{
    const auto record = DeviceMgr::Instance()->GetDevice(deviceIndex);
    return record ? record->id : QString();
}

bool PropertyDeviceInfo::SyncNotice() const
{
    const auto record = DeviceMgr::Instance()->GetDevice(deviceIndex);
    return record && record->sync_notice_volume;
}

TipButton* PropertyDeviceInfo::MakeButton(QWidget* parent)
{
    auto* b = new TipButton(parent);
    b->setStyleSheet(kButtonStyle);
    return b;
}

TipButton* PropertyDeviceInfo::MakeSceneButton(QWidget* parent, int mode)
{
    auto* b = new TipButton(parent);
    b->setStyleSheet(kSceneButtonStyle);
    b->setCheckable(true);
    sceneButtons.append({b, mode});
    return b;
}

void PropertyDeviceInfo::ShowActiveScene(int mode)
{
    for (const auto& [button, buttonMode] : sceneButtons)
        button->setChecked(buttonMode == mode);
}

QWidget* PropertyDeviceInfo::InitUI()
{
    if (pageWidget)
        return pageWidget;
    const auto record = DeviceMgr::Instance()->GetDevice(deviceIndex);
    const QString id = record ? record->id : QString();
    const ModelTraits traits = record ? record->traits : ModelTraits{};
    const bool speaker = record && record->category == kCategorySpeaker;
    DeviceConnecter* connecter = record ? record->connecter.get() : nullptr;
    DeviceMgr* mgr = DeviceMgr::Instance();

    auto* area = new ResizeNotifyQScrollArea(nullptr);
    area->setWidgetResizable(true);
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    area->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    auto* inner = new QWidget;
    inner->setFixedHeight(800);
    area->setWidget(inner);
    connect(area, &ResizeNotifyQScrollArea::sizeChanged, inner, [area, inner] { inner->setFixedWidth(area->width()); });
    pageWidget = area;

    auto label = [inner](int px) {
        auto* l = new ToolTipLabel(QString(), inner);
        l->setStyleSheet(QStringLiteral("color:#ffffff;font:%1px;").arg(px));
        return l;
    };
    firmwareTitle = label(14);
    dongleTitle = label(14);
    addressTitle = label(14);
    firmwareValue = label(14);
    dongleValue = label(14);
    addressValue = label(14);
    shutdownTitle = label(16);
    noticeTitle = label(16);
    connectionTitle = label(16);
    if (speaker) {
        dongleTitle->hide();
        dongleValue->hide();
    }

    shutdownBox = new QComboBox(inner);
    StyleCombo(shutdownBox, this);
    shutdownBox->setFixedSize(150, 38);
    for (const char* text : kShutdownTexts)
        shutdownBox->addItem(tr(text));
    // The device keeps its plan but cannot be asked for it: the box shows the plan it last
    // accepted from this program, kept in the settings.
    shutdownBox->setCurrentIndex(Settings() ? ShutdownIndex(Settings()->value(ShutdownSettingKey(id), -1).toInt())
                                            : -1);
    connect(shutdownBox, &QComboBox::activated, this, [this](int index) {
        pendingShutdown = ShutdownMinutes(index);
        Send(ShutdownTime, pendingShutdown);
    });

    gameButton = MakeSceneButton(inner, 3);
    musicButton = MakeSceneButton(inner, 2);
    gameButton->setFixedSize(145, 38);
    musicButton->setFixedSize(145, 38);
    connect(gameButton, &QPushButton::clicked, this, [this] { OnSceneClicked(3, kGameConfirm); });
    connect(musicButton, &QPushButton::clicked, this, [this] { OnSceneClicked(2, kMusicConfirm); });
    auto optional = [&](bool when, TipButton*& button, int mode, const char* confirmation) {
        if (!when)
            return;
        button = MakeSceneButton(inner, mode);
        button->setFixedSize(145, 38);
        connect(button, &QPushButton::clicked, this,
                [this, mode, confirmation] { OnSceneClicked(mode, confirmation); });
    };
    optional(record && record->support_tuningMode, tuningButton, 4, kTuningConfirm);
    optional(mgr->GetCapability(deviceIndex, QStringLiteral("strelvo")), strelvoButton, 8, kTuningConfirm);
    optional(traits.gameTitleScenes, deltaForceButton, 5, kDeltaConfirm);
    optional(traits.gameTitleScenes, valorantButton, 6, kValorantConfirm);
    optional(traits.movieScene, movieButton, 7, kMovieConfirm);
    if (connecter) {
        connect(connecter, &DeviceConnecter::sceneModeChanged, this, &PropertyDeviceInfo::ShowActiveScene);
        ShowActiveScene(connecter->GetSceneMode());
    }

    noticeBox = new QComboBox(inner);
    StyleCombo(noticeBox, this);
    noticeBox->setFixedSize(150, 38);
    noticeBox->addItem(tr("Mute"), 0);
    for (int level = 1; level <= 15; ++level)
        noticeBox->addItem(QString::number(level), level);
    int first = -1;
    if (SyncNotice()) {
        first = paramCenter ? paramCenter->GetValue(NoticeVolume, kEndpointDevice).toInt() : -1;
    } else if (Settings()) {
        first = Settings()->value(NoticeSettingKey(id), kDefaultNotice).toInt();
    }
    if (first >= 0 && first <= 15)
        noticeBox->setCurrentIndex(first);
    // Connected after the first selection, which is not a change of the user's.
    connect(noticeBox, &QComboBox::currentIndexChanged, this, &PropertyDeviceInfo::OnNoticeChanged);

    clearButton = MakeButton(inner);
    resetButton = MakeButton(inner);
    clearButton->setFixedHeight(38);
    resetButton->setFixedHeight(38);
    connect(clearButton, &QPushButton::clicked, this, &PropertyDeviceInfo::OnClearClicked);
    connect(resetButton, &QPushButton::clicked, this, &PropertyDeviceInfo::OnResetClicked);

    if (mgr->GetCapability(deviceIndex, QStringLiteral("Mic_ANC"))) {
        noiseTitle = label(16);
        noiseBox = new TipComboBox(inner);
        StyleCombo(noiseBox, this);
        noiseBox->setItemDelegate(new TooltipDelegate(noiseBox));
        noiseBox->setFixedHeight(38);
        noiseBox->addItem(CallNoiseReduceModeName(0), 0);
        noiseBox->addItem(CallNoiseReduceModeName(1), 1);
        connect(noiseBox, &QComboBox::activated, this, &PropertyDeviceInfo::onCallNoiseReduceModeChanged);
        if (auto* ravosk = qobject_cast<Connecter_Ravosk*>(connecter))
            connect(ravosk, &Connecter_Ravosk::sigSwitchCallNoiseReduceModeFinished, this,
                    &PropertyDeviceInfo::onSwitchCallNoiseReduceModeFinish);
    }

    connectionBox = new TipComboBox(inner);
    StyleCombo(connectionBox, this);
    connectionBox->setItemDelegate(new TooltipDelegate(connectionBox));
    connectionBox->setFixedHeight(38);
    if (!speaker)
        connectionBox->addItem(tr(k24G), 0);
    if (!traits.withoutBluetooth)
        connectionBox->addItem(tr(kBluetooth), 1);
    if (connecter && connecter->IsWiredOnline())
        connectionBox->addItem(tr(kWired), 2);
    if (connectionBox->count() <= 1 || traits.hidesConnectionMode) {
        connectionTitle->hide();
        connectionBox->hide();
    }
    if (connectionBox->findText(tr(kBluetooth), Qt::MatchExactly | Qt::MatchCaseSensitive) < 0)
        clearButton->hide();
    RestoreConnectionText();
    connect(connectionBox, &QComboBox::activated, this, &PropertyDeviceInfo::OnConnectionActivated);

    auto* v = new QVBoxLayout(inner);
    v->setContentsMargins(20, 40, 20, 20);
    v->setSpacing(0);
    v->addLayout(Row(firmwareTitle, firmwareValue));
    v->addSpacing(20);
    // The gaps after rows a model hides go with them.
    v->addLayout(Row(dongleTitle, dongleValue));
    v->addItem(PageSpacer::Vertical(dongleTitle, v, 20));
    v->addLayout(Row(addressTitle, addressValue));
    v->addSpacing(60);
    v->addLayout(Row(shutdownTitle, shutdownBox));
    v->addSpacing(60);
    v->addLayout(Row(noticeTitle, noticeBox));
    v->addSpacing(60);
    v->addWidget(connectionTitle);
    v->addItem(PageSpacer::Vertical(connectionTitle, v, 10));
    v->addWidget(connectionBox);
    v->addItem(PageSpacer::Vertical(connectionBox, v, 60));
    if (noiseBox) {
        v->addWidget(noiseTitle);
        v->addSpacing(10);
        v->addWidget(noiseBox);
        v->addSpacing(60);
    }
    v->addLayout(Row(gameButton, musicButton));
    if (tuningButton || strelvoButton) {
        v->addSpacing(10);
        v->addLayout(tuningButton && strelvoButton ? Row(tuningButton, strelvoButton)
                                                   : Row(tuningButton ? tuningButton : strelvoButton));
    }
    if (movieButton) {
        v->addSpacing(10);
        v->addLayout(Row(movieButton));
    }
    if (deltaForceButton) {
        v->addSpacing(10);
        v->addLayout(Row(deltaForceButton, valorantButton));
    }
    v->addSpacing(60);
    v->addWidget(clearButton);
    v->addItem(PageSpacer::Vertical(clearButton, v, 30));
    v->addWidget(resetButton);
    v->addStretch();
    return pageWidget;
}

QWidget* PropertyDeviceInfo::InitExtraUI()
{
    if (!extraWidget)
        extraWidget = pageframe::CreatePicturePanel(deviceIndex);
    return extraWidget;
}

void PropertyDeviceInfo::RestoreConnectionText()
{
    const auto record = DeviceMgr::Instance()->GetDevice(deviceIndex);
    const bool wireless = record && record->connecter && record->connecter->IsWireless();
    const int index = connectionBox->findText(wireless ? tr(k24G) : tr(kWired),
                                              Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (index >= 0)
        connectionBox->setCurrentIndex(index);
}

int PropertyDeviceInfo::Ask(const QString& question)
{
    // The page goes with its device, and the question about the device with it.
    return ACMessageBox::ShowModal(tr("Notice"), question, tr("OK"), tr("Cancel"), 0, 2, [this](ACMessageBox* box) {
        connect(this, &QObject::destroyed, box, &ACMessageBox::Withdraw);
    });
}

void PropertyDeviceInfo::Send(int id, int value)
{
    if (paramCenter)
        paramCenter->SetValue(id, value);
}

void PropertyDeviceInfo::ShowTip(QWidget* at, const QString& text)
{
    ACToolTip::ShowText(at->mapToGlobal(QPoint(at->width(), at->height())), text, kTipMs, -1, false);
}

void PropertyDeviceInfo::OnSceneClicked(int mode, const char* confirmation)
{
    const auto record = DeviceMgr::Instance()->GetDevice(deviceIndex);
    // The click toggled the button: the look follows only the device's answer.
    ShowActiveScene(record && record->connecter ? record->connecter->GetSceneMode() : -1);
    if (!record || !record->connecter)
        return;
    if (record->connecter->GetSceneMode() == 0) {
        QPointer<PropertyDeviceInfo> self(this);
        const int answer = Ask(tr(confirmation));
        // The view may have closed while the box was open.
        if (!self || answer != 2)
            return;
    }
    // Found again: the record may have gone with the box open.
    const auto now = DeviceMgr::Instance()->GetDevice(deviceIndex);
    if (now && now->connecter)
        now->connecter->SetSceneMode(mode, false);
}

void PropertyDeviceInfo::OnNoticeChanged(int index)
{
    // Without synchronisation the choice is kept at once, whatever the device answers.
    if (!SyncNotice() && Settings())
        Settings()->setValue(NoticeSettingKey(DeviceId()), index);
    Send(NoticeVolume, index);
}

void PropertyDeviceInfo::OnClearClicked()
{
    QPointer<PropertyDeviceInfo> self(this);
    const int answer = Ask(tr("Are you sure you want to clear the Bluetooth pairing records?"));
    if (!self || answer != 2)
        return;
    pendingReset = 0;
    Send(ResetDevice, 0);
}

void PropertyDeviceInfo::OnResetClicked()
{
    QPointer<PropertyDeviceInfo> self(this);
    const int answer = Ask(tr("Are you sure you want to restore the factory settings?"));
    if (!self || answer != 2)
        return;
    pendingReset = 1;
    Send(ResetDevice, 1);
    // The write may have run the reset through the connecter's signal, and a handler may have
    // closed the view.
    if (self)
        ResetToDeviceDefaults();
}

void PropertyDeviceInfo::OnConnectionActivated(int index)
{
    const QVariant mode = connectionBox->itemData(index);
    QPointer<PropertyDeviceInfo> self(this);
    const int answer = Ask(tr("Are you sure you want to switch the connection mode?"));
    if (!self)
        return;
    if (answer == 2)
        Send(ConnectType, mode.toInt());
    else
        RestoreConnectionText();
}

void PropertyDeviceInfo::onCallNoiseReduceModeChanged()
{
    if (noiseBox && noiseBox->isVisible())
        Send(CallNoiseReduction, noiseBox->currentData().toInt());
}

void PropertyDeviceInfo::onSwitchCallNoiseReduceModeFinish(bool success)
{
    if (noiseBox && noiseBox->isVisible())
        ShowTip(noiseBox, success ? tr("Changed mode successed") : tr("Changed mode failed"));
}

void PropertyDeviceInfo::ResetToDeviceDefaults()
{
    const auto record = DeviceMgr::Instance()->GetDevice(deviceIndex);
    if (record && !record->sync_notice_volume && noticeBox) {
        {
            const QSignalBlocker block(noticeBox);
            noticeBox->setCurrentIndex(kDefaultNotice);
        }
        if (Settings())
            Settings()->setValue(NoticeSettingKey(record->id), kDefaultNotice);
    }
    // The device's plan is its factory one now, which it does not tell.
    if (record && Settings())
        Settings()->remove(ShutdownSettingKey(record->id));
    if (shutdownBox)
        shutdownBox->setCurrentIndex(-1);
}

void PropertyDeviceInfo::OnResetAnswer(int answer)
{
    const int request = pendingReset;
    if (!resetButton->isVisible() || request < 0)
        return;
    pendingReset = -1;
    // The answer says what the device did, whichever request was sent: non-zero, the pairing
    // records cleared and the factory settings restored; 0, the pairing records cleared.
    ShowTip(resetButton,
            answer != 0
                ? tr("The Bluetooth pairing records have been cleared and the factory settings have been restored")
                : tr("Bluetooth pairing records have been cleared"));
}

void PropertyDeviceInfo::OnShutdownAnswer(int answer)
{
    // Only the answer to this page's request says what the device now keeps.
    if (pendingShutdown >= 0 && Settings()) {
        if (answer == -1)
            Settings()->remove(ShutdownSettingKey(DeviceId()));
        else if (answer == pendingShutdown)
            Settings()->setValue(ShutdownSettingKey(DeviceId()), answer);
    }
    pendingShutdown = -1;
    if (!shutdownBox->isVisible())
        return;
    if (answer == -1) {
        ShowTip(shutdownBox, tr("Set shut down plan failed"));
        shutdownBox->setCurrentIndex(-1);
    } else {
        ShowTip(shutdownBox, tr("Set shut down plan success"));
    }
}

void PropertyDeviceInfo::OnSceneAnswer(int answer)
{
    if (musicButton->isVisible())
        ShowTip(musicButton, answer == -1 ? tr("Set scene mode failed") : tr("Set scene mode success"));
}

void PropertyDeviceInfo::OnNoticeAnswer(int answer)
{
    bool success = false;
    if (SyncNotice()) {
        if (!noticeBox->isVisible())
            return;
        const int shown = noticeBox->currentData().toInt();
        // A level outside the list would empty the box: it keeps the user's choice then.
        if (answer >= 0 && answer < noticeBox->count()) {
            const QSignalBlocker block(noticeBox);
            noticeBox->setCurrentIndex(answer);
        }
        success = answer == shown;
    } else {
        success = answer == 2;
        if (!noticeBox->isVisible())
            return;
    }
    ShowTip(noticeBox, success ? tr("Set notify volume success") : tr("Set notify volume failed"));
}

void PropertyDeviceInfo::OnConnectAnswer(int answer)
{
    if (!connectionBox->isVisible())
        return;
    switch (answer) {
    case 0: ShowTip(connectionBox, tr("Changed to 2.4G mode")); break;
    case 1: ShowTip(connectionBox, tr("Changed to Bluetooth mode")); break;
    case 2: ShowTip(connectionBox, tr("Changed to Wired mode")); break;
    default:
        ShowTip(connectionBox, tr("Changed mode failed"));
        RestoreConnectionText();
        break;
    }
}

void PropertyDeviceInfo::BindUI2DataCenter()
{
    if (!paramCenter)
        return;
    auto ignore = [](const QVariant&) {};
    for (int id : {ConnectStates, BatteryLevel, ChargingState})
        BindParam(id, ignore, nullptr);
    BindParam(
        DeviceFirmwareVersion, [this](const QVariant& v) { firmwareValue->SetText(VersionText(v.toInt())); }, nullptr);
    BindParam(
        DongleFirmwareVersion, [this](const QVariant& v) { dongleValue->SetText(VersionText(v.toInt())); }, nullptr);
    BindParam(
        MacAddress, [this](const QVariant& v) { addressValue->SetText(MacText(v.toULongLong())); }, nullptr);
    BindParam(
        ResetDevice, [this](const QVariant& v) { OnResetAnswer(v.toInt()); }, nullptr);
    BindParam(
        ShutdownTime, [this](const QVariant& v) { OnShutdownAnswer(v.toInt()); }, nullptr);
    BindParam(
        SceneMode, [this](const QVariant& v) { OnSceneAnswer(v.toInt()); }, nullptr);
    BindParam(
        NoticeVolume, [this](const QVariant& v) { OnNoticeAnswer(v.toInt()); },
        [this] { return SyncNotice() ? noticeBox->currentData() : QVariant(); });
    BindParam(
        ConnectType, [this](const QVariant& v) { OnConnectAnswer(v.toInt()); }, nullptr);
    BindParam(
        CallNoiseReduction,
        [this](const QVariant& v) {
            if (!noiseBox)
                return;
            const int index = noiseBox->findText(CallNoiseReduceModeName(v.toInt()),
                                                 Qt::MatchExactly | Qt::MatchCaseSensitive);
            if (index >= 0) {
                const QSignalBlocker block(noiseBox);
                noiseBox->setCurrentIndex(index);
            }
        },
        [this] { return noiseBox ? noiseBox->currentData() : QVariant(); });
    for (int id : {Reserved28, Reserved29, Reserved30, Reserved31})
        BindParam(id, ignore, nullptr);
}

void PropertyDeviceInfo::RetranslateUI()
{
    firmwareTitle->SetText(tr("Device firmware version"));
    dongleTitle->SetText(tr("Dongle firmware version"));
    addressTitle->SetText(tr("Mac address"));
    shutdownTitle->SetText(tr("Shutdown"));
    noticeTitle->SetText(tr("Notify volume"));
    connectionTitle->SetText(tr("Connection mode"));
    shutdownBox->setPlaceholderText(tr("Please select"));
    const auto record = DeviceMgr::Instance()->GetDevice(deviceIndex);
    const bool fpsNames = record && record->traits.fpsBalancedSceneNames;
    gameButton->SetText(fpsNames ? tr("FPS") : tr("Game mode"));
    musicButton->SetText(fpsNames ? tr("Balanced") : tr("Music mode"));
    if (tuningButton)
        tuningButton->SetText(tr("Dedicated tuning mode"));
    if (strelvoButton)
        strelvoButton->SetText(tr("Strelvo"));
    if (deltaForceButton)
        deltaForceButton->SetText(tr("Delta Force tuning mode"));
    if (valorantButton)
        valorantButton->SetText(tr("Valorant tuning mode"));
    if (movieButton)
        movieButton->SetText(tr("Movie mode"));
    clearButton->SetText(tr("Clear Bluetooth"));
    resetButton->SetText(tr("Reset Device"));
    const int language = Settings() ? Settings()->value(QStringLiteral("language_index"), 0).toInt() : 0;
    // Every box of the page in one size, the font and the style sheet agreeing: the boxes (and
    // their lists) would otherwise each show another size.
    const int pixels = language == 0 ? 16 : 12;
    for (QComboBox* box : std::initializer_list<QComboBox*>{shutdownBox, noticeBox, connectionBox, noiseBox}) {
        if (!box)
            continue;
        QFont font = box->font();
        font.setPixelSize(pixels);
        box->setFont(font);
        box->setStyleSheet(QStringLiteral("font-size: %1px;").arg(pixels));
    }
    // 150 wide where the longest entry fits; this system's fonts run wider, and a cut entry
    // ("Shut dow… minutes") cannot be told from its neighbours.
    shutdownBox->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    shutdownBox->setMinimumWidth(0);
    shutdownBox->setMaximumWidth(QWIDGETSIZE_MAX);
    shutdownBox->ensurePolished();
    shutdownBox->setFixedWidth(std::max(150, shutdownBox->sizeHint().width()));
    if (noiseTitle)
        noiseTitle->SetText(tr("Microphone noise reduction mode"));
}
