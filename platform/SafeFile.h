#pragma once
#include <QByteArray>
#include <QCryptographicHash>
#include <QString>
#include <QStringView>

#include <sys/types.h>

// The two ways the program touches a file it keeps or reads from a folder someone else may
// change: every stored file is written whole through WriteFileAtomically, and a file that could
// be a planted link, FIFO or device node, or grown without bound, is read through ReadRegularFile.
// A path inside one of the program's kept folders (platform/OwnFolders.h) is reached from that
// folder's descriptor, never resolved by the kernel again; inside a refused one nothing is read
// or written.
namespace platform {

struct FileRead {
    // NotRegular also for a stored file that is not the user's own (ReadStoredFile).
    enum Result { Ok, Missing, NotRegular, TooLarge, Failed };
    Result result = Failed;
    QByteArray bytes;
    // Why it was not read, for the caller's log line ("a FIFO", "12 bytes, more than 10", …).
    QString error;
    // Why the user's own link was not followed (NotRegular): someone else can change the folder it
    // points into. Empty otherwise.
    QString linkRefused;
    bool ok() const { return result == Ok; }
};

// Whether a symbolic link at the path (or at any step of a chain of links) is followed. Only a
// link standing in a folder that the effective user owns and nobody else may write (no group or
// other write bit) is followed: the user put it there. Its text is walked one name at a time by
// descriptor, never through the path the kernel would resolve: each folder on the way must let
// nobody but the user and root rename or replace the next step, each link met on the way must be
// the user's or root's in a folder only they may write (its own text walked so in turn, 40 links
// at most), and the final target's folder must be the user's alone. Else another user picks what
// is read and where it is written, and the link is not followed; nor anywhere else, nor ever for
// root (a reader refuses it as NotRegular; the writer replaces the name itself).
enum class Links { NotFollowed, FollowOwn };

// Reads the whole file at `path` when it is a regular file of at most `maxBytes`: opened without
// following a link (a link is NotRegular) and without blocking (a FIFO or device node is refused
// at once, never waited on), checked with fstat on the open descriptor. With FollowOwn the final
// target of the user's own links is read so.
FileRead ReadRegularFile(const QString& path, qint64 maxBytes, Links links = Links::NotFollowed);
// The same for `name` inside the folder open at `dirFd`.
FileRead ReadRegularFileAt(int dirFd, const QByteArray& name, qint64 maxBytes);
// The same for the descriptor `fd` (taken over and closed) a caller opened non-blocking and
// without following a link; -1 with the open's `openErrno` tells why it could not be opened.
FileRead ReadOpenedFile(int fd, int openErrno, qint64 maxBytes);

// The same for a file the program stores for the user (settings, digests, caches, his lists and
// profiles): it counts only as the effective user's own regular file with one link that nobody
// else may write (UsersAlone), the end of his own links judged so too. Another user's file linked
// in by name (same file system), or one someone else may change, is NotRegular: whatever it
// holds is another's word. A file system without hard links shows one link.
FileRead ReadStoredFile(const QString& path, qint64 maxBytes, Links links = Links::NotFollowed);
FileRead ReadStoredFileAt(int dirFd, const QByteArray& name, qint64 maxBytes);
// The `algorithm` digest of the whole regular file at `path`, of at most `maxBytes`, read from one
// descriptor opened as OpenFileNoFollow opens it (a link is not followed, a FIFO or device node
// never waited on; a path in the program's own folders from the kept folder). Empty, with why in
// `error` (when given), when it is no such file or cannot be read; a file that grows past the
// bound while read is refused after one byte more.
QByteArray FileDigest(const QString& path, QCryptographicHash::Algorithm algorithm, qint64 maxBytes,
                      QString* error = nullptr);

// The file that the reader and the writer with FollowOwn reach through the user's own links at
// `path`; empty when `path` is no such link (a file, missing, a link not followed).
QString LinkedTargetPath(const QString& path);

// For a stored file that cannot be used and that is the user's own link (followed as the reader
// follows it) to a regular file of at most `maxBytes`: copies that file whole to `copyPath` (by
// this writer, `mode`) and then removes it, so that the links stay and the next write through
// them makes the file anew. NotLinked when `path` is no such link: the caller moves `path`
// itself. Kept when it is, but leads to no regular file of at most `maxBytes` (a folder, a FIFO,
// a file too large to copy): nothing is copied or moved, the link stays and `error` says what it
// leads to. Failed (with `error`) when the copy could not be made: the target is left as it was.
enum class LinkedAside { NotLinked, Copied, Kept, Failed };
LinkedAside MoveLinkedFileAside(const QString& path, const QString& copyPath, qint64 maxBytes, mode_t mode,
                                QString* error = nullptr);

// A stored file that could not be moved aside is not written over by any writer: while `path` is
// held, the writer refuses it (its error is `why`), until it is released or the file held (the
// name's own, or what the user's links lead to) no longer stands where the write would go.
// MoveStoredFileAside holds a file it could not move, and releases one it moved.
void HoldStoredFile(const QString& path, const QString& why);
void ReleaseStoredFile(const QString& path);

// Makes `bytes` the whole content of `path`, or leaves the old file exactly as it was: a fresh
// temporary beside the target (O_CREAT | O_EXCL | O_NOFOLLOW, `mode`), every write and the fsync
// checked, then rename over the target and fsync of the folder. On failure the temporary is
// removed and `error` (when given) says what failed and why; a full disk is a failure, never an
// emptied file. Whatever stood at the target name (a link included) is replaced, never written
// through. With FollowOwn a chain of the user's own links is followed to its end, and the
// temporary made beside the final target and renamed over it: the links stay links. A dangling
// own link makes its target, when the target's folder exists. A link that points into a folder
// not the user's alone is not followed: the file takes its place, nothing is written there. A
// held file (HoldStoredFile) is not written.
bool WriteFileAtomically(const QString& path, const QByteArray& bytes, mode_t mode, QString* error = nullptr,
                         Links links = Links::NotFollowed);

// The same writer for a file that arrives in pieces (a download): Open makes the temporary, each
// Write is checked, Commit flushes and renames it over the target. Until Commit nothing is at the
// target name; a writer destroyed or discarded before it removes its temporary. Every failure
// says what failed and why in `error` (when given).
class AtomicFileWriter {
public:
    AtomicFileWriter() = default;
    ~AtomicFileWriter();
    AtomicFileWriter(const AtomicFileWriter&) = delete;
    AtomicFileWriter& operator=(const AtomicFileWriter&) = delete;

