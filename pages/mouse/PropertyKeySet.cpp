#include "pages/mouse/PropertyKeySet.h"

#include "device/ConstantTables.h"
#include "pages/MousePageStyle.h"
#include "pages/macro/KeyboardHook.h"
#include "pages/macro/PropertyMacroMgr.h"
#include "pages/mouse/JMMousePropertiesVies.h"
#include "registry/DeviceMgr.h"
#include "widgets/ACMessageBox.h"
#include "widgets/CommonSlider.h"
#include "widgets/IconButton.h"
#include "widgets/ImageButton.h"
#include "widgets/ImageView.h"
#include "widgets/LabeledSlider.h"
#include "widgets/ReQLineEdit.h"
#include "widgets/ToolTipLabel.h"
#include "widgets/customWidget.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QCoreApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QHash>
#include <QLabel>
#include <QPixmap>
#include <QRadioButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

using namespace buttonfn;

namespace {
const QString kNameStyle = QStringLiteral("color:#BCBCBC;font:14px;");
const QString kNameSelectedStyle = QStringLiteral("color:#ffffff;font:14px;");
const QString kFunctionStyle = QStringLiteral("color:#ffffff;font:14px;");
const QString kFunctionSelectedStyle = QStringLiteral("color:#00ffff;font:14px;");
const QPoint kMarkerOffset(30, -10);

QRadioButton* Choice(const QString& text, QWidget* parent)
{
    auto* b = new QRadioButton(text, parent);
    b->setObjectName(QStringLiteral("select_qcb"));
    return b;
}
} // namespace

PropertyKeySet::PropertyKeySet(JMMousePropertiesVies* parent, int index) : Property(parent, nullptr), deviceIndex(index)
{
    pageKind = 11;
    SetTitleSource(QT_TR_NOOP("KeySet"));
    FillNames();
    keyboardHook = new KeyboardHook;
    JMHidMessage* hub = JMHidMessage::Instance();
    connect(hub, &JMHidMessage::deviceUpeateUIStatue, this, &PropertyKeySet::OnUpdateUIStatue);
    connect(hub, &JMHidMessage::ShortcutKeyDOW, this, &PropertyKeySet::OnSetComboKeyLineditText, Qt::QueuedConnection);
}

PropertyKeySet::~PropertyKeySet()
{
    keyboardHook->Uninstall();
    delete keyboardHook;
}

void PropertyKeySet::FillNames()
{
    modifierNames = {tr("Close")};
    for (const ModifierChoice& m : kModifierChoices)
        modifierNames << QString::fromLatin1(m.name);
    dpiNames = {tr("DPI Loop"), tr("DPI+"), tr("DPI-")};
    scrollUpDownNames = {tr("Scroll UP"), tr("Scroll Down")};
    scrollLeftRightNames = {tr("Scroll Left"), tr("Scroll Right")};
    multimediaNames.clear();
    for (const MediaKey& m : kMediaKeys)
        multimediaNames << QCoreApplication::translate("PropertyKeySet", m.name);
    buttonNames = {tr("Left Key"), tr("Right Key"), tr("Wheel Key"), tr("Back Key"), tr("Forward Key")};
}

LabelTexts PropertyKeySet::Texts() const
{
    LabelTexts t;
    t.close = tr("Close");
    t.fireKey = tr("Fire Key");
    t.reportKey = tr("report key");
    t.buttonNames = buttonNames;
    t.dpiNames = dpiNames;
    t.scrollUpDownNames = scrollUpDownNames;
    t.scrollLeftRightNames = scrollLeftRightNames;
    t.mediaNames = multimediaNames;
    return t;
}

MouseFlashDataMap* PropertyKeySet::Block() const { return JMHidMessage::Instance()->currentFlashData; }

void PropertyKeySet::SetMacroMgr(PropertyMacroMgr* macroPage)
{
    macroMgr = macroPage;
    if (!macroMgr)
        return;
    connect(macroMgr, &PropertyMacroMgr::OnSetMacroName, this, &PropertyKeySet::OnSetMacroName);
    connect(macroMgr, &PropertyMacroMgr::DeleteMacroKey, this, &PropertyKeySet::OnSetmacrokeyToDefult);
    connect(macroMgr, &PropertyMacroMgr::MacroKeyChange, this, &PropertyKeySet::OnMacroChange);
    // The manager may have announced its macros before it was handed over.
    OnSetMacroName(QString());
}

