#pragma once
#include "platform/FileDescriptor.h"
#include "platform/LaterText.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

#include <sys/stat.h>

// The folders the program keeps things in (the data folder with its log and package copies, the
// cache folder, the runtime folder) are opened once, each along a way judged one name at a time
// by descriptor, and kept open. Every file in them is reached from the kept descriptor, never by
// asking the kernel to resolve the folder's path again: once judged, no step above a file can be
// swapped by anyone else, and a way that fails the judgement is never used at all.
namespace platform {

// Why a way was refused, kept as what was found and told in the language of the moment: the step
// refused, and who besides the user and root may change the folder that is its cause.
struct FolderRefusal {
    enum class Step {
        kNone,
        kLiesIn,      // stepPath lies in folder, where others can rename or replace it
        kLinkOfOther, // stepPath is a link of another user (name)
        kLinkIn,      // stepPath is a link in folder, where others can replace it
        kNotAlone,    // the folder reached (stepPath == folder) is not the user's alone
    };
    enum class Who {
        kNone,
        kOwner,      // folder belongs to the user `name`
        kEveryone,   // every user may write in folder
        kGroup,      // the group `name` may write in folder; `member` is another in it (empty: not known)
        kAclUser,    // an access list entry lets the user `name` write in folder
        kAclGroup,   // an access list entry lets the group `name` write in folder; `member` as above
        kAclUnknown, // folder has an access list that cannot be read or is not understood
    };
    Step step = Step::kNone;
    QString stepPath;
    QString folder;
    Who who = Who::kNone;
    QString name;
    QString member;
    bool isEmpty() const { return step == Step::kNone; }
    // What was found, and the way to mend it (empty when none is known).
    LaterText Reason() const;
    LaterText Mend() const;
};

// A folder reached by a judged walk: open (O_RDONLY | O_DIRECTORY where the user may list it,
// O_PATH otherwise) when ok(). `refused` says which step of the way someone other than the user
// and root can change (`refusal` keeps it untranslated); `error` (errno) and `failed` tell any
// other failure (a missing step), `failedSource` the untranslated start of it.
struct WalkedFolder {
    UniqueFd fd;
    QString path;
    QString refused;
    FolderRefusal refusal;
    int error = 0;
    QString failed;
    const char* failedSource = nullptr;
    bool ok() const { return fd.ok() && refused.isEmpty() && error == 0; }
    // What went wrong, for a log line or a box; empty when ok().
    QString Why() const;
    // The same, translated when shown.
    LaterText Told() const;
};

// Walks `way` one name at a time by descriptor: an absolute way from "/", a relative one from the
// folder open at `startFd` (shown as `startPath`). Every folder on it must let nobody but the user
// and root rename or replace the next step (a sticky folder keeps the user's and root's own
// entries; a group that holds nobody but the user is his); every link met must be the user's or
// root's, standing where nobody else can replace it, and its text is walked the same way (40
// links at most); ".." goes up by descriptor, and
// the folder left must stay where it is. With `create` a missing step is made, 0700. With
// `alone` the folder reached must be the effective user's and nobody else may write it.
WalkedFolder WalkOwnWay(int startFd, const QString& startPath, const QByteArray& way, bool create, bool alone,
                        int* links = nullptr);

// Whether the entry `st` describes is the effective user's and nobody else may write it (by its
// mode alone: any group write counts as another's).
bool UsersAlone(const struct stat& st);
// The same for the folder open at `fd`, as the walk judges it: a group holding nobody but the user
// and the access list's named entries are looked at.
bool UsersAlone(int fd, const struct stat& st);

// The named entries of a POSIX access list ("system.posix_acl_access") that matter here. Empty
// when `bytes` is no such list (a wrong version or size, more entries than any file system keeps).
struct AccessEntry {
    enum Tag : quint16 { kUserObj = 0x01, kUser = 0x02, kGroupObj = 0x04, kGroup = 0x08, kMask = 0x10, kOther = 0x20 };
    quint16 tag = 0;
    quint16 perm = 0;
    quint32 id = 0;
};
std::optional<std::vector<AccessEntry>> ParseAccessList(const QByteArray& bytes);

// The account database as the walk asks it: a group by id, and every account (name, uid, primary
// gid). The system's (getgrgid_r, getpwent) unless a test puts a stand-in in its place.
struct AccountEntry {
    QString name;
    uid_t uid = 0;
    gid_t gid = 0;
};
struct GroupEntry {
    QString name;
    QStringList members;
};
struct AccountDatabase {
    std::function<std::optional<GroupEntry>(gid_t)> group;
    std::function<std::vector<AccountEntry>()> accounts;
};
// Tests: the database asked from now on (an empty one restores the system's); forgets the answers
// kept so far.
void SetAccountDatabaseForTests(AccountDatabase database);

// Opens the absolute folder `path` by WalkOwnWay from "/", the folder itself the user's alone.
WalkedFolder OpenOwnFolder(const QString& path, bool create);

// Opens `path` by OpenOwnFolder and keeps it for the rest of the run (a second call for the same
// path walks again and replaces it). Empty when it is kept, else why its way was refused or it
// could not be opened; a refused folder is kept as refused, and nothing in it is reached. The
// `subfolders` (single names) are made in it, the user's alone, when missing.
// Before anything in a kept folder is reached, the folder is checked to stand where its way leads
// (one stat of the way). One moved, replaced or removed since gives way to the folder the way leads
// to now, walked and judged as at the start (made, with its subfolders, where `create`), so that
// what is written goes where the next start reads; a way now refused keeps the folder held. Each
// such change is queued for TakeMovedFolders and told by KeptFolderNotices.
QString KeepOwnFolder(const QString& path, bool create = true, const QList<QByteArray>& subfolders = {});
// The same, but only the first call for `path` walks; later ones answer what it found.
QString KeepOwnFolderOnce(const QString& path, bool create = true);
// The program's own folder at `path` (the data folder, the cache folder), kept yet or not: a path
// in it that no kept folder holds is refused, never resolved by the kernel. Closed folders
// forgotten with ForgetKeptFolders are no longer claimed.
void ClaimOwnFolder(const QString& path);
// Whether `path` is a kept folder or lies inside one, or inside a claimed folder (then refused).
bool IsInKeptFolder(const QString& path);
// Why the kept folder holding `path` was refused, or why a path in a claimed folder that no kept
// folder holds is; empty when none holds it or it was opened.
QString KeptFolderRefusal(const QString& path);
// Each refused kept folder, with why, for the user to be told once a window can (handed out once).
struct RefusedFolder {
    QString path;
    QString why;
    // The same, untranslated: the refusal, else the failure.
    FolderRefusal refusal;
    LaterText told;
};
QList<RefusedFolder> TakeRefusedFolders();
// Checks the kept folder holding `path` as a write into it would, and answers which folder it
// holds: a number that changes whenever another folder is held (0 when no kept folder holds it).
// Those who hold a folder inside it by descriptor (the log, the profile store) compare it to follow.
quint64 KeptFolderVersion(const QString& path);
// The last number KeptFolderVersion has given to any kept folder, without a check: one look tells
// whether any kept folder has been followed elsewhere since.
quint64 LastKeptFolderVersion();
// A kept folder found moved, replaced or removed while the program ran: `now` is where this run
// keeps its data from now on (the kept folder's own path when its way was walked again, the held
// folder's new place when the way there is refused, empty when there is none), `why` why the way
// was not taken.
struct MovedFolder {
    QString path;
    QString now;
    QString why;
};
// Each change found, for the user to be told (handed out once).
QList<MovedFolder> TakeMovedFolders();
// Emits folderMoved, from the thread whose access found a change, after each change is queued:
// connect with a queued connection (the access may be the log's own line).
class KeptFolderNotices : public QObject {
    Q_OBJECT
public:
    static KeptFolderNotices& Instance();
signals:
    void folderMoved();
};
// Tests: closes every kept folder and forgets every claim.
void ForgetKeptFolders();
// Tests: the kept folder that holds `path` opened again from the root as KeepOwnFolder kept it
// (made where it was, with its subfolders), as the next start opens it: after a file system is
// mounted over (or unmounted from) `path`. False when no kept folder holds it.
bool KeepHoldingFolderAgain(const QString& path);

// The open folder that holds the last name of `path`, and that name. A path inside a kept folder
// is reached from its descriptor, the folders below it walked as WalkOwnWay walks (made with
// `create`, each the user's alone); inside a refused one it fails with the refusal. Any other
// path's folder is opened as the kernel resolves it.
struct FolderOf {
    UniqueFd fd;
    QString path; // the folder's path, for messages
    QByteArray name;
    QString refused;
    int error = 0;
    QString failed;
    const char* failedSource = nullptr;
    bool kept = false;
    bool ok() const { return fd.ok() && refused.isEmpty() && error == 0; }
    QString Why() const;
};
FolderOf OpenFolderOf(const QString& path, bool create = false);
// The folder `path` itself, the same way: from the kept folder that holds it (made with `create`),
// else opened by the kernel without following a link at its last name.
WalkedFolder OpenFolderPath(const QString& path, bool create = false);

// The folder `path` for the *at calls: from the kept folder that holds it (a refused one gives -1,
// EACCES), else opened without following a link at its last name. -1 with errno on failure.
int OpenFolderNoFollow(const QString& path);
// A file `path` opened with `flags` (O_NOFOLLOW added) in the folder OpenFolderOf opens.
int OpenFileNoFollow(const QString& path, int flags, mode_t mode = 0);

// Entry operations by the folder OpenFolderOf opens, a link never followed at the name:
// whether anything stands at `path`; renaming `from` to `to` (in the same folder) never over
// an entry that stands there; removing a file. False with errno set.
bool EntryExists(const QString& path);
// The names in the folder `path` (reached as OpenFolderPath reaches it) that are no folder (with
// `folders`, folders too), those matching one of `patterns` (wildcards; all when empty), sorted.
// Empty when it cannot be listed.
QStringList FileNamesIn(const QString& path, const QStringList& patterns = {}, bool folders = false);
bool RenameNoReplace(const QString& from, const QString& to);
// The same by descriptors: `from` in the folder open at `fromDir` to `to` in `toDir`.
bool RenameNoReplaceAt(int fromDir, const char* from, int toDir, const char* to);
bool RemoveFile(const QString& path);

// A path a library that only takes paths (SQLite, a local socket) opens through the held folder:
// "/proc/self/fd/<n>/<name>", valid while `folder` stays open.
QString PathThrough(const UniqueFd& folder, const QByteArray& name);

} // namespace platform
