#include "pages/eq/PropertyEQ.h"

#include "DeviceConnecter/DeviceConnecter.h"
#include "common/Log.h"
#include "common/ProcessPaths.h"
#include "device/HeadsetModels.h"
#include "device/ParamSynCenter.h"
#include "pages/eq/CustomEQItem.h"
#include "pages/eq/EqPresetFile.h"
#include "pages/eq/EqUnsavedHint.h"
#include "pages/eq/EqUserCommands.h"
#include "pages/eq/SubEQItem.h"
#include "registry/DeviceMgr.h"
#include "widgets/EQSlider.h"
#include "widgets/IconButton.h"
#include "widgets/TipCheckLabel.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QCursor>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QRect>
#include <QScrollArea>
#include <QSettings>
#include <QStackedWidget>
#include <QTimer>
#include <QToolTip>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {
int g_switchLockMs = 1000;

bool SameGain(float a, float b) { return std::abs(a - b) * 100000.0f <= std::min(std::abs(a), std::abs(b)); }

bool SameGains(const QList<float>& a, const QList<float>& b)
{
    if (a.size() != b.size())
        return false;
    for (int i = 0; i < a.size(); ++i)
        if (!SameGain(a[i], b[i]))
            return false;
    return true;
}

bool AllZero(const QList<float>& gains)
{
    return std::all_of(gains.begin(), gains.end(), [](float g) { return std::abs(g) <= 0.00001f; });
}

// A gain in tenths of a dB, truncated toward zero; device values far out of range stay finite.
long long Tenths(float gain) { return static_cast<long long>(std::clamp(double(gain) * 10.0, -1e15, 1e15)); }

QVBoxLayout* Column(QWidget* owner, int spacing)
{
    auto* v = new QVBoxLayout(owner);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(spacing);
    return v;
}

QScrollArea* ListArea(QVBoxLayout** inner, int spacing)
{
    auto* area = new QScrollArea;
    area->setWidgetResizable(true);
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    area->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    auto* content = new QWidget;
    *inner = Column(content, spacing);
    area->setWidget(content);
    // The panel's own background shows through (setWidget turned filling on).
    content->setAutoFillBackground(false);
    area->viewport()->setAutoFillBackground(false);
    return area;
}

const char* const kModeImages[3] = {":/ARVELOConnect/mode_game", ":/ARVELOConnect/mode_music",
                                    ":/ARVELOConnect/mode_movie"};

const QString kTabStyle = QStringLiteral(
    "QPushButton{border:none;background-color:#3C3C3C;color:#999999;font-size:16px;}"
    "QPushButton:hover,QPushButton:pressed,QPushButton:checked{color:#00FFFF;}");
const QString kModeStyle = QStringLiteral(
    "QPushButton{border-image:url(:/ARVELOConnect/border_eq_btn) 7 7 7 7 stretch;border-width:7px;"
    "color:#707070;font-size:16px;font-weight:500;}"
    "QPushButton:hover,QPushButton:pressed{border-image:url(:/ARVELOConnect/border_eq_btn_hover) 7 7 7 7 stretch;"
    "color:#E5FFFF;}"
    "QPushButton:checked{border-image:url(:/ARVELOConnect/border_eq_btn_selected) 7 7 7 7 stretch;color:#E5FFFF;}"
    "QPushButton:disabled{border-image:url(:/ARVELOConnect/border_eq_btn_disable_checked) 7 7 7 7 stretch;"
    "color:#707070;}");
const QString kAddStyle = QStringLiteral(
    "QPushButton{border-image:url(:/ARVELOConnect/btn_border) 7 7 7 7 stretch;border-width:7px;color:#FFFFFF;"
    "font-size:16px;font-weight:500;}"
    "QPushButton:hover,QPushButton:pressed{border-image:url(:/ARVELOConnect/btn_border_hover) 7 7 7 7 stretch;}"
    "QPushButton:disabled{border-image:url(:/ARVELOConnect/btn_border_disable) 7 7 7 7 stretch;color:#737373;}");
