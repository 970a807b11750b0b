#include "platform/OwnFolders.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QRegularExpression>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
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

// Someone other than the user and root may add, rename or remove entries of this folder.
bool OthersMayWrite(const struct stat& folder)
{
    return !MineOrRoots(folder.st_uid) || (folder.st_mode & (S_IWGRP | S_IWOTH)) != 0;
}

// Nobody but the user or root can rename or replace `entry` in `folder`: no one else may write
// the folder, or it is sticky, root's or the user's, and the entry the user's or root's.
bool EntryStays(const struct stat& folder, const struct stat& entry)
{
    if (!OthersMayWrite(folder))
        return true;
    return (folder.st_mode & S_ISVTX) != 0 && MineOrRoots(folder.st_uid) && MineOrRoots(entry.st_uid);
}

// Empty when the folder is the effective user's and nobody else may write it; otherwise why not.
QString NotUsersAlone(const struct stat& folder, const QString& path)
{
    if (folder.st_uid != ::geteuid())
        return QCoreApplication::translate("OwnFolders", "%1 belongs to another user").arg(path);
    if (folder.st_mode & (S_IWGRP | S_IWOTH))
        return QCoreApplication::translate("OwnFolders", "other users can write in %1").arg(path);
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
    bool create = false;
    bool told = false;
};

QMutex g_keptMutex;
std::vector<std::unique_ptr<KeptFolder>> g_kept;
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
    return QCoreApplication::translate("OwnFolders", "the folder %1 is not used (%2)").arg(kept.path, kept.refused);
}

// From the kept folder that holds `clean`: the folder `clean` itself, walked down from it.
bool WalkFromKept(const QString& clean, bool create, WalkedFolder& out)
{
    UniqueFd start;
    QString base;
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
            return true;
        }
        // A kept folder removed since (the user cleared his data) takes no new entries: the way
        // is walked and judged again, as at a start.
        struct stat st {};
        if (::fstat(kept->fd.get(), &st) == 0 && st.st_nlink == 0) {
            WalkedFolder again = OpenOwnFolder(kept->path, kept->create);
            if (again.ok())
                kept->fd = std::move(again.fd);
        }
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

QString WalkedFolder::Why() const { return WhyOf(refused, error, failed, path); }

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
        out.error = code != 0 ? code : EIO;
        if (out.path.isEmpty())
            out.path = at.path;
        return std::move(out);
    };
    const auto refuse = [&](QString why) {
        out.fd.reset();
        out.refused = std::move(why);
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
            if (!EntryStays(up.st, at.st))
                return refuse(
                    QCoreApplication::translate("OwnFolders", "%1 lies in %2, where other users can replace it")
                        .arg(at.path, up.path));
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
            if (!EntryStays(at.st, made))
                return refuse(
                    QCoreApplication::translate("OwnFolders", "%1 lies in %2, where other users can replace it")
                        .arg(stepPath, at.path));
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
            // A link on the way counts only where nobody else could have put it or could swap it.
            if (!MineOrRoots(st.st_uid))
                return refuse(
                    QCoreApplication::translate("OwnFolders", "%1 on the way is a link of another user").arg(stepPath));
            if (OthersMayWrite(at.st))
                return refuse(
                    QCoreApplication::translate("OwnFolders",
                                                "%1 on the way is a link in %2, where other users can replace it")
                        .arg(stepPath, at.path));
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
        if (!EntryStays(at.st, next.st))
            return refuse(QCoreApplication::translate("OwnFolders", "%1 lies in %2, where other users can replace it")
                              .arg(stepPath, at.path));
        at = std::move(next);
    }
    // Whoever else may change the folder picks what is read from it and where it is written.
    if (alone) {
        if (QString why = NotUsersAlone(at.st, at.path); !why.isEmpty())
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
        out.failed = QCoreApplication::translate("OwnFolders", "Not an absolute folder:");
        return out;
    }
    return WalkOwnWay(-1, QString(), QFile::encodeName(QDir::cleanPath(path)), create, true);
}

QString KeepOwnFolder(const QString& path, bool create)
{
    auto kept = std::make_unique<KeptFolder>();
    kept->path = CleanAbsolute(path);
    kept->create = create;
    WalkedFolder walked = OpenOwnFolder(kept->path, create);
    QString why;
    if (walked.ok()) {
        kept->fd = std::move(walked.fd);
    } else {
        why = walked.Why();
        kept->refused = why;
    }
    const QMutexLocker lock(&g_keptMutex);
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
        // Judged again now, without making anything, so that the reason reads in the language
        // the user has by now (the folders are kept before the catalogue can be loaded).
        // A step that was not made because of the refusal is missing now: then the reason
        // found at start stands.
        const WalkedFolder again = OpenOwnFolder(kept->path, false);
        out.append({kept->path, again.refused.isEmpty() ? kept->refused : again.refused});
    }
    return out;
}

void ForgetKeptFolders()
{
    const QMutexLocker lock(&g_keptMutex);
    g_kept.clear();
    g_claimed.clear();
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
