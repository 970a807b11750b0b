#include "pages/eq/ParametricEqPage.h"

#include "DeviceConnecter/DeviceConnecter.h"
#include "common/ProcessPaths.h"
#include "pages/eq/CustomEQItem.h"
#include "pages/eq/EQPlotScene.h"
#include "pages/eq/EQPlotView.h"
#include "pages/eq/EqEditHistory.h"
#include "pages/eq/EqPresetFile.h"
#include "pages/eq/EqProfileSection.h"
#include "pages/eq/EqUnsavedHint.h"
#include "pages/eq/EqUserCommands.h"
#include "pages/eq/SubEQItem.h"
#include "registry/DeviceMgr.h"
#include "widgets/ACInputBox.h"
#include "widgets/ACMessageBox.h"
#include "widgets/ACToolTip.h"
#include "widgets/ExportFile.h"
#include "widgets/FileDialogs.h"
#include "widgets/HorizontalParamControl.h"
#include "widgets/IconButton.h"
#include "widgets/IconTipButton.h"
#include "widgets/MainSliderParamControl.h"
#include "widgets/PickedFile.h"
#include "widgets/TipButton.h"
#include "widgets/TipCheckLabel.h"
#include "widgets/customWidget.h"

#include "common/Log.h"
#include <QButtonGroup>
#include <QCheckBox>
#include <QCoreApplication>
#include <QCursor>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QSettings>
#include <QSpacerItem>
#include <QStackedWidget>
#include <QToolTip>
#include <QVBoxLayout>

#include <cmath>

// The page's texts translate in the context of the concrete page's class (Tr), not in this one:
// PropertyThxEQ.cpp and PropertyEQVolumeObelyx.cpp list them for lupdate in those contexts.
#define PAGE_TEXT(text) text

namespace {
int g_switchLockMs = 1000;
int g_switchPauseMs = 40;
int g_tuningReplyTimeoutMs = 5000;

const char kTabStyle[] = "QPushButton{border:none;background:#3C3C3C;color:#999999;font-size:16px;}"
                         "QPushButton:hover,QPushButton:pressed,QPushButton:checked{color:#00FFFF;}";
const char kModeStyle[]
    = "QPushButton{border-image:url(:/ARVELOConnect/border_eq_btn) 7 7 7 7;border-width:7px;color:#707070;"
      "font-size:16px;font-weight:500;}"
      "QPushButton:hover,QPushButton:pressed{border-image:url(:/ARVELOConnect/border_eq_btn_hover) 7 7 7 7;"
      "color:#E5FFFF;}"
      "QPushButton:checked{border-image:url(:/ARVELOConnect/border_eq_btn_selected) 7 7 7 7;color:#E5FFFF;}"
      "QPushButton:disabled{border-image:url(:/ARVELOConnect/border_eq_btn_disable_checked) 7 7 7 7;"
      "color:#707070;}";
const char kRadioStyle[]
    = "QRadioButton{color:white;font-size:14px;background:none;border:none;outline:none;}"
      "QRadioButton:checked{color:#01FFFF;}"
      "QRadioButton::indicator{width:19px;height:19px;image:url(:/ARVELOConnect/btn_normal);}"
      "QRadioButton::indicator:unchecked:hover{image:url(:/ARVELOConnect/border_eq_btn_disable_checked);}"
      "QRadioButton::indicator:checked{image:url(:/ARVELOConnect/btn_checked);}";
const char kDashedStyle[] = "QPushButton{border:1px dashed #3f3f3f;background:transparent;color:white;font-size:14px;"
                            "padding:8px 16px;}"
                            "QPushButton:hover{border:1px solid #00FFFF;}"
                            "QPushButton:pressed{border:2px solid #00FFFF;}";
const char kTuningStyle[]
    = "QPushButton{border-image:url(:/ARVELOConnect/button_cfg_bg);color:#E5FFFF;font-size:18px;font-weight:500;}"
      "QPushButton:hover,QPushButton:pressed{border-image:url(:/ARVELOConnect/btn_border_hover) 7 7 7 7;"
      "border-width:7px;}"
      "QPushButton:disabled{border-image:url(:/ARVELOConnect/border_eq_btn_disable_checked) 7 7 7 7;"
      "border-width:7px;}";
const char kToolStyle[] = "QPushButton{border:none;color:#FFFFFF;font-size:14px;}QPushButton:hover{color:#01FFFF;}";
const char kExportStyle[] = "QPushButton{border:1px dashed #444444;background:transparent;color:white;font-size:14px;"
                            "padding:8px 16px;}"
                            "QPushButton:hover{border:1px dashed #777777;}QPushButton:pressed{border:none;}"
                            // With nothing selected to export the button is off, and shows it.
                            "QPushButton:disabled{border:1px dashed #333333;color:#707070;}";

QScrollArea* ScrollArea(QVBoxLayout** inner, int spacing)
{
    auto* area = new QScrollArea;
    area->setWidgetResizable(true);
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    area->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    auto* widget = new QWidget;
    auto* layout = new QVBoxLayout(widget);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    area->setWidget(widget);
    *inner = layout;
    return area;
}
} // namespace

int ParametricEqPage::SwitchLockMs() { return g_switchLockMs; }
int ParametricEqPage::SwitchPauseMs() { return g_switchPauseMs; }
int ParametricEqPage::TuningReplyTimeoutMs() { return g_tuningReplyTimeoutMs; }
void ParametricEqPage::SetTimingForTests(int switchLockMs, int switchPauseMs, int tuningReplyTimeoutMs)
{
    g_switchLockMs = switchLockMs;
    g_switchPauseMs = switchPauseMs;
    g_tuningReplyTimeoutMs = tuningReplyTimeoutMs;
}

int ParametricEqPage::RoundFrequency(float x)
{
    if (!std::isfinite(x))
        return 0;
    // Out of the int range the cut itself would be undefined.
    const double clamped = std::clamp(double(x), -2147483647.0, 2147483647.0);
    const int r = int(clamped);
    const double rest = clamped - r;
    return rest > 0.5 && rest <= 1.0 ? r + 1 : r;
}

