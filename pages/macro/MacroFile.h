#pragma once
// The store of a mouse model's macros: one ".mac" file per macro (an indented JSON object with the
// macro record's name bytes and actions and its play type) in the model's macro folder.
//
// Macro names become file names, so every operation that builds a path from a name takes only a
// plain name (IsPlainName) and refuses any other without touching the disk. Files are written
// whole through a temporary file, and files over kMaxFileSize are not read; a macro file that is
// the user's own symbolic link is read and written through it. A stored file that cannot be used
// (too large, not parsed, a FIFO or a link not the user's) is moved aside (MoveStoredFileAside, a
// Warning); a failed write says why to its caller. User-interface thread only.
#include "JMSDK/MouseFlashData.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

class MacroFile {
public:
    static constexpr qint64 kMaxFileSize = 1024 * 1024;
    static constexpr int kMaxNameBytes = 30;
    static constexpr int kMaxActions = 70;

    // One or more characters, each an ASCII letter or digit, a CJK ideograph U+4E00..U+9FA5, a
    // space, "_" or "-". Such a name has no separator, no "." and cannot leave the folder.
    static bool IsPlainName(const QString& name);

    // Also removes what a write cut short left in that folder (RemoveStaleTemporaries).
    void SetFolder(const QString& folderPath);
    void SetName(const QString& macroName) { name = macroName; }
    QString Folder() const { return folder; }
    QString Name() const { return name; }
    // folder + name + ".mac".
    QString PathOf(const QString& macroName) const;

    // The file of `name`, creating the folder when missing. False when nothing was written, with
    // the reason in `error` (when given).
    bool Write(const MacroKey* key, int playType, QString* error = nullptr);
    // The same content to a full path (export); no folder is created.
    bool WriteTo(const MacroKey* key, int playType, const QString& path, QString* error = nullptr);
    // Fills the record and play type from a file the user chose (import); both stay unchanged and
    // the result is false when the file cannot be read, is no regular file, is too large, does not
    // parse, holds an empty object or fields of the wrong type. `why` (when given) gets the
    // translated reason when the file was not read; it stays empty for content that is no macro.
    bool ReadFrom(MacroKey* key, int* playType, const QString& path, QString* why = nullptr);
    // One entry per readable "*.mac" file of the folder (any case), sorted by name without regard
    // to case; fileNames, when given, gets each file's name without its suffix. A file too large,
    // not parsed, or with fields of the wrong type is moved aside and its new path added to
    // keptAside; of the last kind, one that still has a name is listed with what had the right
    // type and stored anew under its name.
    void ReadAll(QList<MacroKey>& keys, QList<int>& playTypes, QStringList* fileNames = nullptr,
                 QStringList* keptAside = nullptr);
    // Moves the file of `name` to the file of newName; never overwrites. `name` is unchanged.
    bool FileRename(const QString& newName);
    // Removes the file of that name when it exists.
    void Delete(const QString& macroName);

    // The file's bytes for a record (indented JSON, keys in code-point order).
    static QByteArray Serialize(const MacroKey& key, int playType);
    // Parses a file's bytes; false on a parse error. emptyIsError: an empty object (or an array) fails.
    // The record is filled as the format says: counts clamped, elements truncated, short arrays
    // padded with zeros up to the counts; bytes and actions beyond the counts are left alone.
    // Keys present with a value of the wrong type read as 0 and are named in wrongFields
    // ("PlayType", "context[2].delay").
    static bool Parse(const QByteArray& content, MacroKey* key, int* playType, bool emptyIsError,
                      QStringList* wrongFields = nullptr);
    // Removes the temporaries ("<name>.mac.XXXXXX") that a write ended before its commit leaves
    // beside the macro files; returns how many went.
    static int RemoveStaleTemporaries(const QString& folderPath);

private:
    QString folder;
    QString name;
};
