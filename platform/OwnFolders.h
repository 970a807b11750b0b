#pragma once
#include "platform/FileDescriptor.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <sys/stat.h>

// The folders the program keeps things in (the data folder with its log and package copies, the
// cache folder, the runtime folder) are opened once, each along a way judged one name at a time
// by descriptor, and kept open. Every file in them is reached from the kept descriptor, never by
// asking the kernel to resolve the folder's path again: once judged, no step above a file can be
// swapped by anyone else, and a way that fails the judgement is never used at all.
namespace platform {

// A folder reached by a judged walk: open (O_RDONLY | O_DIRECTORY where the user may list it,
// O_PATH otherwise) when ok(). `refused` says which step of the way someone other than the user
// and root can change; `error` (errno) and `failed` tell any other failure (a missing step).
struct WalkedFolder {
    UniqueFd fd;
    QString path;
    QString refused;
    int error = 0;
    QString failed;
    bool ok() const { return fd.ok() && refused.isEmpty() && error == 0; }
    // What went wrong, for a log line or a box; empty when ok().
    QString Why() const;
};

// Walks `way` one name at a time by descriptor: an absolute way from "/", a relative one from the
// folder open at `startFd` (shown as `startPath`). Every folder on it must let nobody but the user
// and root rename or replace the next step (a sticky folder keeps the user's and root's own
// entries); every link met must be the user's or root's, standing in a folder only they may
// write, and its text is walked the same way (40 links at most); ".." goes up by descriptor, and
// the folder left must stay where it is. With `create` a missing step is made, 0700. With
// `alone` the folder reached must be the effective user's and nobody else may write it.
WalkedFolder WalkOwnWay(int startFd, const QString& startPath, const QByteArray& way, bool create, bool alone,
                        int* links = nullptr);

// Whether the entry `st` describes is the effective user's and nobody else may write it.
bool UsersAlone(const struct stat& st);

// Opens the absolute folder `path` by WalkOwnWay from "/", the folder itself the user's alone.
WalkedFolder OpenOwnFolder(const QString& path, bool create);

// Opens `path` by OpenOwnFolder and keeps it for the rest of the run (a second call for the same
// path walks again and replaces it). Empty when it is kept, else why its way was refused or it
// could not be opened; a refused folder is kept as refused, and nothing in it is reached.
QString KeepOwnFolder(const QString& path, bool create = true);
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
};
QList<RefusedFolder> TakeRefusedFolders();
// Tests: closes every kept folder and forgets every claim.
void ForgetKeptFolders();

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
