#pragma once
// The invoking user's per-user data folder as this program touches it: only with the user's
// rights (AsUser) and only along a way that nobody but the user and root can change
// (platform::OpenOwnFolder), never through another user's link.
#include "platform/OwnFolders.h"
#include "platform/SafeFile.h"

#include <QByteArray>
#include <QMap>
#include <QString>

// Opens the per-user data folder (UserDataFolder()) by the judged walk from "/": every step one
// that nobody but the user and root can rename, every link met the user's or root's in a folder
// only they may write, the folder itself the user's alone. With `create` the missing folders are
// made (0700). Call with the user's rights.
platform::WalkedFolder OpenUserDataFolder(bool create);

// The walk failed because a folder on the way cannot be entered with the user's own rights (a
// home of another owner, a mount that admits nobody of this user's): not because someone else
// could change the way.
bool CannotEnter(const platform::WalkedFolder& walked);
// The log line and box text for such a walk.
QString CannotEnterText(const platform::WalkedFolder& walked);

// Reads `name` in the open folder `dirFd` when it is the user's own regular file: not reached
// through a link, never waited on (a FIFO is refused), owned by the effective user, writable by
// nobody else and at most `maxBytes`. Its error fits after "<name> is ".
platform::FileRead ReadOwnFileAt(int dirFd, const QByteArray& name, qint64 maxBytes);

// A file read handed over from the user's rights, and back.
QByteArray PackFileRead(const platform::FileRead& read);
platform::FileRead UnpackFileRead(const QByteArray& bytes);

// The file list digests the user's program recorded at download (model key -> MD5), read from
// the user's own resourcedigests.json in the judged data folder. `problem` says why the record
// cannot be used (the folder refused, the file missing, a link, not the user's, writable by
// others, too large, unreadable): nothing recorded is taken then. `unreachable` when the reason
// is that a folder on the way cannot be entered at all.
struct RecordedDigests {
    QMap<QString, QString> digests;
    QString problem;
    bool unreachable = false;
    bool ok() const { return problem.isEmpty(); }
};
RecordedDigests ReadRecordedDigests();
// The record's text (`where` names it in the problem): a JSON object of digests by device id;
// entries that are no MD5 text are left out.
RecordedDigests ParseRecordedDigests(const QByteArray& bytes, const QString& where);

// Removes the per-user data folder with the user's rights, from its folder reached by the judged
// walk: a link there is removed, never what it points at, and nothing is removed along a way
// that someone else can change.
void RemoveUserDataFolder();