QString ParametricEqPage::DescriptionNoteSource(EqNote note)
{
    static const char kOnboard[] = PAGE_TEXT(
        "When the equalizer is turned on, the onboard sound is disabled; when it is turned off, "
        "the onboard sound is automatically enabled.");
    static const char kGame[] = PAGE_TEXT("This feature is only applicable to the game channel.");
    switch (note) {
    case EqNote::Onboard: return QString::fromLatin1(kOnboard);
    case EqNote::GameChannel: return QString::fromLatin1(kGame);
    case EqNote::None: break;
    }
    return QString();
}

ParametricEqPage::ParametricEqPage(QObject* parent, ParamSynCenter* center, int deviceIndex, bool thxPage)
    : Property(parent, center)
    , thxPage(thxPage)
    , currentConfig(thxPage)
    , deviceIndex(deviceIndex)
{
    pageKind = 1;
    history = new EqEditHistory(this, this);
    connect(history, &EqEditHistory::sigUndoAvailable, this, &ParametricEqPage::sigUndoAvailable);
    connect(history, &EqEditHistory::sigRedoAvailable, this, &ParametricEqPage::sigRedoAvailable);
    EqPresetSet presets;
    LoadEqPresets(deviceIndex, thxPage ? EqPageKind::Thx : EqPageKind::Obelyx, false, presets);
    for (int t = 0; t < EqPresetSet::kCategories; ++t)
        entries[size_t(t)] = presets.entries[size_t(t)];
    for (int t = 0; t < 4; ++t)
        for (EqEntry& e : entries[size_t(t)])
            e.standardBands = thxPage;

    const auto record = DeviceMgr::Instance()->GetDevice(deviceIndex);
    if (!record) {
        // The view builds pages for recorded devices only; a missing record must not take the page down.
        LOG(WARNING) << "Equaliser page: no device record for index " << deviceIndex;
        return;
    }
    if (record->connecter && (!thxPage || !record->sync_scene_mode))
        sceneMode.Follow(
            this, record->connecter.get(), [this] { return eqSwitch != nullptr; },
            [this](int mode) { OnSceneModeChanged(mode); });
}

void ParametricEqPage::WriteSceneMode(int mode, bool force) { sceneMode.Write(Connecter(), mode, force); }

void ParametricEqPage::OnPageBuilt() { sceneMode.PageBuilt(); }

QString ParametricEqPage::Tr(const char* source) const
{
    return QCoreApplication::translate(metaObject()->className(), source);
}

DeviceConnecter* ParametricEqPage::Connecter() const
{
    const auto record = DeviceMgr::Instance()->GetDevice(deviceIndex);
    return record ? record->connecter.get() : nullptr;
}

bool ParametricEqPage::RecordFlag(const char* which) const
{
    const auto record = DeviceMgr::Instance()->GetDevice(deviceIndex);
    if (!record)
        return false;
    const QLatin1String key(which);
    if (key == QLatin1String("hid_tws"))
        return record->hid_tws;
    if (key == QLatin1String("sync_scene_mode"))
        return record->sync_scene_mode;
    if (key == QLatin1String("support_tuningMode"))
        return record->support_tuningMode;
    return false;
}

QWidget* ParametricEqPage::InitUI()
{
    if (!pageWidget)
        BuildPageWidget();
    return pageWidget;
}

