#include "pages/macro/PropertyMacroMgr.h"

#include "common/Log.h"
#include "common/ProcessPaths.h"
#include "common/SystemHelpers.h"
#include "device/ConstantTables.h"
#include "device/UserNotifier.h"
#include "pages/MousePageStyle.h"
#include "pages/macro/InsertKeyDialog.h"
#include "pages/macro/KeyboardHook.h"
#include "pages/macro/UnsavedMacros.h"
#include "platform/GlobalInput.h"
#include "platform/OwnFolders.h"
#include "registry/DeviceMgr.h"
#include "widgets/ACMessageBox.h"
#include "widgets/BkLabel.h"
#include "widgets/DirectoryDialog.h"
#include "widgets/ExportFile.h"
#include "widgets/FileDialogs.h"
#include "widgets/MacroActionTableView.h"
#include "widgets/MacroDelegates.h"
#include "widgets/TextHelpers.h"
#include "widgets/TipRadioButton.h"
#include "widgets/ToolTipLabel.h"
#include "widgets/UnitQLineEdit.h"
#include "widgets/customWidget.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QDebug>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPersistentModelIndex>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <cstring>
#include <utility>

namespace {

constexpr int kMouseCodes[5] = {1, 2, 4, 8, 16};
constexpr int kPressDelay = 50;
constexpr int kMaxCount = 250;

int MouseIndex(int code)
{
    for (int k = 0; k < 5; ++k)
        if (kMouseCodes[k] == code)
            return k;
    return -1;
}

// A field's text as a decimal integer, 0 when it is not one.
int IntValue(const QString& text)
{
    bool ok = false;
    const int v = text.trimmed().toInt(&ok);
    return ok ? v : 0;
}

// A delay as typed: a decimal number of milliseconds that fits the action, else 0 ("-5" included,
// which would otherwise wrap to 4294967291).
quint32 DelayValue(const QString& text)
{
    bool ok = false;
    const quint32 v = text.trimmed().toUInt(&ok);
    return ok ? v : 0;
}

QString ButtonStyle(const QString& normal, const QString& hover, const QString& down, const QString& disabled)
{
    return QStringLiteral("QPushButton{border-image:url(:/ARVELOConnect/%1);}"
                          "QPushButton:hover{border-image:url(:/ARVELOConnect/%2);}"
                          "QPushButton:pressed{border-image:url(:/ARVELOConnect/%3);}"
                          "QPushButton:disabled{border-image:url(:/ARVELOConnect/%4);}")
        .arg(normal, hover, down, disabled);
}

QString RecordStyle(bool recording)
{
    const QString b = recording ? QStringLiteral("stop") : QStringLiteral("start");
    return ButtonStyle(b, b + "_hover", b + "_down", b + "_disable");
}

QString DecodeName(const MacroKey& key)
{
    QString name;
    JMHidMessage::BytesToString(name, key.name, std::min<int>(key.nameLength, MacroFile::kMaxNameBytes));
    return name;
}

} // namespace

CustomPushButton::CustomPushButton(QWidget* parent) : QPushButton(parent) {}

void CustomPushButton::enterEvent(QEnterEvent* event)
{
    QPushButton::enterEvent(event);
    emit hovered();
}

void CustomPushButton::leaveEvent(QEvent* event)
{
    QPushButton::leaveEvent(event);
    emit leave();
}

PropertyMacroMgr::PropertyMacroMgr(QObject* parent, int index)
    : Property(parent, nullptr)
    , actionModel(new QStandardItemModel)
    , hook(new KeyboardHook)
    , deviceIndex(index)
    , cycleGroup(new QButtonGroup)
{
    pageKind = 12;
    SetTitleSource(QT_TR_NOOP("Macro Management"));
    JMHidMessage* hub = JMHidMessage::Instance();
    connect(hub, &JMHidMessage::deviceUpeateUIStatue, this, &PropertyMacroMgr::OnUpdateUIStatue);
    connect(hub, &JMHidMessage::KEYUP, this, &PropertyMacroMgr::OnKeyUp, Qt::QueuedConnection);
    connect(hub, &JMHidMessage::KEYDOW, this, &PropertyMacroMgr::OnKeyDown, Qt::QueuedConnection);
    EnsureDirExists(g_appDataDir + QStringLiteral("/Configurations/"));
    macroFile.SetFolder(g_appDataDir + QStringLiteral("/Configurations/")
                        + DeviceMgr::Instance()->GetDeviceId(deviceIndex) + QStringLiteral("/"));
    // What could not be saved is the program's to keep and write again; the page shows it.
    connect(UnsavedMacros::Instance(), &UnsavedMacros::Saved, this, [this](const QString& folder, const QString& file) {
        const int i = fileNames.indexOf(file);
        if (folder == macroFile.Folder() && i >= 0)
            ShowSaved(i, QString());
    });
    buttonNames = {tr("Left Key"), tr("Right Key"), tr("Wheel Key"), tr("Back Key"), tr("Forward Key")};
    connect(actionModel, &QStandardItemModel::itemChanged, this, [this](QStandardItem* item) {
        if (item->column() == 2)
            OnActionItemChanged(item);
    });
}

PropertyMacroMgr::~PropertyMacroMgr()
{
    // What is not saved stays with UnsavedMacros, which goes on writing it.
    hook->Uninstall();
    delete hook;
    delete actionModel;
    delete cycleGroup;
}

