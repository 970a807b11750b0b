#include "pages/mouse/PropertyMouseDPISet.h"

#include "JMSDK/JMHidMessage.h"
#include "device/HeadsetModels.h"
#include "pages/MousePageStyle.h"
#include "pages/mouse/DpiColorChoice.h"
#include "pages/mouse/JMMousePropertiesVies.h"
#include "registry/DeviceMgr.h"
#include "widgets/DPIButton.h"
#include "widgets/DPISlider.h"
#include "widgets/TipCheckLabel.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <algorithm>
#include <array>

namespace {
constexpr std::array<uint8_t, 7> kRateCodes = {8, 4, 2, 1, 16, 32, 64};
constexpr std::array<const char*, 7> kRateTexts = {"125", "250", "500", "1000", "2000", "4000", "8000"};
constexpr std::array<int, 6> kPeakSeconds = {30, 60, 120, 300, 600, 900};
constexpr int kMaxLevels = 6;

const char* const kTitleStyle = "color:#FFFFFF;font:16px;font-weight: bold;";
const char* const kChoiceStyle = "color:#FFFFFF;font:14px;";

QRadioButton* Choice(const QString& text, QWidget* parent)
{
    auto* b = new QRadioButton(text, parent);
    b->setObjectName(QStringLiteral("select_qcb"));
    b->setStyleSheet(QString::fromLatin1(kChoiceStyle));
    return b;
}

QLabel* Title(const QString& text, QWidget* parent)
{
    auto* l = new QLabel(text, parent);
    l->setStyleSheet(QString::fromLatin1(kTitleStyle));
    return l;
}

uint8_t Flag(int checkState) { return checkState == Qt::Checked ? 1 : 0; }
} // namespace

PropertyMouseDPISet::PropertyMouseDPISet(JMMousePropertiesVies* parent, int index)
    : Property(parent, nullptr)
    , deviceIndex(index)
{
    pageKind = 12;
    SetTitleSource(QT_TR_NOOP("Performance Settings"));
    const auto rec = DeviceMgr::Instance()->GetDevice(deviceIndex);
    family = DpiFamilyOf(rec->dpi, rec->sensor);
    connect(JMHidMessage::Instance(), &JMHidMessage::deviceUpeateUIStatue, this,
            &PropertyMouseDPISet::OnUpdateUIStatue);
}

MouseFlashDataMap* PropertyMouseDPISet::Block() { return JMHidMessage::Instance()->currentFlashData; }

