#include "pages/lighting/LedSynView.h"

#include "DeviceConnecter/DeviceConnecter.h"
#include "common/Log.h"
#include "lighting/LedEndpoint.h"
#include "lighting/LedSynMgr.h"
#include "pages/lighting/LightControls.h"
#include "pages/lighting/SelectedDevView.h"
#include "registry/DeviceMgr.h"
#include "widgets/ACMessageBox.h"
#include "widgets/ColorBtnSet.h"
#include "widgets/ColorPicker.h"
#include "widgets/ComboBoxWheelEventFilter.h"
#include "widgets/CommonSlider.h"
#include "widgets/ItemContainerView.h"
#include "widgets/LabeledSlider.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QVBoxLayout>
#include <QVariant>

#include <algorithm>

namespace {
int g_pickerPauseMs = 1000;

const char* const kSeparatorStyle
    = ".QWidget{background-color:qlineargradient(x1:0,y1:0,x2:1,y2:0,stop:0 #444444,stop:1 #666666);}";

// Empties a layout in place (its widgets stay); replacing the layout object while the page is
// being resized leaves Qt holding the old one.
void ClearLayout(QLayout* layout)
{
    while (QLayoutItem* item = layout->takeAt(0)) {
        if (QLayout* inner = item->layout()) {
            ClearLayout(inner);
            delete inner;
        } else {
            delete item;
        }
    }
}

// The controls and the tile row leave 180 px of the page beside them; a page narrower than that
// (while the window is made) gives them no width rather than a negative one.
int ControlsWidth(int pageWidth) { return std::max(0, pageWidth - 180); }

struct HeightLayout {
    QSize tile;
    int nameSize;
    const char* titleStyle;
    const char* subtitleStyle;
    int gaps[3];
};

const HeightLayout kHeightLayouts[] = {
    {{270, 350},
     20,
     "color:#ffffff;font:36px;font-weight:bold;margin-left:30px;",
     "color:#ffffff;font:24px;font-weight:medium;margin-left:90px;",
     {50, 70, 80}},
    {{216, 280},
     16,
     "color:#ffffff;font:32px;font-weight:bold;margin-left:30px;",
     "color:#ffffff;font:24px;font-weight:medium;margin-left:30px;",
     {30, 20, 50}},
    {{170, 220},
     14,
     "color:#ffffff;font:28px;font-weight:bold;margin-left:30px;",
     "color:#ffffff;font:18px;font-weight:medium;margin-left:30px;",
     {30, 20, 50}},
};
} // namespace

int LedSynView::PickerPauseMs() { return g_pickerPauseMs; }
void LedSynView::SetPickerPauseMs(int ms) { g_pickerPauseMs = ms; }

