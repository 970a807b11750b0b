#pragma once
// Files and folders of a package on its way from the download to the shared data root: the user's
// private download folder, the identity of a checked file, and the move of an unpacked tree into
// a folder other users may write, through descriptors that never follow a link.
#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <atomic>
#include <functional>

#include <sys/types.h>

namespace platform {

// Makes `path` a folder only this user can enter (0700) when it is missing, and takes the rights
// of others away when it is this user's own. Refuses a link, a non-folder and a folder of another
// user. Empty when the folder can be used, else why not.
QString ClaimPrivateFolder(const QString& path);

// What a path named when it was looked at: a file replaced, renamed over or written since then
// compares unequal.
struct FileIdentity {
    quint64 device = 0;
    quint64 inode = 0;
    qint64 size = -1;
    qint64 modifiedNs = 0;
    qint64 changedNs = 0;
    bool IsValid() const { return size >= 0; }
    bool operator==(const FileIdentity&) const = default;
};

// The identity of `path` itself (a link is not followed); invalid when it cannot be read.
FileIdentity IdentityOf(const QString& path);

struct HashedFile {
    QString md5; // lower-case hex; empty when the file cannot be read
    FileIdentity identity;
};
// The MD5 of a regular file and the identity of the very file that was read (one descriptor).
HashedFile HashFile(const QString& path);

// Bytes this user may still write on the file system of `path`; -1 when unknown.
qint64 FreeBytes(const QString& path);
// The size of the file system of `path` in bytes; -1 when unknown.
qint64 FileSystemBytes(const QString& path);
// The device number of the file system holding `path`; 0 when unknown.
quint64 FileSystemOf(const QString& path);

// Copies the tree `from` (regular files and folders only) into a fresh folder beside
// parent/name, then puts it in the place of parent/name in one step. What stood there before,
// a link or a folder planted by another user included, is moved out of the way and what of it is
// this user's is removed without following links. The copy takes the modes of the folder it goes into: below a
// folder shared with a group (set-group-id, group-writable) folders become 3775 and files 0664
// (0775 when runnable), below a private folder 0700 and 0600 (0700), else 0755 and 0644 (0755).
// Once `cancel` is set the copy
// ends (nothing replaced) or the removal of the old tree does (what is left of it stays under a
// dotted name for RemoveLeftovers). Empty on success, else why nothing was replaced.
QString ReplaceFolderWithCopy(const QString& from, const QString& parent, const QString& name,
                              const std::atomic<bool>* cancel = nullptr);

// Opens the folders of `relative` (separated by '/') below `dirFd`, none through a link and none
// named ".."; -1 with errno set when one is missing, a link or no folder.
int OpenFolderBelow(int dirFd, const QString& relative);

// One file a package's list names, as a copy takes it: its clean relative name and listed size.
struct ListedCopy {
    QString name;
    qint64 size = 0;
};
// The files the list `listBytes` names for a copy, each once and filelist.xml left out: every name
// stays inside the package folder and has a listed size, and the sizes together (`total`) stay
// within maxTotalBytes. Empty on success, else why the package cannot be copied.
QString FilesToCopy(const QByteArray& listBytes, qint64 maxTotalBytes, QList<ListedCopy>& files, qint64& total);

// Copies the open file `in` (shown as `from`) into the new file `create(0600)` opens (shown as
// `to`; its mode never taken from `in`), at most maxBytes of it: `in` must be a
// regular file of at most that size, and one that grows while it is read is refused after one
// byte more. Ends at the next read once `cancel` is set. Empty on success, else why.
QString CopyBoundedFile(int in, const QString& from, const std::function<int(mode_t mode)>& create, const QString& to,
                        qint64 maxBytes, const std::atomic<bool>* cancel = nullptr);

// Copies a package that other users may change, `from` (a folder of the data root), into the empty
// private folder `to`: its filelist.xml first, which must have the MD5 `expectedListMd5` (what
// this user recorded, never read from the package), then every file that list names and nothing
// else. No link is followed at any step (at `from` itself neither), only regular files are opened,
// none blocks (a FIFO or device node is refused), none is read past its listed size and one byte,
// and the listed sizes together stay within maxTotalBytes and the free space of `to`. Once `cancel`
// is set the copy ends at the next read. Empty on success, else why the copy cannot be used.
QString CopyListedFiles(const QString& from, const QString& to, const QString& expectedListMd5, qint64 maxTotalBytes,
                        const std::atomic<bool>* cancel = nullptr);

// What one clean-up of leftovers did: entries read, leftovers looked at, removed, and whether it
// stopped at its bounds (the folder holds more than it read, or more matches than it looks at).
struct LeftoverSweep {
    qsizetype read = 0;
    qsizetype examined = 0;
    qsizetype removed = 0;
    bool bounded = false;
};
inline constexpr qsizetype kMaxLeftoverScan = 16384;
inline constexpr qsizetype kMaxLeftoversExamined = 256;
// Removes what an interrupted run left in `folder` (opened as itself, never through a link, and
// only when it is this user's or root's): this user's entries whose names match one of the
// wildcard patterns, without following links. The folder is read in its own order and at most
// kMaxLeftoverScan entries of it, names are matched before anything is looked up, and at most
// kMaxLeftoversExamined matches are looked at; another user's entry is never removed. Once
// `cancel` is set it ends at the next entry.
LeftoverSweep RemoveLeftovers(const QString& folder, const QStringList& patterns,
                              const std::atomic<bool>* cancel = nullptr);

// Removes a tree without following any link in it (not at `path` itself either); another user's
// entries in it stay, and so does what cannot be removed. True when nothing is left.
bool RemoveTreeNoFollow(const QString& path);
// The same for `name` in the folder open at `parentFd`.
bool RemoveTreeAt(int parentFd, const QByteArray& name);

// Test seam: called on the thread of ReplaceFolderWithCopy right before it removes the tree it
// moved out of the way, with the cancel flag it was given (empty to remove).
void SetOldTreeRemovalHookForTests(std::function<void(const std::atomic<bool>* cancel)> hook);

} // namespace platform