QWidget* PropertyKeySet::InitUI()
{
    if (pageWidget)
        return pageWidget;
    pageWidget = new QWidget;
    pageWidget->installEventFilter(this);
    auto* layout = new QVBoxLayout(pageWidget);
    layout->setSpacing(20);
    mainPages = new QStackedWidget(pageWidget);
    layout->addWidget(mainPages);

    auto* intro = new QWidget(mainPages);
    auto* introLayout = new QVBoxLayout(intro);
    introLayout->addSpacing(100);
    // The large pictures of this page are decoded past Qt's pixmap cache, so they go with the page.
    auto* picture = new ImageView(intro, QStringLiteral(":/ARVELOConnect/default"));
    picture->setFixedSize(320, 155);
    introLayout->addWidget(picture, 0, Qt::AlignHCenter);
    introLayout->addSpacing(30);
    auto* hint = new QLabel(tr("Please click the mouse button on the screen to start the settings."), intro);
    hint->setAlignment(Qt::AlignCenter);
    hint->setWordWrap(true);
    hint->setStyleSheet(QStringLiteral("color:#BBBBBB ;font:12px;"));
    introLayout->addWidget(hint);
    introLayout->addStretch();
    mainPages->addWidget(intro);

    auto* editor = new QWidget(mainPages);
    auto* editorLayout = new QVBoxLayout(editor);
    editorLayout->setSpacing(20);
    typeCombo = new QComboBox(editor);
    typeCombo->setObjectName(QStringLiteral("cb_common"));
    typeCombo->setFixedHeight(48);
    mousepages::SetupComboBox(typeCombo, this);
    typeCombo->addItems({tr("Mousekey"), tr("Report Key"), tr("Fire Key"), tr("Combination Key"),
                         tr("Scroll UP Or Down"), tr("Scroll Left Or Right"), tr("DPI Key"), tr("Multimedia Function"),
                         tr("Macro")});
    editorLayout->addWidget(typeCombo);
    typePages = new QStackedWidget(editor);
    typePages->setMinimumWidth(1);
    editorLayout->addWidget(typePages);
    mainPages->addWidget(editor);

    mouseKeyGroup = new QButtonGroup(this);
    dpiGroup = new QButtonGroup(this);
    scrollLeftRightGroup = new QButtonGroup(this);
    scrollUpDownGroup = new QButtonGroup(this);
    modifierGroup = new QButtonGroup(this);
    multimediaGroup = new QButtonGroup(this);
    typePages->addWidget(RadioPage(mouseKeyGroup, buttonNames, kMouseKey));
    typePages->addWidget(new QWidget);
    typePages->addWidget(FireKeyPage());
    typePages->addWidget(CombinationPage());
    typePages->addWidget(RadioPage(scrollUpDownGroup, scrollUpDownNames, kScrollUpDown));
    typePages->addWidget(RadioPage(scrollLeftRightGroup, scrollLeftRightNames, kScrollLeftRight));
    typePages->addWidget(RadioPage(dpiGroup, dpiNames, kDpiKey));
    typePages->addWidget(MultimediaPage());
    auto* macroPage = new QWidget;
    macroListLayout = new QVBoxLayout(macroPage);
    macroListLayout->setContentsMargins(0, 0, 0, 0);
    macroListLayout->setSpacing(10);
    typePages->addWidget(macroPage);

    connect(typeCombo, &QComboBox::currentIndexChanged, this, &PropertyKeySet::OnTypeChanged);
    connect(typeCombo, &QComboBox::activated, this, &PropertyKeySet::OnTypeActivated);
    mainPages->setCurrentIndex(0);
    return pageWidget;
}

