#include "platform/OwnFolders.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QRegularExpression>
#include <QScopeGuard>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace platform {
namespace {

// A step of a walk: never through a link, and a folder on the way may be one the user can pass
// but not list.
constexpr int kStepFlags = O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;
constexpr int kFolderFlags = O_RDONLY | O_DIRECTORY | O_CLOEXEC;
// As many links as the kernel follows in one lookup, those inside a link's text included; a loop
// ends here too.
constexpr int kMaxLinks = 40;

QString Reason(int error) { return QString::fromLocal8Bit(std::strerror(error)); }

bool SameFile(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

bool MineOrRoots(uid_t owner) { return owner == ::geteuid() || owner == 0; }

// The account database: the system's, or a test's stand-in.
QMutex g_accountsMutex;
AccountDatabase g_accounts;

std::optional<GroupEntry> SystemGroup(gid_t gid)
{
    struct group grp {};
    struct group* found = nullptr;
    std::vector<char> buffer(16384);
    int rc = 0;
    while ((rc = ::getgrgid_r(gid, &grp, buffer.data(), buffer.size(), &found)) == ERANGE && buffer.size() < (1u << 24))
        buffer.resize(buffer.size() * 2);
    if (rc != 0 || !found)
        return std::nullopt;
    GroupEntry out;
    out.name = QString::fromLocal8Bit(grp.gr_name);
    for (char** member = grp.gr_mem; member && *member; ++member)
        out.members.append(QString::fromLocal8Bit(*member));
    return out;
}

std::vector<AccountEntry> SystemAccounts()
{
    // getpwent keeps one enumeration per process: one walk of it at a time.
    static QMutex enumerating;
    const QMutexLocker lock(&enumerating);
    std::vector<AccountEntry> out;
    ::setpwent();
    while (const struct passwd* pw = ::getpwent())
        out.push_back({QString::fromLocal8Bit(pw->pw_name), pw->pw_uid, pw->pw_gid});
    ::endpwent();
    return out;
}

// Whether the group holds nobody but the user, by the account database: the user is in it (his
// primary group or a listed member), no other account has it as its primary group and its list
// names nobody else. A gid the database names no group for is nobody's alone: root can give it to
// any process. Root in it changes nothing (root may write anywhere).
struct GroupVerdict {
    bool alone = false;
    QString name;
    QString member; // another in it, when one is known
};

struct VerdictKey {
    uid_t user;
    gid_t gid;
    bool operator==(const VerdictKey& o) const { return user == o.user && gid == o.gid; }
};
std::vector<std::pair<VerdictKey, GroupVerdict>> g_verdicts;

GroupVerdict JudgeGroup(gid_t gid)
{
    const uid_t me = ::geteuid();
    const QMutexLocker lock(&g_accountsMutex);
    for (const auto& [key, verdict] : g_verdicts) {
        if (key == VerdictKey{me, gid})
            return verdict;
    }
    const std::optional<GroupEntry> group = g_accounts.group ? g_accounts.group(gid) : SystemGroup(gid);
    GroupVerdict verdict;
    verdict.name = group ? group->name : QString::number(gid);
    if (group) {
        const std::vector<AccountEntry> accounts = g_accounts.accounts ? g_accounts.accounts() : SystemAccounts();
        QStringList myNames;
        bool primary = false;
        for (const AccountEntry& account : accounts) {
            if (account.uid == me) {
                myNames.append(account.name);
                primary = primary || account.gid == gid;
            } else if (account.gid == gid && account.uid != 0 && verdict.member.isEmpty()) {
                verdict.member = account.name;
            }
        }
        bool listed = false;
        for (const QString& member : group->members) {
            if (myNames.contains(member)) {
                listed = true;
                continue;
            }
            const auto account = std::find_if(accounts.begin(), accounts.end(),
                                              [&member](const AccountEntry& a) { return a.name == member; });
            if ((account == accounts.end() || account->uid != 0) && verdict.member.isEmpty())
                verdict.member = member;
        }
        verdict.alone = (primary || listed) && verdict.member.isEmpty();
    }
    g_verdicts.emplace_back(VerdictKey{me, gid}, verdict);
    return verdict;
}

QString AccountName(uid_t uid)
{
    {
        const QMutexLocker lock(&g_accountsMutex);
        if (g_accounts.accounts) {
            for (const AccountEntry& account : g_accounts.accounts()) {
                if (account.uid == uid)
                    return account.name;
            }
            return QString::number(uid);
        }
    }
    struct passwd pw {};
    struct passwd* found = nullptr;
    char buffer[4096];
    if (::getpwuid_r(uid, &pw, buffer, sizeof buffer, &found) == 0 && found && pw.pw_name && pw.pw_name[0])
        return QString::fromLocal8Bit(pw.pw_name);
    return QString::number(uid);
}

// The access list of the file open at `fd` (O_PATH descriptors too).
struct AccessList {
    enum State { kNone, kUnreadable, kRead } state = kNone;
    std::vector<AccessEntry> entries;
};
constexpr ssize_t kMaxAclBytes = 4 + 8 * 1024;
AccessList ReadAccessList(int fd)
{
    char buffer[kMaxAclBytes];
    ssize_t n = ::fgetxattr(fd, "system.posix_acl_access", buffer, sizeof buffer);
    if (n < 0 && errno == EBADF) {
        // An O_PATH descriptor: through its own entry in /proc, the very file it holds.
        const QByteArray self = "/proc/self/fd/" + QByteArray::number(fd);
        n = ::getxattr(self.constData(), "system.posix_acl_access", buffer, sizeof buffer);
    }
    if (n < 0)
        return {errno == ENODATA || errno == ENOTSUP ? AccessList::kNone : AccessList::kUnreadable, {}};
    std::optional<std::vector<AccessEntry>> entries = ParseAccessList(QByteArray(buffer, n));
    if (!entries)
        return {AccessList::kUnreadable, {}};
    return {AccessList::kRead, std::move(*entries)};
}

struct Writers {
    FolderRefusal::Who who = FolderRefusal::Who::kNone;
    QString name;
    QString member;
    // The entry itself is the cause (another's entry in a sticky folder), not the folder.
    bool entry = false;
    bool none() const { return who == FolderRefusal::Who::kNone; }
};

Writers GroupWriters(FolderRefusal::Who who, gid_t gid)
{
    const GroupVerdict verdict = JudgeGroup(gid);
    if (verdict.alone)
        return {};
    return {who, verdict.name, verdict.member};
}

// Who besides the user and root may add, rename or remove entries of the folder open at `fd`.
Writers OtherWriters(int fd, const struct stat& folder)
{
    using Who = FolderRefusal::Who;
    if (!MineOrRoots(folder.st_uid))
        return {Who::kOwner, AccountName(folder.st_uid), {}};
    if (folder.st_mode & S_IWOTH)
        return {Who::kEveryone, {}, {}};
    // With an access list the group bits show its mask: no entry but the owner's writes without it.
    if ((folder.st_mode & S_IWGRP) == 0)
        return {};
    const AccessList list = ReadAccessList(fd);
    if (list.state == AccessList::kNone)
        return GroupWriters(Who::kGroup, folder.st_gid);
    // An access list not understood may let anyone write.
    if (list.state == AccessList::kUnreadable)
        return {Who::kAclUnknown, {}, {}};
    quint16 mask = 07;
    for (const AccessEntry& entry : list.entries) {
        if (entry.tag == AccessEntry::kMask)
            mask = entry.perm;
    }
    for (const AccessEntry& entry : list.entries) {
        if ((entry.perm & mask & 02) == 0)
            continue;
        if (entry.tag == AccessEntry::kUser && entry.id != ::geteuid() && entry.id != 0)
            return {Who::kAclUser, AccountName(entry.id), {}};
        if (entry.tag == AccessEntry::kGroup) {
            if (Writers w = GroupWriters(Who::kAclGroup, entry.id); !w.none())
                return w;
        }
        if (entry.tag == AccessEntry::kGroupObj) {
            if (Writers w = GroupWriters(Who::kGroup, folder.st_gid); !w.none())
                return w;
        }
    }
    return {};
}

FolderRefusal Refusal(FolderRefusal::Step step, const QString& stepPath, const QString& folder, Writers writers)
{
    FolderRefusal out;
    out.step = step;
    out.stepPath = stepPath;
    out.folder = writers.entry ? stepPath : folder;
    out.who = writers.who;
    out.name = std::move(writers.name);
    out.member = std::move(writers.member);
    return out;
}

// Nobody but the user or root can rename or replace `entry` in the folder open
// at `fd`: no one else may write the folder, or it is sticky, root's or the user's, and the entry
// the user's or root's. Otherwise who can, for the refusal.
std::optional<Writers> EntryMoversOf(int fd, const struct stat& folder, const struct stat& entry)
{
    Writers writers = OtherWriters(fd, folder);
    if (writers.none())
        return std::nullopt;
    if ((folder.st_mode & S_ISVTX) != 0 && MineOrRoots(folder.st_uid)) {
        if (MineOrRoots(entry.st_uid))
            return std::nullopt;
        // Sticky: only the entry's owner can move it, and it is he who is the cause.
        return Writers{FolderRefusal::Who::kOwner, AccountName(entry.st_uid), {}, true};
    }
    return writers;
}

// Empty when the folder open at `fd` is the effective user's and nobody else may write it.
FolderRefusal NotUsersAlone(int fd, const struct stat& folder, const QString& path)
{
    if (folder.st_uid != ::geteuid())
        return Refusal(FolderRefusal::Step::kNotAlone, path, path,
                       {FolderRefusal::Who::kOwner, AccountName(folder.st_uid), {}});
    if (Writers writers = OtherWriters(fd, folder); !writers.none())
        return Refusal(FolderRefusal::Step::kNotAlone, path, path, std::move(writers));
    return {};
}

QString Joined(const QString& folder, const QByteArray& name)
{
    return folder.endsWith(QLatin1Char('/')) ? folder + QFile::decodeName(name)
                                             : folder + QLatin1Char('/') + QFile::decodeName(name);
}

QString ParentPath(const QString& path)
{
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    return slash <= 0 ? QStringLiteral("/") : path.left(slash);
}

// A folder a walk stands in, held by descriptor; its path names it in messages only.
struct Spot {
    UniqueFd fd;
    struct stat st {};
    QString path;
};

bool OpenRoot(Spot& spot)
{
    spot.fd.reset(::open("/", kStepFlags));
    spot.path = QStringLiteral("/");
    return spot.fd.ok() && ::fstat(spot.fd.get(), &spot.st) == 0;
}

bool ReadLinkAt(int folder, const QByteArray& name, QByteArray& text)
{
    char buffer[PATH_MAX];
    const ssize_t n = ::readlinkat(folder, name.constData(), buffer, sizeof buffer);
    if (n <= 0 || n >= ssize_t(sizeof buffer)) {
        errno = n < 0 ? errno : ENAMETOOLONG;
        return false;
    }
    text = QByteArray(buffer, n);
    return true;
}

struct KeptFolder {
    QString path;
    UniqueFd fd;
    QString refused;
    // The refusal or failure, told in the language of the box.
    FolderRefusal refusal;
    LaterText why;
    bool create = false;
    bool told = false;
    // What its way led to when last judged: a way found refused is not walked again until it
    // leads elsewhere.
    struct stat seen {};
    // Made in the folder when it is kept and again in each folder its way leads to later.
    QList<QByteArray> subfolders;
    // Changes with each folder held, across all kept folders.
    quint64 version = 0;
};

QMutex g_keptMutex;
std::vector<std::unique_ptr<KeptFolder>> g_kept;
std::atomic<quint64> g_lastVersion{0};
QList<MovedFolder> g_moved;

// The folders a kept folder's users expect in it, as the first start makes them. Nothing is
// logged here: the log's own line may be what reached the folder. A folder not made fails the
// write into it, which says so.
void MakeSubfolders(const KeptFolder& kept)
{
    for (const QByteArray& name : kept.subfolders)
        ::mkdirat(kept.fd.get(), name.constData(), 0700);
}

// Where the folder open at `fd` stands now, as the kernel names it (for the user to be told).
QString PlaceOf(int fd)
{
    char buffer[PATH_MAX];
    const QByteArray link = "/proc/self/fd/" + QByteArray::number(fd);
    const ssize_t n = ::readlink(link.constData(), buffer, sizeof buffer);
    return n > 0 && n < ssize_t(sizeof buffer) ? QFile::decodeName(QByteArray(buffer, n)) : QString();
}

// Under the lock: whether the held folder still stands where its way leads. One that was moved,
// replaced or removed since gives way to the folder its way leads to now, walked and judged as
// at the start (made when missing, with its subfolders); a way judged refused keeps the held
// folder, and a removed folder with no way to a new one keeps nothing usable. True when a notice
// was queued.
bool FollowWayLocked(KeptFolder& kept)
{
    if (!kept.refused.isEmpty() || !kept.fd.ok())
        return false;
    struct stat held {};
    const bool gone = ::fstat(kept.fd.get(), &held) != 0 || held.st_nlink == 0;
    struct stat now {};
    const bool leads = ::stat(QFile::encodeName(kept.path).constData(), &now) == 0;
    if (!gone && leads && SameFile(now, held))
        return false;
    // The same refused way again, or still nothing to make a folder at: judged already.
    if (!gone && (leads ? SameFile(now, kept.seen) : kept.seen.st_ino == 0))
        return false;
    kept.seen = {};
    if (leads)
        kept.seen = now;
    WalkedFolder again = OpenOwnFolder(kept.path, kept.create);
    struct stat reached {};
    MovedFolder moved{kept.path, QString(), QString()};
    if (again.ok() && ::fstat(again.fd.get(), &reached) == 0) {
        kept.fd = std::move(again.fd);
        kept.seen = reached;
        kept.version = ++g_lastVersion;
        MakeSubfolders(kept);
        moved.now = kept.path;
    } else {
        moved.why = again.Why();
        if (!gone)
            moved.now = PlaceOf(kept.fd.get());
        else // nothing is left to write into: refused for the rest of the run, as at a start
            kept.refused = moved.why.isEmpty() ? Reason(ENOENT) : moved.why;
    }
    g_moved.append(moved);
    return true;
}
std::vector<QString> g_claimed;

QString CleanAbsolute(const QString& path) { return QDir::cleanPath(QFileInfo(path).absoluteFilePath()); }

bool Inside(const QString& clean, const QString& folder)
{
    return clean == folder
           || (clean.startsWith(folder) && (folder.endsWith(QLatin1Char('/')) || clean.at(folder.size()) == u'/'));
}

// The claimed folder `clean` lies in when no kept folder holds it, under the lock; else empty.
QString UnheldClaim(const QString& clean);

// The kept folder that holds `clean` (the deepest, when one lies in another), under the lock.
KeptFolder* FindKept(const QString& clean)
{
    KeptFolder* found = nullptr;
    for (const auto& kept : g_kept) {
        if (Inside(clean, kept->path) && (!found || kept->path.size() > found->path.size()))
            found = kept.get();
    }
    return found;
}

QString UnheldClaim(const QString& clean)
{
    if (FindKept(clean))
        return {};
    for (const QString& claimed : g_claimed) {
        if (Inside(clean, claimed))
            return claimed;
    }
    return {};
}

QString UnheldText(const QString& claimed)
{
    return QCoreApplication::translate("OwnFolders", "the folder %1 is not open yet, so nothing in it is reached")
        .arg(claimed);
}

QString RefusalText(const KeptFolder& kept)
{
    // In the language loaded now: the folders are kept before the catalogue is.
    const QString why = kept.why.isEmpty() ? kept.refused : kept.why.Text();
    return QCoreApplication::translate("OwnFolders", "the folder %1 is not used (%2)").arg(kept.path, why);
}

// From the kept folder that holds `clean`: the folder `clean` itself, walked down from it.
bool WalkFromKept(const QString& clean, bool create, WalkedFolder& out)
{
    UniqueFd start;
    QString base;
    bool told = false;
    const auto notify = qScopeGuard([&told] {
        if (told)
            emit KeptFolderNotices::Instance().folderMoved();
    });
    {
        const QMutexLocker lock(&g_keptMutex);
        KeptFolder* kept = FindKept(clean);
        if (!kept) {
            // One of the program's own folders not kept (yet): the kernel would resolve its way.
            const QString claimed = UnheldClaim(clean);
            if (claimed.isEmpty())
                return false;
            out.path = clean;
            out.refused = UnheldText(claimed);
            return true;
        }
        if (!kept->refused.isEmpty() || !kept->fd.ok()) {
            out.path = clean;
            out.refused = RefusalText(*kept);
            out.refusal = kept->refusal;
            return true;
        }
        // A kept folder moved, replaced or removed since (a backup put back, the user cleared his
        // data) takes no new entries: what is written goes where the next start reads.
        told = FollowWayLocked(*kept);
        start.reset(::fcntl(kept->fd.get(), F_DUPFD_CLOEXEC, 0));
        base = kept->path;
    }
    if (!start.ok()) {
        out.path = clean;
        out.error = errno;
        out.failed = QCoreApplication::translate("OwnFolders", "Cannot open the folder");
        return true;
    }
    if (clean.size() == base.size()) {
        out.fd = std::move(start);
        out.path = clean;
        return true;
    }
    out = WalkOwnWay(start.get(), base, QFile::encodeName(clean.mid(base.size() + 1)), create, true);
    return true;
}

QString WhyOf(const QString& refused, int error, const QString& failed, const QString& path)
{
    if (!refused.isEmpty())
        return refused;
    if (error != 0)
        return QStringLiteral("%1 %2: %3").arg(failed, path, Reason(error));
    return {};
}

} // namespace

bool UsersAlone(const struct stat& st) { return st.st_uid == ::geteuid() && (st.st_mode & (S_IWGRP | S_IWOTH)) == 0; }

bool UsersAlone(int fd, const struct stat& st) { return NotUsersAlone(fd, st, QString()).isEmpty(); }

std::optional<std::vector<AccessEntry>> ParseAccessList(const QByteArray& bytes)
{
    // The kernel's form: a little-endian version (2), then entries of tag, permissions and id.
    constexpr qsizetype kHeader = 4, kEntry = 8, kMaxEntries = 1024;
    if (bytes.size() < kHeader || (bytes.size() - kHeader) % kEntry != 0
        || (bytes.size() - kHeader) / kEntry > kMaxEntries)
        return std::nullopt;
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.constData());
    const auto u16 = [data](qsizetype at) { return quint16(data[at] | (data[at + 1] << 8)); };
    const auto u32 = [data](qsizetype at) {
        return quint32(data[at]) | (quint32(data[at + 1]) << 8) | (quint32(data[at + 2]) << 16)
               | (quint32(data[at + 3]) << 24);
    };
    if (u32(0) != 2)
        return std::nullopt;
    std::vector<AccessEntry> out;
    for (qsizetype at = kHeader; at < bytes.size(); at += kEntry) {
        AccessEntry entry;
        entry.tag = u16(at);
        entry.perm = u16(at + 2);
        entry.id = u32(at + 4);
        switch (entry.tag) {
        case AccessEntry::kUserObj:
        case AccessEntry::kUser:
        case AccessEntry::kGroupObj:
        case AccessEntry::kGroup:
        case AccessEntry::kMask:
        case AccessEntry::kOther: break;
        default: return std::nullopt;
        }
        out.push_back(entry);
    }
    return out;
}

