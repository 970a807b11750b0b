#include "pages/eq/UnsavedEqLists.h"

#include "common/Log.h"
#include "common/UnsavedUserData.h"

#include <QCoreApplication>

namespace {
// What the quit question names for a list still not saved.
const char* const kUnsavedList = QT_TRANSLATE_NOOP("PropertyEQ", "custom EQs: %1");
} // namespace

UnsavedEqLists* UnsavedEqLists::Instance()
{
    static QPointer<UnsavedEqLists> store;
    if (!store)
        store = new UnsavedEqLists(QCoreApplication::instance());
    return store;
}

UnsavedEqLists::UnsavedEqLists(QObject* parent) : QObject(parent)
{
    unsaved::Register(
        this, [this] { return RetryAll(); }, [this] { held.clear(); });
}

void UnsavedEqLists::Hold(const Held& list)
{
    const QString path = EqUserFilePath(list.scope);
    if (path.isEmpty())
        return;
    held.insert(path, list);
    retries.Start();
}

void UnsavedEqLists::Drop(const QString& path) { held.remove(path); }

const UnsavedEqLists::Held* UnsavedEqLists::Find(const QString& path) const
{
    const auto it = held.constFind(path);
    return it == held.cend() ? nullptr : &it.value();
}

void UnsavedEqLists::Watch(const QString& path, QObject* page, std::function<void()> saved)
{
    Unwatch(page);
    watchers.insert(path, {page, std::move(saved)});
}

void UnsavedEqLists::Unwatch(const QObject* page)
{
    watchers.removeIf([page](const auto& w) { return w.value().page.isNull() || w.value().page == page; });
}

QStringList UnsavedEqLists::RetryAll()
{
    QStringList left;
    // A copy: a page told of a save may hold or drop again.
    const QHash<QString, Held> all = held;
    for (auto it = all.cbegin(); it != all.cend(); ++it) {
        QString why;
        if (WriteEqUserFile(it->scope, it->entries, it->mismatched, EqSave::Retry, &why)) {
            LOG(INFO) << "Custom equalisers of " << it.key() << " saved after all";
            held.remove(it.key());
            const Watcher watcher = watchers.take(it.key());
            if (watcher.page && watcher.saved)
                watcher.saved();
            continue;
        }
        const auto still = held.find(it.key());
        if (still != held.end() && !why.isEmpty())
            still->why = why;
        left << QCoreApplication::translate("PropertyEQ", kUnsavedList).arg(why.isEmpty() ? it->why : why);
    }
    return left;
}