void ParametricEqPage::BuildPageWidget()
{
    QVBoxLayout* layout = nullptr;
    if (thxPage) {
        pageWidget = new QWidget;
        layout = new QVBoxLayout(pageWidget);
        layout->setContentsMargins(20, 40, 20, 0);
        layout->setSpacing(0);
    } else {
        QScrollArea* area = ScrollArea(&layout, 0);
        layout->setContentsMargins(20, 40, 20, 20);
        pageWidget = area;
    }

    eqSwitch = new TipCheckLabel(nullptr, true, true, false);
    eqSwitch->GetCheckBox()->setStyleSheet(pageframe::SwitchCheckStyle());
    layout->addWidget(eqSwitch);
    layout->addSpacing(10);
    descriptionLabel = new QLabel;
    descriptionLabel->setWordWrap(true);
    descriptionLabel->setStyleSheet("QLabel{font-size:12px;color:#707070;}");
    layout->addWidget(descriptionLabel);
    if (!thxPage)
        layout->addSpacing(40);

    if (RecordFlag("support_tuningMode")) {
        if (thxPage)
            layout->addSpacing(15);
        tuningModeButton = new IconTipButton(nullptr, QStringLiteral(":/ARVELOConnect/add_cfg_ok"));
        tuningModeButton->setIconSize(QSize(25, 25));
        tuningModeButton->setFixedSize(300, 50);
        tuningModeButton->setText(Tr(PAGE_TEXT("save eq to tuning mode")));
        tuningModeButton->SetText(Tr(PAGE_TEXT("save eq to tuning mode")));
        tuningModeButton->setStyleSheet(kTuningStyle);
        layout->addWidget(tuningModeButton);
        connect(tuningModeButton, &QPushButton::clicked, this, [this] { OnSaveToTuningMode(); });
        if (!thxPage)
            layout->addSpacing(15);
    }

    if (!thxPage) {
        overallGainControl = new MainSliderParamControl(nullptr);
        overallGainControl->setFixedHeight(80);
        overallGainControl->SetRange(-12.0f, 12.0f, 0.1f, 1);
        float gain = 0.0f;
        if (g_settings && DeviceMgr::Instance()->GetDevice(deviceIndex)) {
            const double stored
                = g_settings->value("eq_gain_" + DeviceMgr::Instance()->GetDeviceId(deviceIndex), 0.0).toDouble();
            // The value goes to the headset as it stands: keep it in the control's range.
            gain = std::isfinite(stored) ? float(std::clamp(stored, -12.0, 12.0)) : 0.0f;
        }
        overallGainControl->SetValue(gain);
        currentConfig.globalGain = gain;
        layout->addWidget(overallGainControl);
        connect(overallGainControl, &LabelParamControlBase::paramValueChanged, this,
                [this](float v) { OnOverallGainChanged(v); });
    }

    selectionPanel = new QWidget;
    auto* panelLayout = new QVBoxLayout(selectionPanel);
    panelLayout->setContentsMargins(0, 0, 0, 0);
    panelLayout->setSpacing(0);
    panelLayout->addSpacing(40);
    auto* tabRow = new QHBoxLayout;
    tabRow->setContentsMargins(0, 0, 0, 0);
    tabRow->setSpacing(20);
    if (thxPage) {
        auto* p = new TipButton(nullptr);
        p->SetText(Tr(PAGE_TEXT("ARVELO Preset")));
        auto* u = new TipButton(nullptr);
        u->SetText(Tr(PAGE_TEXT("Custom EQ")));
        presetTab = p;
        userTab = u;
    } else {
        presetTab = new QPushButton(Tr(PAGE_TEXT("ARVELO Preset")));
        userTab = new QPushButton(Tr(PAGE_TEXT("Custom EQ")));
    }
    auto* tabGroup = new QButtonGroup(pageWidget);
    tabGroup->setExclusive(true);
    for (QPushButton* tab : {presetTab, userTab}) {
        tab->setStyleSheet(kTabStyle);
        tab->setFixedHeight(37);
        tab->setCheckable(true);
        tabGroup->addButton(tab);
        tabRow->addWidget(tab);
    }
    panelLayout->addLayout(tabRow);
    panelLayout->addSpacing(20);

    for (int t = 0; t < 4; ++t) {
        listGroups[size_t(t)] = new QButtonGroup(this);
        listGroups[size_t(t)]->setExclusive(true);
    }
    pageStack = new QStackedWidget;
    pageStack->addWidget(BuildPresetPage());
    pageStack->addWidget(BuildUserPage());
    panelLayout->addWidget(pageStack);
    layout->addWidget(selectionPanel);

    connect(presetTab, &QPushButton::clicked, this, [this] {
        pageStack->setCurrentIndex(0);
        SelectionHandler(true);
    });
    connect(userTab, &QPushButton::clicked, this, [this] {
        pageStack->setCurrentIndex(1);
        SelectionHandler(true);
    });
    connect(eqSwitch->GetCheckBox(), &QCheckBox::stateChanged, this, [this] { OnSwitchToggled(); });

    if (!thxPage)
        selectionPanel->setEnabled(false);
}

QWidget* ParametricEqPage::BuildPresetPage()
{
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(30);
    auto* modeRow = new QHBoxLayout;
    modeRow->setContentsMargins(0, 0, 0, 0);
    modeRow->setSpacing(17);
    modeRow->addStretch();
    static const char* const kImages[3] = {":/ARVELOConnect/mode_game", ":/ARVELOConnect/mode_music",
                                           ":/ARVELOConnect/mode_movie"};
    auto* modeGroup = new QButtonGroup(page);
    modeGroup->setExclusive(true);
    modeStack = new QStackedWidget;
    for (int i = 0; i < 3; ++i) {
        IconButton* b = thxPage ? new IconTipButton(nullptr, QString::fromLatin1(kImages[i]))
                                : new IconButton(nullptr, QString::fromLatin1(kImages[i]));
        b->setFixedSize(90, 45);
        b->setIconSize(QSize(25, 25));
        b->setCheckable(true);
        b->setStyleSheet(kModeStyle);
        modeGroup->addButton(b);
        modeRow->addWidget(b);
        modeButtons[size_t(i)] = b;
        connect(b, &QPushButton::clicked, this, [this, i] {
            modeStack->setCurrentIndex(i);
            SelectionHandler(true);
        });

        QVBoxLayout* inner = nullptr;
        QScrollArea* area = ScrollArea(&inner, 24);
        const QList<EqEntry>& list = entries[size_t(i)];
        for (int k = 0; k < list.size(); ++k) {
            auto* radio = new QRadioButton(list[k].name);
            radio->setProperty("i", uint(i));
            radio->setProperty("j", uint(k));
            radio->setStyleSheet(kRadioStyle);
            inner->addWidget(radio);
            listGroups[size_t(i)]->addButton(radio, k);
            connect(radio, &QRadioButton::clicked, this, [this](bool checked) { SelectionHandler(checked); });
        }
        inner->addStretch();
        modeStack->addWidget(area);
    }
    modeButtons[0]->setChecked(true);
    modeRow->addStretch();
    layout->addLayout(modeRow);
    layout->addWidget(modeStack);
    return page;
}

QWidget* ParametricEqPage::BuildUserPage()
{
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(20);
    auto* row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(10);
    IconButton* importButton = nullptr;
    const QString addText = Tr(PAGE_TEXT("Custom"));
    const QString importText = Tr(PAGE_TEXT("Import"));
    if (thxPage) {
        auto* a = new IconTipButton(nullptr, QStringLiteral(":/ARVELOConnect/add_cfg"));
        a->SetText(addText);
        auto* i = new IconTipButton(nullptr, QStringLiteral(":/ARVELOConnect/import_cfg"));
        i->SetText(importText);
        addButton = a;
        importButton = i;
    } else {
        addButton = new IconButton(nullptr, QStringLiteral(":/ARVELOConnect/add_cfg"));
        importButton = new IconButton(nullptr, QStringLiteral(":/ARVELOConnect/import_cfg"));
    }
    addButton->setText(addText);
    importButton->setText(importText);
    for (IconButton* b : {addButton, importButton}) {
        b->setIconSize(QSize(25, 25));
        b->setFixedHeight(40);
        b->setStyleSheet(kDashedStyle);
    }
    row->addWidget(addButton);
    row->addSpacing(10);
    row->addWidget(importButton);
    row->addStretch();
    layout->addLayout(row);
    QScrollArea* area = ScrollArea(&userListLayout, 20);
    userListLayout->addStretch();
    layout->addWidget(area);
    connect(addButton, &QPushButton::clicked, this, [this] { equser::AddSelfDefineEq(*this, QString()); });
    connect(importButton, &QPushButton::clicked, this, [this] { ImportCustomEq(); });
    return page;
}

