#pragma once
// What the user changed that lives only in memory because its save failed (a macro, a custom
// equaliser list). Whoever holds such data registers a retry; the program's end tries them all
// once more and asks the user, or logs, what is lost. User-interface thread only.
#include <QObject>
#include <QStringList>
#include <QTimer>

#include <functional>

namespace unsaved {

// `retry` writes again what `owner` holds unsaved and returns what still is not saved, one line
// each ("macro m1: No space left on device"); empty when everything is saved (or nothing was
// unsaved). It is called while `owner` lives; registering the same owner again replaces it.
// `discard`, when given, lets go of what is held once the user chose to lose it (DiscardAll).
void Register(QObject* owner, std::function<QStringList()> retry, std::function<void()> discard = {});
void Unregister(QObject* owner);

// Runs every retry once, in the order of registration: what is still not saved.
QStringList RetryAll();
// The user answered to lose what is still not saved ("quit anyway").
void DiscardAll();

// A holder's own retries between those of the program's end: 1 s after the first failure, then
// twice as long each time up to a minute, for as long as `retry` (which writes again) says that
// something is still held.
class RetrySchedule {
public:
    static constexpr int kFirstRetryMs = 1000;
    static constexpr int kLastRetryMs = 60000;

    explicit RetrySchedule(std::function<bool()> retry);
    RetrySchedule(const RetrySchedule&) = delete;
    RetrySchedule& operator=(const RetrySchedule&) = delete;
    // After a failed write: the first wait, unless the retries already run.
    void Start();

private:
    void OnTimer();

    std::function<bool()> m_retry;
    QTimer m_timer;
    int m_waitMs = kFirstRetryMs;
};

} // namespace unsaved