void SetAccountDatabaseForTests(AccountDatabase database)
{
    const QMutexLocker lock(&g_accountsMutex);
    g_accounts = std::move(database);
    g_verdicts.clear();
}

namespace {

// A path as the shell takes it, for a command the user may copy.
QString ShellQuoted(const QString& path)
{
    QString out = path;
    out.replace(QLatin1Char('\''), QLatin1String("'\\''"));
    return QLatin1Char('\'') + out + QLatin1Char('\'');
}

LaterText Plain(const QString& text) { return LaterText::Plain(text); }

} // namespace

LaterText FolderRefusal::Reason() const
{
    using W = Who;
    const LaterText at = Plain(QDir::toNativeSeparators(folder));
    LaterText cause;
    switch (who) {
    case W::kNone: break;
    case W::kOwner:
        cause = LaterText("OwnFolders", QT_TRANSLATE_NOOP("OwnFolders", "%1 belongs to the user %2"),
                          {at, Plain(name)});
        break;
    case W::kEveryone:
        cause = LaterText("OwnFolders", QT_TRANSLATE_NOOP("OwnFolders", "every user may write in %1"), {at});
        break;
    case W::kGroup:
        cause = member.isEmpty()
                    ? LaterText("OwnFolders",
                                QT_TRANSLATE_NOOP("OwnFolders",
                                                  "the group %2 may write in %1, and the account database does not "
                                                  "show that group as yours alone"),
                                {at, Plain(name)})
                    : LaterText("OwnFolders",
                                QT_TRANSLATE_NOOP("OwnFolders",
                                                  "the group %2 may write in %1, and %3 is in that group"),
                                {at, Plain(name), Plain(member)});
        break;
    case W::kAclUnknown:
        cause = LaterText("OwnFolders", QT_TRANSLATE_NOOP("OwnFolders", "the access list of %1 cannot be read"), {at});
        break;
    case W::kAclUser:
        cause = LaterText("OwnFolders",
                          QT_TRANSLATE_NOOP("OwnFolders", "an access list entry of %1 lets the user %2 write in it"),
                          {at, Plain(name)});
        break;
    case W::kAclGroup:
        cause = member.isEmpty()
                    ? LaterText("OwnFolders",
                                QT_TRANSLATE_NOOP("OwnFolders",
                                                  "an access list entry of %1 lets the group %2 write in it, and the "
                                                  "account database does not show that group as yours alone"),
                                {at, Plain(name)})
                    : LaterText("OwnFolders",
                                QT_TRANSLATE_NOOP("OwnFolders",
                                                  "an access list entry of %1 lets the group %2 write in it, and %3 "
                                                  "is in that group"),
                                {at, Plain(name), Plain(member)});
        break;
    }
    const LaterText stepText = Plain(QDir::toNativeSeparators(stepPath));
    LaterText what;
    switch (this->step) {
    case Step::kNone: return {};
    case Step::kLiesIn:
        what = LaterText("OwnFolders",
                         QT_TRANSLATE_NOOP("OwnFolders", "%1 lies in %2, where other users can replace it"),
                         {stepText, at});
        break;
    case Step::kLinkIn:
        what = LaterText("OwnFolders",
                         QT_TRANSLATE_NOOP("OwnFolders",
                                           "%1 on the way is a link in %2, where other users can replace it"),
                         {stepText, at});
        break;
    case Step::kLinkOfOther:
        return LaterText("OwnFolders", QT_TRANSLATE_NOOP("OwnFolders", "%1 on the way is a link of another user, %2"),
                         {stepText, Plain(name)});
    case Step::kNotAlone:
        if (who == W::kOwner)
            return LaterText("OwnFolders", QT_TRANSLATE_NOOP("OwnFolders", "%1 belongs to another user, %2"),
                             {stepText, Plain(name)});
        what = LaterText("OwnFolders", QT_TRANSLATE_NOOP("OwnFolders", "other users can write in %1"), {stepText});
        break;
    }
    if (cause.isEmpty())
        return what;
    return LaterText("OwnFolders", QT_TRANSLATE_NOOP("OwnFolders", "%1: %2"), {what, cause});
}

