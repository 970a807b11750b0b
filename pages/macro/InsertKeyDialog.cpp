#include "pages/macro/InsertKeyDialog.h"

#include "pages/macro/KeyboardHook.h"
#include "platform/GlobalInput.h"
#include "widgets/IconButton.h"
#include "widgets/ReQLineEdit.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {

InsertKeyDialog::RunHook g_runHook;

// The first key-table row with exactly these codes.
const KeyInfo* MatchKey(quint32 vk, quint32 scan, quint32 flags)
{
    for (const KeyInfo& k : g_keyInfos)
        if (quint32(k.vkCode) == vk && quint32(k.scanCode) == scan && quint32(k.hookFlags) == flags)
            return &k;
    return nullptr;
}

const QString kButtonStyle = QStringLiteral(
    "QPushButton{border-image:url(:/ARVELOConnect/msg_btn) 7 7 7 7 stretch stretch;border-width:7px;"
    "font-size:18px;color:#E5FFFF;}"
    "QPushButton:hover{border-image:url(:/ARVELOConnect/btn_border_hover) 7 7 7 7 stretch stretch;}"
    "QPushButton:pressed{border-image:url(:/ARVELOConnect/btn_border_hover) 7 7 7 7 stretch stretch;}");

} // namespace

InsertKeyDialog::InsertKeyDialog(QWidget* parent) : QDialog(parent), hook(new KeyboardHook)
{
    setWindowFlags(Qt::FramelessWindowHint | Qt::Window);
    setAttribute(Qt::WA_TranslucentBackground);
    setStyleSheet(QStringLiteral("background: transparent;"));

    auto* outer = new QVBoxLayout(this);
    auto* panel = new QWidget(this);
    panel->setFixedSize(534, 243);
    panel->setStyleSheet(QStringLiteral("background-image: url(:/ARVELOConnect/background_image); "
                                        "background-repeat: no-repeat; background-position: center;"));
    auto* panelLayout = new QVBoxLayout(panel);
    auto* titleRow = new QHBoxLayout;
    auto* icon = new QLabel(panel);
    icon->setFixedSize(60, 60);
    icon->setStyleSheet(QStringLiteral("QLabel { background-image:url(:/ARVELOConnect/keyboard_down); }"));
    auto* prompt = new QLabel(tr("Please press a key"), panel);
    prompt->setStyleSheet(QStringLiteral("QLabel{background: transparent;color:#ffffff;font:18px;}"));
    titleRow->addWidget(icon);
    titleRow->addWidget(prompt);
    panelLayout->addLayout(titleRow);
    panelLayout->addStretch();
    auto* fieldRow = new QHBoxLayout;
    keyField = new ReQLineEdit(panel);
    keyField->setFixedSize(310, 40);
    keyField->setAlignment(Qt::AlignCenter);
    keyField->setStyleSheet(
        QStringLiteral("QLineEdit{background:transparent;border:1px solid #01FFFF;border-radius:4px;"
                       "color:#FFFFFF;font:18px;}"));
    fieldRow->addStretch();
    fieldRow->addWidget(keyField);
    fieldRow->addStretch();
    panelLayout->addLayout(fieldRow);
    panelLayout->addStretch();
    outer->addWidget(panel);

    auto* buttons = new QHBoxLayout;
    saveButton = new IconButton(this, QStringLiteral(":/ARVELOConnect/msg_ok"));
    cancelButton = new IconButton(this, QStringLiteral(":/ARVELOConnect/msg_cancel"));
    saveButton->setText(tr("Save"));
    cancelButton->setText(tr("Cancel"));
    for (QPushButton* b : {saveButton, cancelButton}) {
        b->setIconSize(QSize(18, 18));
        b->setFixedSize(250, 50);
        b->setStyleSheet(kButtonStyle);
    }
    buttons->addWidget(saveButton);
    buttons->addStretch();
    buttons->addWidget(cancelButton);
    outer->addLayout(buttons);

    connect(saveButton, &QPushButton::clicked, this, [this] {
        if (pressKey.label.isEmpty())
            reject();
        else
            accept();
    });
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);

    JMHidMessage* hub = JMHidMessage::Instance();
    connect(hub, &JMHidMessage::InsertKeyUp, this, &InsertKeyDialog::OnInsertKeyUp, Qt::QueuedConnection);
    connect(hub, &JMHidMessage::InsertKeyDown, this, &InsertKeyDialog::OnInsertKeyDown, Qt::QueuedConnection);
    hook->InstallKeyCapture();
}

InsertKeyDialog::~InsertKeyDialog()
{
    hook->Uninstall();
    delete hook;
}

int InsertKeyDialog::Run()
{
    if (g_runHook)
        return g_runHook(*this);
    return exec();
}

InsertKeyDialog::RunHook InsertKeyDialog::SetRunHookForTesting(RunHook runHook)
{
    RunHook previous = std::move(g_runHook);
    g_runHook = std::move(runHook);
    return previous;
}

void InsertKeyDialog::OnInsertKeyDown(quintptr, HookEventRecord lParam)
{
    if (const KeyInfo* k = MatchKey(lParam.vkCode, lParam.scanCode, lParam.flags))
        pressKey = *k;
    keyField->setText(pressKey.label);
}

void InsertKeyDialog::OnInsertKeyUp(quintptr, HookEventRecord lParam)
{
    if (const KeyInfo* k = MatchKey(lParam.vkCode, lParam.scanCode, lParam.flags & ~globalinput::kFlagUp))
        releaseKey = *k;
}

void InsertKeyDialog::hideEvent(QHideEvent* event)
{
    hook->Uninstall();
    QDialog::hideEvent(event);
}