QWidget* PropertyKeySet::RadioPage(QButtonGroup* group, const QStringList& names, int type)
{
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    for (int i = 0; i < names.size(); ++i) {
        QRadioButton* b = Choice(names[i], page);
        group->addButton(b, i);
        layout->addWidget(b);
    }
    layout->addStretch();
    // Clicks only: a choice the program selects never writes.
    connect(group, &QButtonGroup::idClicked, this, [this, type](int i) { SetButtonFunction(i, type); });
    return page;
}

QWidget* PropertyKeySet::FireKeyPage()
{
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    pressCountSlider = new LabeledSlider(page, 0, false, 0, QColor(0x2F2F2F), true);
    pressCountSlider->SetTitle(tr("Number of key presses"));
    pressCountSlider->SetDescription(tr("When the count is set to 0, pressing the button will continuously send "
                                        "messages, and releasing the button will end the process."));
    pressCountSlider->GetSlider()->setRange(0, 3);
    pressCountSlider->SetTickLabels(
        {QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")});
    intervalSlider = new LabeledSlider(page, 2, false, 10, QColor(0x2F2F2F), false);
    intervalSlider->SetTitle(tr("Interval time"));
    intervalSlider->GetSlider()->setRange(10, 255);
    intervalSlider->SetTickLabels({QStringLiteral("10"), QStringLiteral("255")});
    layout->addWidget(pressCountSlider);
    layout->addWidget(intervalSlider);
    layout->addStretch();
    for (LabeledSlider* s : {pressCountSlider, intervalSlider}) {
        CommonSlider* slider = s->GetSlider();
        connect(slider, &QSlider::valueChanged, s, [s](int v) { s->UpdateValueText(v); });
        // One write when a drag ends, not one per value on the way.
        connect(slider, &QSlider::valueChanged, this, [this, slider] {
            if (!slider->isSliderDown())
                OnFireSliderChanged();
        });
        connect(slider, &QSlider::sliderReleased, this, &PropertyKeySet::OnFireSliderChanged);
    }
    return page;
}

QWidget* PropertyKeySet::CombinationPage()
{
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    for (int i = 0; i < modifierNames.size(); ++i) {
        QRadioButton* b = Choice(modifierNames[i], page);
        modifierGroup->addButton(b, i);
        layout->addWidget(b);
    }
    keyEdit = new ReQLineEdit(page);
    keyEdit->setStyleSheet(QStringLiteral(
        "ReQLineEdit{ border-width: 5px 5px 5px 5px;border-image:url(:/ARVELOConnect/border_eq_btn) 5 5 5 5 stretch "
        "stretch;font-size:14px;color:#FFFFFF; }"));
    layout->addWidget(keyEdit);
    saveButton = new IconButton(page, QStringLiteral(":/ARVELOConnect/add_cfg_ok"));
    saveButton->setText(tr("save"));
    saveButton->setIconSize(QSize(18, 18));
    saveButton->setFixedHeight(40);
    saveButton->setStyleSheet(
        QStringLiteral("QPushButton{border-image:url(:/ARVELOConnect/save_btn_bg);font-size:14px;color:#FFFFFF;}"
                       "QPushButton:hover{border-image:url(:/ARVELOConnect/save_btn_bg_hover);}"
                       "QPushButton:pressed{border-image:url(:/ARVELOConnect/save_btn_bg);}"
                       "QPushButton:disabled{border-image:url(:/ARVELOConnect/save_btn_bg_disable);}"));
    layout->addWidget(saveButton);
    layout->addStretch();
    connect(saveButton, &QPushButton::clicked, this, &PropertyKeySet::OnSaveCombination);
    return page;
}

QWidget* PropertyKeySet::MultimediaPage()
{
    auto* area = new QScrollArea;
    area->setWidgetResizable(true);
    area->setFrameShape(QFrame::NoFrame);
    auto* inner = new QWidget;
    auto* layout = new QVBoxLayout(inner);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(20);
    for (int i = 0; i < multimediaNames.size(); ++i) {
        QRadioButton* b = Choice(multimediaNames[i], inner);
        multimediaGroup->addButton(b, i);
        layout->addWidget(b);
    }
    layout->addStretch();
    area->setWidget(inner);
    connect(multimediaGroup, &QButtonGroup::idClicked, this, [this](int i) { SetButtonFunction(i, kShortcut); });
    return area;
}

QWidget* PropertyKeySet::InitExtraUI()
{
    if (extraWidget)
        return extraWidget;
    auto* panel = new customWidget(nullptr);
    extraWidget = panel;
    auto* layout = new QHBoxLayout(panel);
    layout->addStretch(3);
    layout->addWidget(CreateMouseImage(), 0, Qt::AlignVCenter);
    layout->addStretch(1);
    rowColumn = new QWidget(panel);
    auto* column = new QVBoxLayout(rowColumn);
    column->setSpacing(20);
    selectionMarker = new QLabel(rowColumn);
    selectionMarker->setFixedSize(250, 38);
    selectionMarker->setStyleSheet(QStringLiteral("QLabel{border-image:url(:/ARVELOConnect/key_selected_back);}"));
    selectionMarker->hide();
    for (int i = 0; i < kShownButtons; ++i) {
        auto* row = new QHBoxLayout;
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(0);
        auto* name = new ToolTipLabel(buttonNames[i], rowColumn);
        name->setStyleSheet(kNameStyle);
        name->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        name->setFixedWidth(120);
        auto* function = new ToolTipLabel(buttonNames[i], rowColumn);
        function->setStyleSheet(kFunctionStyle);
        function->setFixedWidth(130);
        row->addWidget(name);
        row->addSpacing(10);
        row->addWidget(function);
        column->addLayout(row);
        auto* line = new QLabel(rowColumn);
        line->setFixedHeight(3);
        line->setStyleSheet(
            QStringLiteral("QLabel{border-image:url(%1);}").arg(QStringLiteral(":/ARVELOConnect/key_line")));
        column->addWidget(line);
        nameLabels.append(name);
        functionLabels.append(function);
    }
    selectionMarker->lower();
    layout->addWidget(rowColumn, 0, Qt::AlignVCenter);
    layout->addStretch(3);
    connect(panel, &customWidget::resized, this, &PropertyKeySet::MoveMarker);
    RefreshButtonLabels();
    return extraWidget;
}

QWidget* PropertyKeySet::CreateMouseImage()
{
    const QString folder = QStringLiteral(":/ARVELOConnect/resource/")
                           + DeviceMgr::Instance()->GetDeviceId(deviceIndex);
    mousePicture = new ImageView(nullptr, folder + "/bkground.png");
    mousePicture->setFixedSize(223, 388);
    mousePicture->setObjectName(QStringLiteral("mousePicture"));
    imageButtonGroup = new QButtonGroup(this);
    const char* const images[kShownButtons][3] = {
        {"/left_normal.png", "/left_hover.png", "/left_down.png"},
        {"/right_normal.png", "/right_hover.png", "/right_down.png"},
        {"/wheel_normal.png", "/wheel_hover.png", "/wheel_down.png"},
        {"/back_normal.png", "/back_down.png", "/back_down.png"},
        {"/forword_normal.png", "/forword_hover.png", "/forword_down.png"},
    };
    const bool shiftedRight = DeviceMgr::Instance()->GetDevice(deviceIndex)->traits.shiftedRightButtonPicture;
    // Each picture decoded once (a button may show one for two states), past Qt's pixmap cache.
    QHash<QString, QPixmap> decoded;
    const auto picture = [&](const char* name) {
        auto it = decoded.find(name);
        if (it == decoded.end())
            it = decoded.insert(name, DecodePicture(folder + name));
        return *it;
    };
    for (int i = 0; i < kShownButtons; ++i) {
        auto* b = new ImageButton(mousePicture);
        b->setCheckable(true);
        b->SetPixmaps(picture(images[i][0]), picture(images[i][1]), picture(images[i][2]), QPixmap());
        if (i == 1 && shiftedRight)
            b->move(3, 0);
        imageButtonGroup->addButton(b, i);
    }
    connect(imageButtonGroup, &QButtonGroup::idClicked, this, &PropertyKeySet::OnImageButtonClicked);
    return mousePicture;
}

void PropertyKeySet::RetranslateUI()
{
    FillNames();
    if (nameLabels.size() == kShownButtons) {
        for (int i = 0; i < kShownButtons; ++i)
            nameLabels[i]->SetText(buttonNames[i]);
    }
}

bool PropertyKeySet::CanEditButton(int button) const
{
    const MouseFlashDataMap* block = Block();
    return block && buttonfn::CanEditButton(*block, button);
}

void PropertyKeySet::RefreshButtonLabels()
{
    const MouseFlashDataMap* block = Block();
    if (!block || functionLabels.size() != kShownButtons)
        return;
    const LabelTexts texts = Texts();
    for (int b = 0; b < kShownButtons; ++b) {
        if (const std::optional<QString> label = ButtonLabel(*block, b, texts))
            SetFunctionLabel(b, *label);
    }
}

void PropertyKeySet::SetFunctionLabel(int button, const QString& text)
{
    if (button >= 0 && button < functionLabels.size())
        functionLabels[button]->SetText(text);
}

void PropertyKeySet::OnImageButtonClicked(int button)
{
    if (!Block())
        return;
    if (!CanEditButton(button)) {
        ACMessageBox::ShowModal(tr("Hint"), tr("Among all the buttons, at least one of them has the main function!"),
                                tr("OK"), QString(), 0, 1);
        if (button == selectedButton)
            static_cast<ImageButton*>(imageButtonGroup->button(button))->SetSelected(false);
        return;
    }
    selectedButton = button;
    ShowButtonEditor();
    MoveMarker();
    if (selectionMarker)
        selectionMarker->show();
    for (int i = 0; i < kShownButtons; ++i)
        static_cast<ImageButton*>(imageButtonGroup->button(i))->SetSelected(i == button);
    StyleRows(button);
}

void PropertyKeySet::StyleRows(int selected)
{
    for (int i = 0; i < nameLabels.size() && i < functionLabels.size(); ++i) {
        nameLabels[i]->setStyleSheet(i == selected ? kNameSelectedStyle : kNameStyle);
        functionLabels[i]->setStyleSheet(i == selected ? kFunctionSelectedStyle : kFunctionStyle);
    }
}

void PropertyKeySet::MoveMarker()
{
    if (!selectionMarker || selectedButton < 0 || selectedButton >= nameLabels.size())
        return;
    selectionMarker->move(nameLabels[selectedButton]->mapTo(rowColumn, QPoint(0, 0)) + kMarkerOffset);
}

void PropertyKeySet::ShowButtonEditor()
{
    const MouseFlashDataMap* block = Block();
    if (!block || !mainPages)
        return;
    mainPages->setCurrentIndex(1);
    if (mousePicture)
        mousePicture->update();
    const ButtonFunction f = block->Keys[selectedButton];
    const auto check = [](QButtonGroup* group, int id) {
        if (QAbstractButton* b = group->button(id))
            b->setChecked(true);
    };
    switch (f.type) {
    case kClose:
        typeCombo->setCurrentIndex(kTypeCombination);
        check(modifierGroup, 0);
        break;
    case kMouseKey: {
        typeCombo->setCurrentIndex(kTypeMouseKey);
        const auto it = std::find(kClickMasks.begin(), kClickMasks.end(), f.param1);
        if (it != kClickMasks.end())
            check(mouseKeyGroup, static_cast<int>(it - kClickMasks.begin()));
        break;
    }
    case kDpiKey:
        typeCombo->setCurrentIndex(kTypeDpi);
        check(dpiGroup, f.param1 - 1);
        break;
    case kScrollLeftRight:
        typeCombo->setCurrentIndex(kTypeScrollLeftRight);
        check(scrollLeftRightGroup, f.param1 - 1);
        break;
    case kScrollUpDown:
        typeCombo->setCurrentIndex(kTypeScrollUpDown);
        check(scrollUpDownGroup, f.param1 - 1);
        break;
    case kFireKey:
        typeCombo->setCurrentIndex(kTypeFireKey);
        // Showing the stored values writes nothing.
        for (LabeledSlider* s : {pressCountSlider, intervalSlider})
            s->GetSlider()->blockSignals(true);
        pressCountSlider->GetSlider()->setValue(f.param2);
        intervalSlider->GetSlider()->setValue(f.param1);
        for (LabeledSlider* s : {pressCountSlider, intervalSlider}) {
            s->GetSlider()->blockSignals(false);
            s->UpdateValueText(s->GetSlider()->value());
        }
        break;
    case kShortcut: {
        const ShortCutKey& seq = block->ShortCutKeys[selectedButton];
        if (IsMediaKey(seq)) {
            typeCombo->setCurrentIndex(kTypeMultimedia);
            check(multimediaGroup, MediaIndexOf(ActionCode(seq.context[0])));
        } else {
            check(modifierGroup, ModifierChoiceOf(seq.context[0].value_0));
            const QString label = functionLabels.size() == kShownButtons ? functionLabels[selectedButton]->FullText()
                                                                         : QString();
            const int plus = label.indexOf(QLatin1Char('+'));
            keyEdit->setText(plus < 0 ? QString() : label.mid(plus + 1));
            pendingKeys = PendingKeysFrom(seq);
            typeCombo->setCurrentIndex(kTypeCombination);
        }
        break;
    }
    case kMacro:
        typeCombo->setCurrentIndex(kTypeMacro);
        if (macroGroup && functionLabels.size() == kShownButtons) {
            const int i = macroNames.indexOf(functionLabels[selectedButton]->FullText());
            if (QAbstractButton* b = macroGroup->button(i))
                b->setChecked(true);
        }
        break;
    case kReportKey: typeCombo->setCurrentIndex(kTypeReportKey); break;
    default: break;
    }
    SyncHook();
}

void PropertyKeySet::OnTypeChanged(int entry)
{
    typePages->setCurrentIndex(entry);
    SyncHook();
}

void PropertyKeySet::SyncHook()
{
    keyboardHook->Uninstall();
    if (typeCombo && typeCombo->currentIndex() == kTypeCombination && mainPages->currentIndex() == 1)
        keyboardHook->Install(false);
}

void PropertyKeySet::OnTypeActivated(int entry)
{
    if (entry == kTypeReportKey)
        SetButtonFunction(0, kReportKey);
    else if (entry == kTypeFireKey)
        SetButtonFunction(0, kFireKey);
}

void PropertyKeySet::OnFireSliderChanged() { SetButtonFunction(0, kFireKey); }

void PropertyKeySet::SetButtonFunction(int value, int type)
{
    MouseFlashDataMap* block = Block();
    if (!block)
        return;
    switch (type) {
    case kClose: WriteClose(); break;
    case kMouseKey: WriteMouseKey(value); break;
    case kDpiKey: WriteDpiKey(value); break;
    case kScrollLeftRight: WriteScrollLeftRight(value); break;
    case kFireKey: WriteFireKey(); break;
    case kShortcut: WriteComboKey(value); break;
    case kMacro: WriteMacroKey(selectedButton); break;
    case kReportKey: WriteReportKey(); break;
    case kScrollUpDown: WriteScrollUpDown(value); break;
    default: return;
    }
    ClearOtherSelections(type);
    JMHidMessage::Instance()->Write();
}

void PropertyKeySet::WriteClose()
{
    Block()->Keys[selectedButton] = Record(kClose);
    SetFunctionLabel(selectedButton, tr("Close"));
}

void PropertyKeySet::WriteChoice(int choice, const QStringList& names, ButtonFunction (*record)(int))
{
    if (choice < 0 || choice >= names.size())
        return;
    Block()->Keys[selectedButton] = record(choice);
    SetFunctionLabel(selectedButton, names[choice]);
}

void PropertyKeySet::WriteMouseKey(int choice) { WriteChoice(choice, buttonNames, &MouseKeyRecord); }
void PropertyKeySet::WriteDpiKey(int choice) { WriteChoice(choice, dpiNames, &DpiRecord); }
void PropertyKeySet::WriteScrollLeftRight(int choice)
{
    WriteChoice(choice, scrollLeftRightNames, &ScrollLeftRightRecord);
}
void PropertyKeySet::WriteScrollUpDown(int choice) { WriteChoice(choice, scrollUpDownNames, &ScrollUpDownRecord); }

void PropertyKeySet::WriteFireKey()
{
    Block()->Keys[selectedButton] = FireKeyRecord(intervalSlider->GetSlider()->value(),
                                                  pressCountSlider->GetSlider()->value());
    SetFunctionLabel(selectedButton, tr("Fire Key"));
}

void PropertyKeySet::WriteReportKey()
{
    Block()->Keys[selectedButton] = Record(kReportKey);
    SetFunctionLabel(selectedButton, tr("report key"));
}

void PropertyKeySet::WriteComboKey(int choice)
{
    MouseFlashDataMap& block = *Block();
    if (typeCombo->currentIndex() == kTypeMultimedia) {
        if (WriteMediaKey(block, selectedButton, choice))
            SetFunctionLabel(selectedButton, multimediaNames[choice]);
        return;
    }
    if (choice < 1 || choice > static_cast<int>(kModifierChoices.size()))
        return;
    const uint8_t bit = kModifierChoices[choice - 1].bit;
    if (!WriteCombination(block, selectedButton, bit, pendingKeys))
        return;
    const int row = FindModifierIndexByBit(bit);
    const QString modifier = row < 0 ? QString() : g_modifierKeyInfos[row].label;
    SetFunctionLabel(selectedButton, modifier + QLatin1Char('+') + keyEdit->text());
}

void PropertyKeySet::WriteMacroKey(int button)
{
    MouseFlashDataMap& block = *Block();
    block.Keys[button] = Record(kMacro, static_cast<uint8_t>(button), static_cast<uint8_t>(playType));
    if (macroGroup) {
        if (QAbstractButton* chosen = macroGroup->checkedButton())
            SetFunctionLabel(button, chosen->text());
    }
}

void PropertyKeySet::OnSaveCombination()
{
    const int id = modifierGroup->checkedId();
    if (id < 0)
        return;
    if (id == 0) {
        SetButtonFunction(0, kClose);
        return;
    }
    if (keyEdit->text().isEmpty()) {
        ACMessageBox::ShowModal(tr("Hint"), tr("Please enter the key in the input box."), tr("OK"), QString(), 0, 1);
        return;
    }
    SetButtonFunction(id, kShortcut);
}

void PropertyKeySet::OnSetComboKeyLineditText(quintptr, HookEventRecord lParam)
{
    if (!keyEdit)
        return;
    const KeyInfo* key = FindKey(static_cast<int>(lParam.vkCode), static_cast<int>(lParam.scanCode),
                                 static_cast<int>(lParam.flags));
    if (!key)
        return;
    if (pendingKeys.size() < 4)
        keyEdit->setText(keyEdit->text().isEmpty() ? key->label : keyEdit->text() + QLatin1Char('+') + key->label);
    else
        keyEdit->setText(key->label);
    AppendPendingKey(pendingKeys, static_cast<uint8_t>(key->kind), static_cast<uint16_t>(key->hidUsage));
}

void PropertyKeySet::ClearOtherSelections(int type)
{
    const QList<QButtonGroup*> groups{mouseKeyGroup,     dpiGroup,      scrollLeftRightGroup,
                                      scrollUpDownGroup, modifierGroup, multimediaGroup,
                                      macroGroup};
    QButtonGroup* kept = nullptr;
    bool keepKeys = false;
    const MouseFlashDataMap* block = Block();
    switch (type) {
    case kClose: kept = modifierGroup; break;
    case kMouseKey: kept = mouseKeyGroup; break;
    case kDpiKey: kept = dpiGroup; break;
    case kScrollLeftRight: kept = scrollLeftRightGroup; break;
    case kScrollUpDown: kept = scrollUpDownGroup; break;
    case kMacro: kept = macroGroup; break;
    case kShortcut:
        if (block && IsMediaKey(block->ShortCutKeys[selectedButton])) {
            kept = multimediaGroup;
        } else {
            kept = modifierGroup;
            keepKeys = true;
        }
        break;
    default: break; // fire key, report key: nothing kept
    }
    for (QButtonGroup* g : groups) {
        if (!g || g == kept)
            continue;
        g->setExclusive(false);
        for (QAbstractButton* b : g->buttons())
            b->setChecked(false);
        g->setExclusive(true);
    }
    if (!keepKeys && keyEdit)
        keyEdit->clear();
}

void PropertyKeySet::OnUpdateUIStatue(MouseFlashDataMap*)
{
    if (!pageWidget || functionLabels.size() != kShownButtons)
        return;
    RefreshButtonLabels();
    ResetView();
}

void PropertyKeySet::ResetView()
{
    // The capture hook serves the open combination editor only.
    keyboardHook->Uninstall();
    if (!mainPages || !imageButtonGroup || !selectionMarker || nameLabels.size() != kShownButtons
        || functionLabels.size() != kShownButtons)
        return;
    mainPages->setCurrentIndex(0);
    for (QAbstractButton* b : imageButtonGroup->buttons())
        static_cast<ImageButton*>(b)->SetSelected(false);
    StyleRows(-1);
    selectionMarker->hide();
}

bool PropertyKeySet::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == pageWidget) {
        if (event->type() == QEvent::Hide)
            keyboardHook->Uninstall();
        else if (event->type() == QEvent::Show)
            SyncHook();
    }
    return Property::eventFilter(watched, event);
}

