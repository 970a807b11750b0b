#include "platform/SingleInstance.h"

#include "platform/OwnFolders.h"
#include "platform/PrivateFolder.h"

#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>

namespace platform {

namespace {
// Never the shared temporary folder: another user's lock there would stop this user's program.
QString RuntimeDir() { return UserRuntimeFolder(); }
} // namespace

SingleInstance::SingleInstance(const QString& name, QObject* parent) : QObject(parent), m_name(name) {}

SingleInstance::~SingleInstance()
{
    if (m_server)
        m_server->close();
}

QString SingleInstance::LockPath(const QString& name) { return RuntimeDir() + "/" + name + ".lock"; }

QString SingleInstance::ServerPath(const QString& name) { return RuntimeDir() + "/" + name; }

bool SingleInstance::Acquire()
{
    if (m_owner)
        return true;
    if (RuntimeDir().isEmpty()) {
        // No folder of this user's own: run without the check rather than not at all.
        qWarning("Single instance: no private folder for the lock, not checking for another instance");
        m_owner = true;
        return true;
    }
    // The lock and the socket are made through the runtime folder held open: its way was judged
    // once (platform/OwnFolders.h) and is never resolved again.
    const QString runtime = RuntimeDir();
    m_folder = UniqueFd(OpenFolderNoFollow(runtime));
    const auto place = [this, &runtime](const QString& name) {
        return m_folder.ok() ? PathThrough(m_folder, QFile::encodeName(name)) : runtime + QLatin1Char('/') + name;
    };
    m_lock = std::make_unique<QLockFile>(place(m_name + QStringLiteral(".lock")));
    m_lock->setStaleLockTime(0); // a lock is stale only when its process is gone
    if (!m_lock->tryLock(0)) {
        m_lock.reset();
        return false;
    }
    m_owner = true;
    // The lock is ours, so a socket file left behind by a crashed owner can go.
    QLocalServer::removeServer(place(m_name));
    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    if (m_server->listen(place(m_name)))
        connect(m_server, &QLocalServer::newConnection, this, &SingleInstance::OnNewConnection);
    else
        qWarning("Single instance: cannot listen on %s: %s", qUtf8Printable(ServerPath(m_name)),
                 qUtf8Printable(m_server->errorString()));
    return true;
}

void SingleInstance::OnNewConnection()
{
    while (QLocalSocket* sock = m_server->nextPendingConnection()) {
        connect(sock, &QLocalSocket::disconnected, sock, &QObject::deleteLater);
        connect(sock, &QLocalSocket::readyRead, this, [this, sock] {
            while (sock->canReadLine()) {
                bool ok = false;
                const int msg = sock->readLine().trimmed().toInt(&ok);
                if (ok)
                    emit activationRequested(msg);
            }
        });
    }
}

bool SingleInstance::SendActivation(const QString& name, int message, int timeoutMs)
{
    QLocalSocket sock;
    sock.connectToServer(ServerPath(name));
    if (!sock.waitForConnected(timeoutMs))
        return false;
    sock.write(QByteArray::number(message) + "\n");
    const bool ok = sock.waitForBytesWritten(timeoutMs);
    sock.disconnectFromServer();
    if (sock.state() != QLocalSocket::UnconnectedState)
        sock.waitForDisconnected(timeoutMs);
    return ok;
}

} // namespace platform
