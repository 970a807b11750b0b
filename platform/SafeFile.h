#pragma once
#include <QByteArray>
#include <QString>

#include <sys/types.h>

// The two ways the program touches a file it keeps or reads from a folder someone else may
// change: every stored file is written whole through WriteFileAtomically, and a file that could
// be a planted link, FIFO or device node, or grown without bound, is read through ReadRegularFile.
namespace platform {

struct FileRead {
    enum Result { Ok, Missing, NotRegular, TooLarge, Failed };
    Result result = Failed;
    QByteArray bytes;
    // Why it was not read, for the caller's log line ("a FIFO", "12 bytes, more than 10", …).
    QString error;
    bool ok() const { return result == Ok; }
};

// Reads the whole file at `path` when it is a regular file of at most `maxBytes`: opened without
// following a link (a link is NotRegular) and without blocking (a FIFO or device node is refused
// at once, never waited on), checked with fstat on the open descriptor.
FileRead ReadRegularFile(const QString& path, qint64 maxBytes);
// The same for `name` inside the folder open at `dirFd`.
FileRead ReadRegularFileAt(int dirFd, const QByteArray& name, qint64 maxBytes);

// Makes `bytes` the whole content of `path`, or leaves the old file exactly as it was: a fresh
// temporary beside the target (O_CREAT | O_EXCL | O_NOFOLLOW, `mode`), every write and the fsync
// checked, then rename over the target and fsync of the folder. On failure the temporary is
// removed and `error` (when given) says what failed and why; a full disk is a failure, never an
// emptied file. Whatever stood at the target name (a link included) is replaced, never written
// through.
bool WriteFileAtomically(const QString& path, const QByteArray& bytes, mode_t mode, QString* error = nullptr);

// Tests: every write the writer makes goes through this instead of ::write (nullptr: ::write).
using WriteFunction = ssize_t (*)(int fd, const void* data, size_t size);
void SetWriteFunctionForTests(WriteFunction write);

} // namespace platform
