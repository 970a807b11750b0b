#include "common/UnsavedUserData.h"

#include <QList>
#include <QPointer>

#include <algorithm>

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

RetrySchedule::RetrySchedule(std::function<bool()> retry) : m_retry(std::move(retry))
{
    m_timer.setSingleShot(true);
    QObject::connect(&m_timer, &QTimer::timeout, [this] { OnTimer(); });
}

void RetrySchedule::Start()
{
    if (m_timer.isActive())
        return;
    m_waitMs = kFirstRetryMs;
    m_timer.start(m_waitMs);
}

void RetrySchedule::OnTimer()
{
    if (!m_retry())
        return;
    m_waitMs = std::min(m_waitMs * 2, kLastRetryMs);
    m_timer.start(m_waitMs);
}

} // namespace unsaved