LedSynView::LedSynView(QWidget* parent) : QWidget(parent)
{
    title = new QLabel(this);
    title->setFixedHeight(90);
    title->setAlignment(Qt::AlignVCenter | Qt::AlignLeft);
    title->setStyleSheet(QLatin1String(kHeightLayouts[0].titleStyle));
    separator = new QWidget(this);
    separator->setFixedHeight(1);
    separator->setStyleSheet(QLatin1String(kSeparatorStyle));
    subtitle = new QLabel(this);
    subtitle->setStyleSheet(QLatin1String(kHeightLayouts[0].subtitleStyle));
    tileRow = new ItemContainerView(this, true);
    sectionLabel = new QLabel(this);
    sectionLabel->setStyleSheet(
        QStringLiteral("QLabel{font-size:18px;font-weight:medium;color:white;margin-left:90px;}"));

    controlsArea = new QScrollArea(this);
    controlsArea->setWidgetResizable(true);
    controlsArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    controlsArea->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    controlsInner = new QWidget;
    // The effect list's popup is a child too: it keeps its own opaque rows.
    controlsInner->setStyleSheet(QStringLiteral("QWidget{background-color:transparent;}"
                                                "QComboBox QAbstractItemView{background-color:#1C1F25;}"
                                                "QComboBoxPrivateContainer{background-color:#111111;}"));
    controlsArea->setWidget(controlsInner);

    effectList = new QComboBox(controlsInner);
    effectList->installEventFilter(new ComboBoxWheelEventFilter(effectList));
    if (QWidget* popup = effectList->view()->window()) {
        popup->setWindowFlags(Qt::Popup | Qt::FramelessWindowHint | Qt::NoDropShadowWindowHint);
        popup->setAttribute(Qt::WA_TranslucentBackground);
    }
    effectList->setObjectName(QStringLiteral("cb_common"));
    // Styled rows: the list marks the current effect and gives each row its height.
    effectList->setItemDelegate(new QStyledItemDelegate(effectList));
    effectList->setFixedSize(340, 50);

    brightnessRow = lightcontrols::NewSliderRow(nullptr);
    brightnessRow->setFixedSize(390, 80);
    brightnessRow->GetSlider()->setValue(10);
    speedRow = lightcontrols::NewSliderRow(nullptr);
    speedRow->setFixedSize(390, 80);
    speedRow->GetSlider()->setValue(9);

    colorLabel = new QLabel(controlsInner);
    colorLabel->setStyleSheet(QStringLiteral("QLabel{font-size:16px;color:white;margin-left:5px;}"));
    quickColors = new ColorBtnSet(nullptr, {0x00FFFF, 0xFF0000, 0x00FF00, 0x0050FF, 0xFF00FF}, false, 10, true);
    quickColors->setFixedHeight(72);
    quickColors->SetCurrentColor(groupColor);
    colorPicker = new ColorPicker(nullptr);
    colorPicker->SetColor(QColor(groupColor));
    colorPicker->setFixedSize(360, 185);

    overlay = new QLabel(this);
    overlay->setStyleSheet(QStringLiteral("QLabel{background-color: rgba(0, 0, 0, 180);}"));
    auto* overlayLayout = new QVBoxLayout(overlay);
    overlayText = new QLabel(overlay);
    overlayText->setStyleSheet(QStringLiteral("QLabel{font-size:20px;color:white;}"));
    overlayLayout->addWidget(overlayText, 0, Qt::AlignHCenter | Qt::AlignVCenter);
    overlay->hide();

    pickerPause = new QTimer(this);
    pickerPause->setSingleShot(true);
    connect(pickerPause, &QTimer::timeout, this, &LedSynView::OnPickerPauseOver);

    connect(effectList, &QComboBox::currentIndexChanged, this, [this] {
        RefreshSynControls();
        WriteSynConfig();
    });
    CommonSlider* bright = brightnessRow->GetSlider();
    connect(bright, &QAbstractSlider::valueChanged, this, [this](int v) { OnSliderValue(v, lastBright); });
    connect(bright, &QAbstractSlider::sliderReleased, this,
            [this, bright] { OnSliderValue(bright->value(), lastBright); });
    CommonSlider* speed = speedRow->GetSlider();
    connect(speed, &QAbstractSlider::valueChanged, this, [this](int v) { OnSliderValue(v, lastSpeed); });
    connect(speed, &QAbstractSlider::sliderReleased, this, [this, speed] { OnSliderValue(speed->value(), lastSpeed); });
    connect(quickColors, &ColorBtnSet::selected, this, &LedSynView::SetSynColor);
    connect(colorPicker, &ColorPicker::colorChanged, this, &LedSynView::OnPickerColor);

    RetranslateUI();
    connect(DeviceMgr::Instance(), &DeviceMgr::deviceConnectedChanged, this, &LedSynView::OnDeviceConnectedChanged);
    RefreshDeviceList();
    UpdateLayout();
}

void LedSynView::OnSliderValue(int value, int& last)
{
    if (value == last)
        return;
    last = value;
    WriteSynConfig();
}

bool LedSynView::IsMember(int deviceIndex) const { return LedSynMgr::Instance()->IsGroupMember(deviceIndex); }

bool LedSynView::GroupExists() const { return LedSynMgr::Instance()->GroupStarter() >= 0; }

const LightModeInfo* LedSynView::SelectedEffect() const
{
    if (effectList->currentIndex() < 0)
        return nullptr;
    const int mode = effectList->currentData().toInt();
    for (const LightModeInfo& m : groupLight.modes) {
        if (m.mode != -1 && m.mode == mode)
            return &m;
    }
    return nullptr;
}