QWidget* PropertyMacroMgr::InitUI()
{
    if (pageWidget)
        return pageWidget;
    pageWidget = new QWidget;
    pageWidget->installEventFilter(this);
    auto* layout = new QVBoxLayout(pageWidget);
    layout->setSpacing(20);
    layout->setContentsMargins(20, 20, 20, 5);

    auto* recordRow = new QHBoxLayout;
    recordRow->addStretch();
    recordButton = new CustomPushButton(pageWidget);
    recordButton->setFixedSize(45, 21);
    recordButton->setStyleSheet(RecordStyle(false));
    recordRow->addWidget(recordButton);
    layout->addLayout(recordRow);
    connect(recordButton, &QPushButton::clicked, this, &PropertyMacroMgr::OnRecordClicked);
    connect(recordButton, &CustomPushButton::hovered, this, [this] {
        if (isRecording && isCapturing) {
            isCapturing = false;
            hook->Uninstall();
        }
    });
    connect(recordButton, &CustomPushButton::leave, this, [this] {
        if (Selected() >= 0 && isRecording) {
            isCapturing = true;
            hook->Install(true);
        }
    });

    const auto heading = [this](const QString& text) {
        auto* label = new ToolTipLabel(text, pageWidget);
        label->setStyleSheet(QStringLiteral("color:#FFFFFF;"));
        QFont f = label->font();
        f.setBold(true);
        f.setPixelSize(16);
        label->setFont(f);
        return label;
    };
    const auto radio = [this](const QString& text) {
        auto* b = new TipRadioButton(pageWidget);
        b->SetText(text);
        b->setObjectName(QStringLiteral("select_qcb"));
        b->setStyleSheet(QStringLiteral("color:#FFFFFF;font:14px;"));
        return b;
    };

    layout->addWidget(heading(tr("Delay option")));
    delayGroup = new QButtonGroup(pageWidget);
    auto* automatic = radio(tr("Automatic insertion delay"));
    automatic->setChecked(true);
    delayGroup->addButton(automatic, 0);
    layout->addWidget(automatic);
    auto* delayRow = new QHBoxLayout;
    auto* fixedDelay = radio(tr("Default delay"));
    delayGroup->addButton(fixedDelay, 1);
    delayField = new UnitQLineEdit(pageWidget);
    delayField->setFixedWidth(100);
    delayField->setText(QStringLiteral("50"));
    delayField->setStyleSheet(
        QStringLiteral("color:#FFFFFF;font:14px;background-color:#181818;border:1px solid #3A3F48;"));
    delayField->SetUnitText(QStringLiteral("ms"));
    delayRow->addWidget(fixedDelay);
    delayRow->addStretch();
    delayRow->addWidget(delayField);
    layout->addLayout(delayRow);
    connect(delayGroup, &QButtonGroup::idClicked, this, [this](int id) {
        useDefaultDelay = id == 1;
        if (useDefaultDelay)
            defaultDelay = DelayValue(delayField->text());
    });
    connect(delayField, &QLineEdit::editingFinished, this, [this] { defaultDelay = DelayValue(delayField->text()); });

    layout->addSpacing(36);
    layout->addWidget(heading(tr("Type of cycle")));
    const QString cycleTexts[3] = {tr("Loop until the button is released"), tr("Loop until any key is pressed"),
                                   tr("Loop until this button is pressed")};
    for (int id = 0; id < 3; ++id) {
        auto* b = radio(cycleTexts[id]);
        cycleGroup->addButton(b, id);
        layout->addWidget(b);
    }
    auto* countRow = new QHBoxLayout;
    auto* countButton = radio(tr("Cycle-index"));
    cycleGroup->addButton(countButton, 3);
    countField = new UnitQLineEdit(pageWidget);
    countField->setFixedWidth(100);
    countField->setText(QStringLiteral("1"));
    countField->setStyleSheet(
        QStringLiteral("color:#FFFFFF;font:16px;background-color:#181818;border:1px solid #3A3F48;"));
    countField->SetUnitText(tr("count"));
    countRow->addWidget(countButton);
    countRow->addStretch();
    countRow->addWidget(countField);
    layout->addLayout(countRow);
    connect(cycleGroup, &QButtonGroup::idClicked, this, &PropertyMacroMgr::OnCycleChosen);
    connect(countField, &QLineEdit::editingFinished, this, &PropertyMacroMgr::OnCountEdited);

    layout->addSpacing(20);
    auto* insertLabel = new QLabel(tr("Insert event"), pageWidget);
    insertLabel->setStyleSheet(QStringLiteral("color:#FFFFFF;font:16px;"));
    QFont f = insertLabel->font();
    f.setBold(true);
    f.setPixelSize(16);
    insertLabel->setFont(f);
    layout->addWidget(insertLabel);
    insertBox = new QComboBox(pageWidget);
    insertBox->setObjectName(QStringLiteral("cb_common"));
    insertBox->setFixedHeight(40);
    mousepages::SetupComboBox(insertBox, this);
    insertBox->addItems({tr("Left Key"), tr("Right Key"), tr("Wheel Key"), tr("Back Key"), tr("Forward Key"),
                         tr("Key Dowm"), tr("Key Up")});
    insertBox->setCurrentIndex(-1);
    layout->addWidget(insertBox);
    connect(insertBox, &QComboBox::currentIndexChanged, this, &PropertyMacroMgr::InsertEvent);
    layout->addStretch();
    return pageWidget;
}

