#include "common/UnsavedUserData.h"

#include <QList>
#include <QPointer>

namespace unsaved {
namespace {
struct Holder {
    QPointer<QObject> owner;
    std::function<QStringList()> retry;
    std::function<void()> discard;
};

QList<Holder>& Holders()
{
    static QList<Holder> holders;
    return holders;
}
} // namespace

void Register(QObject* owner, std::function<QStringList()> retry, std::function<void()> discard)
{
    if (!owner || !retry)
        return;
    Unregister(owner);
    Holders().append({owner, std::move(retry), std::move(discard)});
    QObject::connect(owner, &QObject::destroyed, [owner] { Unregister(owner); });
}

void Unregister(QObject* owner)
{
    Holders().removeIf([owner](const Holder& h) { return h.owner.isNull() || h.owner == owner; });
}

QStringList RetryAll()
{
    QStringList left;
    // A copy: a retry may register or go.
    const QList<Holder> holders = Holders();
    for (const Holder& h : holders)
        if (h.owner)
            left += h.retry();
    return left;
}

void DiscardAll()
{
    const QList<Holder> holders = Holders();
    for (const Holder& h : holders)
        if (h.owner && h.discard)
            h.discard();
}

} // namespace unsaved