void LedSynView::RefreshDeviceList()
{
    tilesStale = false;
    tileRow->ClearItems();
    DeviceMgr* mgr = DeviceMgr::Instance();
    LedSynMgr* syn = LedSynMgr::Instance();
    for (int i = 0; i < mgr->GetDeviceCount(); ++i) {
        if (!mgr->IsDeviceConnected(i) || !mgr->IsLightSupported(i))
            continue;
        const auto record = mgr->GetDevice(i);
        if (record->traits.stateByParamQuery && record->connecter && record->connecter->IsParamQueryFailed())
            continue;
        auto* tile = new SelectedDevView(nullptr, i, syn->IsSynDevice(i), tr("Not synchronized"), true);
        tile->setFixedSize(tileSize);
        tile->SetNameFontSize(tileNameSize);
        connect(tile, &SelectedDevView::selectedChanged, this, &LedSynView::OnDeviceSelectedChanged);
        tileRow->AddItem(tile);
        tileRow->AdjustWidth(ControlsWidth(width()));
    }
    RefreshSynControls();
}

void LedSynView::RefreshSynControls()
{
    const bool group = GroupExists();
    const bool rebuilt = rebuild;
    if (rebuild) {
        rebuild = false;
        // The device that started the group sets it; a later member only narrows it.
        LedSynMgr* syn = LedSynMgr::Instance();
        groupLight = syn->GroupLight();
        const int starter = syn->GroupStarter();
        if (starter >= 0 && syn->GetLedEndpoint(starter))
            groupColor = static_cast<QRgb>(syn->MemberLighting(starter).Color);
    }

    if (rebuilt && group) {
        const int row = effectList->currentIndex();
        const QVariant effectShown = effectList->currentData();
        effectList->blockSignals(true);
        effectList->clear();
        for (const LightModeInfo& m : groupLight.modes) {
            if (m.mode != -1)
                effectList->addItem(DeviceMgr::GetLightModeName(m.mode), m.mode);
        }
        // The group keeps its effect while every member has it, wherever the narrowed list
        // puts it.
        if (const int kept = effectShown.isValid() ? effectList->findData(effectShown) : -1; kept >= 0)
            effectList->setCurrentIndex(kept);
        else if (row >= 0 && row < effectList->count())
            effectList->setCurrentIndex(row);
        else if (effectList->count() > 0)
            effectList->setCurrentIndex(0);
        effectList->blockSignals(false);

        const LightModeInfo* effect = SelectedEffect();
        bool kept = effect && effect->any_color;
        QList<QRgb> swatches;
        bool haveFirst = false;
        bool haveIce = false;
        QRgb firstColor = 0;
        QRgb iceBlue = 0;
        const size_t n = std::min(groupLight.default_colors.size(), groupLight.default_color_names.size());
        for (size_t k = 0; k < n; ++k) {
            const QString& name = groupLight.default_color_names[k];
            if (name.isEmpty())
                continue;
            const QRgb value = static_cast<QRgb>(groupLight.default_colors[k]) & RGB_MASK;
            swatches.append(value);
            if (!haveFirst) {
                haveFirst = true;
                firstColor = value;
            }
            if (!kept && (value == (groupColor & RGB_MASK) || name == groupConfig.ColorName)) {
                groupColor = value;
                kept = true;
            }
            if (!haveIce && name == QLatin1String("ice_blue")) {
                haveIce = true;
                iceBlue = value;
            }
        }
        quickColors->SetColors(swatches);
        if (!kept) {
            if (haveIce)
                groupColor = iceBlue;
            else if (haveFirst)
                groupColor = firstColor;
        }
        updating = true;
        quickColors->SetCurrentColor(groupColor);
        colorPicker->SetColor(QColor(groupColor));
        updating = false;
    }

    effectList->setEnabled(group);
    QWidget* customRow = colorPicker->GetCustomColorSet();
    if (!group) {
        for (QWidget* w : {static_cast<QWidget*>(brightnessRow), static_cast<QWidget*>(speedRow),
                           static_cast<QWidget*>(quickColors), static_cast<QWidget*>(colorPicker), customRow})
            w->setEnabled(false);
    } else if (const LightModeInfo* effect = SelectedEffect()) {
        brightnessRow->setEnabled(effect->brightness);
        speedRow->setEnabled(effect->speed);
        quickColors->setEnabled(effect->pick_color);
        colorPicker->setEnabled(effect->any_color);
        customRow->setEnabled(effect->any_color);
    }
    overlay->hide();
}

