#include "pages/audio/AudioPropertiesView.h"

#include "DeviceConnecter/DeviceConnecter.h"
#include "audio/AudioDriver.h"
#include "audio/SysAudioHelper.h"
#include "common/ProcessPaths.h"
#include "device/ParamSynCenter.h"
#include "lighting/LedEndpoint.h"
#include "lighting/LedSynMgr.h"
#include "pages/PageSpacer.h"
#include "pages/audio/PropertyDeviceInfo.h"
#include "pages/audio/PropertyEM.h"
#include "pages/audio/PropertyMicVolume.h"
#include "pages/audio/PropertySample.h"
#include "pages/audio/PropertySoundEffectControl.h"
#include "pages/audio/PropertySpatial.h"
#include "pages/audio/PropertyThxMic.h"
#include "pages/audio/PropertyVolume.h"
#include "pages/audio/PropertyVolumeObelyx.h"
#include "pages/audio/PropertyVolumeTHX.h"
#include "pages/audio/PropertyXearSurroundHeadphone.h"
#include "pages/eq/PropertyEQ.h"
#include "pages/eq/PropertyEQVolumeObelyx.h"
#include "pages/eq/PropertyThxEQ.h"
#include "pages/lighting/PropertyDockLedCommon.h"
#include "pages/lighting/PropertyLedCommon.h"
#include "pages/profiles/ConfigView.h"
#include "registry/DeviceMgr.h"
#include "shell/ManualView.h"
#include "shell/TabBarDev.h"
#include "shell/Updater.h"
#include "widgets/ACMessageBox.h"
#include "widgets/ImageView.h"
#include "widgets/OpenInBrowser.h"
#include "widgets/SelfScrollTabWidget.h"
#include "widgets/TipButton.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabBar>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

std::function<QWidget*()> AudioPropertiesView::mainWindow = [] { return static_cast<QWidget*>(g_mainWindow); };
std::function<void(int)> AudioPropertiesView::switchMainTab;

namespace {
const char* const kBatteryStyle = "color:#FFFFFF;font:14px;";
const QString kCharging = QStringLiteral(":/ARVELOConnect/charging");

int ClampLevel(int level) { return level > 100 ? 100 : (level <= 0 ? 5 : level); }

QString LevelImage(int level)
{
    const char* step = level >= 100 ? "100" : level >= 80 ? "80" : level >= 60 ? "60" : level >= 20 ? "40" : "20";
    return QStringLiteral(":/ARVELOConnect/resource/power/%1%.png").arg(QLatin1String(step));
}

QLabel* BatteryText(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setStyleSheet(QLatin1String(kBatteryStyle));
    return label;
}

bool IsChipProvider(const QString& provider)
{
    return provider == QLatin1String("c_media") || provider == QLatin1String("cm_xear");
}
} // namespace

QWidget* AudioPropertiesView::Open(int deviceIndex) { return new AudioPropertiesView(nullptr, deviceIndex); }

QSize AudioPropertiesView::ManualSize(const QSize& mainWindowSize)
{
    const int width = 0.7 * mainWindowSize.width() > 925 ? 960 : 668;
    return QSize(width, static_cast<int>(0.7 * mainWindowSize.height()));
}

AudioPropertiesView::AudioPropertiesView(QWidget* parent, int deviceIndex) : QWidget(parent), deviceIndex(deviceIndex)
{
    setStyleSheet(QStringLiteral(".QWidget{background-color:transparent}"));
    logoView = new ImageView(this, QStringLiteral(":/ARVELOConnect/logo2"));
    auto rec = DeviceMgr::Instance()->GetDevice(deviceIndex);
    DeviceConnecter* connecter = rec->connecter.get();
    openedWireless = connecter && connecter->IsCurrentWireless();

    BuildFrame(rec->hid_tws);
    if (rec->provider == QLatin1String("thx")) {
        thxLogoView = new ImageView(this, QStringLiteral(":/ARVELOConnect/thx_logo"));
        thxLogoView->raise();
    }
    BuildPages();
    connect(groupBar, &TabBarDev::currentChanged, this, &AudioPropertiesView::OnTabChanged);
    // Only the shown page is built now; the others follow the first paint (BuildNextPage).
    OnTabChanged();

    if (rec->support_battery && connecter) {
        connect(connecter, &DeviceConnecter::batteryUpdate, this, &AudioPropertiesView::UpdateBattery);
        UpdateBattery();
    } else {
        batteryIcon->hide();
        batteryLabel->hide();
    }
    if (rec->traits.stateByParamQuery) {
        const bool shown = rec->support_battery && connecter && connecter->IsConnected()
                           && !connecter->IsParamQueryFailed();
        batteryIcon->setVisible(shown);
        batteryLabel->setVisible(shown);
    }
    connect(DeviceMgr::Instance(), &DeviceMgr::deviceConnectedChanged, this,
            &AudioPropertiesView::OnDeviceConnectedChanged);
    configView->ApplyCurrentConfig();
    opening = false;
    QTimer::singleShot(10, this, &AudioPropertiesView::CheckAudioSetup);
}

