#include "pages/macro/UnsavedMacros.h"

#include "common/Log.h"
#include "common/UnsavedUserData.h"
#include "pages/macro/MacroFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QPointer>

#include <algorithm>

namespace {
// What the quit question names for a macro still not saved.
const char* const kUnsavedMacro = QT_TRANSLATE_NOOP("PropertyMacroMgr", "macro %1: %2");
} // namespace

UnsavedMacros* UnsavedMacros::Instance()
{
    static QPointer<UnsavedMacros> store;
    if (!store)
        store = new UnsavedMacros(QCoreApplication::instance());
    return store;
}

UnsavedMacros::UnsavedMacros(QObject* parent) : QObject(parent)
{
    unsaved::Register(
        this, [this] { return RetryAll(); }, [this] { held.clear(); });
}

void UnsavedMacros::Hold(const QString& folder, const Held& macro)
{
    QList<Held>& list = held[folder];
    const auto it = std::find_if(list.begin(), list.end(), [&](const Held& h) { return h.fileName == macro.fileName; });
    if (it != list.end())
        *it = macro;
    else
        list.append(macro);
    retries.Start();
}

void UnsavedMacros::Drop(const QString& folder, const QString& fileName)
{
    const auto it = held.find(folder);
    if (it == held.end())
        return;
    it->removeIf([&](const Held& h) { return h.fileName == fileName; });
    if (it->isEmpty())
        held.erase(it);
}

const UnsavedMacros::Held* UnsavedMacros::Find(const QString& folder, const QString& fileName) const
{
    const auto it = held.constFind(folder);
    if (it == held.cend())
        return nullptr;
    for (const Held& h : *it)
        if (h.fileName == fileName)
            return &h;
    return nullptr;
}

QList<UnsavedMacros::Held> UnsavedMacros::HeldIn(const QString& folder) const { return held.value(folder); }

QStringList UnsavedMacros::RetryAll()
{
    QStringList left;
    // A copy: a page told of a save may hold or drop again.
    const QHash<QString, QList<Held>> all = held;
    for (auto folder = all.cbegin(); folder != all.cend(); ++folder) {
        MacroFile file;
        file.SetFolder(folder.key());
        for (const Held& h : folder.value()) {
            file.SetName(h.fileName);
            QString why;
            if (file.Write(&h.key, h.playType, &why)) {
                LOG(INFO) << "Macro " << h.name << " saved after all";
                Drop(folder.key(), h.fileName);
                emit Saved(folder.key(), h.fileName);
                continue;
            }
            const auto list = held.find(folder.key());
            if (list != held.end())
                for (Held& still : *list)
                    if (still.fileName == h.fileName)
                        still.why = why;
            left << QCoreApplication::translate("PropertyMacroMgr", kUnsavedMacro)
                        .arg(h.name, QDir::toNativeSeparators(why));
        }
    }
    return left;
}