bool LedSynView::IsCompatible(int deviceIndex) const
{
    const LightConfigInfo& light = DeviceMgr::Instance()->GetDevice(deviceIndex)->light;
    const auto it = std::find_if(light.modes.begin(), light.modes.end(),
                                 [&](const LightModeInfo& m) { return m.mode == groupConfig.Mode; });
    if (it == light.modes.end())
        return false;
    if (it->any_color)
        return true;
    for (int c : light.default_colors) {
        if ((c & 0xFFFFFF) == (groupConfig.Color & 0xFFFFFF))
            return true;
    }
    return std::find(light.default_color_names.begin(), light.default_color_names.end(), groupConfig.ColorName)
           != light.default_color_names.end();
}

void LedSynView::OnDeviceSelectedChanged(int deviceIndex, bool selected)
{
    LedSynMgr* syn = LedSynMgr::Instance();
    if (selected == syn->IsSynDevice(deviceIndex))
        return;
    if (selected && GroupExists() && !IsCompatible(deviceIndex)) {
        asking = true;
        const int answer = ACMessageBox::ShowModal(
            tr("Join synchronization"),
            tr("The current synchronized lighting mode or color is incompatible with the newly added device, which "
               "may force the lights to revert to default mode. Do you want to continue adding synchronization?"),
            tr("Yes"), tr("No"), 0, 1);
        asking = false;
        if (tilesStale)
            RefreshDeviceList();
        // The box ran its own loop: the device may have gone meanwhile.
        if (!DeviceMgr::Instance()->IsDeviceConnected(deviceIndex)) {
            LOG(WARNING) << "Lighting sync: device " << deviceIndex << " disconnected during the join question";
            return;
        }
        if (answer != 2) {
            for (QWidget* item : tileRow->GetItems()) {
                auto* tile = qobject_cast<SelectedDevView*>(item);
                if (tile && tile->GetDeviceIndex() == deviceIndex)
                    tile->SetSelected(false);
            }
            return;
        }
    }
    rebuild = true;
    const bool startsGroup = selected ? syn->Join(deviceIndex) : false;
    if (!selected)
        syn->SetSynDevice(deviceIndex, false);
    // The tile shows the membership also when the row was rebuilt meanwhile.
    for (QWidget* item : tileRow->GetItems()) {
        auto* tile = qobject_cast<SelectedDevView*>(item);
        if (tile && tile->GetDeviceIndex() == deviceIndex)
            tile->SetSelected(selected);
    }
    RefreshSynControls();
    // The device that starts the group keeps its lighting: the controls show it and nothing is
    // written until the user changes one of them. Every later member takes the group's.
    if (startsGroup && ShowMemberLighting(deviceIndex))
        return;
    if (selected)
        WriteSynConfig();
}

bool LedSynView::ShowMemberLighting(int deviceIndex)
{
    LedSynMgr* syn = LedSynMgr::Instance();
    if (!syn->GetLedEndpoint(deviceIndex))
        return false;
    // The light its tile shows.
    const LedConfig own = syn->MemberLighting(deviceIndex);
    const int row = effectList->findData(own.Mode);
    if (row < 0)
        return false; // an effect the group does not offer: the group's is written
    if (row != effectList->currentIndex()) {
        effectList->blockSignals(true);
        effectList->setCurrentIndex(row);
        effectList->blockSignals(false);
        RefreshSynControls();
    }
    updating = true;
    CommonSlider* bright = brightnessRow->GetSlider();
    CommonSlider* speed = speedRow->GetSlider();
    bright->setValue(own.Bright);
    speed->setValue(own.Speed);
    lastBright = bright->value();
    lastSpeed = speed->value();
    groupColor = static_cast<QRgb>(own.Color) & RGB_MASK;
    quickColors->SetCurrentColor(groupColor);
    colorPicker->SetColor(QColor(groupColor));
    updating = false;
    // What the group now holds, for the next member's compatibility test.
    FillGroupConfig();
    return true;
}

