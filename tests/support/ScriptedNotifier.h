#pragma once
// Answers the core's messages to the user in tests and records them; installed for its lifetime.
#include "device/UserNotifier.h"

#include <QCoreApplication>
#include <QEvent>
#include <QList>

#include <memory>

class ScriptedNotifier {
public:
    ScriptedNotifier() : m_state(std::make_shared<State>()) { m_previous = SetUserNotifier(m_state); }
    ~ScriptedNotifier() { SetUserNotifier(m_previous); }
    ScriptedNotifier(const ScriptedNotifier&) = delete;
    ScriptedNotifier& operator=(const ScriptedNotifier&) = delete;

    // The answer to the following messages (0, closed, unless set).
    void SetAnswer(int answer) { m_state->answer = answer; }
    // What was delivered so far, without running the event loop.
    const QList<UserMessage>& Delivered() const { return m_state->told; }
    // Delivers what is queued, then what was told.
    const QList<UserMessage>& Told() const
    {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
        return m_state->told;
    }

private:
    struct State : UserNotifier {
        int answer = 0;
        QList<UserMessage> told;
        int Ask(const UserMessage& message) override
        {
            told << message;
            return answer;
        }
    };
    std::shared_ptr<State> m_state;
    std::shared_ptr<UserNotifier> m_previous;
};