const QString kRadioStyle = QStringLiteral(
    "QRadioButton{background:transparent;outline:none;font-size:14px;color:#FFFFFF;}"
    "QRadioButton:checked{color:#01FFFF;}"
    "QRadioButton::indicator{width:19px;height:19px;}"
    "QRadioButton::indicator:unchecked{border-image:url(:/ARVELOConnect/btn_normal);}"
    "QRadioButton::indicator:unchecked:hover,QRadioButton::indicator:unchecked:pressed"
    "{border-image:url(:/ARVELOConnect/border_eq_btn_disable_checked);}"
    "QRadioButton::indicator:checked{border-image:url(:/ARVELOConnect/btn_checked);}");
const QString kToolStyle = QStringLiteral(
    "QPushButton{border:none;background:transparent;color:#FFFFFF;font-size:14px;}"
    "QPushButton:hover{color:#01FFFF;}");
const QString kGreyLabel = QStringLiteral("QLabel{color:#777777;font-size:12px;}");

} // namespace

void PropertyEQ::SetSwitchLockMsForTests(int ms) { g_switchLockMs = ms; }

PropertyEQ::PropertyEQ(QObject* parent, ParamSynCenter* paramCenter, int deviceIndex, bool capture)
    : Property(parent, paramCenter)
    , deviceIndex(deviceIndex)
    , capture(capture)
{
    pageKind = 1;
    SetTitleSource(QT_TR_NOOP("EQ"));
    languageIndex = g_settings ? g_settings->value(QStringLiteral("language_index"), 0).toInt() : 0;
    EqPresetSet presets;
    LoadEqPresets(deviceIndex, EqPageKind::Graphic, capture, presets);
    bandCount = presets.bandCount;
    precision = presets.precision;
    maxDb = presets.maxDb;
    bandLabels = presets.bandLabels.size() == bandCount ? presets.bandLabels : DefaultEqBandLabels();
    for (int t = 0; t < EqPresetSet::kCategories; ++t)
        entries[t] = presets.entries[t];
    currentGains = QList<float>(bandCount, 0.0f);
    auto rec = DeviceMgr::Instance()->GetDevice(deviceIndex);
    if (rec && rec->connecter)
        sceneMode.Follow(
            this, rec->connecter.get(), [this] { return eqSwitch != nullptr; },
            [this](int mode) { OnSceneModeChanged(mode); });
}

PropertyEQ::~PropertyEQ()
{
    // A page whose view closed before it was built never read the stored selection: keep it.
    if (!pageWidget)
        return;
    StoreSelection();
    SaveSelfDefineEQ(EqSave::Edit);
}

void PropertyEQ::StoreSelection()
{
    if (!g_settings)
        return;
    const QString id = DeviceMgr::Instance()->GetDeviceId(deviceIndex);
    const QString suffix = id + (capture ? QStringLiteral("_capture") : QStringLiteral("_render"));
    g_settings->setValue(QStringLiteral("eq_mode_") + suffix, activeType);
    g_settings->setValue(QStringLiteral("eq_index_") + suffix, activeIndex);
    // The selection's sub-equaliser: 0 once a type with nothing checked is shown.
    g_settings->setValue(QStringLiteral("eq_index_sub_") + suffix, selectSubIndex);
}

// --- Left panel -------------------------------------------------------------------------------