QWidget* PropertyMouseDPISet::InitUI()
{
    if (pageWidget)
        return pageWidget;
    auto* page = new QWidget;
    pageWidget = page;
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(20, 20, 20, 5);

    layout->addWidget(Title(tr("Report Rate Set"), page));
    auto* description = new QLabel(tr("The frequency at which the mouse reports information to the computer"), page);
    description->setStyleSheet(QStringLiteral("color:#707070;font:12px;"));
    description->setWordWrap(true);
    layout->addWidget(description);

    rateGroup = new QButtonGroup(page);
    rateGroup->setExclusive(true);
    std::array<QRadioButton*, 7> rateButtons{};
    for (int i = 0; i < 7; ++i) {
        rateButtons[static_cast<size_t>(i)] = Choice(QString::fromLatin1(kRateTexts[static_cast<size_t>(i)]), page);
        rateGroup->addButton(rateButtons[static_cast<size_t>(i)], i);
        auto* unit = new QLabel(QStringLiteral("Hz"), page);
        unit->setStyleSheet(QStringLiteral("color:#777777;font:14px;"));
        rateUnits.insert(i, unit);
    }
    for (int k = 0; k < 4; ++k) {
        auto* row = new QHBoxLayout;
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(0);
        row->addWidget(rateButtons[static_cast<size_t>(k)]);
        row->addWidget(rateUnits.value(k));
        row->addStretch();
        if (k + 4 < 7) {
            row->addWidget(rateButtons[static_cast<size_t>(k) + 4]);
            row->addWidget(rateUnits.value(k + 4));
        }
        layout->addLayout(row);
    }
    connect(rateGroup, &QButtonGroup::idClicked, this, [](int id) {
        if (MouseFlashDataMap* b = Block(); b && id >= 0 && id < 7) {
            b->reportRate = kRateCodes[static_cast<size_t>(id)];
            JMHidMessage::Instance()->Write();
        }
    });
    layout->addSpacing(20);

    layout->addWidget(Title(tr("mode selection"), page));
    modeGroup = new QButtonGroup(page);
    modeGroup->addButton(Choice(QStringLiteral("LP"), page), 0);
    modeGroup->addButton(Choice(QStringLiteral("HP"), page), 1);
    layout->addWidget(modeGroup->button(0));
    layout->addWidget(modeGroup->button(1));
    connect(modeGroup, &QButtonGroup::idClicked, this, [](int id) {
        if (MouseFlashDataMap* b = Block()) {
            b->sensorPowerSavingModeEnable = id == 1 ? 1 : 0;
            JMHidMessage::Instance()->Write();
        }
    });
    layout->addSpacing(20);

    liftTitle = Title(tr("Silent altitude"), page);
    layout->addWidget(liftTitle);
    liftGroup = new QButtonGroup(page);
    liftGroup->addButton(Choice(QStringLiteral("1MM"), page), 0);
    liftGroup->addButton(Choice(QStringLiteral("2MM"), page), 1);
    layout->addWidget(liftGroup->button(0));
    layout->addWidget(liftGroup->button(1));
    connect(liftGroup, &QButtonGroup::idClicked, this, [](int id) {
        if (MouseFlashDataMap* b = Block()) {
            b->silenceHeight = id == 1 ? 2 : 1;
            JMHidMessage::Instance()->Write();
        }
    });
    layout->addSpacing(20);

    const QString options[4][2] = {
        {tr("Wave control"), tr("Correct the wavy jitter")},
        {tr("Linear Correction"), tr("Correct the straight line trajectory")},
        {tr("Motion Sync"), tr("Smooth correction algorithm")},
        {tr("Peak Performance"), tr("The sensor LED is highlighAnglesnapping in maximum performans")},
    };
    for (int i = 0; i < 4; ++i) {
        optionRows[i] = new TipCheckLabel(page, true, true, false);
        optionRows[i]->SetText(options[i][0], options[i][1]);
        layout->addWidget(optionRows[i]);
        if (i < 3)
            layout->addSpacing(10);
        connect(optionRows[i]->GetCheckBox(), &QCheckBox::stateChanged, this,
                [this, i](int state) { SetOption(i, state); });
    }

    peakTimeBox = new QComboBox(page);
    peakTimeBox->setObjectName(QStringLiteral("cb_common"));
    peakTimeBox->setFixedHeight(35);
    {
        const QSignalBlocker block(peakTimeBox);
        for (int seconds : kPeakSeconds)
            peakTimeBox->addItem(seconds >= 60 ? QString::number(seconds / 60) + tr("Min")
                                               : QString::number(seconds) + tr("s"));
    }
    mousepages::SetupComboBox(peakTimeBox, this);
    layout->addWidget(peakTimeBox);
    // Stored only: it reaches the mouse with the next write of any control.
    connect(peakTimeBox, &QComboBox::currentIndexChanged, this, [](int i) {
        if (MouseFlashDataMap* b = Block(); b && i >= 0 && i < 6)
            b->sensorSleepTime = static_cast<uint8_t>(kPeakSeconds[static_cast<size_t>(i)] / 10);
    });

    if (DeviceMgr::Instance()->GetDevice(deviceIndex)->support_20kFPS) {
        furyModeRow = new TipCheckLabel(page, true, true, false);
        furyModeRow->SetText(
            tr("Fury Mode"),
            tr("The sensor's scanning frame rate is 20,000 frames per second. The high frame rate enables more "
               "precise mouse positioning, but it also results in higher power consumption."));
        layout->addWidget(furyModeRow);
        connect(furyModeRow->GetCheckBox(), &QCheckBox::stateChanged, this,
                [this](int state) { onSupport20KFPSChange(static_cast<Qt::CheckState>(state)); });
    }
    layout->addStretch();
    layout->addStretch();

    const ModelTraits traits = DeviceMgr::Instance()->GetDevice(deviceIndex)->traits;
    if (traits.withoutFastReportRates) {
        for (int i = 4; i < 7; ++i) {
            rateGroup->button(i)->hide();
            rateUnits.value(i)->hide();
        }
    }
    if (traits.withoutLiftOffSetting) {
        liftTitle->hide();
        liftGroup->button(0)->hide();
        liftGroup->button(1)->hide();
    }
    return pageWidget;
}

