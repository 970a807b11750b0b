#include "Calvenor/UserChild.h"

#include "Calvenor/CalvenorText.h"
#include "platform/SystemTools.h"

#include <QDataStream>
#include <QStringList>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <grp.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

namespace {
constexpr int kCannotAct = 121;

bool SendAll(int socket, const char* data, size_t size, int fd)
{
    bool fdSent = fd < 0;
    do {
        struct iovec iov {};
        iov.iov_base = const_cast<char*>(data);
        iov.iov_len = size;
        struct msghdr msg {};
        msg.msg_iov = &iov;
        msg.msg_iovlen = 1;
        alignas(struct cmsghdr) char control[CMSG_SPACE(sizeof(int))] = {};
        if (!fdSent) {
            msg.msg_control = control;
            msg.msg_controllen = sizeof control;
            struct cmsghdr* c = CMSG_FIRSTHDR(&msg);
            c->cmsg_level = SOL_SOCKET;
            c->cmsg_type = SCM_RIGHTS;
            c->cmsg_len = CMSG_LEN(sizeof(int));
            std::memcpy(CMSG_DATA(c), &fd, sizeof(int));
        }
        const ssize_t n = ::sendmsg(socket, &msg, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        fdSent = true;
        data += n;
        size -= static_cast<size_t>(n);
    } while (size > 0);
    return true;
}

// Closes every descriptor from 3 on but those in `keep`.
void CloseAllBut(std::vector<int> keep)
{
    std::sort(keep.begin(), keep.end());
    unsigned from = 3;
    for (const int fd : keep) {
        if (fd < 3 || static_cast<unsigned>(fd) < from)
            continue;
        if (static_cast<unsigned>(fd) > from)
            ::syscall(SYS_close_range, from, static_cast<unsigned>(fd) - 1, 0);
        from = static_cast<unsigned>(fd) + 1;
    }
    ::syscall(SYS_close_range, from, ~0U, 0);
}

[[noreturn]] void RunChild(const platform::InvokingUser& user, pid_t parent, int socket,
                           const std::function<UserReply()>& work, std::vector<int> keep)
{
    keep.push_back(socket);
    CloseAllBut(std::move(keep));
    // Groups and group first: once the user is no longer root they cannot be changed.
    if (::setgroups(user.groups.size(), user.groups.data()) != 0 || ::setresgid(user.gid, user.gid, user.gid) != 0
        || ::setresuid(user.uid, user.uid, user.uid) != 0)
        ::_exit(kCannotAct);
    // Whatever the work does, it cannot become root again.
    if (::setuid(0) == 0)
        ::_exit(kCannotAct);
    // After the change of ids, which resets both: nobody may look into this copy of root's memory,
    // and it ends with the installer.
    if (::prctl(PR_SET_DUMPABLE, 0) != 0 || ::prctl(PR_SET_PDEATHSIG, SIGKILL) != 0 || ::getppid() != parent)
        ::_exit(kCannotAct);
    const UserReply reply = work();
    const qsizetype size = std::min(reply.bytes.size(), kMaxUserReplyBytes);
    const quint32 header = static_cast<quint32>(size);
    const bool sent = SendAll(socket, reinterpret_cast<const char*>(&header), sizeof header, reply.fd.get())
                      && (size == 0 || SendAll(socket, reply.bytes.constData(), static_cast<size_t>(size), -1));
    ::_exit(sent ? 0 : kCannotAct);
}

qint64 NowMs()
{
    struct timespec ts {};
    ::clock_gettime(CLOCK_MONOTONIC, &ts);
    return qint64(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

void SetWhy(QString* why, const QString& text)
{
    if (why)
        *why = text;
}
} // namespace

std::optional<UserReply> AsUser(const std::function<UserReply()>& work, QString* why, const std::vector<int>& keep,
                                int limitMs)
{
    const std::optional<platform::InvokingUser> user = platform::CurrentInvokingUser();
    if (!user || ::geteuid() != 0)
        return work();
    int pair[2] = {-1, -1};
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair) != 0) {
        SetWhy(why, QStringLiteral("cannot act as the invoking user: ") + ErrnoText(errno));
        return std::nullopt;
    }
    platform::UniqueFd mine(pair[0]);
    platform::UniqueFd theirs(pair[1]);
    const pid_t parent = ::getpid();
    const pid_t pid = ::fork();
    if (pid < 0) {
        SetWhy(why, QStringLiteral("cannot act as the invoking user: ") + ErrnoText(errno));
        return std::nullopt;
    }
    if (pid == 0)
        RunChild(*user, parent, theirs.get(), work, keep);
    theirs.reset();

    // The reply: a length, the descriptor riding on its first bytes, then that many bytes.
    UserReply reply;
    QByteArray received;
    bool complete = false;
    bool timedOut = false;
    const qint64 deadline = NowMs() + limitMs;
    while (true) {
        const qint64 left = deadline - NowMs();
        if (left <= 0) {
            timedOut = true;
            break;
        }
        struct pollfd p {};
        p.fd = mine.get();
        p.events = POLLIN;
        const int ready = ::poll(&p, 1, static_cast<int>(std::min<qint64>(left, 1000)));
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready <= 0)
            continue;
        char buffer[65536];
        struct iovec iov {};
        iov.iov_base = buffer;
        iov.iov_len = sizeof buffer;
        struct msghdr msg {};
        msg.msg_iov = &iov;
        msg.msg_iovlen = 1;
        alignas(struct cmsghdr) char control[CMSG_SPACE(sizeof(int))] = {};
        msg.msg_control = control;
        msg.msg_controllen = sizeof control;
        const ssize_t n = ::recvmsg(mine.get(), &msg, MSG_CMSG_CLOEXEC);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        for (struct cmsghdr* c = CMSG_FIRSTHDR(&msg); c; c = CMSG_NXTHDR(&msg, c)) {
            if (c->cmsg_level == SOL_SOCKET && c->cmsg_type == SCM_RIGHTS && c->cmsg_len == CMSG_LEN(sizeof(int))) {
                int fd = -1;
                std::memcpy(&fd, CMSG_DATA(c), sizeof fd);
                if (reply.fd.ok())
                    ::close(fd);
                else
                    reply.fd.reset(fd);
            }
        }
        received.append(buffer, n);
        if (received.size() > qsizetype(sizeof(quint32)) + kMaxUserReplyBytes)
            break;
        if (received.size() >= qsizetype(sizeof(quint32))) {
            quint32 size = 0;
            std::memcpy(&size, received.constData(), sizeof size);
            if (received.size() == qsizetype(sizeof size) + qsizetype(size)) {
                complete = true;
                reply.bytes = received.mid(sizeof size);
                break;
            }
        }
    }
    if (timedOut)
        ::kill(pid, SIGKILL);
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {}
    if (timedOut) {
        SetWhy(why, QStringLiteral("the work with the invoking user's rights did not end within %1 ms").arg(limitMs));
        return std::nullopt;
    }
    if (!complete || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        SetWhy(why, WIFEXITED(status) && WEXITSTATUS(status) == kCannotAct
                        ? QStringLiteral("cannot act as the invoking user")
                        : QStringLiteral("the work with the invoking user's rights ended without an answer"));
        return std::nullopt;
    }
    return reply;
}

QByteArray PackTexts(const QStringList& texts)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out << texts;
    return bytes;
}

QStringList UnpackTexts(const QByteArray& bytes)
{
    // Read one by one: the count read first never sets what is reserved.
    QDataStream in(bytes);
    quint32 count = 0;
    in >> count;
    QStringList texts;
    for (quint32 i = 0; i < count && in.status() == QDataStream::Ok; ++i) {
        QString text;
        in >> text;
        texts.append(text);
    }
    return in.status() == QDataStream::Ok ? texts : QStringList();
}