QWidget* PropertyEQ::InitUI()
{
    if (pageWidget)
        return pageWidget;
    pageWidget = new QWidget;
    auto* page = new QVBoxLayout(pageWidget);
    page->setContentsMargins(20, 40, 20, 0);
    page->setSpacing(0);

    eqSwitch = new TipCheckLabel(nullptr, true, true, false);
    eqSwitch->GetCheckBox()->setStyleSheet(pageframe::SwitchCheckStyle());
    connect(eqSwitch->GetCheckBox(), &QCheckBox::stateChanged, this, &PropertyEQ::OnSwitchChanged);
    page->addWidget(eqSwitch);
    page->addSpacing(10);
    descriptionLabel = new QLabel;
    descriptionLabel->setWordWrap(true);
    descriptionLabel->setStyleSheet(QStringLiteral("QLabel{font-size:12px;color:#707070;}"));
    page->addWidget(descriptionLabel);

    selectionPanel = new QWidget;
    auto* selection = Column(selectionPanel, 0);
    selection->addSpacing(40);
    auto* tabs = new QHBoxLayout;
    tabs->setContentsMargins(0, 0, 0, 0);
    tabs->setSpacing(20);
    presetTab = new QPushButton(tr("ARVELO Preset"));
    userTab = new QPushButton(tr("Custom EQ"));
    auto* tabGroup = new QButtonGroup(this);
    for (QPushButton* tab : {presetTab, userTab}) {
        tab->setCheckable(true);
        tab->setFixedHeight(37);
        tab->setStyleSheet(kTabStyle);
        tabGroup->addButton(tab);
        tabs->addWidget(tab);
    }
    presetTab->setChecked(true);
    selection->addLayout(tabs);
    selection->addSpacing(20);
    pageStack = new QStackedWidget;
    selection->addWidget(pageStack);
    page->addWidget(selectionPanel);

    // Preset page: the type row over one list per type.
    auto* presetPage = new QWidget;
    auto* presetColumn = Column(presetPage, 30);
    auto* modeRow = new QHBoxLayout;
    modeRow->setContentsMargins(0, 0, 0, 0);
    modeRow->setSpacing(17);
    modeRow->addStretch();
    auto* modeGroup = new QButtonGroup(this);
    modeStack = new QStackedWidget;
    for (int t = 0; t < 3; ++t) {
        modeButtons[t] = new IconButton(nullptr, QString::fromLatin1(kModeImages[t]));
        modeButtons[t]->setFixedSize(90, 45);
        modeButtons[t]->setIconSize(QSize(25, 25));
        modeButtons[t]->setCheckable(true);
        modeButtons[t]->setStyleSheet(kModeStyle);
        modeGroup->addButton(modeButtons[t]);
        modeRow->addWidget(modeButtons[t]);
        connect(modeButtons[t], &QPushButton::clicked, this, [this, t] {
            modeStack->setCurrentIndex(t);
            OnUISelectedChanged(true);
        });

        listGroups[t] = new QButtonGroup(this);
        listGroups[t]->setExclusive(true);
        QVBoxLayout* list = nullptr;
        modeStack->addWidget(ListArea(&list, 24));
        for (int k = 0; k < entries[t].size(); ++k) {
            auto* radio = new QRadioButton(entries[t][k].name);
            radio->setProperty("i", t);
            radio->setProperty("j", k);
            radio->setStyleSheet(kRadioStyle);
            listGroups[t]->addButton(radio, k);
            list->addWidget(radio);
            connect(radio, &QRadioButton::clicked, this, [this](bool checked) { OnUISelectedChanged(checked); });
        }
        list->addStretch();
    }
    modeButtons[0]->setChecked(true);
    modeRow->addStretch();
    presetColumn->addLayout(modeRow);
    presetColumn->addWidget(modeStack);
    pageStack->addWidget(presetPage);

    // User page: the add button over the user list.
    auto* userPage = new QWidget;
    auto* userColumn = Column(userPage, 20);
    addButton = new IconButton(nullptr, QStringLiteral(":/ARVELOConnect/add_cfg"));
    addButton->setText(tr("Custom"));
    addButton->setIconSize(QSize(25, 25));
    addButton->setFixedHeight(40);
    addButton->setStyleSheet(kAddStyle);
    connect(addButton, &QPushButton::clicked, this, &PropertyEQ::onAddSelfDefineEq);
    userColumn->addWidget(addButton);
    listGroups[3] = new QButtonGroup(this);
    listGroups[3]->setExclusive(true);
    userColumn->addWidget(ListArea(&userListLayout, 20));
    userListLayout->addStretch();
    pageStack->addWidget(userPage);

    connect(presetTab, &QPushButton::clicked, this, [this] {
        pageStack->setCurrentIndex(0);
        OnUISelectedChanged(true);
    });
    connect(userTab, &QPushButton::clicked, this, [this] {
        pageStack->setCurrentIndex(1);
        OnUISelectedChanged(true);
    });

    if (capture) { // the microphone page offers user equalisers only
        presetTab->hide();
        userTab->hide();
        userTab->setChecked(true);
        pageStack->setCurrentIndex(1);
    }
    return pageWidget;
}

