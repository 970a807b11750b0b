#pragma once
// A file the user chose in a dialog (an import, a picture to send), read whole through the
// careful reader: a regular file only, opened without blocking, within the caller's bound for its
// format. A FIFO, device node, folder or socket is refused at once, a file beyond the bound before
// it is read, and a link is followed only when the user made it where nobody else can change it.
// User-interface thread only.
#include "platform/SafeFile.h"

#include <QByteArray>
#include <QString>

#include <optional>

namespace pickedfile {

struct Read {
    platform::FileRead::Result result = platform::FileRead::Failed;
    QByteArray bytes;
    // Why it was not read, translated, for the user: "not a regular file (a pipe, device or
    // socket)", "larger than 64 kB", … Empty when read.
    QString reason;
    // The file that was read: the target of the user's own link, else the path itself. Empty when
    // it was not read.
    QString readPath;
    bool ok() const { return result == platform::FileRead::Ok; }
};

// Reads `path` (at most maxBytes); a refusal is logged as a warning with the reader's own words.
Read ReadPicked(const QString& path, qint64 maxBytes);

// The translated reason for a refused read (empty for one that was read).
QString RefusalReason(const platform::FileRead& read, const QString& path, qint64 maxBytes);

// A read picture is kept only when it decodes (an empty file or other bytes are no picture):
// else the read becomes a refusal (Failed) with its reason. True when it is a picture.
bool RequirePicture(Read& read);

// ReadPicked, and when the file is refused tells the user in a box titled `title`: the file's name
// and the reason. Missing files are told too unless `quietWhenMissing`.
std::optional<Read> ReadPickedOrTell(const QString& title, const QString& path, qint64 maxBytes,
                                     bool quietWhenMissing = false);

// The box of ReadPickedOrTell for a read the caller already made.
void TellRefused(const QString& title, const QString& path, const Read& read);

} // namespace pickedfile