QWidget* PropertyMacroMgr::InitExtraUI()
{
    if (extraWidget)
        return extraWidget;
    auto* panel = new customWidget(nullptr);
    extraWidget = panel;
    panel->installEventFilter(this);
    listPanelLayout = new QHBoxLayout(panel);
    listPanelLayout->setContentsMargins(60, 50, 60, 70);
    connect(panel, &customWidget::resized, this, [this] {
        const int side = g_mainWindow && g_mainWindow->width() >= 1440 ? 60 : 0;
        listPanelLayout->setContentsMargins(side, 50, side, 70);
    });
    auto* scroll = new QScrollArea(panel);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    scroll->setStyleSheet(QStringLiteral("QScrollArea{background:transparent;border:none;}"));
    scroll->viewport()->setAutoFillBackground(false);
    listPanelLayout->addWidget(scroll);
    auto* inner = new QWidget(scroll);
    inner->setAutoFillBackground(false);
    inner->setAttribute(Qt::WA_TranslucentBackground);
    inner->setMinimumWidth(800);
    scroll->setWidget(inner);
    auto* columns = new QHBoxLayout(inner);
    columns->setSpacing(30);

    // List column: the framed macro list over its buttons.
    auto* listColumn = new QWidget(inner);
    auto* listColumnLayout = new QGridLayout(listColumn);
    // The frames are large pictures: drawn past Qt's pixmap cache, they go with the page.
    auto* frame = new BkLabel(listColumn, QStringLiteral(":/ARVELOConnect/resource/macro/macro_bk.png"));
    listColumnLayout->addWidget(frame, 0, 0);
    auto* listHolder = new QHBoxLayout;
    listHolder->setContentsMargins(30, 10, 0, 10);
    macroListWidget = new QListWidget(listColumn);
    macroListWidget->setStyleSheet(
        QStringLiteral("QListWidget { background: transparent; }QListWidget { border:none; }"));
    macroListWidget->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed);
    macroListWidget->setItemDelegate(
        new CustomEditDelegate(0, QStringLiteral(":/ARVELOConnect/listitem_selected"), macroListWidget));
    macroListWidget->setSelectionMode(QAbstractItemView::SingleSelection);
    auto* header = new QListWidgetItem(tr("Macro Name"));
    QFont hf = header->font();
    hf.setBold(true);
    hf.setPixelSize(18);
    header->setFont(hf);
    header->setForeground(Qt::white);
    header->setBackground(QColor(0, 0, 0, 0));
    header->setFlags(Qt::NoItemFlags);
    header->setTextAlignment(Qt::AlignCenter);
    macroListWidget->addItem(header);
    listHolder->addWidget(macroListWidget);
    listHolder->addSpacing(30);
    listColumnLayout->addLayout(listHolder, 0, 0);
    auto* listButtonRow = new QHBoxLayout;
    struct ButtonSpec {
        QString tip;
        QString base;
        QString hover;
        QString down;
        QString disabled;
    };
    const ButtonSpec listSpecs[5] = {
        {tr("new"), "add2", "add2_hover", "add2_down", "add2_disable"},
        {tr("import"), "import", "import_hover", "import_down", "import_disable"},
        {tr("export"), "export", "export_hover", "export_down", "export_disable"},
        {tr("rename"), "edit", "edit_hover", "edit_down", "edit_disable"},
        {tr("delete"), "delete_macro", "delete_hover", "delete_down", "delete_disable"},
    };
    for (int k = 0; k < 5; ++k) {
        auto* b = new QPushButton(listColumn);
        b->setFixedSize(50, 50);
        b->setToolTip(listSpecs[k].tip);
        b->setStyleSheet(ButtonStyle(listSpecs[k].base, listSpecs[k].hover, listSpecs[k].down, listSpecs[k].disabled));
        if (k > 0)
            listButtonRow->addStretch();
        listButtonRow->addWidget(b);
        listButtons.append(b);
    }
    listColumnLayout->addLayout(listButtonRow, 1, 0);
    columns->addWidget(listColumn);
    connect(listButtons[0], &QPushButton::clicked, this, [this] { NewMacro(QString()); });
    connect(listButtons[1], &QPushButton::clicked, this, &PropertyMacroMgr::ImportMacro);
    connect(listButtons[2], &QPushButton::clicked, this, &PropertyMacroMgr::ExportMacro);
    connect(listButtons[3], &QPushButton::clicked, this, &PropertyMacroMgr::StartRename);
    connect(listButtons[4], &QPushButton::clicked, this, &PropertyMacroMgr::DeleteMacro);

    connect(macroListWidget, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* item) {
        editedItem = item;
        lastValidName = item->text();
    });
    connect(macroListWidget, &QListWidget::currentItemChanged, this, [this](QListWidgetItem* current) {
        ShowCurrentMacro();
        if (current && Selected() >= 0)
            macroFile.SetName(fileNames[Selected()]);
    });
    connect(macroListWidget, &QListWidget::itemChanged, this, &PropertyMacroMgr::OnMacroItemChanged);

    BuildActionColumn(columns);
    return extraWidget;
}

void PropertyMacroMgr::BuildActionColumn(QHBoxLayout* columns)
{
    auto* column = new QWidget(columns->parentWidget());
    column->setAttribute(Qt::WA_TranslucentBackground);
    auto* grid = new QGridLayout(column);
    auto* frame = new BkLabel(column, QStringLiteral(":/ARVELOConnect/resource/macro/macro_bk_2.png"));
    grid->addWidget(frame, 0, 0);
    auto* holder = new QHBoxLayout;
    holder->setContentsMargins(30, 10, 0, 10);
    actionTable = new MacroActionTableView(column);
    actionTable->setStyleSheet(QStringLiteral(
        "QTableView{background:transparent;color:#FFFFFF;font:14px;border:none;}"
        "QHeaderView{background-color:#171717;color:#FFFFFF;font:bold 18px;border:none;outline:none;padding-top:5px;}"
        "QHeaderView::section{background:transparent;border:none;padding:4px;}"));
    actionTable->setModel(actionModel);
    SetActionHeader();
    actionTable->verticalHeader()->hide();
    actionTable->setShowGrid(false);
    actionTable->setSelectionBehavior(QAbstractItemView::SelectRows);
    actionTable->setSelectionMode(QAbstractItemView::SingleSelection);
    actionTable->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    actionTable->horizontalHeader()->setMinimumSectionSize(130);
    actionTable->horizontalHeader()->setSectionsClickable(false);
    actionTable->horizontalHeader()->setFixedHeight(60);
    actionTable->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    actionTable->setItemDelegateForColumn(0, new KeyDelegate(actionTable));
    actionTable->setItemDelegateForColumn(1, new ImageDelegate(actionTable));
    actionTable->setItemDelegateForColumn(2, new ColumnEditDelegate(2, QStringLiteral(":/ARVELOConnect/right"),
                                                                    actionTable));
    holder->addWidget(actionTable);
    holder->addSpacing(30);
    actionTable->raise();
    grid->addLayout(holder, 0, 0);

    auto* buttonRow = new QHBoxLayout;
    buttonRow->addStretch();
    const QString specs[6][5] = {
        {tr("Up to top"), "top", "top_hover", "top_down", "top_disable"},
        {tr("move up"), "up_btn", "up_hover", "up_down", "up_disable"},
        {tr("move down"), "down_btn", "down_hover", "down_down", "down_disable"},
        {tr("down to bottom"), "botton", "botton_hover", "botton_down", "botton_disable"},
        {tr("delete"), "delete_macro", "delete_hover", "delete_down", "delete_disable"},
        {tr("remove all"), "remove", "remove_hover", "remove_down", "remove_disable"},
    };
    for (int k = 0; k < 6; ++k) {
        auto* b = new QPushButton(column);
        b->setFixedSize(50, 50);
        b->setToolTip(specs[k][0]);
        b->setStyleSheet(ButtonStyle(specs[k][1], specs[k][2], specs[k][3], specs[k][4]));
        if (k > 0)
            buttonRow->addSpacing(30);
        buttonRow->addWidget(b);
        actionButtons.append(b);
    }
    grid->addLayout(buttonRow, 1, 0);
    columns->addWidget(column);
    connect(actionButtons[0], &QPushButton::clicked, this, &PropertyMacroMgr::MoveActionToTop);
    connect(actionButtons[1], &QPushButton::clicked, this, &PropertyMacroMgr::MoveActionUp);
    connect(actionButtons[2], &QPushButton::clicked, this, &PropertyMacroMgr::MoveActionDown);
    connect(actionButtons[3], &QPushButton::clicked, this, &PropertyMacroMgr::MoveActionToBottom);
    connect(actionButtons[4], &QPushButton::clicked, this, &PropertyMacroMgr::DeleteAction);
    connect(actionButtons[5], &QPushButton::clicked, this, &PropertyMacroMgr::RemoveAllActions);
}