void LedSynView::OnDeviceConnectedChanged(int deviceIndex, DeviceConnectState)
{
    LedSynMgr* syn = LedSynMgr::Instance();
    if (syn->IsSynDevice(deviceIndex))
        rebuild = true;
    syn->SetSynDevice(deviceIndex, false);
    if (asking) {
        tilesStale = true;
        return;
    }
    RefreshDeviceList();
}

void LedSynView::WriteSynConfig()
{
    if (updating)
        return;
    FillGroupConfig();
    LedSynMgr::Instance()->WriteLedCfgToSynDevices(groupConfig);
}

void LedSynView::FillGroupConfig()
{
    groupConfig.LedOn = true;
    groupConfig.Mode = effectList->currentIndex() >= 0 ? effectList->currentData().toInt() : 0;
    groupConfig.Bright = brightnessRow->GetSlider()->value();
    groupConfig.Speed = speedRow->GetSlider()->value();
    groupConfig.ColorName.clear();
    groupConfig.Color = static_cast<int>(groupColor & RGB_MASK);
    const size_t n = std::min(groupLight.default_colors.size(), groupLight.default_color_names.size());
    for (size_t k = 0; k < n; ++k) {
        if ((groupLight.default_colors[k] & 0xFFFFFF) == groupConfig.Color) {
            groupConfig.ColorName = groupLight.default_color_names[k];
            break;
        }
    }
}

void LedSynView::OnPickerColor(const QColor& color)
{
    // A drag reports every step; the release reports the colour once more.
    if (QGuiApplication::mouseButtons() & Qt::LeftButton)
        return;
    colorPicker->setEnabled(false);
    pickerPause->start(g_pickerPauseMs);
    SetSynColor(color.rgb());
}

void LedSynView::OnPickerPauseOver()
{
    const LightModeInfo* effect = SelectedEffect();
    colorPicker->setEnabled(GroupExists() && effect && effect->any_color);
}

void LedSynView::SetSynColor(QRgb color)
{
    if ((color & RGB_MASK) == (groupColor & RGB_MASK))
        return;
    groupColor = color & RGB_MASK;
    quickColors->SetCurrentColor(groupColor);
    colorPicker->SetColor(QColor(groupColor));
    WriteSynConfig();
}

void LedSynView::OnExpandChanged(bool bExpand)
{
    expanded = bExpand;
    // The opened menu pushes the page aside, so its title stays readable beside it.
    separator->setStyleSheet(bExpand ? QStringLiteral(".QWidget{background-color:transparent;}")
                                     : QLatin1String(kSeparatorStyle));
    title->setText(tr("Lighting Synchronization"));
}

void LedSynView::RetranslateUI()
{
    title->setText(tr("Lighting Synchronization"));
    subtitle->setText(tr("Lighting Synchronization sub"));
    sectionLabel->setText(tr("Lighting effect"));
    for (int i = 0; i < effectList->count(); ++i)
        effectList->setItemText(i, DeviceMgr::GetLightModeName(effectList->itemData(i).toInt()));
    brightnessRow->SetTitle(tr("Brightness"));
    speedRow->SetTitle(tr("Speed"));
    overlayText->setText(tr("Synchronization can only be enabled with two or more devices."));
    colorLabel->setText(tr("Color selection"));
    quickColors->SetTitle(tr("Quick colors"));
    colorPicker->SetTitle(tr("Custom colors"));
    for (QWidget* item : tileRow->GetItems()) {
        if (auto* tile = qobject_cast<SelectedDevView*>(item))
            tile->SetHintText(tr("Not synchronized"));
    }
}

void LedSynView::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange)
        RetranslateUI();
    QWidget::changeEvent(event);
}

void LedSynView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    overlay->setGeometry(rect());
    controlsArea->setFixedWidth(ControlsWidth(width()));
    controlsInner->setFixedWidth(ControlsWidth(width()));
    tileRow->AdjustWidth(ControlsWidth(width()));
    UpdateLayout();
}

QSize LedSynView::minimumSizeHint() const { return {}; }

