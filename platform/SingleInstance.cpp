#include "platform/SingleInstance.h"

#include "platform/DataRoot.h"
#include "platform/OwnFolders.h"
#include "platform/PrivateFolder.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>

#include <cerrno>
#include <cstring>
#include <utility>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {
// Never the shared temporary folder: another user's lock there would stop this user's program.
QString RuntimeDir() { return UserRuntimeFolder(); }

// The folders a socket of the running instance may be in: the session's runtime folder and the
// private cache folder, so that a start without $XDG_RUNTIME_DIR reaches one made with it.
QStringList SocketFolders()
{
    QStringList folders;
    for (const QString& folder : {SessionRuntimeFolder(), PrivateCacheFolder()})
        if (!folder.isEmpty() && !folders.contains(folder))
            folders << folder;
    return folders;
}

// Another user's entry in this user's folder (left there while it was open to others): renamed
// aside by the folder's descriptor with a dated name, never used, never removed.
void SetAsideOthers(int dirFd, const QString& folder, const QByteArray& name, const struct stat& st)
{
    const QByteArray stem = name + SingleInstance::kOtherUsersSuffix
                            + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss")).toLatin1();
    for (int n = 1; n < 100; ++n) {
        const QByteArray aside = n == 1 ? stem : stem + '-' + QByteArray::number(n);
        if (RenameNoReplaceAt(dirFd, name.constData(), dirFd, aside.constData())) {
            qWarning("Single instance: %s/%s belongs to user %u, not to this user: it is not used and was "
                     "moved to %s",
                     qUtf8Printable(folder), name.constData(), static_cast<unsigned>(st.st_uid), aside.constData());
            return;
        }
        if (errno != EEXIST)
            break;
    }
    qWarning("Single instance: %s/%s belongs to user %u, not to this user: it is not used and could not be moved "
             "aside: %s",
             qUtf8Printable(folder), name.constData(), static_cast<unsigned>(st.st_uid), std::strerror(errno));
}

// What stands at `name` in the folder: nothing, this user's own, or another's (set aside now, so
// that it is nothing then).
enum class Entry { None, Own, Others };
Entry LookAt(int dirFd, const QString& folder, const QByteArray& name)
{
    struct stat st {};
    if (::fstatat(dirFd, name.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0)
        return Entry::None;
    if (st.st_uid == ::geteuid())
        return Entry::Own;
    SetAsideOthers(dirFd, folder, name, st);
    return Entry::Others;
}

// The socket's far end is a process of this user's.
bool PeerIsThisUser(const QLocalSocket& socket)
{
    struct ucred cred {};
    socklen_t size = sizeof(cred);
    return ::getsockopt(static_cast<int>(socket.socketDescriptor()), SOL_SOCKET, SO_PEERCRED, &cred, &size) == 0
           && cred.uid == ::geteuid();
}

enum class Reach { None, Ours, Others };
// Connects `socket` to `name` (a path, or an abstract name with `abstract`) and says whose it is.
Reach Connect(QLocalSocket& socket, const QString& name, bool abstract, int timeoutMs)
{
    socket.setSocketOptions(abstract ? QLocalSocket::AbstractNamespaceOption : QLocalSocket::NoOptions);
    socket.connectToServer(name);
    if (!socket.waitForConnected(timeoutMs))
        return Reach::None;
    if (PeerIsThisUser(socket))
        return Reach::Ours;
    socket.abort();
    return Reach::Others;
}
} // namespace

SingleInstance::SingleInstance(const QString& name, QObject* parent) : QObject(parent), m_name(name) {}

SingleInstance::~SingleInstance() { Release(); }

void SingleInstance::Release()
{
    for (const auto& place : m_places)
        delete place->server;
    m_places.clear();
    delete std::exchange(m_meeting, nullptr);
    m_dataFolder.reset();
    m_owner = false;
}

QString SingleInstance::LockPath(const QString& name) { return RuntimeDir() + "/" + name + ".lock"; }

QString SingleInstance::ServerPath(const QString& name) { return RuntimeDir() + "/" + name; }

QString SingleInstance::MeetingName(const QString& name)
{
    const QByteArray folder = QFile::encodeName(QDir::cleanPath(PerUserDataFolder()));
    return QStringLiteral("%1-%2-%3")
        .arg(name)
        .arg(::geteuid())
        .arg(QString::fromLatin1(QCryptographicHash::hash(folder, QCryptographicHash::Sha256).toHex().left(24)));
}

void SingleInstance::Listen(QLocalServer* server)
{
    connect(server, &QLocalServer::newConnection, this, [this, server] { OnNewConnection(server); });
}