QWidget* ParametricEqPage::InitExtraUI()
{
    if (extraWidget)
        return extraWidget;
    auto* panel = new customWidget(nullptr);
    extraWidget = panel;
    editorLayout = new QVBoxLayout;
    BuildTopArea(editorLayout);

    auto* plotRow = new QHBoxLayout;
    plotView = new EQPlotView(thxPage, panel);
    plotView->setMinimumSize(510, 300);
    plotRow->addWidget(plotView);
    editorLayout->addLayout(plotRow);

    auto* controlRow = new QHBoxLayout;
    controlRow->setContentsMargins(0, 0, 0, 0);
    controlRow->setSpacing(0);
    controlRow->addSpacerItem(new QSpacerItem(50, 0, QSizePolicy::Maximum, QSizePolicy::Minimum));
    centerFreqControl = new HorizontalParamControl(nullptr);
    gainControl = new HorizontalParamControl(nullptr);
    qControl = new HorizontalParamControl(nullptr);
    for (HorizontalParamControl* c : {centerFreqControl, gainControl, qControl})
        c->setMinimumSize(262, 60);
    if (thxPage) {
        centerFreqControl->SetRange(20.0f, 20000.0f, 1.0f, 0);
        centerFreqControl->SetValue(32.0f);
        qControl->SetRange(0.1f, 10.0f, 0.1f, 1);
        qControl->SetValue(1.4f);
    } else {
        centerFreqControl->SetRange(32.0f, 16000.0f, 1.0f, 0);
        qControl->SetRange(0.3f, 10.0f, 0.1f, 1);
        qControl->SetValue(0.7f);
    }
    gainControl->SetRange(-12.0f, 12.0f, 0.1f, 1);
    gainControl->SetValue(0.0f);
    controlRow->addWidget(centerFreqControl);
    controlRow->addStretch();
    controlRow->addWidget(gainControl);
    controlRow->addStretch();
    controlRow->addWidget(qControl);
    editorLayout->addLayout(controlRow);
    editorLayout->addSpacerItem(new QSpacerItem(45, 0, QSizePolicy::Maximum, QSizePolicy::Minimum));
    editorLayout->addSpacing(80);

    connect(centerFreqControl, &LabelParamControlBase::paramValueChanged, this,
            [this](float v) { BandControlChanged(0, v); });
    connect(gainControl, &LabelParamControlBase::paramValueChanged, this,
            [this](float v) { BandControlChanged(1, v); });
    connect(qControl, &LabelParamControlBase::paramValueChanged, this, [this](float v) { BandControlChanged(2, v); });
    connect(plotView->PlotScene(), &EQPlotScene::valueChangedend, this,
            [this](float f, float g, float q) { PlotValueChangedEnd(f, g, q); });
    connect(plotView->PlotScene(), &EQPlotScene::bandSelectionChanged, this,
            [this](int band) { PlotSelectChanged(band); });
    connect(panel, &customWidget::resized, this, [this] { OnEditorResized(); });

    ShowCurrentConfig();
    panel->setLayout(editorLayout);
    UpdateParamControls(false);
    panel->setEnabled(false);
    return panel;
}

