#pragma once
// Power and session notifications of the desktop session: the system woke from sleep, and the
// session (logoff, shutdown) is about to end. The main window answers the end-of-session query.
#include <QObject>
#include <QtDBus/QDBusUnixFileDescriptor>

namespace platform {

class SessionEventSource : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    // Begins delivering notifications; false (with a log line) when the source is unavailable.
    virtual bool Start() = 0;
    // The answer to the last endSessionQueried: true lets the session end. Given once per query,
    // from the current state, without waiting for the user.
    virtual void AnswerEndSession(bool allow) = 0;

signals:
    void resumed();
    void endSessionQueried();
};

// logind over the system bus: PrepareForSleep(false) is a resume; PrepareForShutdown(true) is the
// end of the session. A delay lock keeps logind waiting until the window has answered.
class LogindSessionEvents : public SessionEventSource {
    Q_OBJECT
public:
    explicit LogindSessionEvents(QObject* parent = nullptr);
    bool Start() override;
    void AnswerEndSession(bool allow) override;

private slots:
    void OnPrepareForSleep(bool starting);
    void OnPrepareForShutdown(bool starting);

private:
    void TakeDelayLock();

    QDBusUnixFileDescriptor m_delayLock;
    bool m_started = false;
};

// Tests: notifications on demand, answers recorded.
class FakeSessionEvents : public SessionEventSource {
    Q_OBJECT
public:
    using SessionEventSource::SessionEventSource;
    bool Start() override
    {
        m_started = true;
        return true;
    }
    void AnswerEndSession(bool allow) override { m_answers.append(allow); }
    void Resume()
    {
        if (m_started)
            emit resumed();
    }
    void QueryEndSession()
    {
        if (m_started)
            emit endSessionQueried();
    }
    const QList<bool>& Answers() const { return m_answers; }
    bool IsStarted() const { return m_started; }

private:
    bool m_started = false;
    QList<bool> m_answers;
};

} // namespace platform
