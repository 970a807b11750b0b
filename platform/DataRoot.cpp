#include "platform/DataRoot.h"

#include "platform/OwnFolders.h"

#include "platform/FileDescriptor.h"
#include "platform/SystemTools.h"

#include <QCoreApplication>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QStandardPaths>

#include <atomic>
#include <fcntl.h>
#include <grp.h>
#include <iterator>
#include <optional>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace platform {

namespace {
const char kMachineRoot[] = "/var/lib/ARVELO";
QString g_machineRootOverride;

QString MachineRoot()
{
    return g_machineRootOverride.isEmpty() ? QString::fromLatin1(kMachineRoot) : g_machineRootOverride;
}

// Writable with this process's effective rights (those of the user it acts for).
bool MakeWritable(const QString& dir)
{
    if (!QDir().mkpath(dir))
        return false;
    return ::faccessat(AT_FDCWD, QFile::encodeName(dir).constData(), W_OK, AT_EACCESS) == 0;
}
} // namespace

QString HomeFolder()
{
    QString env = QDir::cleanPath(qEnvironmentVariable("HOME"));
    if (!env.isEmpty() && QDir::isAbsolutePath(env))
        return env;
    passwd pw{};
    passwd* found = nullptr;
    std::vector<char> buf(16384);
    if (::getpwuid_r(::geteuid(), &pw, buf.data(), buf.size(), &found) == 0 && found && pw.pw_dir
        && pw.pw_dir[0] == '/')
        return QDir::cleanPath(QString::fromLocal8Bit(pw.pw_dir));
    return {};
}

QString UserBaseFolder(BaseFolder which)
{
    struct Rule {
        const char* variable;
        const char* underHome;
    };
    static constexpr Rule kRules[] = {{"XDG_DATA_HOME", "/.local/share"},
                                      {"XDG_CONFIG_HOME", "/.config"},
                                      {"XDG_CACHE_HOME", "/.cache"},
                                      {"XDG_RUNTIME_DIR", nullptr}};
    const Rule& rule = kRules[static_cast<int>(which)];
    QString env = QDir::cleanPath(qEnvironmentVariable(rule.variable));
    if (!env.isEmpty() && QDir::isAbsolutePath(env))
        return env;
    // Said once a run for each variable.
    static std::atomic<bool> told[std::size(kRules)] = {};
    if (!env.isEmpty() && !told[static_cast<int>(which)].exchange(true))
        qWarning("%s=%s is not an absolute path: it is ignored", rule.variable, qUtf8Printable(env));
    if (!rule.underHome)
        return {};
    const QString home = HomeFolder();
    return home.isEmpty() ? QString() : home + QLatin1String(rule.underHome);
}

QString PerUserDataFolder()
{
    const QString data = UserBaseFolder(BaseFolder::Data);
    return data.isEmpty() ? QString() : data + QStringLiteral("/ARVELO");
}

QString DefaultDataRoot()
{
    const QString env = qEnvironmentVariable("ARVELO_DATA_ROOT");
    if (!env.isEmpty())
        return QDir::cleanPath(env);
    QString machine = MachineRoot();
    bool usable = false;
    {
        // Decided with the rights of the user whose program keeps the data, so that a root
        // process started for that user finds what the user's program uses (and creates no
        // machine root the user could not use).
        AsInvokingUser as;
        if (as.Ok()) {
            // A machine root every user can change (an older version left it so) is used only
            // by its owner, who takes that right away again.
            struct stat st {};
            usable = MakeWritable(machine) && ::lstat(QFile::encodeName(machine).constData(), &st) == 0
                     && S_ISDIR(st.st_mode) && (!IsWritableByAnyUser(machine) || st.st_uid == ::geteuid());
        }
    }
    if (usable)
        return machine;
    QString user = PerUserDataFolder();
    qWarning("Data root %s is not writable, using %s", qUtf8Printable(machine), qUtf8Printable(user));
    return user;
}

void SetMachineDataRootForTests(const QString& path) { g_machineRootOverride = path; }

QString MachineDataRoot()
{
    const QString env = qEnvironmentVariable("ARVELO_DATA_ROOT");
    return env.isEmpty() ? QDir::cleanPath(MachineRoot()) : QDir::cleanPath(env);
}

QStringList AppConfigLocations() { return QStandardPaths::standardLocations(QStandardPaths::AppConfigLocation); }

QString ProgramDataFolder()
{
    const QString env = qEnvironmentVariable("ARVELO_PROGRAM_DATA");
    if (!env.isEmpty())
        return QDir::cleanPath(env);
    return QStringLiteral("/var/lib");
}