// --- Right panel -------------------------------------------------------------------------------

QWidget* PropertyEQ::BuildSubPresetRow()
{
    auto* row = new QWidget;
    row->setFixedHeight(34);
    auto* h = new QHBoxLayout(row);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(30);
    subGroup = new QButtonGroup(this);
    subGroup->setExclusive(true);
    for (int i = 0; i < 3; ++i) {
        subButtons[i] = new SubEQItem(nullptr);
        subButtons[i]->hide();
        subGroup->addButton(subButtons[i], i);
        h->addWidget(subButtons[i]);
        connect(subButtons[i], &QPushButton::clicked, this, &PropertyEQ::OnSubPresetClicked);
        connect(subButtons[i], &SubEQItem::rename, this,
                [this, i](const QString& name) { OnSubPresetRenamed(i, name); });
    }
    h->addStretch();
    saveAsButton = new IconButton(nullptr, QStringLiteral(":/ARVELOConnect/eq_saveas"));
    restoreButton = new IconButton(nullptr, QStringLiteral(":/ARVELOConnect/eq_restore"));
    saveAsButton->setText(tr("Save As"));
    restoreButton->setText(tr("Restore"));
    for (IconButton* b : {saveAsButton, restoreButton}) {
        b->setIconSize(QSize(20, 20));
        b->setStyleSheet(kToolStyle);
        b->hide();
        h->addWidget(b);
    }
    connect(saveAsButton, &QPushButton::clicked, this, &PropertyEQ::OnSaveAs);
    connect(restoreButton, &QPushButton::clicked, this, [this] { OnUISelectedChanged(true); });
    return row;
}

QWidget* PropertyEQ::BuildHintRow()
{
    hintRow = equnsaved::MakeRow(0, tr("The adjusted EQ has not been saved. Please click the"), tr(" 'Save As' "),
                                 tr("button to prevent data loss when switching pages."));
    return hintRow;
}

QWidget* PropertyEQ::InitExtraUI()
{
    if (extraWidget)
        return extraWidget;
    extraWidget = new QWidget;
    auto* grid = new QGridLayout(extraWidget);
    grid->setContentsMargins(10, 5, 10, 0);
    grid->setHorizontalSpacing(20);
    grid->setVerticalSpacing(20);
    const int n = bandCount;
    grid->addWidget(BuildSubPresetRow(), 1, 1, 1, n + 1);
    grid->addWidget(BuildHintRow(), 2, 1, 1, n + 1);

    auto* scale = new QVBoxLayout;
    scale->setContentsMargins(0, 0, 0, 0);
    scale->setSpacing(0);
    const QStringList marks{QStringLiteral("+%1dB").arg(maxDb), QStringLiteral("+%1dB").arg(maxDb / 2),
                            QStringLiteral("0dB"), QStringLiteral("-%1dB").arg(maxDb / 2),
                            QStringLiteral("-%1dB").arg(maxDb)};
    for (int i = 0; i < marks.size(); ++i) {
        if (i > 0)
            scale->addStretch();
        auto* mark = new QLabel(marks[i]);
        mark->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        mark->setStyleSheet(kGreyLabel);
        scale->addWidget(mark);
    }
    grid->addLayout(scale, 3, 1);

    // The scale comes from a downloaded file: held to what an int slider can take.
    const int range = int(std::clamp<qint64>(qint64(StepsPerDb()) * maxDb, 0, 1 << 20));
    for (int k = 0; k < EqConfig::kBandCount; ++k) {
        auto* slider = new EQSlider(nullptr, precision);
        slider->setRange(-range, range);
        slider->setFixedHeight(400);
        bandSliders.append(slider);
        grid->addWidget(slider, 3, k + 2, Qt::AlignHCenter);
        connect(slider, &QSlider::valueChanged, this, &PropertyEQ::OnBandSliderChanged);
        auto* label = new QLabel(bandLabels.value(k));
        label->setFixedWidth(55);
        label->setAlignment(Qt::AlignCenter);
        label->setStyleSheet(kGreyLabel);
        grid->addWidget(label, 4, k + 2);
    }
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(EqConfig::kBandCount + 2, 1);
    grid->setRowStretch(0, 1);
    grid->setRowStretch(5, 1);

    connect(this, &PropertyEQ::changeEQ, this, &PropertyEQ::OnChangeEQ);
    connect(this, &PropertyEQ::changeEQs, this, &PropertyEQ::OnChangeEQs);
    return extraWidget;
}

