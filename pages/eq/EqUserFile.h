#pragma once
// The user's own equalisers of one page, mirrored in a JSON file per device model, profile and
// endpoint under the per-user data folder. One reader and one writer for all three page kinds:
// the graphic page stores gain lists ("eqs"), the parametric pages full band sets ("preseteqs").
// Older file names are read, never written, renamed or removed.
#include "pages/eq/EqEntry.h"
#include "pages/eq/EqPresetFile.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

// Which file of which page: what the page knows when it reads or writes its user list.
struct EqUserFileScope {
    EqPageKind kind = EqPageKind::Graphic;
    QString deviceId;
    QString profileKey;            // the profile store's file name of the profile last loaded
    bool capture = false;          // the graphic microphone page
    bool newProfile = false;       // the profile's "newProfile" key
    bool profileIsDefault = false; // the device's default profile
    int bandCount = 10;            // graphic page: entries of another count are kept aside
};

// What a file holds for a page: the shown list and, on the graphic page, the entries whose band
// count differs from the page's (never shown, written back after the list so the file keeps them).
struct EqUserFileContent {
    QList<EqEntry> entries;
    QList<EqEntry> mismatched;
};

enum class EqUserFileFormat { Graphic, Parametric };

// "capture" on the graphic microphone page, "render" on every other page.
QString EqUserEndpointWord(const EqUserFileScope& scope);

// A key that may become part of a file name: not empty, no folder separator, no "..".
bool IsSafeEqFileKey(const QString& key);

// g_appDataDir + "/SelfDefineEq/".
QString EqUserFolder();
// The current file name of the scope; empty when the profile key or the device id is unusable.
QString EqUserFilePath(const EqUserFileScope& scope);

struct EqUserFileCandidate {
    QString path;
    EqUserFileFormat format;
};
// The files a load tries in order: the current name first, then the page's older names, unless
// the profile is new and not the default one.
QList<EqUserFileCandidate> EqUserFileCandidates(const EqUserFileScope& scope);

// Reads a file's text in `format` for a page of `kind` (tolerant: invalid entries are dropped).
// False, with the parser's error in `error`, when the text is no JSON object; `out` is then empty.
// Fields of another type than the format's are read as the rules say (a non-number gain as 0, a
// name that is no string as none) and named in `wrongFields` ("eqs[1].values").
bool ParseEqUserFile(const QByteArray& json, EqPageKind kind, EqUserFileFormat format, int bandCount,
                     EqUserFileContent& out, QString* error = nullptr, QStringList* wrongFields = nullptr);

// Larger files are not read (a user list is a few kilobytes).
inline constexpr qint64 kMaxEqUserFileSize = 4 * 1024 * 1024;

// The whole document the page's writer stores, as indented JSON.
QByteArray EqUserFileText(EqPageKind kind, QList<EqEntry> entries, const QList<EqEntry>& mismatched = {});

// The load: the first candidate that exists, read and parsed. A current file that does not parse
// or is too large is moved aside (MoveStoredFileAside, so the next write cannot destroy it) and the
// list starts empty; one with fields of the wrong type is moved aside after what has the right
// type was read. Either way the user is told, once. Older files are never moved.
// Returns false when a file was found but could not be read or parsed.
bool ReadEqUserFile(const EqUserFileScope& scope, EqUserFileContent& out);

// Who asked for a write of the list: a command of the user's (add, copy, import, delete, a profile
// saved), an edit of the bands (one a step while the user drags), or a retry of the program's own.
enum class EqSave { Action, Edit, Retry };

// Rewrites the current file whole (platform::WriteFileAtomically; a failure keeps the old one). Writes nothing for an
// empty or unusable profile key, and never over an existing file that does not parse or cannot be read. A failure is
// logged, its reason put in `reason`, and told to the user: always for an action, for an edit only when the file's
// last write did not fail for the same reason, never for a retry.
bool WriteEqUserFile(const EqUserFileScope& scope, const QList<EqEntry>& entries, const QList<EqEntry>& mismatched = {},
                     EqSave kind = EqSave::Action, QString* reason = nullptr);