void PropertyMouseDPISet::SetOption(int index, int state)
{
    MouseFlashDataMap* b = Block();
    if (index == 3)
        peakTimeBox->setEnabled(state == Qt::Checked);
    if (!b)
        return;
    uint8_t* fields[4] = {&b->rippleControlEnable, &b->linearCorrectionEnable, &b->motionSyncEnable,
                          &b->sensorCustomSleepTimeEnable};
    *fields[index] = Flag(state);
    JMHidMessage::Instance()->Write();
}

QWidget* PropertyMouseDPISet::InitExtraUI()
{
    if (extraWidget)
        return extraWidget;
    auto* panel = new QWidget;
    extraWidget = panel;
    auto* layout = new QVBoxLayout(panel);
    layout->setContentsMargins(100, 10, 100, 10);
    layout->addSpacing(100);

    auto* countRow = new QHBoxLayout;
    auto* labels = new QVBoxLayout;
    auto* quantity = new QLabel(tr("DPI Quantity"), panel);
    quantity->setStyleSheet(QStringLiteral("color:#FFFFFF;font:16px;"));
    auto* adjustable = new QLabel(tr("Adjustable parameters"), panel);
    adjustable->setStyleSheet(QStringLiteral("color:#707070;font:12px;"));
    labels->addWidget(quantity);
    labels->addWidget(adjustable);
    countRow->addLayout(labels);
    levelCountBox = new QComboBox(panel);
    levelCountBox->setObjectName(QStringLiteral("cb_common"));
    levelCountBox->setFixedSize(340, 50);
    for (int i = 1; i <= kMaxLevels; ++i)
        levelCountBox->addItem(QString::number(i));
    mousepages::SetupComboBox(levelCountBox, this);
    countRow->addWidget(levelCountBox);
    countRow->addStretch();
    layout->addLayout(countRow);
    // Stored only, like the peak time.
    connect(levelCountBox, &QComboBox::currentIndexChanged, this, [this](int i) {
        if (i >= 0)
            SetDpiLevelCount(i + 1);
    });

    auto* empty = new QHBoxLayout;
    empty->addStretch();
    empty->addStretch();
    layout->addLayout(empty);
    layout->addSpacing(100);

    auto* scroll = new QScrollArea(panel);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* content = new QWidget(scroll);
    BuildDpiPanelTiles(content);
    scroll->setWidget(content);
    layout->addWidget(scroll);

    layout->addSpacing(50);
    layout->addStretch(2);
    layout->addStretch();
    auto* hint = new QLabel(
        tr("The DPI sensitivity of the mouse can be adjusted in the driver settings. When using the mouse, "
           "you can quickly switch the sensitivity by pressing the DPI key."),
        panel);
    hint->setStyleSheet(QStringLiteral("color:#CCCCCC;font:14px;"));
    hint->setAlignment(Qt::AlignCenter);
    hint->setWordWrap(true);
    layout->addWidget(hint);
    layout->addSpacing(30);
    return extraWidget;
}

void PropertyMouseDPISet::BuildDpiPanelTiles(QWidget* content)
{
    auto* column = new QVBoxLayout(content);
    column->addStretch();
    auto* tiles = new QHBoxLayout;
    for (int i = 0; i < kMaxLevels; ++i) {
        auto* tile = new DPIButton(content);
        tile->setMinimumWidth(85);
        tile->setMaximumWidth(150);
        tile->GetEditableButton()->setFixedHeight(50);
        dpiButtons.insert(i, tile);
        tiles->addWidget(tile);
        EditableButton* value = tile->GetEditableButton();
        connect(value->GetValueButton(), &QPushButton::clicked, this, [this, i] {
            onButtonClicked(i);
            dpiButtons.value(i)->SetCurrent(true);
        });
        connect(value->GetColorButton(), &QPushButton::clicked, this, [this, i] { ChooseColor(i); });
        connect(value->GetLineEdit(), &QLineEdit::editingFinished, this, [this, i] { CommitTypedDpi(i); });
    }
    column->addLayout(tiles);

    auto* sliderRow = new QHBoxLayout;
    const QString labelStyle = QStringLiteral("color:#CCCCCC;font:14px;");
    auto* slow = new QLabel(tr("Slow"), content);
    slow->setStyleSheet(labelStyle);
    slow->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    slow->setFixedSize(50, 70);
    dpiSlider = new DPISlider(content, QColor(0x2F2F2F), DpiSliderLabel(family));
    dpiSlider->setFixedHeight(70);
    dpiSlider->setRange(0, DpiLastPosition(family));
    auto* quick = new QLabel(tr("Quick"), content);
    quick->setStyleSheet(labelStyle);
    quick->setAlignment(Qt::AlignVCenter);
    quick->setFixedSize(50, 70);
    sliderRow->addWidget(slow);
    sliderRow->addWidget(dpiSlider);
    sliderRow->addWidget(quick);
    column->addLayout(sliderRow);
    // Positions are coded as the slider passes them; the block goes to the mouse on release.
    connect(dpiSlider, &QSlider::valueChanged, this, [this](int v) { onSlideValueChange(v, currentLevel); });
    connect(dpiSlider, &DPISlider::valueChangeEnd, this, [] { JMHidMessage::Instance()->Write(); });
}