// --- Binding -----------------------------------------------------------------------------------

void PropertyEQ::ShowType(int type)
{
    if (type == 3) {
        userTab->setChecked(true);
        pageStack->setCurrentIndex(1);
        return;
    }
    presetTab->setChecked(true);
    pageStack->setCurrentIndex(0);
    modeButtons[type]->setChecked(true);
    modeStack->setCurrentIndex(type);
}

void PropertyEQ::BindUI2DataCenter()
{
    InitUI();
    InitExtraUI();
    const QString suffix = DeviceMgr::Instance()->GetDeviceId(deviceIndex)
                           + (capture ? QStringLiteral("_capture") : QStringLiteral("_render"));
    auto setting = [&](const char* prefix, int fallback) {
        return g_settings ? g_settings->value(QLatin1String(prefix) + suffix, fallback).toInt() : fallback;
    };
    selectType = capture ? 3 : std::clamp(setting("eq_mode_", 0), 0, 3);
    selectIndex = setting("eq_index_", -1);
    selectSubIndex = setting("eq_index_sub_", -1);
    RestoreSelection();
    OnUISelectedChanged(false);

    BindParam(
        EnableId(), [this](const QVariant& v) { OnAvailability(v.toBool()); }, nullptr);
    BindParam(
        OpenId(), [this](const QVariant& v) { OnOpen(v.toBool()); },
        [this] { return QVariant(eqSwitch->GetCheckBox()->isChecked()); });
    for (int k = 0; k < EqConfig::kBandCount; ++k)
        BindParam(
            BandId(k), [this, k](const QVariant& v) { SetBandGain(k, v.toFloat()); },
            [this, k] { return QVariant(GetBandGain(k)); });
}

void PropertyEQ::RestoreSelection()
{
    selectType = capture ? 3 : std::clamp(selectType, 0, 3);
    ShowType(selectType);
    QList<QAbstractButton*> buttons = listGroups[selectType]->buttons();
    if (selectIndex >= 0 && selectIndex < buttons.size()) {
        buttons[selectIndex]->setChecked(true);
        EqEntry& entry = entries[selectType][selectIndex];
        if (selectSubIndex >= 0 && selectSubIndex < entry.gainSets.size())
            entry.currentSub = selectSubIndex;
    }
}

void PropertyEQ::OnAvailability(bool on)
{
    if (!on && !capture && extraWidget)
        extraWidget->hide();
    if (pageWidget)
        pageWidget->setEnabled(on);
    if (extraWidget)
        extraWidget->setEnabled(on);
}

