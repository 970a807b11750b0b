#include "device/UserNotifier.h"

#include "common/Log.h"

#include <QCoreApplication>
#include <QPointer>

#include <mutex>

namespace {

std::mutex g_notifierMutex;
std::shared_ptr<UserNotifier> g_notifier;
thread_local OneMessageScope* t_scope = nullptr;

std::shared_ptr<UserNotifier> CurrentNotifier()
{
    std::lock_guard<std::mutex> guard(g_notifierMutex);
    return g_notifier;
}

} // namespace

std::shared_ptr<UserNotifier> SetUserNotifier(std::shared_ptr<UserNotifier> notifier)
{
    std::lock_guard<std::mutex> guard(g_notifierMutex);
    std::swap(g_notifier, notifier);
    return notifier;
}

void TellUser(const UserMessage& message, QObject* context, std::function<void(int)> answered)
{
    if (t_scope && !answered) {
        t_scope->gathered.append(message);
        return;
    }
    QCoreApplication* app = QCoreApplication::instance();
    if (!app) {
        LOG(WARNING) << "No event loop for the message to the user: " << message.title << ": " << message.text;
        return;
    }
    const bool hasContext = context != nullptr;
    QMetaObject::invokeMethod(
        app,
        [message, hasContext, guard = QPointer<QObject>(context), answered = std::move(answered)] {
            const auto deliver = [hasContext, guard, answered](int answer) {
                if (answered && (!hasContext || guard))
                    answered(answer);
            };
            if (const std::shared_ptr<UserNotifier> notifier = CurrentNotifier()) {
                notifier->Deliver(message, deliver);
                return;
            }
            LOG(WARNING) << "Message to the user without a notifier: " << message.title << ": " << message.text;
            deliver(0);
        },
        Qt::QueuedConnection);
}

OneMessageScope::OneMessageScope() : outer(t_scope) { t_scope = this; }

OneMessageScope::~OneMessageScope()
{
    t_scope = outer;
    for (qsizetype i = 0; i + 1 < gathered.size(); ++i)
        LOG(INFO) << "Not shown, the action's last message is: " << gathered[i].title << ": " << gathered[i].text;
    if (!gathered.isEmpty())
        TellUser(gathered.last());
}