void PropertyMouseDPISet::onButtonClicked(int id)
{
    MouseFlashDataMap* b = Block();
    if (!b || id < 0 || id >= kMaxLevels)
        return;
    currentLevel = id;
    for (int i = 0; i < std::min<int>(b->maxDPI, kMaxLevels); ++i) {
        DPIButton* tile = dpiButtons.value(i);
        tile->SetCurrent(false);
        tile->GetEditableButton()->GetValueButton()->setChecked(i == id);
    }
    b->currentDPI = static_cast<uint8_t>(id);
    ShowDpiLevel(b, id);
    JMHidMessage::Instance()->Write();
}

void PropertyMouseDPISet::onSlideValueChange(int value, int index)
{
    MouseFlashDataMap* b = Block();
    if (!b)
        return;
    // Two slider positions share a code in the fine ranges: putting the slider back on the
    // decoded one would hold the keyboard's single steps where they are.
    sliderMoving = true;
    StoreDpiPosition(b, value, index);
    sliderMoving = false;
}

void PropertyMouseDPISet::onSupport20KFPSChange(Qt::CheckState state)
{
    MouseFlashDataMap* b = Block();
    if (!b)
        return;
    if (state == Qt::Checked)
        b->sensor_fps20KEnable = 1;
    else if (state == Qt::Unchecked)
        b->sensor_fps20KEnable = 0;
    JMHidMessage::Instance()->Write();
}

void PropertyMouseDPISet::ChooseColor(int level)
{
    MouseFlashDataMap* b = Block();
    if (!b)
        return;
    DPIColorButton* swatch = dpiButtons.value(level)->GetEditableButton()->GetColorButton();
    const std::optional<QColor> chosen = mousepages::ChooseDpiColor(swatch->GetColor());
    if (!chosen)
        return;
    swatch->SetColor(*chosen);
    DPIConfigEntry& e = b->DPIConfig[level];
    e.Red = static_cast<uint8_t>(chosen->red());
    e.Green = static_cast<uint8_t>(chosen->green());
    e.Blue = static_cast<uint8_t>(chosen->blue());
    JMHidMessage::Instance()->Write();
}

void PropertyMouseDPISet::CommitTypedDpi(int level)
{
    MouseFlashDataMap* b = Block();
    if (!b)
        return;
    // Typed text is checked here, before anything of it reaches the block or the mouse.
    const int dpi = ParseTypedDpi(family, dpiButtons.value(level)->GetEditableButton()->GetLineEdit()->text());
    StoreDpiPosition(b, TypedDpiPosition(family, dpi), level);
    JMHidMessage::Instance()->Write();
}

void PropertyMouseDPISet::StoreDpiPosition(MouseFlashDataMap* block, int position, int level)
{
    if (level < 0 || level >= kMaxLevels)
        return;
    EncodeDpiPosition(family, position, block->DPIConfig[level]);
    ShowDpiLevel(block, level);
}

void PropertyMouseDPISet::ShowDpiLevel(MouseFlashDataMap* block, int level)
{
    if (level < 0 || level >= kMaxLevels)
        return;
    const DPIConfigEntry& e = block->DPIConfig[level];
    int position = 0;
    QString text = QStringLiteral("0");
    if (family == DpiFamily::Unlisted) {
        position = DpiCode(e);
    } else {
        const DpiDecoded d = DecodeDpiEntry(family, e);
        position = d.position;
        text = QString::number(d.dpi);
    }
    if (level == currentLevel && !sliderMoving) {
        const QSignalBlocker blocker(dpiSlider);
        dpiSlider->setValue(position);
    }
    if (level < block->maxDPI)
        dpiButtons.value(level)->GetEditableButton()->SetText(text);
}

