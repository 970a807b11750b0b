#pragma once
// The core's one way to ask and tell the user. The core includes no widget: `main` sets a notifier
// answered by the widget kit's boxes, tests set a scripted one. A message is delivered from the
// event loop after the handler that sent it has returned, so no nested event loop ever runs inside
// a device, network or registry handler (nor inside a singleton's construction).
#include <QList>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>

struct UserMessage {
    QString title;
    QString text;
    QString okText;
    QString cancelText; // empty: only OK
    int type = 0;       // 0 notice, 1 warning, 2 delete, 3 diagnosis, 4 help
    int focus = 1;      // 1 emphasises OK, 2 Cancel
};

class UserNotifier {
public:
    virtual ~UserNotifier() = default;
    // Shows the message and returns the answer: 2 OK, 1 Cancel, 0 closed.
    virtual int Ask(const UserMessage& message) = 0;
    // Shows the message when its turn comes and hands on the answer then (at once by default).
    virtual void Deliver(const UserMessage& message, const std::function<void(int)>& answered)
    {
        answered(Ask(message));
    }
};

// Sets the process's notifier (an empty pointer removes it) and returns the one it replaces.
std::shared_ptr<UserNotifier> SetUserNotifier(std::shared_ptr<UserNotifier> notifier);

// Queues the message for delivery from the event loop. `answered` then gets the answer, unless
// `context` was destroyed meanwhile. Without a notifier the message is only logged (answer 0).
void TellUser(const UserMessage& message, QObject* context = nullptr, std::function<void(int)> answered = {});

// One action, one box: while a scope lives, the notices told on its thread (messages without an
// answer to wait for) are gathered; when it goes, the last of them, the action's outcome, is told
// and the others only logged. A scope inside another hands its one message on to the outer one.
class OneMessageScope {
public:
    OneMessageScope();
    ~OneMessageScope();
    OneMessageScope(const OneMessageScope&) = delete;
    OneMessageScope& operator=(const OneMessageScope&) = delete;

private:
    friend void TellUser(const UserMessage&, QObject*, std::function<void(int)>);
    OneMessageScope* outer = nullptr;
    QList<UserMessage> gathered;
};