AudioPropertiesView::~AudioPropertiesView()
{
    closing = true;
    configView->SaveCurrentConfig();
    if (DeviceMgr::Instance()->GetDevice(deviceIndex)->provider == QLatin1String("thx"))
        return;
    if (AudioDriver* driver = CreateAudioDriver(deviceIndex)) {
        if (ParamSynCenter* hub = driver->GetParamSynCenter(deviceIndex))
            hub->ClearValues();
        driver->DisconnectDevice(deviceIndex);
    }
}

void AudioPropertiesView::BuildFrame(bool trueWireless)
{
    auto rec = DeviceMgr::Instance()->GetDevice(deviceIndex);
    auto* main = new QVBoxLayout(this);
    main->setContentsMargins(0, 0, 0, 0);
    main->setSpacing(0);
    main->addSpacing(25);

    auto* header = new QHBoxLayout;
    header->setContentsMargins(0, 0, 0, 0);
    header->setSpacing(0);
    header->addSpacing(20);
    backButton = new QPushButton(this);
    backButton->setFixedSize(50, 50);
    backButton->setStyleSheet(QStringLiteral(
        "QPushButton{border-image:url(:/ARVELOConnect/return);}QPushButton:hover{border-image:url(:/ARVELOConnect/"
        "return_hover);}QPushButton:pressed{border-image:url(:/ARVELOConnect/return_pressed);}"));
    header->addWidget(backButton, 0, Qt::AlignVCenter);
    header->addSpacing(20);
    header->addWidget(logoView, 0, Qt::AlignVCenter);
    header->addSpacing(20);
    auto* title = new QLabel(rec->displayName, this);
    title->setStyleSheet(QStringLiteral("color:#ffffff;font:32px;font-weight:bold;"));
    header->addWidget(title);
    header->addSpacing(20);
    manualButton = new TipButton(this);
    manualButton->setIconSize(QSize(25, 25));
    manualButton->setMaximumWidth(130);
    manualButton->SetText(tr("User Manual"));
    manualButton->setStyleSheet(QStringLiteral(
        "QPushButton{border-width: 7px 7px 7px 7px;border-image:url(:/ARVELOConnect/msg_btn) 7 7 7 7 stretch "
        "stretch;font-size:14px;color:#E5FFFF;}QPushButton:hover{border-width: 7px 7px 7px 7px;border-image:url(:/"
        "ARVELOConnect/btn_border_hover) 7 7 7 7 stretch stretch;font-size:14px;color:#01FFFF;}QPushButton:pressed{"
        "border-width: 7px 7px 7px 7px;border-image:url(:/ARVELOConnect/btn_border_hover) 7 7 7 7 stretch stretch;}"));
    header->addWidget(manualButton);
    header->addStretch();
    header->addStretch();

    configView = new ConfigView(
        this, deviceIndex, [this](QJsonObject& profile, const QString& file) { return SaveProfile(profile, file); },
        [this](const QJsonObject& profile, const QString& file, bool isDefault, bool duplicated) {
            ApplyProfile(profile, file, isDefault, duplicated);
        },
        [this](const QString& file) { return DeleteProfile(file); });

    auto* right = new QVBoxLayout;
    right->setContentsMargins(0, 0, 0, 0);
    right->setSpacing(0);
    right->addSpacing(20);
    auto* barRow = new QHBoxLayout;
    barRow->setContentsMargins(0, 0, 0, 0);
    barRow->setSpacing(0);
    barRow->addWidget(configView);
    batteryIcon = new ImageView(this, kCharging);
    batteryImage = kCharging;
    batteryLabel = BatteryText(QStringLiteral("100%"), this);
    if (trueWireless) {
        batteryLabel->setFixedWidth(50);
        leftTag = BatteryText(QStringLiteral("L "), this);
        rightTag = BatteryText(QStringLiteral("R "), this);
        rightBatteryIcon = new ImageView(this, kCharging);
        rightBatteryImage = kCharging;
        rightBatteryLabel = BatteryText(QStringLiteral("100%"), this);
        rightBatteryLabel->setFixedWidth(50);
        auto* block = new QVBoxLayout;
        auto* first = new QHBoxLayout;
        first->addWidget(leftTag);
        first->addWidget(batteryIcon);
        first->addWidget(batteryLabel);
        first->addSpacing(20);
        auto* second = new QHBoxLayout;
        second->addWidget(rightTag);
        second->addWidget(rightBatteryIcon);
        second->addWidget(rightBatteryLabel);
        second->addSpacing(20);
        block->addLayout(first);
        block->addLayout(second);
        barRow->addLayout(block);
    } else {
        barRow->addItem(PageSpacer::Horizontal(batteryIcon, barRow, 20));
        barRow->addWidget(batteryIcon, 0, Qt::AlignVCenter);
        barRow->addItem(PageSpacer::Horizontal(batteryLabel, barRow, 5));
        barRow->addWidget(batteryLabel, 0, Qt::AlignVCenter);
    }
    right->addLayout(barRow);
    header->addLayout(right);
    header->addSpacing(40);
    main->addLayout(header);
    main->addSpacing(30);

    auto* body = new QHBoxLayout;
    body->setContentsMargins(0, 0, 0, 0);
    body->setSpacing(0);
    body->addSpacing(20);
    groupBar = new TabBarDev(this);
    groupBar->setObjectName(QStringLiteral("tab_main"));
    groupBar->setFixedWidth(420);
    body->addWidget(groupBar);
    extraStack = new QStackedWidget(this);
    extraStack->setMinimumWidth(1);
    body->addWidget(extraStack);
    main->addLayout(body);

    connect(backButton, &QPushButton::clicked, this, &QObject::deleteLater);
    connect(manualButton, &QPushButton::clicked, this, &AudioPropertiesView::OpenManual);
}