void ParametricEqPage::BuildTopArea(QVBoxLayout* layout)
{
    auto* top = new QHBoxLayout;
    top->setContentsMargins(0, 0, 34, 0);
    top->setSpacing(0);
    auto* left = new QVBoxLayout;
    left->setContentsMargins(0, 0, 0, 0);
    left->setSpacing(0);
    auto* subRow = new QWidget;
    subRow->setFixedHeight(34);
    auto* subLayout = new QHBoxLayout(subRow);
    subLayout->setAlignment(Qt::AlignVCenter);
    subLayout->setContentsMargins(55, 0, 0, 0);
    subLayout->setSpacing(30);
    subGroup = new QButtonGroup(this);
    subGroup->setExclusive(true);
    for (int i = 0; i < 3; ++i) {
        auto* b = new SubEQItem(nullptr);
        subButtons[size_t(i)] = b;
        subGroup->addButton(b, i);
        subLayout->addWidget(b);
        connect(b, &QPushButton::clicked, this, [this] { OnSubButtonClicked(); });
        connect(b, &SubEQItem::rename, this, [this, i](const QString& name) { OnSubRenamed(i, name); });
    }
    subLayout->addStretch();
    left->addWidget(subRow);
    hintRow = equnsaved::MakeRow(55, Tr(PAGE_TEXT("The adjusted EQ has not been saved. Please click the")),
                                 Tr(PAGE_TEXT(" 'Save As' ")),
                                 Tr(PAGE_TEXT("button to prevent data loss when switching pages.")));
    QLabel* hintLabel = equnsaved::RowLabel(hintRow);
    hintLabel->setMinimumWidth(300);
    hintLabel->setWordWrap(true); // the toolbar beside it stays on screen
    left->addWidget(hintRow);
    top->addLayout(left);
    top->addStretch();

    auto makeTool = [this](const char* image, const char* text) {
        auto* b = new IconTipButton(nullptr, QString::fromLatin1(image));
        b->setIconSize(QSize(25, 25));
        b->setFixedSize(25, 25);
        b->setStyleSheet(kToolStyle);
        b->SetText(Tr(text));
        b->hide();
        return b;
    };
    saveAsButton = makeTool(":/ARVELOConnect/eq_saveas_new", PAGE_TEXT("Save As"));
    restoreButton = makeTool(":/ARVELOConnect/eq_restore_new", PAGE_TEXT("Restore"));
    undoButton = makeTool(":/ARVELOConnect/prevstep", PAGE_TEXT("Undo"));
    redoButton = makeTool(":/ARVELOConnect/nextstep", PAGE_TEXT("Redo"));
    resetButton = makeTool(":/ARVELOConnect/reset_cfg", PAGE_TEXT("Reset"));
    undoButton->setEnabled(false);
    redoButton->setEnabled(false);
    exportButton = new IconTipButton(nullptr, QStringLiteral(":/ARVELOConnect/export_cfg"));
    exportButton->setIconSize(QSize(25, 25));
    exportButton->setCursor(Qt::PointingHandCursor);
    exportButton->SetText(Tr(PAGE_TEXT("Export")));
    exportButton->setText(Tr(PAGE_TEXT("Export")));
    exportButton->setStyleSheet(kExportStyle);

    auto* tools = new QVBoxLayout;
    tools->setSpacing(15);
    auto* row1 = new QHBoxLayout;
    row1->setAlignment(Qt::AlignVCenter);
    row1->setContentsMargins(0, 0, 0, 0);
    row1->setSpacing(10);
    row1->addStretch();
    row1->addWidget(saveAsButton);
    row1->addWidget(restoreButton);
    row1->addWidget(exportButton);
    auto* row2 = new QHBoxLayout;
    row2->setAlignment(Qt::AlignVCenter);
    row2->setContentsMargins(0, 0, 0, 0);
    row2->setSpacing(25);
    row2->addStretch();
    row2->addWidget(undoButton);
    row2->addWidget(redoButton);
    row2->addWidget(resetButton);
    tools->addLayout(row1);
    tools->addLayout(row2);
    top->addLayout(tools);
    layout->addLayout(top);

    connect(saveAsButton, &QPushButton::clicked, this, [this] { OnSaveAs(); });
    connect(restoreButton, &QPushButton::clicked, this, [this] { OnRestore(); });
    connect(exportButton, &QPushButton::clicked, this, [this] { ExportCustomEq(); });
    connect(undoButton, &QPushButton::clicked, history, &EqEditHistory::onUndo);
    connect(redoButton, &QPushButton::clicked, history, &EqEditHistory::onRedo);
    connect(resetButton, &QPushButton::clicked, this, [this] { equser::ResetEq(*this, history); });
    connect(this, &ParametricEqPage::sigUndoAvailable, undoButton, &QWidget::setEnabled);
    connect(this, &ParametricEqPage::sigRedoAvailable, redoButton, &QWidget::setEnabled);
}

void ParametricEqPage::RetranslateUI()
{
    if (eqSwitch)
        eqSwitch->SetText(Tr(PAGE_TEXT("Equalizer")), Tr(PAGE_TEXT("Equalizer tip render")));
    if (descriptionLabel) {
        const auto record = DeviceMgr::Instance()->GetDevice(deviceIndex);
        const EqNote kind = !record ? EqNote::None : thxPage ? record->traits.eqNote : record->traits.localEqNote;
        const QString note = DescriptionNoteSource(kind);
        if (note.isEmpty())
            descriptionLabel->hide();
        else
            descriptionLabel->setText(Tr(note.toLatin1().constData()));
    }
    static const char* const kModes[3] = {PAGE_TEXT("Game"), PAGE_TEXT("Music"), PAGE_TEXT("Movie")};
    for (int i = 0; i < 3; ++i) {
        if (!modeButtons[size_t(i)])
            continue;
        modeButtons[size_t(i)]->setText(Tr(kModes[i]));
        if (auto* tip = qobject_cast<IconTipButton*>(modeButtons[size_t(i)]); tip && thxPage)
            tip->SetText(Tr(kModes[i]));
    }
    if (centerFreqControl) {
        centerFreqControl->SetTitle(
            QStringLiteral("<a style=\"font-size:14px;color:#ffffff;\">%1").arg(Tr(PAGE_TEXT("Center Frequency"))));
        gainControl->SetTitle(QStringLiteral("<a style=\"font-size:14px;color:#ffffff;\">%1</a>"
                                             "<a style=\"font-size:14px;color:#999999;\"> dB</a>")
                                  .arg(Tr(PAGE_TEXT("Gain"))));
        qControl->SetTitle(Tr(PAGE_TEXT("Q/S")));
    }
    if (overallGainControl)
        overallGainControl->SetTitle(Tr(PAGE_TEXT("Overall gain")));
}

void ParametricEqPage::OnEditorResized()
{
    if (!extraWidget || !editorLayout)
        return;
    const int w = extraWidget->width();
    const int h = extraWidget->height();
    const int left = w < 1000 ? 10 : 92;
    const int right = w < 1000 ? 10 : 100;
    const int top = h < 900 ? 10 : 90;
    const int bottom = h < 900 ? 10 : 140;
    editorLayout->setContentsMargins(left, top, right, bottom);
}

// --- Selection ---

void ParametricEqPage::SelectionHandler(bool bSetToDev) { SelectionHandlerImpl(bSetToDev); }

void ParametricEqPage::SelectionHandlerImpl(bool bSetToDev)
{
    if (!presetTab)
        return;
    if (!presetTab->isChecked())
        selectType = 3;
    else if (modeButtons[0]->isChecked())
        selectType = 0;
    else if (modeButtons[1]->isChecked())
        selectType = 1;
    else
        selectType = 2;
    selectIndex = -1;
    selectSubIndex = 0;
    QButtonGroup* group = listGroups[size_t(selectType)];
    QList<EqEntry>& list = entries[size_t(selectType)];
    if (QAbstractButton* checked = group->checkedButton()) {
        const int pos = int(group->buttons().indexOf(checked));
        if (pos >= 0 && pos < list.size()) {
            selectIndex = pos;
            selectSubIndex = list[pos].currentSub;
            activeType = selectType;
            activeIndex = selectIndex;
            activeSubIndex = selectSubIndex;
        }
    }
    if (selectType != shownType || selectIndex != shownIndex) {
        shownType = selectType;
        shownIndex = selectIndex;
        FillSubButtons();
    }
    if (bSetToDev && selectIndex >= 0) {
        const EqConfig chosen = list[selectIndex].SelectedSubEq();
        if (!(chosen == currentConfig)) {
            currentConfig = chosen;
            WriteBands(-1);
        }
    }
    ShowCurrentConfig();
    UpdateOverallGainHint();
    UpdateUnsavedHint();
    SetUserTabToolsVisible(selectType == 3);
    if (extraWidget)
        extraWidget->setEnabled(selectIndex != -1);
    ClearHistory();
}