void PropertyKeySet::OnSetMacroName(const QString& name)
{
    if (!macroMgr || !macroListLayout)
        return;
    if (!macroGroup)
        macroGroup = new QButtonGroup(this);
    const int remembered = name.isEmpty() ? -1 : static_cast<int>(macroNames.lastIndexOf(name));
    for (QAbstractButton* b : macroGroup->buttons())
        macroGroup->removeButton(b);
    QList<QString> names;
    macroMgr->GetMacroNames(names);
    macroNames = names;
    while (QLayoutItem* item = macroListLayout->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    for (int i = 0; i < macroNames.size(); ++i) {
        QRadioButton* b = Choice(macroNames[i], macroListLayout->parentWidget());
        b->setStyleSheet(QStringLiteral("color:#FFFFFF;font:14px;"));
        macroGroup->addButton(b, i);
        macroListLayout->addWidget(b);
        connect(b, &QRadioButton::clicked, this, [this, i] {
            OnSetMacroData();
            SetButtonFunction(i, kMacro);
        });
    }
    macroListLayout->addStretch();
    if (remembered < 0 || !Block())
        return;
    // A renamed macro: the buttons that carried the old name take the new one.
    for (int j : ButtonsUsingMacro(*Block(), name)) {
        selectedButton = j;
        if (QAbstractButton* b = macroGroup->button(remembered))
            b->setChecked(true);
        OnSetMacroData();
        WriteMacroKey(j);
        JMHidMessage::Instance()->Write();
    }
}

void PropertyKeySet::OnSetMacroData()
{
    if (!macroMgr || !macroGroup)
        return;
    const int id = macroGroup->checkedId();
    if (id < 0 || id >= macroNames.size() || !Block())
        return;
    macroMgr->GetMacroData(id, &macroBuffer, &playType);
    LinkMacro(*Block(), selectedButton, macroBuffer, playType);
    JMHidMessage::Instance()->Write();
}

void PropertyKeySet::OnSetmacrokeyToDefult(MacroKey macroKey)
{
    MouseFlashDataMap* block = Block();
    if (!block)
        return;
    DeleteMacro(*block, macroKey);
    JMHidMessage::Instance()->Write();
    emit JMHidMessage::Instance()->deviceUpeateUIStatue(block);
}

void PropertyKeySet::OnMacroChange(MacroKey macroKey, int newPlayType)
{
    MouseFlashDataMap* block = Block();
    if (!block || !ChangeMacro(*block, macroKey, newPlayType))
        return;
    JMHidMessage::Instance()->Write();
    emit JMHidMessage::Instance()->deviceUpeateUIStatue(block);
}
