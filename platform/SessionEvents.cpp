#include "platform/SessionEvents.h"

#include <QDebug>
#include <QtDBus/QDBusConnection>
#include <QtDBus/QDBusInterface>
#include <QtDBus/QDBusReply>

namespace platform {

namespace {
const char* const kService = "org.freedesktop.login1";
const char* const kPath = "/org/freedesktop/login1";
const char* const kManager = "org.freedesktop.login1.Manager";
} // namespace

LogindSessionEvents::LogindSessionEvents(QObject* parent) : SessionEventSource(parent) {}

bool LogindSessionEvents::Start()
{
    if (m_started)
        return true;
    QDBusConnection bus = QDBusConnection::systemBus();
    if (!bus.isConnected()) {
        qWarning() << "Session events: no system bus, power resume and shutdown are not noticed";
        return false;
    }
    const bool sleep = bus.connect(QString::fromLatin1(kService), QString::fromLatin1(kPath),
                                   QString::fromLatin1(kManager), QStringLiteral("PrepareForSleep"), this,
                                   SLOT(OnPrepareForSleep(bool)));
    const bool shutdown = bus.connect(QString::fromLatin1(kService), QString::fromLatin1(kPath),
                                      QString::fromLatin1(kManager), QStringLiteral("PrepareForShutdown"), this,
                                      SLOT(OnPrepareForShutdown(bool)));
    if (!sleep || !shutdown) {
        qWarning() << "Session events: cannot listen to logind:" << bus.lastError().message();
        return false;
    }
    m_started = true;
    TakeDelayLock();
    return true;
}

void LogindSessionEvents::TakeDelayLock()
{
    if (m_delayLock.isValid())
        return;
    QDBusInterface manager(QString::fromLatin1(kService), QString::fromLatin1(kPath), QString::fromLatin1(kManager),
                           QDBusConnection::systemBus());
    const QDBusReply<QDBusUnixFileDescriptor> reply = manager.call(QStringLiteral("Inhibit"),
                                                                   QStringLiteral("shutdown"), QStringLiteral("ARVELO"),
                                                                   QStringLiteral("Saving the window and device state"),
                                                                   QStringLiteral("delay"));
    if (reply.isValid())
        m_delayLock = reply.value();
    else
        qWarning() << "Session events: no shutdown delay lock:" << reply.error().message();
}

void LogindSessionEvents::OnPrepareForSleep(bool starting)
{
    if (!starting)
        emit resumed();
}

void LogindSessionEvents::OnPrepareForShutdown(bool starting)
{
    if (starting)
        emit endSessionQueried();
    else
        TakeDelayLock(); // the shutdown was called off: hold the lock for the next one
}

void LogindSessionEvents::AnswerEndSession(bool allow)
{
    // logind cannot be told no once the shutdown runs; the refusal is logged and the lock given back
    // so the system is not held up to its delay limit.
    if (!allow)
        qWarning() << "Session events: the session ends while work is under way";
    m_delayLock = QDBusUnixFileDescriptor();
}

} // namespace platform