SelfScrollTabWidget* AudioPropertiesView::AddGroup(const QString& iconBase)
{
    // Made in the bar that shows it, so that it and the pages added to it are styled once.
    auto* tabs = new SelfScrollTabWidget(groupBar);
    tabs->setObjectName(QStringLiteral("tab_sub"));
    tabs->setTabPosition(QTabWidget::North);
    groupBar->AddTab(iconBase, tabs);
    groupIcons.append(iconBase);
    return tabs;
}

void AudioPropertiesView::AddPage(SelfScrollTabWidget* group, Property* page)
{
    pages.append(page);
    auto* holder = new QWidget;
    auto* box = new QVBoxLayout(holder);
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(0);
    pageHolders.insert(page, holder);
    const int tab = group->addTab(holder, page->GetTitle());
    group->tabBar()->setTabData(tab, QVariant::fromValue(page));
}

void AudioPropertiesView::BuildPages()
{
    DeviceMgr* mgr = DeviceMgr::Instance();
    auto rec = mgr->GetDevice(deviceIndex);
    DeviceConnecter* connecter = rec->connecter.get();
    auto cap = [&](const char* key) { return mgr->GetCapability(deviceIndex, QLatin1String(key)); };
    const QString& provider = rec->provider;
    const bool queryFailed = connecter && connecter->IsParamQueryFailed();
    AudioDriver* driver = CreateAudioDriver(deviceIndex);
    ParamSynCenter* driverHub = driver ? driver->GetParamSynCenter(deviceIndex) : nullptr;
    SysAudioHelper* sysAudio = driver ? driver->GetSysAudioHelper(deviceIndex) : nullptr;
    ParamSynCenter* connecterHub = connecter ? connecter->GetParamSynCenter() : nullptr;
    SelfScrollTabWidget* last = nullptr;
    auto finish = [this](SelfScrollTabWidget* group) {
        connect(group, &QTabWidget::currentChanged, this, &AudioPropertiesView::OnTabChanged);
        return group;
    };

    SelfScrollTabWidget* audio = AddGroup(QStringLiteral(":/ARVELOConnect/tab_audio_eq"));
    if (IsChipProvider(provider)) {
        AddPage(audio, new PropertyVolume(this, driverHub, sysAudio, deviceIndex));
        AddPage(audio, new PropertyEQ(this, driverHub, deviceIndex, false));
    } else if (provider == QLatin1String("thx")) {
        AddPage(audio, new PropertyVolumeTHX(this, driverHub, sysAudio, deviceIndex));
        if (cap("Local_eq"))
            AddPage(audio, new PropertyEQVolumeObelyx(this, connecterHub, deviceIndex));
        else
            AddPage(audio, new PropertyThxEQ(this, driverHub, deviceIndex));
    } else {
        AddPage(audio, new PropertyVolumeObelyx(this, connecterHub, deviceIndex));
        AddPage(audio, new PropertyEQVolumeObelyx(this, connecterHub, deviceIndex));
    }
    if (cap("rate_render") || cap("bit_render"))
        AddPage(audio, new PropertySample(this, true, driverHub));
    last = finish(audio);

    if (cap("surround_7_1") || cap("environment_sound_effects") || cap("thx_spatial_audio")) {
        SelfScrollTabWidget* surround = AddGroup(cap("thx_spatial_audio")
                                                     ? QStringLiteral(":/ARVELOConnect/tab_audio_thx")
                                                     : QStringLiteral(":/ARVELOConnect/tab_audio_sur"));
        if (cap("surround_7_1"))
            AddPage(surround, new PropertyXearSurroundHeadphone(this, driverHub, deviceIndex));
        if (cap("thx_spatial_audio"))
            AddPage(surround, new PropertySpatial(this, driverHub, deviceIndex));
        if (cap("environment_sound_effects"))
            AddPage(surround, new PropertyEM(this, driverHub));
        last = finish(surround);
    }

    const bool thx = provider == QLatin1String("thx");
    if (cap("microphone_volume") && (IsChipProvider(provider) || (thx && cap("eq_mic")))
        && !rec->traits.withoutMicrophonePages) {
        SelfScrollTabWidget* mic = AddGroup(QStringLiteral(":/ARVELOConnect/tab_audio_mic"));
        if (thx) {
            AddPage(mic, new PropertyThxMic(this, driverHub, deviceIndex));
            AddPage(mic, new PropertyEQ(this, driverHub, deviceIndex, true));
        } else {
            AddPage(mic, new PropertyMicVolume(this, driverHub, deviceIndex));
        }
        last = finish(mic);
    }

    if (mgr->IsLightSupported(deviceIndex) && (!rec->traits.stateByParamQuery || !queryFailed)) {
        SelfScrollTabWidget* light = AddGroup(QStringLiteral(":/ARVELOConnect/tab_led"));
        auto* led = new PropertyLedCommon(this, deviceIndex);
        connect(led, &PropertyLedCommon::jumpToLedSynView, this, &AudioPropertiesView::JumpToLighting);
        AddPage(light, led);
        if (rec->dock_led && connecter && connecter->IsCurrentWireless()) {
            auto* dock = new PropertyDockLedCommon(this, deviceIndex);
            connect(dock, &PropertyDockLedCommon::jumpToLedSynView, this, &AudioPropertiesView::JumpToLighting);
            AddPage(light, dock);
        }
        last = finish(light);
    }

    if (cap("ac_device_info") && !queryFailed) {
        if (!rec->traits.withoutDeviceInfoPage) {
            SelfScrollTabWidget* other = AddGroup(QStringLiteral(":/ARVELOConnect/tab_other"));
            AddPage(other, new PropertyDeviceInfo(this, connecterHub, deviceIndex));
            if (rec->hid_tws)
                AddPage(other, new PropertySoundEffectControl(this, connecterHub, deviceIndex));
            finish(other);
        } else if (rec->hid_tws) {
            // These models keep no information page; their sound-effect page joins the last group.
            AddPage(last, new PropertySoundEffectControl(this, connecterHub, deviceIndex));
        }
    }
    if (!groupBar->GetButtons().isEmpty())
        groupBar->SetCurrentIndex(0);
}

