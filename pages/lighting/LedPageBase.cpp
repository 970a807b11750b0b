#include "pages/lighting/LedPageBase.h"

#include "DeviceConnecter/DeviceConnecter.h"
#include "common/Log.h"
#include "lighting/LedEndpoint.h"
#include "lighting/LedSynMgr.h"
#include "pages/DevImageView.h"
#include "pages/PageSpacer.h"
#include "pages/lighting/LightControls.h"
#include "pages/lighting/SelectedDevView.h"
#include "registry/DeviceMgr.h"
#include "widgets/ACMessageBox.h"
#include "widgets/ColorBtnSet.h"
#include "widgets/ColorPicker.h"
#include "widgets/ComboBoxWheelEventFilter.h"
#include "widgets/CommonSlider.h"
#include "widgets/DirectionSelectView.h"
#include "widgets/LabeledSlider.h"
#include "widgets/ResizeNotifyQScrollArea.h"
#include "widgets/TipCheckLabel.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QPointer>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QVBoxLayout>

#include <initializer_list>

namespace {
int g_pauseMs = 1000;

const char* const kTitleStyle = "QLabel{font-size:16px;color:white;}";

// Sets a control's value without letting it report the change.
template <class W, class F>
void Quietly(W* w, F&& set)
{
    const bool was = w->blockSignals(true);
    set();
    w->blockSignals(was);
}
} // namespace

LightModeInfo LedPageBase::GetModeInfo(const LightConfigInfo& light, int mode)
{
    for (const LightModeInfo& m : light.modes) {
        if (m.mode == mode)
            return m;
    }
    return LightModeInfo();
}

int LedPageBase::PauseMs() { return g_pauseMs; }
void LedPageBase::SetPauseMs(int ms) { g_pauseMs = ms; }

LedPageBase::LedPageBase(QObject* parent, int deviceIndex, bool dock)
    : Property(parent, nullptr)
    , deviceIndex(deviceIndex)
    , dock(dock)
{
    pageKind = 9;
    endpoint = LedSynMgr::Instance()->GetLedEndpoint(deviceIndex);
    if (endpoint)
        config = dock ? endpoint->CurrentDockConfig() : endpoint->CurrentConfig();
    else
        LOG(WARNING) << "Lighting page: device " << deviceIndex << " has no LED endpoint; the page stays disabled";
}

const LightConfigInfo& LedPageBase::Light() const
{
    const auto record = DeviceMgr::Instance()->GetDevice(deviceIndex);
    return dock ? record->dock_light : record->light;
}

QString LedPageBase::ModeName(int mode) const
{
    return dock ? DeviceMgr::GetDockLightModeName(mode) : DeviceMgr::GetLightModeName(mode);
}

// The texts belong to the page class's own translation context.
QString LedPageBase::Tr(const char* source) const
{
    return QCoreApplication::translate(metaObject()->className(), source);
}