bool PropertyMacroMgr::eventFilter(QObject* watched, QEvent* event)
{
    // The hooks watch the whole desktop: a recording ends when its page goes out of sight.
    if (event->type() == QEvent::Hide && isRecording && (watched == pageWidget || watched == extraWidget))
        StopRecordingAndSave();
    return Property::eventFilter(watched, event);
}

int PropertyMacroMgr::Selected() const
{
    if (!macroListWidget)
        return -1;
    const int i = macroListWidget->currentRow() - 1;
    return i >= 0 && i < macroList.size() ? i : -1;
}

void PropertyMacroMgr::GetMacroData(int index, MacroKey* key, int* playType) const
{
    if (index < 0 || index >= macroList.size())
        return;
    if (key)
        *key = macroList[index];
    if (playType)
        *playType = playTypes[index];
}

QString PropertyMacroMgr::UniqueName(const QString& requested, int skip) const
{
    const QString base = requested.isEmpty() ? QStringLiteral("macro") : requested;
    QString candidate = base;
    int k = 0;
    // Another macro's file name is taken too: a macro of the mouse may have one of its own.
    const auto taken = [&](const QString& name) {
        for (int i = 0; i < macroNames.size(); ++i)
            if (i != skip && (macroNames[i] == name || fileNames[i] == name))
                return true;
        return false;
    };
    while (taken(candidate))
        candidate = base + QStringLiteral("_") + QString::number(++k);
    return candidate;
}

void PropertyMacroMgr::StoreName(MacroKey& key, const QString& name)
{
    char scratch[MacroFile::kMaxNameBytes + 1];
    uchar length = 0;
    JMHidMessage::StringToBytes(name, scratch, &length, MacroFile::kMaxNameBytes);
    std::memcpy(key.name, scratch, MacroFile::kMaxNameBytes);
    key.nameLength = length;
}

QListWidgetItem* PropertyMacroMgr::MakeItem(const QString& name, bool sizeHint, bool newStyle) const
{
    auto* item = new QListWidgetItem(name);
    item->setTextAlignment(Qt::AlignCenter);
    item->setFlags(item->flags() | Qt::ItemIsEditable);
    if (sizeHint)
        item->setSizeHint(QSize(macroListWidget->width(), 30));
    if (newStyle) {
        QFont f = item->font();
        f.setPixelSize(14);
        item->setFont(f);
        item->setForeground(Qt::white);
        item->setBackground(QColor(0, 0, 0, 0));
    }
    return item;
}

void PropertyMacroMgr::AddItem(const QString& name, bool sizeHint, bool newStyle)
{
    QListWidgetItem* item = MakeItem(name, sizeHint, newStyle);
    macroListWidget->addItem(item);
    macroListWidget->setCurrentItem(item);
    macroListWidget->setSelectionMode(QAbstractItemView::SingleSelection);
    ShowCurrentMacro();
}

void PropertyMacroMgr::ShowMessage(const QString& title, const QString& text)
{
    ACMessageBox::ShowModal(title, text, tr("OK"), QString(), 0, 1);
}

QString PropertyMacroMgr::PlainFileName(const QString& name) const
{
    QString plain;
    for (QChar c : name) {
        const QString one(c);
        plain += MacroFile::IsPlainName(one) ? one : QStringLiteral("_");
    }
    return UniqueName(plain, -1);
}

bool PropertyMacroMgr::WriteMacro(int i)
{
    macroFile.SetName(fileNames[i]);
    QString error;
    if (macroFile.Write(&macroList[i], playTypes[i], &error)) {
        MarkSaved(i, true);
        return true;
    }
    LOG(WARNING) << "Macro " << macroNames[i] << " not saved to " << macroFile.PathOf(fileNames[i]) << ": " << error;
    MarkSaved(i, false, error);
    // Every save the user made that fails is told, this macro's name with it; the retries are not.
    // Told from the event loop: a recording also ends and is saved when the page is hidden.
    TellUser({tr("Error"),
              tr("The macro %1 cannot be saved.").arg(macroNames[i]) + QLatin1Char('\n')
                  + tr("%1. The program keeps it, marked as not saved, and saves it as soon as that is "
                       "possible again.")
                        .arg(QDir::toNativeSeparators(error)),
              tr("OK"), QString(), 0, 1},
             this);
    return false;
}

bool PropertyMacroMgr::IsHeld(int i) const
{
    return UnsavedMacros::Instance()->Find(macroFile.Folder(), fileNames[i]) != nullptr;
}

void PropertyMacroMgr::MarkSaved(int i, bool saved, const QString& why)
{
    UnsavedMacros* store = UnsavedMacros::Instance();
    if (saved)
        store->Drop(macroFile.Folder(), fileNames[i]);
    else
        store->Hold(macroFile.Folder(), {fileNames[i], macroNames[i], macroList[i], playTypes[i], why});
    ShowSaved(i, saved ? QString() : why);
}

void PropertyMacroMgr::ShowSaved(int i, const QString& why)
{
    QListWidgetItem* item = macroListWidget ? macroListWidget->item(i + 1) : nullptr;
    if (!item)
        return;
    item->setToolTip(why.isEmpty() ? QString() : AsShownText(tr("Not saved: %1").arg(QDir::toNativeSeparators(why))));
    // Drawn after the name by the list's delegate; the item's text stays the name, which a rename edits.
    item->setData(kNotSavedMarkRole, why.isEmpty() ? QVariant() : QVariant(tr(" (not saved)")));
}