void PropertyEQ::OnOpen(bool on)
{
    if (eqSwitch->GetCheckBox()->isChecked() != on)
        eqSwitch->GetCheckBox()->setChecked(on); // runs the switch handler as a user change would
    extraWidget->setEnabled(on);
    selectionPanel->setEnabled(on);
}

float PropertyEQ::GetBandGain(int band) const { return currentGains.value(band, 0.0f); }

void PropertyEQ::SetBandGain(int band, float gain)
{
    if (band < 0 || band >= currentGains.size())
        return;
    if (!std::isfinite(gain)) {
        LOG(WARNING) << "Ignored a band gain that is no number (band " << band << ")";
        return;
    }
    if (Tenths(currentGains[band]) == Tenths(gain))
        return;
    currentGains[band] = gain;
    UpdateSliders(band);
}

// --- Selection ---------------------------------------------------------------------------------

void PropertyEQ::OnUISelectedChanged(bool bSetToDev)
{
    int type = 3;
    if (presetTab->isChecked()) {
        type = modeButtons[0]->isChecked() ? 0 : modeButtons[1]->isChecked() ? 1 : 2;
        listGroups[3]->setExclusive(false);
        if (QAbstractButton* checked = listGroups[3]->checkedButton())
            checked->setChecked(false);
        listGroups[3]->setExclusive(true);
    }
    selectType = type;
    selectIndex = -1;
    selectSubIndex = 0;
    if (QAbstractButton* checked = listGroups[type]->checkedButton()) {
        const int index = int(listGroups[type]->buttons().indexOf(checked));
        if (index >= 0 && index < entries[type].size()) {
            selectIndex = index;
            selectSubIndex = entries[type][index].currentSub;
            activeType = type;
            activeIndex = selectIndex;
        }
    }

    EqEntry* entry = selectIndex >= 0 ? &entries[selectType][selectIndex] : nullptr;
    if (selectType != shownType || selectIndex != shownIndex) {
        shownType = selectType;
        shownIndex = selectIndex;
        for (int i = 0; i < 3; ++i) {
            SubEQItem* button = subButtons[i];
            const bool visible = entry && i < entry->gainSets.size();
            button->setVisible(visible);
            if (!visible)
                continue;
            QString caption;
            if (entry->gainSets.size() < 2)
                caption = entry->name;
            else if (i < entry->subNames.size())
                caption = entry->subNames[i];
            else
                caption = QStringLiteral("%1-%2").arg(entry->name, QString::number(i + 1));
            button->SetText(caption);
            button->SetEditable(selectType == 3);
            button->SetEditing(false);
        }
    }
    // Also when the entry stayed: a restored selection may have changed its sub-equaliser.
    if (entry && entry->currentSub >= 0 && entry->currentSub < 3)
        subButtons[entry->currentSub]->setChecked(true);
    // Kept for the next start as it changes, so that a failed write is held and asked about
    // before the end, not tried once the question is past.
    StoreSelection();

    if (bSetToDev && entry) {
        const QList<float> gains = entry->SelectedGains();
        if (!SameGains(gains, currentGains)) {
            currentGains = gains;
            UpdateSliders(-1);
            emit changeEQs(currentGains);
        }
    }
    UpdateUnsavedHint();
}

void PropertyEQ::UpdateSliders(int band)
{
    updatingSliders = true;
    for (int k = 0; k < bandSliders.size(); ++k) {
        if (band != -1 && k != band)
            continue;
        EQSlider* slider = bandSliders[k];
        const double steps = double(currentGains.value(k)) * StepsPerDb();
        slider->setValue(int(std::clamp(std::trunc(steps), double(slider->minimum()), double(slider->maximum()))));
    }
    updatingSliders = false;
    UpdateUnsavedHint();
}

void PropertyEQ::UpdateUnsavedHint()
{
    if (!hintRow)
        return;
    bool show = selectType >= 0 && selectType <= 2 && selectIndex >= 0 && selectIndex < entries[selectType].size()
                && !AllZero(currentGains) && saveAsButton->isEnabled();
    if (show)
        show = !SameGains(currentGains, entries[selectType][selectIndex].SelectedGains());
    equnsaved::Show(hintRow, saveAsButton, restoreButton, show);
}