void AudioPropertiesView::OnTabChanged()
{
    auto* tabs = qobject_cast<QTabWidget*>(groupBar->CurrentWidget());
    if (!tabs || tabs->currentIndex() < 0)
        return;
    if (auto* page = tabs->tabBar()->tabData(tabs->currentIndex()).value<Property*>()) {
        BuildPage(page);
        extraStack->setCurrentWidget(page->InitExtraUI());
    }
}

// A page built after a profile was applied takes its share of that profile, as it would have when
// it was applied; its controls read the hub's current values when they are bound.
void AudioPropertiesView::BuildPage(Property* page)
{
    if (!page || builtPages.contains(page))
        return;
    builtPages.insert(page);
    page->SetUiParents(pageHolders.value(page), extraStack);
    pageHolders.value(page)->layout()->addWidget(page->InitUI());
    extraStack->addWidget(page->InitExtraUI());
    page->BindUI2DataCenter();
    page->RetranslateUI();
    if (appliedProfile)
        page->LoadProfile(appliedProfile->profile, appliedProfile->file, appliedProfile->isDefault,
                          appliedProfile->duplicated);
    page->OnPageBuilt();
}

void AudioPropertiesView::BuildAllPages()
{
    for (Property* page : pages)
        BuildPage(page);
}

// One page per turn of the event loop, so that input is not held up behind all of them.
void AudioPropertiesView::BuildNextPage()
{
    for (Property* page : pages) {
        if (!builtPages.contains(page)) {
            BuildPage(page);
            QTimer::singleShot(0, this, &AudioPropertiesView::BuildNextPage);
            return;
        }
    }
}