void PropertyMouseDPISet::ShowDpiLevels(MouseFlashDataMap* block)
{
    // A foreign block may name a level the page has no tile for.
    currentLevel = std::clamp<int>(block->currentDPI, 0, kMaxLevels - 1);
    for (int i = 0; i < std::min<int>(block->maxDPI, kMaxLevels); ++i) {
        const DPIConfigEntry& e = block->DPIConfig[i];
        const DpiDecoded d = DecodeDpiEntry(family, e);
        DPIButton* tile = dpiButtons.value(i);
        EditableButton* value = tile->GetEditableButton();
        value->GetColorButton()->SetColor(QColor(e.Red, e.Green, e.Blue, 255));
        value->SetText(QString::number(d.dpi));
        const bool current = i == currentLevel;
        if (current) {
            const QSignalBlocker blocker(dpiSlider);
            dpiSlider->setValue(d.position);
        }
        tile->SetCurrent(current);
        value->GetValueButton()->setChecked(current);
    }
}

void PropertyMouseDPISet::SetDpiLevelCount(int levels)
{
    if (MouseFlashDataMap* b = Block())
        ApplyLevelCount(b, levels);
}

void PropertyMouseDPISet::ApplyLevelCount(MouseFlashDataMap* block, int n)
{
    if (n < 1 || n > kMaxLevels)
        return;
    block->maxDPI = static_cast<uint8_t>(n);
    const DPIConfigEntry moved = block->DPIConfig[currentLevel];
    for (int k = kMaxLevels - 1; k >= 1; --k)
        dpiButtons.value(k)->setVisible(k <= n - 1);
    dpiButtons.value(0)->show();
    if (currentLevel >= n) {
        for (int d = currentLevel; d >= n; --d)
            block->DPIConfig[d] = block->DPIConfig[d - 1];
        block->DPIConfig[n - 1] = moved;
        currentLevel = n - 1;
    }
    for (int i = 0; i < n; ++i) {
        DPIButton* tile = dpiButtons.value(i);
        tile->SetCurrent(false);
        tile->GetEditableButton()->GetValueButton()->setChecked(i == currentLevel);
    }
    StoreDpiPosition(block, dpiSlider->value(), currentLevel);
    block->currentDPI = static_cast<uint8_t>(currentLevel);
    ShowDpiLevels(block);
}

void PropertyMouseDPISet::OnUpdateUIStatue(MouseFlashDataMap* block)
{
    if (!block || !pageWidget || !extraWidget)
        return;
    {
        const QSignalBlocker blocker(levelCountBox);
        if (block->maxDPI > kMaxLevels)
            block->maxDPI = kMaxLevels;
        else if (block->maxDPI == 0)
            block->maxDPI = 1;
        levelCountBox->setCurrentIndex(block->maxDPI - 1);
    }
    ShowDpiLevels(block);
    ApplyLevelCount(block, block->maxDPI);

    const auto rate = std::find(kRateCodes.begin(), kRateCodes.end(), block->reportRate);
    if (rate != kRateCodes.end())
        rateGroup->button(static_cast<int>(rate - kRateCodes.begin()))->setChecked(true);
    modeGroup->button(block->sensorPowerSavingModeEnable == 0 ? 0 : 1)->setChecked(true);
    liftGroup->button(block->silenceHeight <= 1 ? 0 : 1)->setChecked(true);

    const uint8_t flags[4] = {block->rippleControlEnable, block->linearCorrectionEnable, block->motionSyncEnable,
                              block->sensorCustomSleepTimeEnable};
    for (int i = 0; i < 4; ++i) {
        QCheckBox* box = optionRows[i]->GetCheckBox();
        const QSignalBlocker blocker(box);
        box->setChecked(flags[i] != 0);
    }
    peakTimeBox->setEnabled(block->sensorCustomSleepTimeEnable != 0);
    for (int i = 0; i < 6; ++i) {
        if (block->sensorSleepTime == kPeakSeconds[static_cast<size_t>(i)] / 10) {
            const QSignalBlocker blocker(peakTimeBox);
            peakTimeBox->setCurrentIndex(i);
        }
    }
    if (furyModeRow) {
        QCheckBox* box = furyModeRow->GetCheckBox();
        const QSignalBlocker blocker(box);
        box->setChecked(block->sensor_fps20KEnable != 0);
    }
}