QWidget* LedPageBase::InitUI()
{
    if (pageWidget)
        return pageWidget;
    auto* area = new ResizeNotifyQScrollArea(nullptr);
    area->setWidgetResizable(true);
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    area->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    area->setStyleSheet(QStringLiteral("QScrollArea{background:transparent;border:none;}"));
    content = new QWidget;
    content->setObjectName(QStringLiteral("ledPageContent"));
    content->setStyleSheet(QStringLiteral("#ledPageContent{background:transparent;}"));
    area->setWidget(content);
    area->viewport()->setAutoFillBackground(false);
    pageWidget = area;
    auto* v = new QVBoxLayout(content);
    v->setContentsMargins(20, 40, 20, 0);
    v->setSpacing(0);

    lightRow = new TipCheckLabel(content, false, true, false);
    micRow = new TipCheckLabel(content, false, true, false);
    lightRow->GetCheckBox()->setStyleSheet(pageframe::SwitchCheckStyle());
    micRow->GetCheckBox()->setStyleSheet(pageframe::SwitchCheckStyle());
    effectsTitle = new QLabel(content);
    effectsTitle->setStyleSheet(QLatin1String(kTitleStyle));
    effectsTitle->setFixedHeight(35);
    effectBox = new QComboBox(content);
    effectBox->setObjectName(QStringLiteral("cb_common"));
    // Styled rows: the list marks the current effect and gives each row its height.
    effectBox->setItemDelegate(new QStyledItemDelegate(effectBox));
    effectBox->installEventFilter(new ComboBoxWheelEventFilter(this));
    if (!dock) {
        if (QWidget* popup = effectBox->view()->window()) {
            popup->setWindowFlags(Qt::Popup | Qt::FramelessWindowHint | Qt::NoDropShadowWindowHint);
            popup->setAttribute(Qt::WA_TranslucentBackground);
        }
    }
    effectBox->setFixedHeight(50);
    brightnessRow = lightcontrols::NewSliderRow(content);
    brightnessRow->setFixedHeight(80);
    speedRow = lightcontrols::NewSliderRow(content);
    speedRow->setFixedHeight(80);
    directionPicker = new DirectionSelectView(content, true, true);
    directionPicker->setFixedHeight(135);
    colorTitle = new QLabel(content);
    colorTitle->setStyleSheet(QLatin1String(kTitleStyle));
    QList<QRgb> quick;
    for (int c : Light().default_colors)
        quick << static_cast<QRgb>(c);
    quickColors = new ColorBtnSet(content, quick, false, 5, false);
    quickColors->setMinimumHeight(72);
    colorPicker = new ColorPicker(content);
    colorPicker->setFixedHeight(262);

    const std::pair<QWidget*, int> rows[] = {{lightRow, 60},        {micRow, 60},        {effectsTitle, 15},
                                             {effectBox, 40},       {brightnessRow, 40}, {speedRow, 40},
                                             {directionPicker, 40}, {colorTitle, 20},    {quickColors, 15},
                                             {colorPicker, 0}};
    for (const auto& [w, gap] : rows) {
        v->addWidget(w);
        if (gap > 0)
            v->addItem(PageSpacer::Vertical(w, v, gap)); // follows rows hidden before the page shows
    }
    v->addStretch();

    for (const LightModeInfo& m : Light().modes)
        effectBox->addItem(ModeName(m.mode), m.mode);
    if (!Light().default_colors.empty())
        currentColor = static_cast<QRgb>(Light().default_colors.front()) & RGB_MASK;
    quickColors->SetCurrentColor(currentColor);
    colorPicker->SetColor(QColor(currentColor));

    connect(area, &ResizeNotifyQScrollArea::sizeChanged, this, [this, area] {
        content->setFixedWidth(area->width());
        if (syncOverlay)
            syncOverlay->setFixedSize(area->size());
    });
    connect(lightRow->GetCheckBox(), &QCheckBox::stateChanged, this,
            [this](int state) { OnLightSwitchChanged(state); });
    connect(micRow->GetCheckBox(), &QCheckBox::stateChanged, this, [this] { CommitConfig(); });
    connect(effectBox, &QComboBox::currentIndexChanged, this, &LedPageBase::OnEffectChanged);
    for (const auto& rowAndLast : {std::pair{brightnessRow, &lastBright}, std::pair{speedRow, &lastSpeed}}) {
        auto* row = rowAndLast.first; // plain variables: clang 14 lambdas cannot capture structured bindings
        auto* last = rowAndLast.second;
        CommonSlider* slider = row->GetSlider();
        connect(slider, &QAbstractSlider::valueChanged, this, [this, row, last] { OnSliderValue(row, *last, false); });
        connect(slider, &QAbstractSlider::sliderReleased, this, [this, row, last] { OnSliderValue(row, *last, true); });
        if (!dock)
            connect(row, &LabeledSlider::ValueChangeEnd, this, [this, row, last] { OnSliderValue(row, *last, false); });
    }
    connect(directionPicker, &DirectionSelectView::directionChanged, this, [this] { CommitConfig(); });
    connect(quickColors, &ColorBtnSet::selected, this, [this](QRgb c) {
        Pause(quickColors);
        SelectColor(c);
    });
    connect(colorPicker, &ColorPicker::colorChanged, this, [this](const QColor& c) {
        // A drag reports every step; the release reports the colour once more.
        if (QGuiApplication::mouseButtons() & Qt::LeftButton)
            return;
        Pause(colorPicker);
        SelectColor(c.rgb());
    });

    if (LedSynMgr::Instance()->IsSynDevice(deviceIndex)) {
        syncOverlay = new QLabel(area);
        syncOverlay->setWordWrap(true);
        syncOverlay->move(0, 0);
        syncOverlay->setAlignment(Qt::AlignVCenter);
        syncOverlay->setStyleSheet(
            QStringLiteral("QLabel{padding-left:20px;padding-right:20px;background-color:rgba(0,0,0,0.9);"
                           "font-size:18px;color:white;}"));
        syncOverlay->setTextFormat(Qt::RichText);
        // Only the activation counts: the link target is never opened.
        syncOverlay->setText(Tr("Already") + QStringLiteral(" <a href=\"#sync\" style=\"color:#00FFFF;\">")
                             + Tr("Synchronized").toHtmlEscaped() + QStringLiteral("</a>, ")
                             + Tr("If you need to modify the lighting effects of this device, please first cancel the "
                                  "device synchronization status.")
                                   .toHtmlEscaped());
        syncOverlay->setFixedSize(area->size());
        connect(syncOverlay, &QLabel::linkActivated, this, [this] { emit jumpToLedSynView(); });
        syncOverlay->raise();
    }
    // Without an endpoint there is nothing to show or write.
    if (!endpoint)
        content->setEnabled(false);
    return pageWidget;
}