void ParametricEqPage::FillSubButtons()
{
    const bool have = selectIndex >= 0 && selectIndex < entries[size_t(selectType)].size();
    const EqEntry* entry = have ? &entries[size_t(selectType)][selectIndex] : nullptr;
    const int n = entry ? int(entry->configs.size()) : 0;
    for (int k = 0; k < 3; ++k) {
        SubEQItem* b = subButtons[size_t(k)];
        if (!b)
            continue;
        const bool visible = entry && k < n;
        b->setVisible(visible);
        if (!visible)
            continue;
        QString text;
        if (n < 2)
            text = entry->name;
        else if (!entry->subNames.isEmpty() && k < entry->subNames.size())
            text = entry->subNames[k];
        else
            text = QStringLiteral("%1-%2").arg(entry->name, QString::number(k + 1));
        b->SetText(text);
        b->SetEditable(selectType == 3);
        b->SetEditing(false);
    }
    if (entry && entry->currentSub >= 0 && entry->currentSub <= 2 && subButtons[size_t(entry->currentSub)])
        subButtons[size_t(entry->currentSub)]->setChecked(true);
}

void ParametricEqPage::UpdateUnsavedHint()
{
    if (!hintRow)
        return;
    bool show = false;
    if (selectType >= 0 && selectType <= 2 && selectIndex >= 0 && selectIndex < entries[size_t(selectType)].size()
        && saveAsButton && saveAsButton->isEnabled()) {
        const EqConfig chosen = entries[size_t(selectType)][selectIndex].SelectedSubEq();
        show = !(chosen == currentConfig);
    }
    equnsaved::Show(hintRow, saveAsButton, restoreButton, show);
}

void ParametricEqPage::SetUserTabToolsVisible(bool visible)
{
    for (IconTipButton* b : {exportButton, undoButton, redoButton, resetButton})
        if (b)
            b->setVisible(visible);
}

void ParametricEqPage::UpdateParamControls(bool enabled)
{
    for (HorizontalParamControl* c : {centerFreqControl, gainControl, qControl})
        if (c)
            c->setEnabled(enabled);
}

int ParametricEqPage::CheckedUserIndex() const
{
    QButtonGroup* group = listGroups[3];
    if (!group || !group->checkedButton())
        return -1;
    const int pos = int(group->buttons().indexOf(group->checkedButton()));
    return pos >= 0 && pos < entries[3].size() ? pos : -1;
}

void ParametricEqPage::CopyToCheckedUserEntry()
{
    if (selectType != 3)
        return;
    const int pos = CheckedUserIndex();
    if (pos >= 0)
        entries[3][pos].SelectedSubEq() = currentConfig;
}

void ParametricEqPage::RestoreSelection()
{
    if (!presetTab)
        return;
    const int m = std::clamp(selectType, 0, 3);
    selectType = m;
    const int i = selectIndex;
    const int s = selectSubIndex;
    if (m == 3) {
        userTab->setChecked(true);
        pageStack->setCurrentIndex(1);
    } else {
        presetTab->setChecked(true);
        pageStack->setCurrentIndex(0);
        modeButtons[size_t(m)]->setChecked(true);
        modeStack->setCurrentIndex(m);
    }
    QButtonGroup* group = listGroups[size_t(m)];
    const QList<QAbstractButton*> buttons = group->buttons();
    if (i >= 0 && i < buttons.size()) {
        buttons[i]->setChecked(true);
        if (i < entries[size_t(m)].size() && s >= 0 && s < entries[size_t(m)][i].configs.size())
            entries[size_t(m)][i].currentSub = s;
    }
}

// --- Editing ---

void ParametricEqPage::PlotValueChangedEnd(float centerFreq, float gain, float q)
{
    const int b = plotView ? plotView->SelectedBand() : -1;
    if (b < 0 || b >= EqConfig::kBandCount)
        return;
    RecordHistoryPoint();
    currentConfig.frequencies[size_t(b)] = quint16(std::clamp(RoundFrequency(centerFreq), 0, 65535));
    currentConfig.gains[size_t(b)] = gain;
    currentConfig.qs[size_t(b)] = q;
    centerFreqControl->SetValue(float(currentConfig.frequencies[size_t(b)]));
    gainControl->SetValue(gain);
    qControl->SetValue(q);
    UpdateOverallGainHint();
    WriteBands(b);
    if (selectType == 3)
        SaveSelfDefineEQ(EqSave::Edit);
}

void ParametricEqPage::PlotSelectChanged(int band)
{
    if (band < 0 || band >= EqConfig::kBandCount || !plotView) {
        UpdateParamControls(false);
        return;
    }
    float f = 0, g = 0, q = 0;
    plotView->GetBand(band, &f, &g, &q);
    centerFreqControl->SetValue(float(RoundFrequency(f)));
    gainControl->SetValue(g);
    qControl->SetValue(q);
    UpdateParamControls(true);
}

void ParametricEqPage::ShowCurrentConfig()
{
    if (!plotView)
        return;
    plotView->SetConfig(currentConfig);
    // The band controls edit the plot's selected band: they show its values, whatever set them.
    const int b = plotView->SelectedBand();
    if (b < 0 || b >= EqConfig::kBandCount || !centerFreqControl)
        return;
    centerFreqControl->SetValue(float(currentConfig.frequencies[size_t(b)]));
    gainControl->SetValue(currentConfig.gains[size_t(b)]);
    qControl->SetValue(currentConfig.qs[size_t(b)]);
}