void AudioPropertiesView::paintEvent(QPaintEvent* event)
{
    if (!backgroundBuildStarted) {
        backgroundBuildStarted = true;
        QTimer::singleShot(0, this, &AudioPropertiesView::BuildNextPage);
    }
    QWidget::paintEvent(event);
}

void AudioPropertiesView::SetBatteryImage(ImageView* icon, QString* shown, const QString& image)
{
    if (*shown == image)
        return;
    *shown = image;
    icon->SetImage(image);
}

void AudioPropertiesView::UpdateBattery()
{
    auto rec = DeviceMgr::Instance()->GetDevice(deviceIndex);
    DeviceConnecter* connecter = rec->connecter.get();
    if (!connecter)
        return;
    if (!rec->hid_tws) {
        const int level = ClampLevel(connecter->GetBatteryLevel());
        batteryLabel->setText(QString::number(level) + QLatin1Char('%'));
        SetBatteryImage(batteryIcon, &batteryImage, connecter->GetChargingState() == 1 ? kCharging : LevelImage(level));
        return;
    }
    const struct {
        int raw;
        QLabel* tag;
        ImageView* icon;
        QLabel* label;
        QString* image;
    } sides[] = {
        {connecter->GetEarbudBatteryLevel1(), leftTag, batteryIcon, batteryLabel, &batteryImage},
        {connecter->GetEarbudBatteryLevel2(), rightTag, rightBatteryIcon, rightBatteryLabel, &rightBatteryImage},
    };
    for (const auto& side : sides) {
        const bool present = side.raw != -1;
        side.tag->setVisible(present);
        side.icon->setVisible(present);
        side.label->setVisible(present);
        const int level = ClampLevel(side.raw);
        side.label->setText(QString::number(level) + QLatin1Char('%'));
        SetBatteryImage(side.icon, side.image, LevelImage(level));
    }
}

void AudioPropertiesView::CheckAudioSetup()
{
    const QPointer<AudioPropertiesView> self(this);
    auto helper = [this]() -> SysAudioHelper* {
        AudioDriver* driver = CreateAudioDriver(deviceIndex);
        return driver ? driver->GetSysAudioHelper(deviceIndex) : nullptr;
    };
    SysAudioHelper* sys = helper();
    if (!sys)
        return;
    if (sys->IsAudioEnhancementsDisabled()) {
        const int answer = ACMessageBox::ShowModal(tr("System Audio Enhancements are not enabled"),
                                                   tr("The sound effect may not work, do you want to fix the problem?"),
                                                   tr("OK"), tr("Cancel"), 1, 1);
        // The view may have been closed while the box was open.
        if (!self)
            return;
        sys = helper();
        if (answer == 2 && sys && !sys->SetAudioEnhancementsEnabled()) {
            const int help = ACMessageBox::ShowModal(tr("Failed to enable audio enhancements"),
                                                     tr("Please try to enable it manually in the system settings."),
                                                     tr("OK"), tr("Help"), 4, 1);
            if (help == 1)
                OpenInBrowser(QUrl(Updater::Instance()->GetServerUrl() + QStringLiteral("arvelo/audioenhancehelp")));
            if (!self)
                return;
        }
        sys = helper();
        if (!sys)
            return;
    }
    DeviceMgr* mgr = DeviceMgr::Instance();
    auto cap = [&](const char* key) { return mgr->GetCapability(deviceIndex, QLatin1String(key)); };
    const bool lacking = (cap("main_volume") && !sys->HasEndpoint(SysAudioHelper::MainRender))
                         || (cap("chat_volume") && !sys->HasEndpoint(SysAudioHelper::ChatRender))
                         || (cap("microphone_volume") && !sys->HasEndpoint(SysAudioHelper::Capture));
    if (lacking)
        ACMessageBox::ShowModal(
            tr("No audio device detected"),
            tr("Please check if the headphones are properly recognized by the system and are not disabled."), tr("OK"),
            QString(), 1, 1);
}