QWidget* LedPageBase::InitExtraUI()
{
    if (extraWidget)
        return extraWidget;
    extraWidget = new QWidget;
    auto* grid = new QGridLayout(extraWidget);
    if (endpoint) {
        DevImageView* picture = dock ? endpoint->CreatePageImageView(nullptr)
                                     : endpoint->CreateLightPageImageView(nullptr);
        picture->setFixedSize(400, 400);
        grid->addWidget(picture, 1, 1);
    }
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(2, 1);
    grid->setRowStretch(0, 1);
    grid->setRowStretch(2, 1);
    return extraWidget;
}

void LedPageBase::BindUI2DataCenter()
{
    InitUI();
    micRow->setVisible(DeviceMgr::Instance()->GetCapability(deviceIndex, QStringLiteral("microphone_led")));
    ShowConfig();
}

void LedPageBase::RetranslateUI()
{
    InitUI();
    lightRow->SetText(Tr("Open Light"), QString());
    micRow->SetText(Tr("Open Microphone Light"), QString());
    effectsTitle->setText(Tr("Lighting effects"));
    for (int i = 0; i < effectBox->count(); ++i)
        effectBox->setItemText(i, ModeName(effectBox->itemData(i).toInt()));
    brightnessRow->SetTitle(Tr("Brightness"));
    speedRow->SetTitle(Tr("Speed"));
    directionPicker->RetranslateUI();
    colorTitle->setText(Tr("Color selection"));
    quickColors->SetTitle(Tr("Quick colors"));
    colorPicker->SetTitle(Tr("Custom colors"));
}

void LedPageBase::OnConfigFromEndpoint(const LedConfig& cfg)
{
    config = cfg;
    if (pageWidget)
        ShowConfig();
}

void LedPageBase::ShowConfig()
{
    if (!pageWidget)
        return;
    updating = true;
    // The controls stay silent while they show the configuration: a handler run from here (the
    // battery box with its own loop among them) would write the half-shown state back.
    Quietly(lightRow->GetCheckBox(), [&] { lightRow->GetCheckBox()->setChecked(config.LedOn); });
    Quietly(micRow->GetCheckBox(), [&] { micRow->GetCheckBox()->setChecked(config.MicLedOn); });
    Quietly(effectBox, [&] { effectBox->setCurrentIndex(effectBox->findData(config.Mode)); });
    Quietly(brightnessRow->GetSlider(), [&] { brightnessRow->GetSlider()->setValue(config.Bright); });
    Quietly(speedRow->GetSlider(), [&] { speedRow->GetSlider()->setValue(config.Speed); });
    brightnessRow->UpdateValueText(brightnessRow->GetSlider()->value());
    speedRow->UpdateValueText(speedRow->GetSlider()->value());
    Quietly(directionPicker, [&] { directionPicker->SetLeftChecked(config.Direction != 0); });
    Quietly(colorPicker, [&] { SelectColor(static_cast<QRgb>(config.Color)); });
    UpdateControlStates();
    updating = false;

    // The guard runs after the refresh, and its box only once the caller (maybe a device
    // handler) has returned.
    if (!dock && lightRow->GetCheckBox()->isChecked() && BatteryRefuses()) {
        Quietly(lightRow->GetCheckBox(), [&] { lightRow->GetCheckBox()->setChecked(false); });
        UpdateControlStates();
        QTimer::singleShot(0, this, [this] { ShowBatteryMessage(); });
    }
}