bool SingleInstance::Acquire()
{
    if (m_owner)
        return true;
    bool checked = false;
    // The data folder's own descriptor: the same for every start with this data folder, whatever
    // its environment says of the runtime folder. Only along a way that is the user's alone.
    if (WalkedFolder data = OpenOwnFolder(PerUserDataFolder(), true); data.ok()) {
        if (::flock(data.fd.get(), LOCK_EX | LOCK_NB) == 0) {
            m_dataFolder = std::move(data.fd);
            checked = true;
        } else if (errno == EWOULDBLOCK) {
            return false;
        } else {
            qWarning("Single instance: cannot lock %s: %s", qUtf8Printable(data.path), std::strerror(errno));
        }
    }
    // Where the data folder is refused as well: the abstract name of the user and the data folder.
    // Anyone may bind a name there, so a holder counts only when it is this user's.
    m_meeting = new QLocalServer(this);
    m_meeting->setSocketOptions(QLocalServer::AbstractNamespaceOption);
    if (m_meeting->listen(MeetingName(m_name))) {
        Listen(m_meeting);
        checked = true;
    } else {
        QLocalSocket probe;
        switch (Connect(probe, MeetingName(m_name), true, 2000)) {
        case Reach::Ours: Release(); return false;
        case Reach::Others:
            qWarning("Single instance: the name %s is held by another user's process: not used",
                     qUtf8Printable(MeetingName(m_name)));
            break;
        case Reach::None:
            qWarning("Single instance: cannot listen on %s: %s", qUtf8Printable(MeetingName(m_name)),
                     qUtf8Printable(m_meeting->errorString()));
            break;
        }
        delete std::exchange(m_meeting, nullptr);
    }
    // Beside each socket a lock, held by descriptor: a second start of the user's in the same
    // session or with the same cache folder meets it too, and a socket file whose lock is ours is
    // a crashed run's. Each is in a folder held open (its way judged once, platform/OwnFolders.h).
    const QByteArray lockName = QFile::encodeName(m_name + QStringLiteral(".lock"));
    const QByteArray socketName = QFile::encodeName(m_name);
    for (const QString& folder : SocketFolders()) {
        auto place = std::make_unique<Place>();
        place->path = folder;
        place->folder = UniqueFd(OpenFolderNoFollow(folder));
        if (!place->folder.ok())
            continue;
        const int dir = place->folder.get();
        LookAt(dir, folder, lockName);
        place->lock = UniqueFd(::openat(dir, lockName.constData(),
                                        O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY, 0600));
        struct stat st {};
        if (!place->lock.ok() || ::fstat(place->lock.get(), &st) != 0 || !S_ISREG(st.st_mode)
            || st.st_uid != ::geteuid() || st.st_nlink != 1) {
            qWarning("Single instance: the lock %s/%s cannot be used: no socket there", qUtf8Printable(folder),
                     lockName.constData());
            continue;
        }
        if (::flock(place->lock.get(), LOCK_EX | LOCK_NB) != 0) {
            if (errno == EWOULDBLOCK) {
                Release();
                return false;
            }
            qWarning("Single instance: cannot lock %s/%s: %s", qUtf8Printable(folder), lockName.constData(),
                     std::strerror(errno));
            continue;
        }
        checked = true;
        m_places.push_back(std::move(place));
    }
    if (!checked)
        qWarning("Single instance: no lock of this user's could be had, not checking for another instance");
    m_owner = true;

    for (const auto& place : m_places) {
        const int dir = place->folder.get();
        if (LookAt(dir, place->path, socketName) == Entry::Own)
            ::unlinkat(dir, socketName.constData(), 0);
        place->server = new QLocalServer(this);
        place->server->setSocketOptions(QLocalServer::UserAccessOption);
        if (place->server->listen(PathThrough(place->folder, socketName)))
            Listen(place->server);
        else
            qWarning("Single instance: cannot listen on %s/%s: %s", qUtf8Printable(place->path), socketName.constData(),
                     qUtf8Printable(place->server->errorString()));
    }
    return true;
}

void SingleInstance::OnNewConnection(QLocalServer* server)
{
    while (QLocalSocket* sock = server->nextPendingConnection()) {
        connect(sock, &QLocalSocket::disconnected, sock, &QObject::deleteLater);
        // Only this user's programs wake the window (anyone may reach the abstract name).
        if (!PeerIsThisUser(*sock)) {
            sock->abort();
            sock->deleteLater();
            continue;
        }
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
    const auto send = [message, timeoutMs](QLocalSocket& sock) {
        sock.write(QByteArray::number(message) + "\n");
        const bool ok = sock.waitForBytesWritten(timeoutMs);
        sock.disconnectFromServer();
        if (sock.state() != QLocalSocket::UnconnectedState)
            sock.waitForDisconnected(timeoutMs);
        return ok;
    };
    {
        QLocalSocket sock;
        if (Connect(sock, MeetingName(name), true, timeoutMs) == Reach::Ours)
            return send(sock);
    }
    const QByteArray socketName = QFile::encodeName(name);
    for (const QString& folder : SocketFolders()) {
        const UniqueFd dir(OpenFolderNoFollow(folder));
        if (!dir.ok() || LookAt(dir.get(), folder, socketName) != Entry::Own)
            continue;
        QLocalSocket sock;
        if (Connect(sock, PathThrough(dir, socketName), false, timeoutMs) == Reach::Ours)
            return send(sock);
    }
    return false;
}

} // namespace platform