void LedSynView::UpdateLayout()
{
    const int h = height();
    const int hc = h > 1080 ? 0 : h > 900 ? 1 : 2;
    if (hc != heightClass) {
        heightClass = hc;
        const HeightLayout& l = kHeightLayouts[hc];
        tileSize = l.tile;
        tileNameSize = l.nameSize;
        title->setStyleSheet(QLatin1String(l.titleStyle));
        subtitle->setStyleSheet(QLatin1String(l.subtitleStyle));
        for (QWidget* item : tileRow->GetItems()) {
            item->setFixedSize(tileSize);
            if (auto* tile = qobject_cast<SelectedDevView*>(item))
                tile->SetNameFontSize(tileNameSize);
        }
        tileRow->setFixedHeight(tileSize.height() + 15);
        tileRow->Relayout();
        tileRow->AdjustWidth(ControlsWidth(width()));
        auto* v = qobject_cast<QVBoxLayout*>(layout());
        if (!v) {
            v = new QVBoxLayout(this);
            v->setContentsMargins(0, 0, 0, 0);
            v->setSpacing(0);
            // The controls follow the page's width, not the other way round.
            v->setSizeConstraint(QLayout::SetNoConstraint);
        }
        ClearLayout(v);
        v->addWidget(title);
        v->addWidget(separator);
        v->addSpacing(l.gaps[0]);
        v->addWidget(subtitle);
        v->addSpacing(l.gaps[1]);
        v->addWidget(tileRow, 0, Qt::AlignHCenter);
        v->addSpacing(l.gaps[2]);
        v->addWidget(sectionLabel);
        v->addSpacing(10);
        v->addWidget(controlsArea, 0, Qt::AlignHCenter);
    }
    LayOutControls();
}

void LedSynView::LayOutControls()
{
    const int w = controlsArea->width();
    const int wc = w > 1520 ? 0 : w > 1100 ? 1 : w > 860 ? 2 : 3;
    if (wc == widthClass)
        return;
    widthClass = wc;
    QWidget* customRow = colorPicker->GetCustomColorSet();
    // One column: widgets and gaps top to bottom; a top margin of 40 where the table says so.
    struct Column {
        bool topMargin;
        std::vector<std::pair<QWidget*, int>> items; // widget, gap after it (0 none)
        int gapAfter;
    };
    std::vector<Column> columns;
    switch (wc) {
    case 0:
        columns = {{true, {{effectList, 0}}, 100},
                   {true, {{brightnessRow, 30}, {speedRow, 0}}, 100},
                   {false, {{colorLabel, 20}, {colorPicker, 0}}, 30},
                   {true, {{quickColors, 30}, {customRow, 0}}, 0}};
        break;
    case 1:
        columns = {{true, {{effectList, 30}, {brightnessRow, 30}, {speedRow, 0}}, 100},
                   {false, {{colorLabel, 20}, {colorPicker, 0}}, 30},
                   {true, {{quickColors, 30}, {customRow, 0}}, 0}};
        break;
    case 2:
        columns = {{true, {{effectList, 30}, {brightnessRow, 30}, {speedRow, 0}}, 100},
                   {false, {{colorLabel, 20}, {colorPicker, 30}, {quickColors, 30}, {customRow, 0}}, 0}};
        break;
    default:
        columns = {{true,
                    {{effectList, 30},
                     {brightnessRow, 30},
                     {speedRow, 30},
                     {colorLabel, 20},
                     {colorPicker, 30},
                     {quickColors, 30},
                     {customRow, 0}},
                    0}};
        break;
    }
    static const int kInnerHeights[] = {250, 350, 450, 840};
    auto* row = qobject_cast<QHBoxLayout*>(controlsInner->layout());
    if (!row) {
        row = new QHBoxLayout(controlsInner);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(0);
    }
    ClearLayout(row);
    for (const Column& c : columns) {
        auto* col = new QVBoxLayout;
        col->setSpacing(0);
        col->setContentsMargins(0, c.topMargin ? 40 : 0, 0, 0);
        for (const auto& [widget, gap] : c.items) {
            col->addWidget(widget);
            if (gap > 0)
                col->addSpacing(gap);
        }
        col->addStretch();
        row->addLayout(col);
        if (c.gapAfter > 0)
            row->addSpacing(c.gapAfter);
    }
    row->addStretch();
    controlsInner->setFixedHeight(kInnerHeights[wc]);
}