void PropertyMacroMgr::ShowHeldMacros()
{
    for (const UnsavedMacros::Held& h : UnsavedMacros::Instance()->HeldIn(macroFile.Folder())) {
        // What is held is newer than its file, when it has one.
        int i = fileNames.indexOf(h.fileName);
        if (i < 0) {
            if (macroList.size() >= kMaxMacros)
                continue;
            macroList.append(h.key);
            macroNames.append(h.name);
            fileNames.append(h.fileName);
            playTypes.append(h.playType);
            i = macroList.size() - 1;
            QListWidgetItem* item = MakeItem(h.name, true, false);
            macroListWidget->blockSignals(true);
            macroListWidget->addItem(item);
            macroListWidget->setCurrentItem(item);
            macroFile.SetName(h.fileName);
            macroListWidget->blockSignals(false);
        } else {
            macroList[i] = h.key;
            playTypes[i] = h.playType;
        }
        ShowSaved(i, h.why);
    }
    ShowCurrentMacro();
}

bool PropertyMacroMgr::CheckPlainName(const QString& name)
{
    if (MacroFile::IsPlainName(name))
        return true;
    ShowMessage(tr("Hint"),
                tr("Input contains special characters!\nOnly the following characters are allowed: letters, "
                   "numbers, Chinese characters, spaces, hyphens (-), and underscores (_). Thank you for "
                   "your understanding!"));
    return false;
}

void PropertyMacroMgr::LoadMacros()
{
    InitExtraUI();
    const int first = macroList.size();
    QStringList files;
    QStringList keptAside;
    macroFile.ReadAll(macroList, playTypes, &files, &keptAside);
    if (!keptAside.isEmpty()) {
        QStringList shown;
        for (const QString& path : std::as_const(keptAside))
            shown << QDir::toNativeSeparators(path);
        TellUser({tr("Warning"),
                  tr("Some macro files could not be read. They were kept as:\n%1").arg(shown.join(QLatin1Char('\n'))),
                  tr("OK"), QString(), 1, 1});
    }
    for (int i = first; i < macroList.size(); ++i) {
        const QString name = DecodeName(macroList[i]);
        // A macro of the mouse with a name no file may have keeps the file it was given.
        const QString file = files[i - first];
        if (MacroFile::IsPlainName(name))
            fileNames.append(name);
        else
            fileNames.append(MacroFile::IsPlainName(file) ? file : PlainFileName(name));
        macroNames.append(name);
        QListWidgetItem* item = MakeItem(name, true, false);
        macroListWidget->blockSignals(true);
        macroListWidget->addItem(item);
        macroListWidget->setCurrentItem(item);
        macroFile.SetName(fileNames.last());
        macroListWidget->blockSignals(false);
        macroListWidget->setSelectionMode(QAbstractItemView::SingleSelection);
        ShowCurrentMacro();
    }
    ShowHeldMacros();
}

void PropertyMacroMgr::OnUpdateUIStatue(MouseFlashDataMap* flashData)
{
    if (!flashData || !macroListWidget)
        return;
    for (int slot = 0; slot < 16; ++slot) {
        const QString name = DecodeName(flashData->MacroKeys[slot]);
        if (!name.isEmpty())
            AddDeviceMacro(*flashData, slot, name);
    }
    emit OnSetMacroName();
}

void PropertyMacroMgr::AddDeviceMacro(int slot, const QString& name)
{
    if (MouseFlashDataMap* block = JMHidMessage::Instance()->currentFlashData)
        AddDeviceMacro(*block, slot, name);
}

void PropertyMacroMgr::AddDeviceMacro(const MouseFlashDataMap& block, int slot, const QString& name)
{
    if (slot < 0 || slot >= 16 || macroNames.contains(name) || !macroListWidget)
        return;
    MacroKey copy = block.MacroKeys[slot];
    copy.nameLength = std::min<uint8_t>(copy.nameLength, MacroFile::kMaxNameBytes);
    copy.contextCount = std::min<uint8_t>(copy.contextCount, kMaxActions);
    // The shown name stays the mouse's; a name no file may have gets a plain file name of its own,
    // so that its edits and recordings are kept.
    const QString file = MacroFile::IsPlainName(name) ? name : PlainFileName(name);
    macroList.append(copy);
    macroNames.append(name);
    fileNames.append(file);
    // The play type is the third byte of the record of the button that owns the slot.
    playTypes.append(block.Keys[slot].param2);
    macroFile.SetName(file);
    AddItem(name, true, false);
}

void PropertyMacroMgr::NewMacro(const QString& requested)
{
    if (macroList.size() >= kMaxMacros || !macroListWidget)
        return;
    const QString name = UniqueName(requested, -1);
    if (!CheckPlainName(name))
        return;
    MacroKey key;
    std::memset(&key, 0, sizeof key);
    StoreName(key, name);
    macroNames.append(name);
    fileNames.append(name);
    macroList.append(key);
    playTypes.append(1);
    AddItem(name, false, true);
    WriteMacro(macroList.size() - 1);
    emit OnSetMacroName();
}

void PropertyMacroMgr::ImportMacro()
{
    if (!macroListWidget)
        return;
    const QString path = GetOpenFileNameHooked(nullptr, QStringLiteral("Open File"), QString(),
                                               QStringLiteral("Text Files(*.mac)"));
    if (path.isEmpty())
        return;
    MacroKey key;
    std::memset(&key, 0, sizeof key);
    int playType = 0;
    // A file that cannot be read adds nothing, rather than an empty macro.
    QString why;
    if (!macroFile.ReadFrom(&key, &playType, path, &why)) {
        const QString name = QFileInfo(path).fileName();
        ShowMessage(tr("Error"), why.isEmpty() ? tr("%1 is not a macro file that can be imported.").arg(name)
                                               : tr("%1 cannot be imported: %2.").arg(name, why));
        return;
    }
    if (macroList.size() >= kMaxMacros)
        return;
    const QString stored = DecodeName(key);
    const QString base = stored.isEmpty() ? QStringLiteral("macro") : stored;
    if (!CheckPlainName(base))
        return;
    const QString name = UniqueName(base, -1);
    StoreName(key, name);
    macroNames.append(name);
    fileNames.append(name);
    macroList.append(key);
    playTypes.append(playType);
    AddItem(name, true, false);
    WriteMacro(macroList.size() - 1);
    emit OnSetMacroName();
}

void PropertyMacroMgr::ExportMacro()
{
    const int i = Selected();
    if (i < 0)
        return;
    const QString folder = GetExistingDirectoryHooked(nullptr, tr("选择文件夹"), QString());
    if (folder.isEmpty())
        return;
    // The file name in the chosen folder must not lead anywhere else.
    if (!CheckPlainName(fileNames[i]))
        return;
    const QString target = folder + QStringLiteral("/") + fileNames[i] + QStringLiteral(".mac");
    const QString title = tr("Export Macro");
    if (!exportfile::MayReplace(title, target))
        return;
    exportfile::WriteAndTell(title, target,
                             [&](QString* why) { return macroFile.WriteTo(&macroList[i], playTypes[i], target, why); });
}