bool LedPageBase::RuleEnabled(QWidget* control) const
{
    const bool synced = LedSynMgr::Instance()->IsSynDevice(deviceIndex);
    if (control == lightRow)
        return !synced;
    return lightRow->GetCheckBox()->isChecked() && !synced;
}

void LedPageBase::UpdateControlStates()
{
    if (!pageWidget)
        return;
    lightRow->setEnabled(RuleEnabled(lightRow));
    const bool on = RuleEnabled(effectBox);
    for (QWidget* w :
         std::initializer_list<QWidget*>{effectBox, brightnessRow, speedRow, directionPicker, quickColors, colorPicker})
        w->setEnabled(on);
    const LightModeInfo info = GetModeInfo(Light(), effectBox->currentData().toInt());
    brightnessRow->setVisible(info.brightness);
    speedRow->setVisible(info.speed);
    quickColors->setVisible(info.pick_color);
    colorPicker->setVisible(info.any_color);
    colorTitle->setVisible(info.pick_color || info.any_color);
    directionPicker->setVisible(false);
}

void LedPageBase::CommitConfig()
{
    if (updating || !endpoint)
        return;
    config.LedOn = lightRow->GetCheckBox()->isChecked();
    config.MicLedOn = micRow->GetCheckBox()->isChecked();
    config.Mode = effectBox->currentIndex() >= 0 ? effectBox->currentData().toInt() : 0;
    const auto record = DeviceMgr::Instance()->GetDevice(deviceIndex);
    const LightModeInfo info = GetModeInfo(dock ? record->dock_light : record->light, config.Mode);
    config.Bright = info.brightness ? brightnessRow->GetSlider()->value() : 10;
    config.Speed = info.speed ? speedRow->GetSlider()->value() : 3;
    config.Color = static_cast<int>(currentColor & RGB_MASK);
    if (dock)
        endpoint->WriteLedDockCfgToDevice(config);
    else
        endpoint->WriteLedCfgToDevice(config);
}

void LedPageBase::SelectColor(QRgb color)
{
    if ((color & RGB_MASK) == (currentColor & RGB_MASK))
        return;
    currentColor = color & RGB_MASK;
    quickColors->SetCurrentColor(currentColor);
    colorPicker->SetColor(QColor(currentColor));
    CommitConfig();
}

void LedPageBase::OnEffectChanged()
{
    if (updating || !endpoint)
        return;
    LedConfig cached;
    const int mode = effectBox->currentData().toInt();
    if (dock ? endpoint->FindCachedDockConfig(mode, cached) : endpoint->FindCachedConfig(mode, cached)) {
        config = cached;
        ShowConfig();
    }
    CommitConfig();
}

void LedPageBase::OnSliderValue(LabeledSlider* row, int& last, bool fromRelease)
{
    CommonSlider* slider = row->GetSlider();
    if (!fromRelease && slider->isSliderDown())
        return;
    const int value = slider->value();
    if (value == last)
        return;
    last = value;
    CommitConfig();
}

bool LedPageBase::BatteryRefuses() const
{
    const auto record = DeviceMgr::Instance()->GetDevice(deviceIndex);
    if (!record->led_check_battery || !record->connecter)
        return false;
    // -1, the level while unknown, refuses as well.
    return record->connecter->GetBatteryLevel() <= SelectedDevView::kLowBattery;
}

void LedPageBase::ShowBatteryMessage()
{
    ACMessageBox::ShowModal(Tr("Hint"),
                            Tr("The headphone battery is below 10%, lighting function is temporarily unavailable."),
                            Tr("OK"), QString(), 0, 1);
}

void LedPageBase::Pause(QWidget* control)
{
    control->setEnabled(false);
    QPointer<QWidget> guard(control);
    QTimer::singleShot(g_pauseMs, this, [this, guard] {
        if (guard)
            guard->setEnabled(RuleEnabled(guard));
    });
}