void AudioPropertiesView::OpenManual()
{
    QWidget* window = mainWindow ? mainWindow() : nullptr;
    const QSize size = window ? window->size() : QSize();
    auto* manual = new ManualView(deviceIndex, size, nullptr);
    manual->resize(ManualSize(size));
    manual->show();
}

void AudioPropertiesView::JumpToLighting()
{
    backButton->click();
    if (switchMainTab)
        switchMainTab(2);
}

void AudioPropertiesView::OnDeviceConnectedChanged(int index, int state)
{
    DeviceConnecter* connecter = DeviceMgr::Instance()->GetDevice(deviceIndex)->connecter.get();
    const bool wireless = connecter && connecter->IsCurrentWireless();
    if ((index == deviceIndex && state != kDeviceConnected) || wireless != openedWireless)
        deleteLater();
}

bool AudioPropertiesView::SaveProfile(QJsonObject& profile, const QString& profileFile)
{
    // A profile action meets every page as it would if all were built; only the closing save may
    // skip the pages never built, whose share is still the stored one.
    if (!closing)
        BuildAllPages();
    if (AudioDriver* driver = CreateAudioDriver(deviceIndex)) {
        if (ParamSynCenter* hub = driver->GetParamSynCenter(deviceIndex))
            hub->SaveConfig(profile);
    }
    if (LedEndpoint* led = LedSynMgr::Instance()->GetLedEndpoint(deviceIndex))
        led->WriteLedCfgToProfile(profile);
    // A page not built yet holds the profile as it was applied: its keys keep their stored values.
    for (Property* page : pages) {
        if (builtPages.contains(page))
            page->SaveProfile(profile, profileFile);
    }
    return true;
}

void AudioPropertiesView::ApplyProfile(const QJsonObject& profile, const QString& profileFile, bool isDefaultProfile,
                                       bool duplicated)
{
    // The profile the view opens with reaches the pages not built yet when they are built.
    if (!opening)
        BuildAllPages();
    if (AudioDriver* driver = CreateAudioDriver(deviceIndex)) {
        if (ParamSynCenter* hub = driver->GetParamSynCenter(deviceIndex))
            hub->LoadConfig(profile);
    }
    // Opening the view keeps the lighting the card shows: the device's from its cache or this run
    // (its pages, the lighting group, a multi-device profile), or, when nothing had set it, its
    // profile's, applied as it connected (LedSynMgr). A profile chosen in the bar brings its
    // lighting.
    if (!opening)
        LedSynMgr::Instance()->ReadLedCfgFromProfile(profile, deviceIndex);
    appliedProfile = AppliedProfile{profile, profileFile, isDefaultProfile, duplicated};
    for (Property* page : pages) {
        if (builtPages.contains(page))
            page->LoadProfile(profile, profileFile, isDefaultProfile, duplicated);
    }
}

bool AudioPropertiesView::DeleteProfile(const QString& profileFile)
{
    BuildAllPages();
    for (Property* page : pages)
        page->DeleteProfile(profileFile);
    return true;
}

void AudioPropertiesView::resizeEvent(QResizeEvent* event)
{
    if (thxLogoView)
        thxLogoView->move(width() - thxLogoView->width() - 30, height() - thxLogoView->height() - 20);
    QWidget::resizeEvent(event);
}

void AudioPropertiesView::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange && groupBar) {
        for (int g = 0; g < groupBar->Count(); ++g) {
            auto* tabs = qobject_cast<QTabWidget*>(groupBar->Widget(g));
            for (int t = 0; tabs && t < tabs->count(); ++t) {
                if (auto* page = tabs->tabBar()->tabData(t).value<Property*>())
                    tabs->setTabText(t, page->GetTitle());
            }
        }
        for (Property* page : pages) {
            if (builtPages.contains(page))
                page->RetranslateUI();
        }
        configView->RetranslateUi();
    }
    QWidget::changeEvent(event);
}