void PropertyMacroMgr::StartRename()
{
    QListWidgetItem* item = macroListWidget ? macroListWidget->currentItem() : nullptr;
    if (!item)
        return;
    editedItem = item;
    lastValidName = item->text();
    if (item->flags() & Qt::ItemIsEditable)
        macroListWidget->editItem(item);
}

void PropertyMacroMgr::OnMacroItemChanged(QListWidgetItem* item)
{
    const int i = macroListWidget->row(item) - 1;
    if (i < 0 || i >= macroList.size())
        return;
    // The name in the list is the file's name; the record may hold only its first 30 bytes.
    const QString old = macroNames[i];
    const QString text = item->text();
    const auto restore = [&] {
        macroListWidget->blockSignals(true);
        item->setText(old);
        macroListWidget->blockSignals(false);
    };
    if (text == old)
        return;
    if (!MacroFile::IsPlainName(text)) {
        restore();
        CheckPlainName(text);
        return;
    }
    lastValidName = text;
    const QString name = UniqueName(text, i);
    macroFile.SetName(fileNames[i]);
    // A macro never saved has no file to move: its new name is written below.
    const bool held = IsHeld(i);
    const bool noFile = held && !platform::EntryExists(macroFile.PathOf(fileNames[i]));
    if (!noFile && !macroFile.FileRename(name)) {
        ShowMessage(tr("Error"), tr("Failed to rename macro file."));
        restore();
        return;
    }
    macroNames[i] = name;
    if (held) // held again under the new name by the write below when that fails too
        UnsavedMacros::Instance()->Drop(macroFile.Folder(), fileNames[i]);
    fileNames[i] = name;
    StoreName(macroList[i], name);
    WriteMacro(i);
    macroListWidget->blockSignals(true);
    item->setText(name);
    macroListWidget->blockSignals(false);
    emit OnSetMacroName(old);
}

void PropertyMacroMgr::DeleteMacro()
{
    const int i = Selected();
    if (i < 0)
        return;
    const QString name = macroNames[i];
    const QString file = fileNames[i];
    UnsavedMacros::Instance()->Drop(macroFile.Folder(), file); // the user's own discard
    macroListWidget->blockSignals(true);
    delete macroListWidget->takeItem(i + 1);
    macroNames.removeAt(i);
    fileNames.removeAt(i);
    const MacroKey gone = macroList[i];
    emit DeleteMacroKey(gone);
    macroList.removeAt(i);
    playTypes.removeAt(i);
    // The row above becomes current: the previous macro, or the header for the first one.
    macroListWidget->setCurrentRow(i);
    macroListWidget->blockSignals(false);
    ShowCurrentMacro();
    if (Selected() >= 0)
        macroFile.SetName(fileNames[Selected()]);
    macroFile.Delete(file);
    emit OnSetMacroName(name);
}

void PropertyMacroMgr::OnCycleChosen(int id)
{
    const int i = Selected();
    if (i < 0)
        return;
    int play = 0;
    switch (id) {
    case 0: play = 254; break;
    case 1: play = 255; break;
    case 2: play = 253; break;
    default: {
        // Counts above 250 would read back as loop modes from the one byte the mouse keeps.
        play = std::clamp(IntValue(countField->text()), 0, kMaxCount);
        if (play == 0)
            play = 1;
        countField->setText(QString::number(play));
        break;
    }
    }
    playTypes[i] = play;
    WriteMacro(i);
    Announce();
}

void PropertyMacroMgr::OnCountEdited()
{
    const int i = Selected();
    if (i < 0 || cycleGroup->checkedId() != 3)
        return;
    const int play = std::clamp(IntValue(countField->text()), 1, kMaxCount);
    if (QString::number(play) != countField->text())
        countField->setText(QString::number(play));
    playTypes[i] = play;
    // Not written (the file gets it with the next write), but what is held is the latest.
    if (const UnsavedMacros::Held* h = UnsavedMacros::Instance()->Find(macroFile.Folder(), fileNames[i]))
        MarkSaved(i, false, h->why);
    Announce();
}

void PropertyMacroMgr::Announce()
{
    const int i = Selected();
    if (i >= 0)
        emit MacroKeyChange(macroList[i], playTypes[i]);
}

// Recording ------------------------------------------------------------------------------------

void PropertyMacroMgr::OnRecordClicked()
{
    if (!isRecording) {
        StartRecording();
        if (Selected() >= 0 && !macroList.isEmpty()) {
            isRecording = true;
            recordButton->setFixedSize(56, 21);
            recordButton->setStyleSheet(RecordStyle(true));
        }
        return;
    }
    StopRecordingAndSave();
}

void PropertyMacroMgr::StopRecordingAndSave()
{
    isRecording = false;
    recordButton->setFixedSize(45, 21);
    recordButton->setStyleSheet(RecordStyle(false));
    StopRecording();
    SaveCurrentMacro();
    Announce();
}

void PropertyMacroMgr::StartRecording()
{
    if (macroList.isEmpty()) {
        ShowMessage(tr("Hint"), tr("The macro list is empty. Please create a macro first, and then select it."));
    } else if (Selected() >= 0) {
        lastEventTime = 0;
        SetRecordingState(true);
        hook->Install(true);
    } else {
        ShowMessage(tr("Hint"), tr("Please select a macro."));
    }
}

void PropertyMacroMgr::StopRecording()
{
    hook->Uninstall();
    isCapturing = false;
    SetRecordingState(false);
}

void PropertyMacroMgr::SetRecordingState(bool isDisable)
{
    QList<QWidget*> controls{delayField, countField, macroListWidget, actionTable, insertBox};
    for (QPushButton* b : listButtons)
        controls.append(b);
    for (QPushButton* b : actionButtons)
        controls.append(b);
    for (QAbstractButton* b : cycleGroup->buttons())
        controls.append(b);
    if (delayGroup)
        for (QAbstractButton* b : delayGroup->buttons())
            controls.append(b);
    for (QWidget* w : controls)
        if (w)
            w->setEnabled(!isDisable);
    emit RECMacro(isDisable);
}