    // `suffix` ends the temporary's name (".tmp"; ".part" for a download).
    bool Open(const QString& path, mode_t mode, QString* error = nullptr, const char* suffix = ".tmp",
              Links links = Links::NotFollowed);
    bool Write(const char* data, qsizetype size, QString* error = nullptr);
    bool Write(const QByteArray& bytes, QString* error = nullptr)
    {
        return Write(bytes.constData(), bytes.size(), error);
    }
    bool Commit(QString* error = nullptr);
    void Discard();
    bool IsOpen() const { return fd_ >= 0; }
    // The temporary's path while open.
    QString TemporaryPath() const;

private:
    bool Fail(const QString& what, int code, QString* error);
    QString path_;
    // Where the file is written: the folder's path and the name in it (a followed link's target).
    QString folder_;
    QByteArray name_;
    QByteArray temporary_;
    int dirFd_ = -1;
    int fd_ = -1;
};

// Appends `size` bytes to the file open for appending at `fd` (a log), through the same checked
// write as the writer above; returns how many bytes went out: fewer than `size` on a failure,
// whose errno is then in `error`.
qsizetype AppendToFile(int fd, const char* data, qsizetype size, int* error);

// Whether `fileName` is the name of a temporary this writer makes (a killed writer leaves one):
// "." + the target's name + "." + a random part + ".tmp" or ".part". `target` (when given) gets
// the target's name.
bool IsWriterTemporaryName(QStringView fileName, QStringView* target = nullptr);

// Tests: every write the writer makes goes through this instead of ::write (nullptr: ::write).
using WriteFunction = ssize_t (*)(int fd, const void* data, size_t size);
void SetWriteFunctionForTests(WriteFunction write);
// Tests: the writer's rename goes through this instead of ::renameat (nullptr: ::renameat).
using RenameFunction = int (*)(int fromDir, const char* from, int toDir, const char* to);
void SetRenameFunctionForTests(RenameFunction rename);

} // namespace platform