bool PropertyEQ::IsHubEqFlat() const
{
    if (!paramCenter)
        return false;
    for (int k = 0; k < EqConfig::kBandCount; ++k)
        if (std::abs(paramCenter->GetValue(BandId(k), kEndpointDevice).toFloat()) > 0.00001f)
            return false;
    return true;
}

// --- Device ------------------------------------------------------------------------------------

void PropertyEQ::SetSceneMode(int mode, bool force)
{
    auto rec = DeviceMgr::Instance()->GetDevice(deviceIndex);
    sceneMode.Write(rec ? rec->connecter.get() : nullptr, mode, force);
}

void PropertyEQ::OnSwitchChanged()
{
    QCheckBox* box = eqSwitch->GetCheckBox();
    box->setEnabled(false);
    // The box is the timer's context: a page closed within the second takes the timer with it.
    QTimer::singleShot(g_switchLockMs, box, [box] { box->setEnabled(true); });
    if (paramCenter)
        paramCenter->SetValue(OpenId(), QVariant());
    if (capture)
        return;
    const bool on = box->isChecked();
    SetSceneMode(on ? 0 : 1, false);
    if (on && selectType == 0 && IsHubEqFlat() && !listGroups[0]->buttons().isEmpty()
        && !listGroups[0]->checkedButton())
        listGroups[0]->buttons().first()->click();
}

void PropertyEQ::OnPageBuilt() { sceneMode.PageBuilt(); }

void PropertyEQ::OnSceneModeChanged(int mode)
{
    if (capture || mode == 0 || !eqSwitch)
        return;
    QCheckBox* box = eqSwitch->GetCheckBox();
    const bool blocked = box->blockSignals(true);
    box->setChecked(false);
    if (paramCenter)
        paramCenter->SetValue(OpenId(), QVariant());
    box->blockSignals(blocked);
}

void PropertyEQ::OnChangeEQ(int idx, float eq)
{
    if (!capture)
        SetSceneMode(0, true);
    if (paramCenter)
        paramCenter->SetValue(BandId(idx), QVariant(eq));
    SaveSelfDefineEQ(EqSave::Edit);
}

void PropertyEQ::OnChangeEQs(const QList<float>& eqs)
{
    if (!capture)
        SetSceneMode(0, true);
    if (!paramCenter)
        return;
    const int n = std::min(int(eqs.size()), EqConfig::kBandCount);
    for (int k = 0; k < n; ++k)
        paramCenter->SetValue(BandId(k), QVariant(eqs[k]));
}

void PropertyEQ::OnBandSliderChanged(int value)
{
    if (updatingSliders)
        return;
    const int k = int(bandSliders.indexOf(static_cast<EQSlider*>(sender())));
    if (k < 0 || k >= currentGains.size())
        return;
    const float gain = float(value) / float(StepsPerDb());
    currentGains[k] = gain;
    if (selectType == 3) {
        const int b = int(listGroups[3]->buttons().indexOf(listGroups[3]->checkedButton()));
        if (b >= 0 && b < entries[3].size())
            entries[3][b].SelectedGains() = currentGains; // a user equaliser is edited in place
    }
    UpdateUnsavedHint();
    emit changeEQ(k, gain);
}

// --- Sub-presets, Save As ------------------------------------------------------------------------

void PropertyEQ::OnSubPresetClicked()
{
    const int id = subGroup->checkedId();
    if (shownType < 0 || shownType > 3 || shownIndex < 0 || shownIndex >= entries[shownType].size())
        return;
    EqEntry& entry = entries[shownType][shownIndex];
    if (id < 0 || id >= entry.gainSets.size())
        return;
    entry.currentSub = id;
    OnUISelectedChanged(true);
}