void PropertyMacroMgr::OnKeyDown(bool keytype, quintptr, HookEventRecord lParam, int mouseKey)
{
    OnHookEvent(true, keytype, lParam, mouseKey);
}

void PropertyMacroMgr::OnKeyUp(bool keytype, quintptr, HookEventRecord lParam, int mouseKey)
{
    OnHookEvent(false, keytype, lParam, mouseKey);
}

void PropertyMacroMgr::OnHookEvent(bool press, bool keytype, const HookEventRecord& record, int mouseKey)
{
    // The hub relays the hooks of every page: only the page that records, while its own hooks are
    // installed, takes the events.
    if (!isRecording || !hook->HasKeyboardHook())
        return;
    const quint32 t = record.time;
    quint32 d = 0;
    if (useDefaultDelay)
        d = defaultDelay;
    else if (lastEventTime != 0)
        d = t - lastEventTime; // unsigned: right across the wrap of the millisecond clock
    lastEventTime = t;

    if (keytype) {
        const int k = MouseIndex(mouseKey);
        if (!isCapturing || k < 0)
            return;
        if (AppendAction(press ? 0 : 1, 4, mouseKey, press ? kPressDelay : d))
            AppendActionRow(true, !press, buttonNames[k], press ? kPressDelay : d);
        return;
    }
    const KeyInfo* key = FindKey(int(record.vkCode), int(record.scanCode),
                                 int(press ? record.flags : record.flags & ~globalinput::kFlagUp));
    if (!key)
        return;
    if (AppendAction(press ? 0 : 1, key->kind, key->hidUsage, press ? kPressDelay : d))
        AppendActionRow(false, !press, key->label, press ? kPressDelay : d);
}

bool PropertyMacroMgr::AppendAction(int keyState, int type, int value, quint32 delay)
{
    const int i = Selected();
    if (i < 0 || macroList[i].contextCount >= kMaxActions)
        return false;
    MacroKey& m = macroList[i];
    m.context[m.contextCount] = KeyAction{uint8_t(keyState), uint8_t(type), uint8_t(value & 0xFF),
                                          uint8_t((value >> 8) & 0xFF), delay};
    ++m.contextCount;
    return true;
}

QList<QStandardItem*> PropertyMacroMgr::ActionCells(bool keytype, bool isRelease, const QString& keyName,
                                                    quint32 delay) const
{
    return {new QStandardItem(keyName + (keytype ? QStringLiteral("-mouse") : QStringLiteral("-keyboard"))),
            new QStandardItem(isRelease ? tr("Up") : tr("Down")), new QStandardItem(QString::number(delay))};
}

void PropertyMacroMgr::AppendActionRow(bool keytype, bool isRelease, const QString& keyName, quint32 delay)
{
    actionModel->appendRow(ActionCells(keytype, isRelease, keyName, delay));
    if (actionTable) {
        actionTable->clearSelection();
        SelectActionRow(actionTable, actionModel->rowCount() - 1);
    }
}

int PropertyMacroMgr::FirstSelectedRow() const
{
    if (!actionTable || !actionTable->selectionModel())
        return -1;
    const QModelIndexList rows = actionTable->selectionModel()->selectedRows();
    int first = -1;
    for (const QModelIndex& r : rows)
        if (first < 0 || r.row() < first)
            first = r.row();
    return first;
}

bool PropertyMacroMgr::InsertAction(int keyState, int type, int value, quint32 delay)
{
    const int i = Selected();
    if (i < 0 || macroList[i].contextCount >= kMaxActions)
        return false;
    MacroKey& m = macroList[i];
    // The same place as the row that InsertActionRow adds, so that row r keeps showing action r.
    const int p = std::min(FirstSelectedRow() + 1, int(m.contextCount));
    for (int k = m.contextCount; k > p; --k)
        m.context[k] = m.context[k - 1];
    m.context[p] = KeyAction{uint8_t(keyState), uint8_t(type), uint8_t(value & 0xFF), uint8_t((value >> 8) & 0xFF),
                             delay};
    ++m.contextCount;
    return true;
}

void PropertyMacroMgr::InsertActionRow(bool keytype, bool isRelease, const QString& keyName, quint32 delay)
{
    const int p = std::min(FirstSelectedRow() + 1, actionModel->rowCount());
    actionModel->insertRow(p, ActionCells(keytype, isRelease, keyName, delay));
    if (actionTable) {
        actionTable->clearSelection();
        SelectActionRow(actionTable, p);
    }
    SaveCurrentMacro();
    Announce();
}

