#pragma once
// A second, unprivileged local user for tests that show what another user cannot do. Only a
// test running as root (as CI does) can act as another user: it takes a user and group id that
// no account or group of the machine uses and runs a shell script under them through setpriv,
// with no supplementary groups unless asked. Header only: the driver installer's suites link no
// test support library.
#include <QList>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>

#include <grp.h>
#include <pwd.h>
#include <sys/types.h>
#include <unistd.h>

namespace seconduser {

// Why the second user is not available here; empty when it is.
inline QString Unavailable()
{
    if (::geteuid() != 0)
        return QStringLiteral("acting as a second user needs root (CI runs the suites as root)");
    if (QStandardPaths::findExecutable(QStringLiteral("setpriv")).isEmpty())
        return QStringLiteral("setpriv is not installed");
    return {};
}

// An id above `after` that names neither an account nor a group; 0 when none was found.
inline uid_t FreeId(uid_t after = 61233)
{
    for (uid_t id = after + 1; id < 65000; ++id) {
        if (!::getpwuid(id) && !::getgrgid(static_cast<gid_t>(id)))
            return id;
    }
    return 0;
}

// While it lives, the process itself acts as `id` (when root and `id` is not 0), then as root
// again: for rules judged by the effective user, such as which links count as the user's own
// (root follows none).
class ActingAs {
public:
    explicit ActingAs(uid_t id) : m_switched(::geteuid() == 0 && id != 0)
    {
        if (m_switched && (::setegid(static_cast<gid_t>(id)) != 0 || ::seteuid(id) != 0))
            qFatal("cannot act as user %u", unsigned(id));
    }
    ~ActingAs()
    {
        if (m_switched && (::seteuid(0) != 0 || ::setegid(0) != 0))
            qFatal("cannot act as root again");
    }
    ActingAs(const ActingAs&) = delete;
    ActingAs& operator=(const ActingAs&) = delete;

private:
    bool m_switched;
};

struct Result {
    bool ran = false;
    int exitCode = -1;
    QString output; // standard output and error
};

// Runs `script` with /bin/sh as the user `id` (its group `id`, plus `groups`); `args` are $1 ...
inline Result Run(uid_t id, const QString& script, const QStringList& args = {}, const QList<gid_t>& groups = {})
{
    QStringList a{QStringLiteral("--reuid=%1").arg(id), QStringLiteral("--regid=%1").arg(id)};
    if (groups.isEmpty()) {
        a << QStringLiteral("--clear-groups");
    } else {
        QStringList g;
        for (gid_t gid : groups)
            g << QString::number(gid);
        a << QStringLiteral("--groups=") + g.join(QLatin1Char(','));
    }
    a << QStringLiteral("--") << QStringLiteral("/bin/sh") << QStringLiteral("-c") << script
      << QStringLiteral("second-user") << args;
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.setWorkingDirectory(QStringLiteral("/"));
    p.start(QStandardPaths::findExecutable(QStringLiteral("setpriv")), a);
    Result r;
    r.ran = p.waitForFinished(60000) && p.exitStatus() == QProcess::NormalExit;
    r.exitCode = p.exitCode();
    r.output = QString::fromUtf8(p.readAll());
    return r;
}

} // namespace seconduser