void ParametricEqPage::BandControlChanged(int what, float value)
{
    const int b = plotView ? plotView->SelectedBand() : -1;
    if (b < 0 || b >= EqConfig::kBandCount)
        return;
    RecordHistoryPoint();
    if (what == 0)
        currentConfig.frequencies[size_t(b)] = quint16(std::clamp(RoundFrequency(value), 0, 65535));
    else if (what == 1)
        currentConfig.gains[size_t(b)] = value;
    else
        currentConfig.qs[size_t(b)] = value;
    plotView->SetConfig(currentConfig);
    WriteBands(b);
    if (selectType == 3)
        SaveSelfDefineEQ(EqSave::Edit);
}

void ParametricEqPage::UpdateOverallGainHint()
{
    if (!overallGainControl)
        return;
    const double p = plotView ? double(plotView->PeakLevel()) : 0.0;
    QString text = QStringLiteral("0.00+%1=%2").arg(p, 0, 'f', 2).arg(p, 0, 'f', 2);
    text += p > 0 ? QStringLiteral("(>0)") : QStringLiteral("(<=0)");
    overallGainControl->SetHintText(text, QStringLiteral("color:#707070 ;font:14px;"));
}

void ParametricEqPage::ShowTuningResult(bool ok)
{
    if (!tuningModeButton)
        return;
    const QPoint pos = tuningModeButton->mapToGlobal(QPoint(tuningModeButton->width() / 2, tuningModeButton->height()));
    ACToolTip::ShowText(pos, ok ? Tr(PAGE_TEXT("Save successed")) : Tr(PAGE_TEXT("Save failed")), 3000, -1, false);
}

// --- Toolbar ---

void ParametricEqPage::OnSubButtonClicked()
{
    const int id = subGroup->checkedId();
    if (shownType < 0 || shownType > 3 || shownIndex < 0 || shownIndex >= entries[size_t(shownType)].size())
        return;
    EqEntry& shown = entries[size_t(shownType)][shownIndex];
    if (id < 0 || id >= shown.configs.size())
        return;
    if (selectType >= 0 && selectType <= 3 && selectIndex >= 0 && selectIndex < entries[size_t(selectType)].size())
        entries[size_t(selectType)][selectIndex].currentSub = id;
    SelectionHandler(true);
}

void ParametricEqPage::OnSubRenamed(int button, const QString& newName)
{
    if (shownType != 3 || shownIndex < 0 || shownIndex >= entries[3].size())
        return;
    EqEntry& shown = entries[3][shownIndex];
    if (newName == shown.name)
        return;
    for (const EqEntry& e : entries[3]) {
        if (e.name == newName) {
            QToolTip::showText(QCursor::pos(), Tr(PAGE_TEXT("The name already exists!")));
            subButtons[size_t(button)]->SetText(shown.name);
            return;
        }
    }
    shown.name = newName;
    const QList<QAbstractButton*> buttons = listGroups[3]->buttons();
    if (shownIndex < buttons.size())
        if (auto* item = qobject_cast<CustomEQItem*>(buttons[shownIndex]))
            item->SetText(newName);
}

void ParametricEqPage::OnSaveAs()
{
    {
        const QSignalBlocker block(userTab);
        userTab->setChecked(true);
    }
    pageStack->setCurrentIndex(1);
    emit addButton->clicked();
}

void ParametricEqPage::OnRestore()
{
    SelectionHandler(true);
    if (plotView)
        PlotSelectChanged(plotView->SelectedBand());
}

// --- User equalisers ---

QBoxLayout* ParametricEqPage::UserListLayout() const { return userListLayout; }

EqEntry ParametricEqPage::NewUserEntry(const QString& name) const
{
    EqEntry entry;
    entry.name = name;
    entry.standardBands = thxPage;
    entry.configs.append(currentConfig);
    return entry;
}

EqUserFileScope ParametricEqPage::UserFileScope() const
{
    EqUserFileScope scope;
    scope.kind = HostKind();
    scope.deviceId = DeviceMgr::Instance()->GetDeviceId(deviceIndex);
    scope.profileKey = profileKey;
    scope.newProfile = newProfile;
    scope.profileIsDefault = profileIsDefault;
    return scope;
}

void ParametricEqPage::SaveSelfDefineEQ(EqSave kind) { equser::SaveUserList(*this, UserFileScope(), {}, kind); }

void ParametricEqPage::LoadSelfDefineEQ()
{
    equser::LoadSelfDefineEq(*this, UserFileScope());
    for (EqEntry& e : entries[3])
        e.standardBands = thxPage;
}

void ParametricEqPage::ShowAppliedConfig()
{
    if (plotView) {
        plotView->SetConfig(currentConfig);
        PlotSelectChanged(plotView->SelectedBand());
    }
    if (overallGainControl)
        overallGainControl->SetValue(currentConfig.globalGain);
}

// --- History ---

void ParametricEqPage::RecordHistoryPoint() { history->RecordHistoryPoint(); }
void ParametricEqPage::ClearHistory() { history->ClearHistory(); }

// --- Export and import ---