void PropertyMacroMgr::SelectActionRow(QAbstractItemView* view, int row)
{
    QAbstractItemModel* model = view->model();
    if (!model || row < 0 || row >= model->rowCount())
        return;
    const QModelIndex index = model->index(row, 0);
    view->setCurrentIndex(index);
    view->selectionModel()->select(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    const QPersistentModelIndex target(index);
    QPointer<QAbstractItemView> guard(view);
    QTimer::singleShot(50, this, [this, guard, target] {
        if (!guard || !target.isValid())
            return;
        guard->scrollTo(target, QAbstractItemView::PositionAtBottom);
        QTimer::singleShot(50, this, [guard, target] {
            if (!guard || !target.isValid())
                return;
            if (guard->visualRect(target).bottom() > guard->viewport()->height())
                guard->scrollTo(target, QAbstractItemView::PositionAtBottom);
        });
    });
}

void PropertyMacroMgr::SetActionHeader()
{
    actionModel->setHorizontalHeaderLabels({tr("Key"), tr("Action"), tr("Delay")});
}

void PropertyMacroMgr::ShowCurrentMacro()
{
    actionModel->clear();
    SetActionHeader();
    const int i = Selected();
    if (i < 0)
        return;
    const int play = playTypes[i];
    QAbstractButton* option = nullptr;
    if (play >= 0 && play <= kMaxCount) {
        option = cycleGroup->button(3);
        if (countField)
            countField->setText(QString::number(play));
    } else if (play == 253) {
        option = cycleGroup->button(2);
    } else if (play == 254) {
        option = cycleGroup->button(0);
    } else if (play == 255) {
        option = cycleGroup->button(1);
    }
    if (option) {
        const QSignalBlocker blocker(option);
        option->setChecked(true);
    }
    const MacroKey& m = macroList[i];
    const int count = std::min<int>(m.contextCount, kMaxActions);
    // Every action gets its row, also one the tables cannot name, so that row r is action r.
    for (int k = 0; k < count; ++k) {
        const KeyAction& a = m.context[k];
        const int code = a.value_0 | (a.value_1 << 8);
        bool mouse = a.type == 4;
        QString name;
        const int row = a.type != 4 ? FindKeyIndexByUsage(code, a.type) : -1;
        if (row >= 0) {
            name = g_keyInfos[row].label;
        } else if (MouseIndex(code) >= 0) {
            name = buttonNames[MouseIndex(code)];
            mouse = true;
        } else {
            name = tr("Unknown") + QStringLiteral(" ") + QString::number(code);
        }
        AppendActionRow(mouse, a.keyState != 0, name, a.delay);
    }
}

void PropertyMacroMgr::InsertEvent(int item)
{
    if (item < 0)
        return;
    const auto reset = [this] {
        const QSignalBlocker blocker(insertBox);
        insertBox->setCurrentIndex(-1);
    };
    if (!macroListWidget || macroListWidget->currentRow() < 0) {
        ShowMessage(tr("Hint"), tr("Please select a macro."));
        reset();
        return;
    }
    const int i = Selected();
    const quint32 delay = delayField ? DelayValue(delayField->text()) : 0;
    if (i >= 0 && item <= 4) {
        // Press and release go in together, or neither: a press alone would leave the button held.
        if (macroList[i].contextCount + 2 <= kMaxActions) {
            const int bit = 1 << item;
            InsertAction(0, 4, bit, delay);
            InsertActionRow(true, false, buttonNames[item], delay);
            InsertAction(1, 4, bit, delay);
            InsertActionRow(true, true, buttonNames[item], delay);
        }
    } else if (i >= 0 && (item == 5 || item == 6) && macroList[i].contextCount < kMaxActions) {
        InsertKeyDialog dialog(nullptr);
        emit DeviceMgr::Instance()->ShowMask(true);
        const int result = dialog.Run();
        emit DeviceMgr::Instance()->ShowMask(false);
        const KeyInfo key = item == 5 ? dialog.GetKeyDown() : dialog.GetKeyUp();
        // An empty capture would insert an action of code 0.
        if (result == QDialog::Accepted && !key.label.isEmpty() && Selected() == i) {
            InsertAction(item == 5 ? 0 : 1, key.kind, key.hidUsage, delay);
            InsertActionRow(false, item == 6, key.label, delay);
        }
    }
    reset();
}

void PropertyMacroMgr::AfterMove(int newRow)
{
    if (actionTable) {
        actionTable->clearSelection();
        actionTable->setCurrentIndex(actionModel->index(newRow, 0));
        actionTable->selectionModel()->select(actionModel->index(newRow, 0),
                                              QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        actionTable->scrollTo(actionModel->index(newRow, 0), QAbstractItemView::EnsureVisible);
    }
    SaveCurrentMacro();
    Announce();
}

void PropertyMacroMgr::MoveActionToTop()
{
    const int r = FirstSelectedRow();
    const int i = Selected();
    if (r < 0 || i < 0 || r >= macroList[i].contextCount)
        return;
    actionModel->insertRow(0, actionModel->takeRow(r));
    KeyAction* a = macroList[i].context;
    std::rotate(a, a + r, a + r + 1);
    AfterMove(0);
}

void PropertyMacroMgr::MoveActionUp()
{
    const int r = FirstSelectedRow();
    const int i = Selected();
    if (r <= 0 || i < 0 || r >= macroList[i].contextCount)
        return;
    actionModel->insertRow(r - 1, actionModel->takeRow(r));
    std::swap(macroList[i].context[r], macroList[i].context[r - 1]);
    AfterMove(r - 1);
}

void PropertyMacroMgr::MoveActionDown()
{
    const int r = FirstSelectedRow();
    const int i = Selected();
    if (r < 0 || i < 0 || r + 1 >= macroList[i].contextCount || r + 1 >= actionModel->rowCount())
        return;
    actionModel->insertRow(r + 1, actionModel->takeRow(r));
    std::swap(macroList[i].context[r], macroList[i].context[r + 1]);
    AfterMove(r + 1);
}

void PropertyMacroMgr::MoveActionToBottom()
{
    const int r = FirstSelectedRow();
    const int i = Selected();
    if (r < 0 || i < 0 || r >= macroList[i].contextCount)
        return;
    const int last = macroList[i].contextCount - 1;
    actionModel->appendRow(actionModel->takeRow(r));
    KeyAction* a = macroList[i].context;
    std::rotate(a + r, a + r + 1, a + last + 1);
    AfterMove(last);
}

void PropertyMacroMgr::DeleteAction()
{
    const int r = FirstSelectedRow();
    const int i = Selected();
    if (r < 0 || i < 0 || r >= macroList[i].contextCount)
        return;
    actionModel->removeRow(r);
    MacroKey& m = macroList[i];
    for (int k = r; k + 1 < m.contextCount; ++k)
        m.context[k] = m.context[k + 1];
    m.context[m.contextCount - 1] = KeyAction{};
    --m.contextCount;
    const int next = r == 0 ? 0 : r - 1;
    if (actionTable && next < actionModel->rowCount())
        SelectActionRow(actionTable, next);
    SaveCurrentMacro();
    Announce();
}

void PropertyMacroMgr::RemoveAllActions()
{
    actionModel->clear();
    SetActionHeader();
    const int i = Selected();
    if (i >= 0) {
        std::memset(macroList[i].context, 0, sizeof macroList[i].context);
        macroList[i].contextCount = 0;
    }
    SaveCurrentMacro();
    Announce();
}

void PropertyMacroMgr::OnActionItemChanged(QStandardItem* item)
{
    const QModelIndex index = item->index();
    const int i = Selected();
    if (!index.isValid() || index.column() != 2 || i < 0 || index.row() >= macroList[i].contextCount)
        return;
    const quint32 delay = DelayValue(actionModel->data(index).toString());
    macroList[i].context[index.row()].delay = delay;
    // Show what was stored ("-5" and "abc" become 0); the model's views must see it, so the
    // change comes back here once and then matches.
    if (actionModel->data(index).toString() != QString::number(delay))
        actionModel->setData(index, QString::number(delay));
    WriteMacro(i);
}

void PropertyMacroMgr::SaveCurrentMacro()
{
    const int i = Selected();
    if (i < 0)
        return;
    WriteMacro(i);
}
