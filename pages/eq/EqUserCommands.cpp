#include "pages/eq/EqUserCommands.h"

#include "pages/eq/CustomEQItem.h"
#include "pages/eq/EqEditHistory.h"
#include "pages/eq/UnsavedEqLists.h"
#include "widgets/ACInputBox.h"
#include "widgets/ACMessageBox.h"

#include <QBoxLayout>
#include <QButtonGroup>
#include <QCoreApplication>
#include <QLayoutItem>
#include <QObject>
#include <QPointer>
#include <QVariant>

#include <algorithm>

namespace equser {
namespace {
// The texts belong to the page's own translation context.
QString Tr(EqUserListHost& host, const char* source)
{
    return QCoreApplication::translate(host.HostObject()->metaObject()->className(), source);
}

// What the file holds, entry by entry, as the writer writes each one; kept on the page object.
constexpr const char* kStoredForms = "eqUserStoredForms";
QByteArray EntryForm(EqPageKind kind, const EqEntry& entry) { return EqUserFileText(kind, {entry}); }

void KeepStoredForms(EqUserListHost& host)
{
    QByteArrayList forms;
    for (const EqEntry& entry : host.UserEntries())
        forms << EntryForm(host.HostKind(), entry);
    host.HostObject()->setProperty(kStoredForms, QVariant::fromValue(forms));
}

// Marks each button whose entry is not in the file as it now stands for `why`; an empty `why` takes
// every mark away.
void ShowNotSaved(EqUserListHost& host, const QString& why)
{
    const QByteArrayList stored = host.HostObject()->property(kStoredForms).value<QByteArrayList>();
    const QList<QAbstractButton*> buttons = host.UserButtonGroup() ? host.UserButtonGroup()->buttons()
                                                                   : QList<QAbstractButton*>();
    for (int i = 0; i < buttons.size(); ++i)
        if (auto* item = qobject_cast<CustomEQItem*>(buttons[i]))
            item->SetNotSaved(why.isEmpty() || i >= host.UserEntries().size()
                                      || stored.contains(EntryForm(host.HostKind(), host.UserEntries()[i]))
                                  ? QString()
                                  : why);
}

// Once a retry of the program's has written the list the page shows, its marks go.
void WatchHeldList(EqUserListHost& host, const QString& path)
{
    EqUserListHost* h = &host;
    UnsavedEqLists::Instance()->Watch(path, host.HostObject(), [h] {
        KeepStoredForms(*h);
        ShowNotSaved(*h, QString());
    });
}
} // namespace

bool SaveUserList(EqUserListHost& host, const EqUserFileScope& scope, const QList<EqEntry>& mismatched, EqSave kind)
{
    UnsavedEqLists* store = UnsavedEqLists::Instance();
    const QString path = EqUserFilePath(scope);
    // A list that is empty, as the file was, loses nothing when it is not written: a profile saved
    // on a full disk says nothing of custom equalisers the user never had.
    const bool nothingToLose = host.UserEntries().isEmpty() && mismatched.isEmpty()
                               && host.HostObject()->property(kStoredForms).value<QByteArrayList>().isEmpty();
    QString why;
    const bool saved = WriteEqUserFile(scope, host.UserEntries(), mismatched, nothingToLose ? EqSave::Retry : kind,
                                       &why);
    if (saved || why.isEmpty() || nothingToLose) { // written, nothing to write to (no profile yet), or to lose
        if (saved)
            KeepStoredForms(host);
        ShowNotSaved(host, QString());
        store->Drop(path);
        return saved;
    }
    // The program keeps what could not be written, whether or not this page stays.
    store->Hold({scope, host.UserEntries(), mismatched, why});
    WatchHeldList(host, path);
    ShowNotSaved(host, why);
    return false;
}

int UserItemIndex(const EqUserListHost& host, const CustomEQItem* item)
{
    const QButtonGroup* group = host.UserButtonGroup();
    if (!group || !item)
        return -1;
    const QList<QAbstractButton*> buttons = group->buttons();
    for (int i = 0; i < buttons.size(); ++i)
        if (buttons[i] == item)
            return i;
    return -1;
}

bool AddSelfDefineEq(EqUserListHost& host, const QString& proposedName)
{
    QStringList names;
    for (const EqEntry& entry : host.UserEntries())
        names.append(entry.name);
    const QString name = ACInputBox::GetText(Tr(host, QT_TRANSLATE_NOOP("PropertyEQ", "Add Custom EQ")),
                                             Tr(host, QT_TRANSLATE_NOOP("PropertyEQ", "Enter EQ name")), names,
                                             proposedName, -1);
    if (name.isEmpty())
        return false;
    host.UserEntries().append(host.NewUserEntry(name));
    AddCustomEqItem(host, name, true);
    host.UserSelectionChanged(false);
    host.SaveSelfDefineEQ();
    return true;
}

void CopyEq(EqUserListHost& host, CustomEQItem* item)
{
    const int index = UserItemIndex(host, item);
    if (index >= 0 && index < host.UserEntries().size()) {
        // The clicked entry supplies only the name; the copy holds what is applied now.
        AddSelfDefineEq(host, MakeCopyName(host.UserEntries(), host.UserEntries()[index].name));
        return;
    }
    ACMessageBox::ShowModal(Tr(host, QT_TRANSLATE_NOOP("PropertyEQ", "Copy Failed")),
                            Tr(host, QT_TRANSLATE_NOOP("PropertyEQ", "No custom EQ config selected.")),
                            Tr(host, QT_TRANSLATE_NOOP("PropertyEQ", "OK")), QString(), 0, 1);
}

void DeleteSelfDefineEq(EqUserListHost& host, CustomEQItem* item)
{
    const int index = UserItemIndex(host, item);
    if (index < 0 || index >= host.UserEntries().size())
        return;
    host.UserEntries().removeAt(index);
    if (QBoxLayout* layout = host.UserListLayout())
        layout->removeWidget(item);
    host.UserButtonGroup()->removeButton(item);
    item->hide();
    item->deleteLater(); // the click that asked for it is still being delivered
    host.UserSelectionChanged(false);
    host.SaveSelfDefineEQ();
}

QString MakeCopyName(const QList<EqEntry>& entries, const QString& name)
{
    QString candidate = name;
    for (int n = 1;; ++n) {
        const bool taken = std::any_of(entries.begin(), entries.end(),
                                       [&](const EqEntry& e) { return e.name == candidate; });
        if (!taken)
            return candidate;
        candidate = QStringLiteral("%1(%2)").arg(name, QString::number(n));
    }
}

CustomEQItem* AddCustomEqItem(EqUserListHost& host, const QString& name, bool checked)
{
    auto* item = new CustomEQItem(nullptr);
    item->SetText(name);
    QObject* context = host.HostObject();
    EqUserListHost* h = &host;
    QObject::connect(item, &CustomEQItem::deleteSelf, context, [h](CustomEQItem* it) { DeleteSelfDefineEq(*h, it); });
    QObject::connect(item, &CustomEQItem::sigCopyEq, context, [h](CustomEQItem* it) { CopyEq(*h, it); });
    QObject::connect(item, &QAbstractButton::clicked, context, [h](bool on) { h->UserSelectionChanged(on); });
    if (QBoxLayout* layout = host.UserListLayout()) {
        // Directly after the buttons already there: before a trailing stretch.
        int at = layout->count();
        if (at > 0 && layout->itemAt(at - 1)->spacerItem())
            --at;
        layout->insertWidget(at, item);
    }
    host.UserButtonGroup()->addButton(item);
    if (checked)
        item->setChecked(true);
    return item;
}

void ClearCustomList(EqUserListHost& host)
{
    QBoxLayout* layout = host.UserListLayout();
    if (!layout)
        return;
    while (QLayoutItem* entry = layout->takeAt(0)) {
        if (QWidget* w = entry->widget()) {
            if (auto* button = qobject_cast<QAbstractButton*>(w))
                host.UserButtonGroup()->removeButton(button);
            delete w;
        } else if (QLayout* nested = entry->layout()) {
            delete nested;
            continue; // the nested layout was the item
        }
        delete entry;
    }
}

void LoadSelfDefineEq(EqUserListHost& host, const EqUserFileScope& scope, QList<EqEntry>* mismatched)
{
    ClearCustomList(host);
    EqUserFileContent content;
    ReadEqUserFile(scope, content);
    host.UserEntries() = content.entries;
    KeepStoredForms(host);
    // A list the program holds unsaved for this file is newer than the file: it is shown, marked.
    const QString path = EqUserFilePath(scope);
    const UnsavedEqLists::Held* held = UnsavedEqLists::Instance()->Find(path);
    if (held) {
        host.UserEntries() = held->entries;
        content.mismatched = held->mismatched;
    }
    if (mismatched)
        *mismatched = content.mismatched;
    for (const EqEntry& entry : host.UserEntries())
        AddCustomEqItem(host, entry.name, false);
    if (QBoxLayout* layout = host.UserListLayout())
        layout->addStretch();
    if (held) {
        ShowNotSaved(host, held->why);
        WatchHeldList(host, path);
    } else {
        UnsavedEqLists::Instance()->Unwatch(host.HostObject());
    }
}

EqConfig ResetConfig(EqPageKind kind)
{
    if (kind == EqPageKind::Thx)
        return EqConfig(true);
    EqConfig config(false);
    config.globalGain = 12.0f; // the overall gain control's top value, not the layout's 0
    return config;
}

void ApplyEqConfig(EqParametricHost& host, const EqConfig& eq)
{
    host.CurrentConfig() = eq;
    const int type = host.SelectType();
    const int index = host.SelectIndex();
    if (type == 3 && index >= 0 && index < host.UserEntries().size())
        host.UserEntries()[index].SelectedSubEq() = host.CurrentConfig();
    host.ShowAppliedConfig();
    host.WriteAllBands();
    if (type == 3)
        host.SaveSelfDefineEQ();
}

void ResetEq(EqParametricHost& host, EqEditHistory* history)
{
    const EqConfig reset = ResetConfig(host.HostKind());
    if (reset == host.CurrentConfig())
        return;
    if (history)
        history->RecordHistoryPoint();
    ApplyEqConfig(host, reset);
}

} // namespace equser
