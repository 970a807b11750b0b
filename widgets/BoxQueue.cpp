#include "widgets/BoxQueue.h"

#include <QCoreApplication>
#include <QPointer>

#include <deque>

namespace boxqueue {
namespace {

struct Waiter {
    bool hasContext = false;
    QPointer<QObject> context;
    std::function<void()> show;
};

int g_open = 0;
bool g_scheduled = false;

std::deque<Waiter>& Waiters()
{
    static std::deque<Waiter> waiters;
    return waiters;
}

void ShowNext();

// The next turn is taken from the event loop, never from within the wait of the box that closes.
void Schedule()
{
    if (g_open > 0 || g_scheduled || Waiters().empty())
        return;
    QCoreApplication* app = QCoreApplication::instance();
    if (!app)
        return;
    g_scheduled = true;
    QMetaObject::invokeMethod(app, &ShowNext, Qt::QueuedConnection);
}

void ShowNext()
{
    g_scheduled = false;
    // A box opened since the turn was scheduled: the queue waits for it, and goes on as it closes.
    if (g_open > 0)
        return;
    std::deque<Waiter>& waiters = Waiters();
    while (!waiters.empty()) {
        Waiter next = std::move(waiters.front());
        waiters.pop_front();
        if (next.hasContext && !next.context)
            continue;
        next.show();
        break;
    }
    Schedule();
}

} // namespace

bool AnyOpen() { return g_open > 0; }

OpenBox::OpenBox() { ++g_open; }

OpenBox::~OpenBox()
{
    --g_open;
    Schedule();
}

void Queue(QObject* context, std::function<void()> show)
{
    Waiters().push_back(Waiter{context != nullptr, QPointer<QObject>(context), std::move(show)});
    Schedule();
}

int Waiting() { return static_cast<int>(Waiters().size()); }

} // namespace boxqueue