void PropertyEQ::OnSubPresetRenamed(int button, const QString& name)
{
    if (shownType != 3 || shownIndex < 0 || shownIndex >= entries[3].size() || name == entries[3][shownIndex].name)
        return;
    for (const EqEntry& e : entries[3]) {
        if (e.name == name) {
            QToolTip::showText(QCursor::pos(), tr("The name already exists!"), nullptr, QRect());
            subButtons[button]->SetText(entries[3][shownIndex].name);
            return;
        }
    }
    entries[3][shownIndex].name = name;
    if (auto* item = qobject_cast<CustomEQItem*>(listGroups[3]->buttons().value(shownIndex)))
        item->SetText(name);
    SaveSelfDefineEQ(); // otherwise the old name comes back when the page is not closed normally
}

void PropertyEQ::OnSaveAs()
{
    userTab->setChecked(true);
    pageStack->setCurrentIndex(1);
    emit addButton->clicked(false);
}

// --- User list -----------------------------------------------------------------------------------

QBoxLayout* PropertyEQ::UserListLayout() const { return userListLayout; }

EqEntry PropertyEQ::NewUserEntry(const QString& name) const
{
    EqEntry entry;
    entry.name = name;
    entry.gainSets.append(currentGains);
    return entry;
}

void PropertyEQ::onAddSelfDefineEq() { equser::AddSelfDefineEq(*this, QString()); }
void PropertyEQ::onCopyEq(CustomEQItem* pEqItem) { equser::CopyEq(*this, pEqItem); }
void PropertyEQ::onDeleteSelfDefineEq(CustomEQItem* pEqItem)
{
    if (pEqItem)
        equser::DeleteSelfDefineEq(*this, pEqItem);
}
void PropertyEQ::ClearCustomList() { equser::ClearCustomList(*this); }

EqUserFileScope PropertyEQ::UserFileScope() const
{
    EqUserFileScope scope;
    scope.kind = EqPageKind::Graphic;
    scope.deviceId = DeviceMgr::Instance()->GetDeviceId(deviceIndex);
    scope.profileKey = profileKey;
    scope.capture = capture;
    scope.newProfile = newProfile;
    scope.profileIsDefault = profileIsDefault;
    scope.bandCount = bandCount;
    return scope;
}

void PropertyEQ::SetUserFileProfile(const QString& key, bool isNewProfile, bool isDefault)
{
    profileKey = key;
    newProfile = isNewProfile;
    profileIsDefault = isDefault;
}

void PropertyEQ::LoadSelfDefineEQ()
{
    if (!userListLayout)
        return;
    equser::LoadSelfDefineEq(*this, UserFileScope(), &mismatchedEntries);
}

void PropertyEQ::SaveSelfDefineEQ(EqSave kind)
{
    equser::SaveUserList(*this, UserFileScope(), mismatchedEntries, kind);
}

// --- Texts -------------------------------------------------------------------------------------

void PropertyEQ::RetranslateUI()
{
    if (!eqSwitch)
        return;
    if (capture) {
        eqSwitch->SetText(tr("Equalizer"), tr("Equalizer tip capture"));
        descriptionLabel->hide();
    } else {
        eqSwitch->SetText(tr("Equalizer"), tr("Equalizer tip render"));
        auto rec = DeviceMgr::Instance()->GetDevice(deviceIndex);
        switch (rec ? rec->traits.eqNote : EqNote::None) {
        case EqNote::Onboard:
            descriptionLabel->setText(tr("When the equalizer is turned on, the onboard sound is disabled; when it is "
                                         "turned off, the onboard sound is automatically enabled."));
            break;
        case EqNote::GameChannel:
            descriptionLabel->setText(tr("This feature is only applicable to the game channel."));
            break;
        case EqNote::None: descriptionLabel->hide(); break;
        }
    }
    modeButtons[0]->setText(tr("Game"));
    modeButtons[1]->setText(tr("Music"));
    modeButtons[2]->setText(tr("Movie"));
}