LaterText FolderRefusal::Mend() const
{
    const LaterText at = Plain(ShellQuoted(QDir::toNativeSeparators(folder)));
    switch (who) {
    case Who::kNone: return {};
    case Who::kOwner:
        if (step == Step::kLinkOfOther)
            return LaterText("OwnFolders",
                             QT_TRANSLATE_NOOP("OwnFolders",
                                               "Remove that link (or ask %2 or root to remove it) and make the "
                                               "folder yourself: rm %1"),
                             {at, Plain(name)});
        return LaterText("OwnFolders",
                         QT_TRANSLATE_NOOP("OwnFolders",
                                           "Move the folder to a place of your own, such as your home folder, or "
                                           "ask %2 or root to hand %1 over to you."),
                         {at, Plain(name)});
    case Who::kEveryone:
        return LaterText("OwnFolders", QT_TRANSLATE_NOOP("OwnFolders", "To mend it, run: chmod o-w %1"), {at});
    case Who::kGroup:
        return LaterText("OwnFolders", QT_TRANSLATE_NOOP("OwnFolders", "To mend it, run: chmod g-w %1"), {at});
    case Who::kAclUnknown:
        return LaterText("OwnFolders", QT_TRANSLATE_NOOP("OwnFolders", "To mend it, run: setfacl -b %1"), {at});
    case Who::kAclUser:
        return LaterText("OwnFolders", QT_TRANSLATE_NOOP("OwnFolders", "To mend it, run: setfacl -x u:%2 %1"),
                         {at, Plain(name)});
    case Who::kAclGroup:
        return LaterText("OwnFolders", QT_TRANSLATE_NOOP("OwnFolders", "To mend it, run: setfacl -x g:%2 %1"),
                         {at, Plain(name)});
    }
    return {};
}