void ParametricEqPage::ExportCustomEq()
{
    const int pos = CheckedUserIndex();
    if (pos < 0) {
        ACMessageBox::ShowModal(Tr(PAGE_TEXT("Export Failed")), Tr(PAGE_TEXT("No custom EQ config selected.")),
                                Tr(PAGE_TEXT("OK")), QString(), 0, 1);
        return;
    }
    EqEntry& entry = entries[3][pos];
    const EqConfig config = entry.SelectedSubEq();
    // The name is the user's text: keep the proposal inside the documents folder.
    const QString proposed = DocumentsFolder() + QLatin1Char('/') + SafeExportFileName(entry.name);
    const QString path = GetSaveFileNameHooked(nullptr, Tr(PAGE_TEXT("Export EQ Config")), proposed,
                                               Tr(PAGE_TEXT("EQ Config Files (*.eq.json)")));
    if (path.isEmpty())
        return;
    // The dialog does not ask about replacing; the name with its suffix is asked about here.
    const QString target = WithExportSuffix(path);
    const QString title = Tr(PAGE_TEXT("Export EQ Config"));
    if (!exportfile::MayReplace(title, target))
        return;
    exportfile::WriteAndTell(title, target, EqExportDocument(DeviceMgr::Instance()->GetDeviceId(deviceIndex), config));
}

void ParametricEqPage::ImportCustomEq()
{
    const QStringList paths = GetOpenFileNamesHooked(nullptr, Tr(PAGE_TEXT("Import EQ Config")), QString(),
                                                     Tr(PAGE_TEXT("EQ Config Files (*.eq.json)")));
    if (paths.isEmpty())
        return;
    const QString deviceId = DeviceMgr::Instance()->GetDeviceId(deviceIndex);
    const EqImportRanges ranges = EqImportRanges::ForLayout(thxPage);
    int imported = 0;
    QStringList failedNames, reasons;
    for (const QString& path : paths) {
        const QFileInfo info(path);
        const pickedfile::Read read = pickedfile::ReadPicked(path, kMaxEqImportFileSize);
        QString reason;
        EqConfig config(thxPage);
        if (read.result == platform::FileRead::Missing || read.result == platform::FileRead::Failed) {
            reason = QStringLiteral("Unable to open file");
        } else if (!read.ok()) {
            // Refused before it was opened or read: a FIFO, a device, a folder, a file too large.
            reason = read.reason;
        } else if (!ParseEqImport(read.bytes, deviceId, ranges, EqConfig(thxPage), &config, &reason)) {
            // reason set
        } else {
            EqEntry entry;
            entry.name = equser::MakeCopyName(entries[3], info.baseName());
            entry.standardBands = thxPage;
            entry.configs.append(config);
            entries[3].append(entry);
            equser::AddCustomEqItem(*this, entry.name, false);
            ++imported;
            continue;
        }
        LOG(WARNING) << "Equaliser import of " << path << " refused: " << reason;
        failedNames.append(info.fileName());
        reasons.append(reason);
    }
    SaveSelfDefineEQ();
    if (failedNames.isEmpty())
        return;
    QString lines;
    for (int i = 0; i < failedNames.size(); ++i)
        lines += failedNames[i] + QStringLiteral(": ") + reasons[i] + QLatin1Char('\n');
    ACMessageBox::ShowModal(
        Tr(PAGE_TEXT("Import Result")),
        Tr(PAGE_TEXT("Successfully imported: %1\nFailed: %2\n\n%3")).arg(imported).arg(failedNames.size()).arg(lines),
        Tr(PAGE_TEXT("OK")), QString(), 1, 1);
}

// --- Profile section ---

void ParametricEqPage::ShowSwitchState(bool on)
{
    if (eqSwitch) {
        const QSignalBlocker block(eqSwitch->GetCheckBox());
        eqSwitch->GetCheckBox()->setChecked(on);
    }
    if (extraWidget)
        extraWidget->setEnabled(on);
    if (selectionPanel)
        selectionPanel->setEnabled(on);
}

void ParametricEqPage::SaveProfile(QJsonObject& profile, const QString&)
{
    const EqProfileSelection selection{activeType, activeIndex, selectSubIndex};
    if (!thxPage) {
        eqprofile::WriteCurrentEq(profile, currentConfig);
        eqprofile::WriteOpen(profile, eqEnabled, false);
        profile.insert(QStringLiteral("eq_gain"), double(currentConfig.globalGain));
    } else {
        eqprofile::WriteOpen(profile, eqSwitch && eqSwitch->GetCheckBox()->isChecked(), false);
    }
    eqprofile::WriteSelection(profile, selection, false);
    eqprofile::MarkNewProfile(profile);
    SaveSelfDefineEQ();
}

void ParametricEqPage::DeleteProfile(const QString& key)
{
    EqUserFileScope scope = UserFileScope();
    scope.profileKey = key;
    eqprofile::DeleteSelfDefineEqFile(scope, g_appDataDir);
}

void ParametricEqPage::LoadProfile(const QJsonObject& profile, const QString& key, bool isDefault, bool keepUserEqs)
{
    const EqProfileSelection selection = eqprofile::ReadSelection(profile, false);
    if (thxPage) {
        profileKey = key;
        profileIsDefault = isDefault;
        selectIndex = selection.index;
        selectType = selection.type;
        selectSubIndex = selection.sub;
        newProfile = eqprofile::ReadNewProfile(profile);
        if (!keepUserEqs) {
            LoadSelfDefineEQ();
            RestoreSelection();
            SelectionHandler(true);
        }
        return;
    }
    ClearHistory();
    eqEnabled = eqprofile::ReadOpen(profile, false);
    ShowSwitchState(eqEnabled);
    profileKey = key;
    selectIndex = selection.index;
    selectType = selection.type;
    selectSubIndex = selection.sub;
    newProfile = eqprofile::ReadNewProfile(profile);
    profileIsDefault = isDefault;
    if (!keepUserEqs)
        LoadSelfDefineEQ();
    currentConfig.globalGain = eqprofile::ReadGlobalGain(profile);
    const EqImportRanges ranges = EqImportRanges::ForLayout(false);
    eqprofile::ReadCurrentEq(profile, currentConfig, ranges.qMin, ranges.qMax, ranges.frequencyMin,
                             ranges.frequencyMax);
    RestoreSelection();
    WriteSceneMode(eqEnabled ? 0 : 1, RecordFlag("hid_tws"));
    WriteBands(-1);
    SelectionHandler(false);
    OnSwitchToggled();
}