namespace {
// How a walk sets the entries it reaches.
struct WalkModes {
    std::optional<gid_t> group; // shared with this group (set-group-id, sticky folders)
    bool privateOnly = false;   // this user's alone: 0700 folders, 0600 files
};

// Sets one entry's mode (and group) through its descriptor, which was opened without following
// a link, so a link put in its place is never followed. A file with more than one name may be
// someone's file elsewhere, linked in: it is left as it is.
void ShareEntry(int fd, const struct stat& st, const WalkModes& modes, const QString& path)
{
    if (st.st_uid != ::geteuid() || !(S_ISDIR(st.st_mode) || S_ISREG(st.st_mode)))
        return;
    if (S_ISREG(st.st_mode) && st.st_nlink != 1)
        return;
    const std::optional<gid_t>& group = modes.group;
    mode_t mode = 0;
    if (S_ISDIR(st.st_mode)) {
        // Sticky as well: a member cannot rename or remove what another member put there.
        mode = modes.privateOnly ? 0700 : group ? (S_ISVTX | S_ISGID | 0775) : 0755;
    } else {
        const bool runnable = (st.st_mode & S_IXUSR) != 0;
        mode = modes.privateOnly ? (runnable ? 0700 : 0600)
               : group           ? (runnable ? 0775 : 0664)
                                 : (runnable ? 0755 : 0644);
    }
    if (!modes.privateOnly && group && st.st_gid != *group && ::fchown(fd, static_cast<uid_t>(-1), *group) != 0)
        mode &= ~static_cast<mode_t>(S_ISGID | S_ISVTX | S_IWGRP); // not ours to share: owner only
    if ((st.st_mode & 07777) != mode && ::fchmod(fd, mode) != 0)
        qWarning("Cannot set the permissions of %s", qUtf8Printable(path));
}

std::function<void(const QString&)> g_walkHook;

constexpr int kMaxShareDepth = 64;
// A package folder holds some hundred files; beyond these bounds the walk stops, so that what
// others put in the shared folders never sets the cost of a start.
constexpr qsizetype kMaxShareWidth = 4096;
constexpr qsizetype kMaxShareEntries = 65536;

struct Walk {
    WalkModes modes;
    dev_t device = 0;
    qsizetype entries = 0;
    bool stopped = false;
};

// Entries the walk may open: this user's own, and folders of root (the shared folders root made)
// to reach this user's entries inside them. Another user's entry is neither opened nor walked.
bool MayOpen(const struct stat& st) { return st.st_uid == ::geteuid() || (S_ISDIR(st.st_mode) && st.st_uid == 0); }

// Shares what lies below the folder `dirFd`: every entry is opened by name from its folder's
// descriptor without following a link, so the walk never leaves the root.
void ShareBelow(int dirFd, Walk& walk, const QString& path, int depth)
{
    if (depth > kMaxShareDepth || walk.stopped)
        return;
    const std::optional<FolderScan> scan = ScanFolder(dirFd, kMaxShareWidth);
    if (!scan)
        return;
    if (scan->more)
        qWarning("%s holds more than %lld entries; the rest of it is left as it is", qUtf8Printable(path),
                 static_cast<long long>(kMaxShareWidth));
    for (const QByteArray& name : scan->names) {
        if (++walk.entries > kMaxShareEntries) {
            walk.stopped = true;
            qWarning("The permissions walk stopped at %s after %lld entries; the rest is left as it is",
                     qUtf8Printable(path), static_cast<long long>(kMaxShareEntries));
            return;
        }
        const QString entryPath = path + QLatin1Char('/') + QFile::decodeName(name);
        if (g_walkHook)
            g_walkHook(entryPath);
        // Only folders and files are opened (a device node is not), and only as themselves.
        struct stat seen {};
        if (::fstatat(dirFd, name.constData(), &seen, AT_SYMLINK_NOFOLLOW) != 0
            || !(S_ISDIR(seen.st_mode) || S_ISREG(seen.st_mode)) || !MayOpen(seen))
            continue;
        const int fd = ::openat(dirFd, name.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
        if (fd < 0)
            continue; // a link by now, or gone
        struct stat st {};
        if (::fstat(fd, &st) == 0 && st.st_dev == walk.device && st.st_ino == seen.st_ino && MayOpen(st)) {
            ShareEntry(fd, st, walk.modes, entryPath);
            if (S_ISDIR(st.st_mode))
                ShareBelow(fd, walk, entryPath, depth + 1);
        }
        ::close(fd);
        if (walk.stopped)
            return;
    }
}

// Walks `root` itself and everything below it with `modes`.
void WalkTree(const QString& root, const WalkModes& modes)
{
    const QString path = QDir::cleanPath(QFileInfo(root).absoluteFilePath());
    // The program's own folder from its kept descriptor; a refused one is not walked at all.
    const int fd = IsInKeptFolder(path)
                       ? OpenFolderPath(path).fd.release()
                       : ::open(QFile::encodeName(path).constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return;
    struct stat st {};
    if (::fstat(fd, &st) == 0) {
        Walk walk{modes, st.st_dev};
        ShareEntry(fd, st, modes, path);
        ShareBelow(fd, walk, path, 0);
    }
    ::close(fd);
}

QString g_sharedGroupOverride;

std::optional<gid_t> SharedGroup()
{
    const QByteArray name = g_sharedGroupOverride.isEmpty() ? QByteArray(kSharedGroupName)
                                                            : g_sharedGroupOverride.toLocal8Bit();
    const struct group* g = ::getgrnam(name.constData());
    if (!g)
        return std::nullopt;
    return g->gr_gid;
}
} // namespace

void GrantUsersFullAccess(const QString& root)
{
    const QFileInfo rootInfo(root);
    if (!rootInfo.isDir() || rootInfo.isSymLink())
        return;
    // A root in this user's own data is shared with nobody.
    const QString home = HomeFolder();
    if (!home.isEmpty() && QDir::cleanPath(rootInfo.absoluteFilePath()).startsWith(QDir::cleanPath(home) + "/")
        && qEnvironmentVariable("ARVELO_DATA_ROOT").isEmpty())
        return;
    // Elsewhere it is writable by its owner and, where the machine has the program's group, by
    // that group's members (new entries inherit the group through the set-group-id folders);
    // never by every user.
    WalkTree(root, WalkModes{SharedGroup(), false});
}

void MakeTreePrivate(const QString& folder) { WalkTree(folder, WalkModes{std::nullopt, true}); }

SharedFolderCheck CheckSharedFolder(const QString& root, const QString& name)
{
    SharedFolderCheck check;
    check.path = QDir::cleanPath(root) + QLatin1Char('/') + name;
    // The root and the folder in it are looked at as themselves, never through a link.
    UniqueFd rootFd(
        ::open(QFile::encodeName(QDir::cleanPath(root)).constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    struct stat rootSt {};
    struct stat st {};
    if (!rootFd.ok() || ::fstat(rootFd.get(), &rootSt) != 0
        || ::fstatat(rootFd.get(), QFile::encodeName(name).constData(), &st, AT_SYMLINK_NOFOLLOW) != 0)
        return check;
    check.owner = st.st_uid;
    if (S_ISLNK(st.st_mode)) {
        check.fault = SharedFolderCheck::kLink;
        return check;
    }
    if (!S_ISDIR(st.st_mode)) {
        check.fault = SharedFolderCheck::kNotFolder;
        return check;
    }
    if (st.st_uid != 0 && st.st_uid != ::geteuid()) {
        check.fault = SharedFolderCheck::kOtherOwner;
        return check;
    }
    // Only a root-owned machine root shared with a group promises that no member owns a folder
    // of it; the owner of a sticky folder can still rename every entry in it.
    const bool sharedByRoot = rootSt.st_uid == 0 && (rootSt.st_mode & S_IWGRP) && (rootSt.st_mode & S_ISVTX);
    if (sharedByRoot && st.st_uid != 0)
        check.fault = SharedFolderCheck::kOwnedByMember;
    return check;
}

QString SharedFolderCheck::OwnerName() const
{
    passwd pw{};
    passwd* found = nullptr;
    std::vector<char> buf(16384);
    if (::getpwuid_r(owner, &pw, buf.data(), buf.size(), &found) == 0 && found && pw.pw_name && pw.pw_name[0])
        return QString::fromLocal8Bit(pw.pw_name);
    return QString::number(owner);
}

QString SharedFolderCheck::LogText() const
{
    const QString fix = QStringLiteral("have root create it (install -d -g %1 -m 3775 %2)")
                            .arg(QString::fromLatin1(kSharedGroupName), path);
    switch (fault) {
    case kNone: return {};
    case kLink:
        return QStringLiteral("%1 is a link (of user %2): it is not followed, and the packages are kept in the "
                              "per-user folder only; %3")
            .arg(path)
            .arg(owner)
            .arg(fix);
    case kNotFolder:
        return QStringLiteral("%1 is no folder: it is not used, and the packages are kept in the per-user folder "
                              "only; %2")
            .arg(path, fix);
    case kOtherOwner:
        return QStringLiteral("%1 belongs to user %2, who can rename or remove the packages in it: it is not used, "
                              "and the packages are kept in the per-user folder only; %3")
            .arg(path)
            .arg(owner)
            .arg(fix);
    case kOwnedByMember:
        return QStringLiteral("%1 belongs to user %2, who can rename or remove the other members' packages in it; %3")
            .arg(path)
            .arg(owner)
            .arg(fix);
    }
    return {};
}

void SetSharingWalkHookForTests(std::function<void(const QString&)> hook) { g_walkHook = std::move(hook); }

void SetSharedGroupForTests(const QString& name) { g_sharedGroupOverride = name; }

bool IsWritableByAnyUser(const QString& path)
{
    struct stat st {};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 && (st.st_mode & S_IWOTH) != 0
           && (st.st_mode & S_ISVTX) == 0;
}

namespace {
QString g_programFolderOverride;
} // namespace

QString ProgramFolder()
{
    return g_programFolderOverride.isEmpty() ? QCoreApplication::applicationDirPath() : g_programFolderOverride;
}

void SetProgramFolderForTests(const QString& folder) { g_programFolderOverride = folder; }

} // namespace platform