QString WalkedFolder::Why() const { return WhyOf(refused, error, failed, path); }

LaterText WalkedFolder::Told() const
{
    if (!refusal.isEmpty())
        return refusal.Reason();
    if (!refused.isEmpty())
        return Plain(refused);
    if (error == 0)
        return {};
    const LaterText start = failedSource ? LaterText("OwnFolders", failedSource) : Plain(failed);
    return LaterText("OwnFolders", QT_TRANSLATE_NOOP("OwnFolders", "%1 %2: %3"),
                     {start, Plain(QDir::toNativeSeparators(path)), Plain(Reason(error))});
}

QString FolderOf::Why() const { return WhyOf(refused, error, failed, path); }

WalkedFolder WalkOwnWay(int startFd, const QString& startPath, const QByteArray& way, bool create, bool alone,
                        int* linksSoFar)
{
    int ownCount = 0;
    int& links = linksSoFar ? *linksSoFar : ownCount;
    WalkedFolder out;
    Spot at;
    const auto fail = [&](const char* what, int code) {
        out.fd.reset();
        out.failed = QCoreApplication::translate("OwnFolders", what);
        out.failedSource = what;
        out.error = code != 0 ? code : EIO;
        if (out.path.isEmpty())
            out.path = at.path;
        return std::move(out);
    };
    using Step = FolderRefusal::Step;
    const auto refuse = [&](FolderRefusal refusal) {
        out.fd.reset();
        out.refused = refusal.Reason().Text();
        out.refusal = std::move(refusal);
        out.path = at.path;
        return std::move(out);
    };
    if (way.startsWith('/') || startFd < 0) {
        if (!OpenRoot(at))
            return fail(QT_TRANSLATE_NOOP("OwnFolders", "Cannot open"), errno);
    } else {
        at.fd.reset(::fcntl(startFd, F_DUPFD_CLOEXEC, 0));
        at.path = startPath;
        if (!at.fd.ok() || ::fstat(at.fd.get(), &at.st) != 0)
            return fail(QT_TRANSLATE_NOOP("OwnFolders", "Cannot open"), errno);
    }
    QList<QByteArray> pending = way.split('/');
    while (!pending.isEmpty()) {
        const QByteArray step = pending.takeFirst();
        if (step.isEmpty() || step == ".")
            continue;
        if (step == "..") {
            // Up by descriptor: the folder above is the one this folder is in now, and it must
            // not let anyone else move this folder elsewhere.
            Spot up;
            up.fd.reset(::openat(at.fd.get(), "..", kStepFlags));
            if (!up.fd.ok() || ::fstat(up.fd.get(), &up.st) != 0)
                return fail(QT_TRANSLATE_NOOP("OwnFolders", "Cannot open the folder above"), errno);
            up.path = ParentPath(at.path);
            if (auto movers = EntryMoversOf(up.fd.get(), up.st, at.st))
                return refuse(Refusal(Step::kLiesIn, at.path, up.path, std::move(*movers)));
            at = std::move(up);
            continue;
        }
        const QString stepPath = Joined(at.path, step);
        struct stat st {};
        if (::fstatat(at.fd.get(), step.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
            if (errno != ENOENT || !create) {
                out.path = stepPath;
                return fail(QT_TRANSLATE_NOOP("OwnFolders", "Cannot open"), errno);
            }
            // Nothing is made where it would be refused: in a folder others may change, a way
            // through which nothing is written.
            struct stat made {};
            made.st_uid = ::geteuid();
            if (auto movers = EntryMoversOf(at.fd.get(), at.st, made))
                return refuse(Refusal(Step::kLiesIn, stepPath, at.path, std::move(*movers)));
            // Made here, it is the user's; a name someone put there meanwhile is judged below.
            if (::mkdirat(at.fd.get(), step.constData(), 0700) != 0 && errno != EEXIST) {
                out.path = stepPath;
                return fail(QT_TRANSLATE_NOOP("OwnFolders", "Cannot create the folder"), errno);
            }
            if (::fstatat(at.fd.get(), step.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
                out.path = stepPath;
                return fail(QT_TRANSLATE_NOOP("OwnFolders", "Cannot open"), errno);
            }
        }
        if (S_ISLNK(st.st_mode)) {
            // A link on the way counts only where nobody else could have put it or could swap it:
            // the user's own in a sticky folder stays his, as his folder there would.
            if (!MineOrRoots(st.st_uid))
                return refuse(Refusal(Step::kLinkOfOther, stepPath, stepPath,
                                      {FolderRefusal::Who::kOwner, AccountName(st.st_uid), {}}));
            if (auto movers = EntryMoversOf(at.fd.get(), at.st, st))
                return refuse(Refusal(Step::kLinkIn, stepPath, at.path, std::move(*movers)));
            if (++links > kMaxLinks) {
                out.path = stepPath;
                return fail(QT_TRANSLATE_NOOP("OwnFolders", "Too many symbolic links to follow from"), ELOOP);
            }
            QByteArray inner;
            if (!ReadLinkAt(at.fd.get(), step, inner)) {
                out.path = stepPath;
                return fail(QT_TRANSLATE_NOOP("OwnFolders", "Cannot read the symbolic link"), errno);
            }
            QList<QByteArray> steps = inner.split('/');
            steps.append(pending);
            pending = std::move(steps);
            if (inner.startsWith('/') && !OpenRoot(at))
                return fail(QT_TRANSLATE_NOOP("OwnFolders", "Cannot open"), errno);
            continue;
        }
        if (!S_ISDIR(st.st_mode)) {
            out.path = stepPath;
            return fail(QT_TRANSLATE_NOOP("OwnFolders", "Cannot open"), ENOTDIR);
        }
        Spot next;
        next.fd.reset(::openat(at.fd.get(), step.constData(), kStepFlags));
        if (!next.fd.ok() || ::fstat(next.fd.get(), &next.st) != 0) {
            out.path = stepPath;
            return fail(QT_TRANSLATE_NOOP("OwnFolders", "Cannot open"), errno);
        }
        next.path = stepPath;
        if (auto movers = EntryMoversOf(at.fd.get(), at.st, next.st))
            return refuse(Refusal(Step::kLiesIn, stepPath, at.path, std::move(*movers)));
        at = std::move(next);
    }
    // Whoever else may change the folder picks what is read from it and where it is written.
    if (alone) {
        if (FolderRefusal why = NotUsersAlone(at.fd.get(), at.st, at.path); !why.isEmpty())
            return refuse(std::move(why));
    }
    // A descriptor that can list, flush and change modes, of the very folder judged.
    UniqueFd usable(::openat(at.fd.get(), ".", kFolderFlags));
    struct stat usableSt {};
    if (usable.ok() && ::fstat(usable.get(), &usableSt) == 0 && SameFile(usableSt, at.st))
        at.fd = std::move(usable);
    out.fd = std::move(at.fd);
    out.path = at.path;
    return out;
}

WalkedFolder OpenOwnFolder(const QString& path, bool create)
{
    if (!QDir::isAbsolutePath(path)) {
        WalkedFolder out;
        out.path = path;
        out.error = EINVAL;
        out.failedSource = QT_TRANSLATE_NOOP("OwnFolders", "Not an absolute folder:");
        out.failed = QCoreApplication::translate("OwnFolders", out.failedSource);
        return out;
    }
    return WalkOwnWay(-1, QString(), QFile::encodeName(QDir::cleanPath(path)), create, true);
}

QString KeepOwnFolder(const QString& path, bool create, const QList<QByteArray>& subfolders)
{
    auto kept = std::make_unique<KeptFolder>();
    kept->path = CleanAbsolute(path);
    kept->create = create;
    kept->subfolders = subfolders;
    WalkedFolder walked = OpenOwnFolder(kept->path, create);
    QString why;
    if (walked.ok() && ::fstat(walked.fd.get(), &kept->seen) == 0) {
        kept->fd = std::move(walked.fd);
        MakeSubfolders(*kept);
    } else if (walked.ok()) {
        why = QStringLiteral("%1: %2").arg(kept->path, Reason(errno));
        kept->refused = why;
    } else {
        why = walked.Why();
        kept->refused = why;
        kept->refusal = walked.refusal;
        kept->why = walked.Told();
    }
    const QMutexLocker lock(&g_keptMutex);
    kept->version = ++g_lastVersion;
    for (auto it = g_kept.begin(); it != g_kept.end(); ++it) {
        if ((*it)->path == kept->path) {
            g_kept.erase(it);
            break;
        }
    }
    g_kept.push_back(std::move(kept));
    return why;
}

QString KeepOwnFolderOnce(const QString& path, bool create)
{
    const QString clean = CleanAbsolute(path);
    {
        const QMutexLocker lock(&g_keptMutex);
        for (const auto& kept : g_kept) {
            if (kept->path == clean)
                return kept->refused;
        }
    }
    return KeepOwnFolder(clean, create);
}

void ClaimOwnFolder(const QString& path)
{
    if (!QDir::isAbsolutePath(path))
        return;
    const QString clean = CleanAbsolute(path);
    const QMutexLocker lock(&g_keptMutex);
    if (std::find(g_claimed.begin(), g_claimed.end(), clean) == g_claimed.end())
        g_claimed.push_back(clean);
}

bool IsInKeptFolder(const QString& path)
{
    const QString clean = CleanAbsolute(path);
    const QMutexLocker lock(&g_keptMutex);
    return FindKept(clean) != nullptr || !UnheldClaim(clean).isEmpty();
}

QString KeptFolderRefusal(const QString& path)
{
    const QString clean = CleanAbsolute(path);
    const QMutexLocker lock(&g_keptMutex);
    const KeptFolder* kept = FindKept(clean);
    if (!kept) {
        const QString claimed = UnheldClaim(clean);
        return claimed.isEmpty() ? QString() : UnheldText(claimed);
    }
    return !kept->refused.isEmpty() ? RefusalText(*kept) : QString();
}

QList<RefusedFolder> TakeRefusedFolders()
{
    QList<RefusedFolder> out;
    const QMutexLocker lock(&g_keptMutex);
    for (const auto& kept : g_kept) {
        if (kept->refused.isEmpty() || std::exchange(kept->told, true))
            continue;
        // The reason as found at start, in the language the user has by now (the folders are
        // kept before the catalogue can be loaded).
        out.append({kept->path, kept->why.Text(), kept->refusal, kept->why});
    }
    return out;
}

quint64 KeptFolderVersion(const QString& path)
{
    const QString clean = CleanAbsolute(path);
    bool told = false;
    quint64 version = 0;
    {
        const QMutexLocker lock(&g_keptMutex);
        KeptFolder* kept = FindKept(clean);
        if (!kept)
            return 0;
        told = FollowWayLocked(*kept);
        version = kept->version;
    }
    if (told)
        emit KeptFolderNotices::Instance().folderMoved();
    return version;
}

quint64 LastKeptFolderVersion() { return g_lastVersion.load(); }

QList<MovedFolder> TakeMovedFolders()
{
    const QMutexLocker lock(&g_keptMutex);
    return std::exchange(g_moved, {});
}

KeptFolderNotices& KeptFolderNotices::Instance()
{
    // Never destroyed: a write at the very end may still tell of a move.
    static auto* notices = new KeptFolderNotices;
    return *notices;
}

void ForgetKeptFolders()
{
    const QMutexLocker lock(&g_keptMutex);
    g_kept.clear();
    g_moved.clear();
    g_claimed.clear();
}

bool KeepHoldingFolderAgain(const QString& path)
{
    QString folder;
    bool create = false;
    QList<QByteArray> subfolders;
    {
        const QMutexLocker lock(&g_keptMutex);
        const KeptFolder* kept = FindKept(CleanAbsolute(path));
        if (!kept)
            return false;
        folder = kept->path;
        create = kept->create;
        subfolders = kept->subfolders;
    }
    KeepOwnFolder(folder, create, subfolders);
    return true;
}

FolderOf OpenFolderOf(const QString& path, bool create)
{
    FolderOf out;
    const QString clean = CleanAbsolute(path);
    const qsizetype slash = clean.lastIndexOf(QLatin1Char('/'));
    const QString folder = slash <= 0 ? QStringLiteral("/") : clean.left(slash);
    out.name = QFile::encodeName(clean.mid(slash + 1));
    out.path = folder;
    WalkedFolder walked;
    if (WalkFromKept(folder, create, walked)) {
        out.kept = true;
        out.fd = std::move(walked.fd);
        out.refused = std::move(walked.refused);
        out.error = walked.error;
        out.failed = std::move(walked.failed);
        if (!walked.path.isEmpty())
            out.path = walked.path;
        return out;
    }
    out.fd.reset(::open(QFile::encodeName(folder).constData(), kFolderFlags));
    if (!out.fd.ok()) {
        out.error = errno;
        out.failed = QCoreApplication::translate("OwnFolders", "Cannot open the folder of");
        out.path = clean;
    }
    return out;
}

WalkedFolder OpenFolderPath(const QString& path, bool create)
{
    const QString clean = CleanAbsolute(path);
    WalkedFolder out;
    if (WalkFromKept(clean, create, out))
        return out;
    if (create)
        QDir().mkpath(clean);
    out.path = clean;
    out.fd.reset(::open(QFile::encodeName(clean).constData(), kFolderFlags | O_NOFOLLOW));
    if (!out.fd.ok()) {
        out.error = errno;
        out.failed = QCoreApplication::translate("OwnFolders", "Cannot open the folder");
    }
    return out;
}

int OpenFolderNoFollow(const QString& path)
{
    if (!IsInKeptFolder(path))
        return ::open(QFile::encodeName(QDir::cleanPath(path)).constData(), kFolderFlags | O_NOFOLLOW);
    WalkedFolder folder = OpenFolderPath(path);
    if (!folder.ok()) {
        errno = folder.error != 0 ? folder.error : EACCES;
        return -1;
    }
    return folder.fd.release();
}

int OpenFileNoFollow(const QString& path, int flags, mode_t mode)
{
    if (!IsInKeptFolder(path))
        return ::open(QFile::encodeName(path).constData(), flags | O_NOFOLLOW | O_CLOEXEC, mode);
    const FolderOf folder = OpenFolderOf(path);
    if (!folder.ok()) {
        errno = folder.error != 0 ? folder.error : EACCES;
        return -1;
    }
    return ::openat(folder.fd.get(), folder.name.constData(), flags | O_NOFOLLOW | O_CLOEXEC, mode);
}

bool EntryExists(const QString& path)
{
    const FolderOf folder = OpenFolderOf(path);
    struct stat st {};
    return folder.ok() && ::fstatat(folder.fd.get(), folder.name.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0;
}

QStringList FileNamesIn(const QString& path, const QStringList& patterns, bool folders)
{
    QStringList out;
    const WalkedFolder folder = OpenFolderPath(path);
    if (!folder.ok())
        return out;
    const std::optional<QList<QByteArray>> names = NamesInFolder(folder.fd.get());
    QList<QRegularExpression> wildcards;
    for (const QString& pattern : patterns)
        wildcards.append(QRegularExpression::fromWildcard(pattern, Qt::CaseSensitive));
    for (const QByteArray& name : names.value_or(QList<QByteArray>())) {
        struct stat st {};
        if (::fstatat(folder.fd.get(), name.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0
            || (S_ISDIR(st.st_mode) && !folders))
            continue;
        const QString decoded = QFile::decodeName(name);
        bool matches = wildcards.isEmpty();
        for (const QRegularExpression& wildcard : std::as_const(wildcards))
            matches = matches || wildcard.match(decoded).hasMatch();
        if (matches)
            out.append(decoded);
    }
    out.sort();
    return out;
}

bool RenameNoReplaceAt(int fromDir, const char* from, int toDir, const char* to)
{
    if (::renameat2(fromDir, from, toDir, to, RENAME_NOREPLACE) == 0)
        return true;
    if (errno != EINVAL && errno != ENOSYS)
        return false;
    // A file system without the flag: the same, with a look first (the program's own folder).
    struct stat st {};
    if (::fstatat(toDir, to, &st, AT_SYMLINK_NOFOLLOW) == 0) {
        errno = EEXIST;
        return false;
    }
    return ::renameat(fromDir, from, toDir, to) == 0;
}

bool RenameNoReplace(const QString& from, const QString& to)
{
    const FolderOf source = OpenFolderOf(from);
    const FolderOf target = OpenFolderOf(to);
    if (!source.ok() || !target.ok()) {
        errno = !source.ok() ? (source.error ? source.error : EACCES) : (target.error ? target.error : EACCES);
        return false;
    }
    return RenameNoReplaceAt(source.fd.get(), source.name.constData(), target.fd.get(), target.name.constData());
}

bool RemoveFile(const QString& path)
{
    const FolderOf folder = OpenFolderOf(path);
    if (!folder.ok()) {
        errno = folder.error != 0 ? folder.error : EACCES;
        return false;
    }
    return ::unlinkat(folder.fd.get(), folder.name.constData(), 0) == 0;
}

QString PathThrough(const UniqueFd& folder, const QByteArray& name)
{
    return QStringLiteral("/proc/self/fd/%1/%2").arg(folder.get()).arg(QFile::decodeName(name));
}

} // namespace platform
