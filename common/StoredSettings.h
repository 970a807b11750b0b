#pragma once
// Settings the program keeps in a file of the user's (setting.ini, the simulated devices'
// memory). Qt never writes that file itself: QSettings here works on a copy in the private
// runtime folder. The values live in the program: a copy removed or changed under the run (a
// cache cleaner) is made again from them, never read back as the truth. A save makes the file's bytes with Qt's own INI
// code, reads them back and compares every key and value with the values in memory, and only then puts them in place
// through the one writer (a user's own symbolic link is followed). So a full disk, a file
// system without hard links or a kill leaves the old file or the new one, never a short one.
// A failed save keeps the values in memory and is tried again with a growing wait, and on every
// change, until it succeeds.
#include "platform/FileDescriptor.h"

#include <QByteArray>
#include <QSettings>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QVariant>

#include <functional>
#include <memory>
#include <optional>
#include <utility>

#include <sys/stat.h>

// A settings file larger than this is not read: it is moved aside and a fresh one started. No
// save makes a larger one.
constexpr qint64 kMaxSettingsFileSize = 1024 * 1024;

// A settings file that must not be written over, as it could not be moved aside: every save that
// would change it fails with `why` until `setAside` (when given, tried again on the retry
// schedule) has moved it aside; then what this run holds is written in its place. `told`: the
// user hears of it otherwise, so its failed saves are not told.
struct SettingsRefusal {
    QString why;
    std::function<bool()> setAside;
    bool told = false;
};

class StoredSettings final : public QSettings {
public:
    // The settings of `path`, starting from `bytes` (the file as read, checked by the caller).
    static std::unique_ptr<StoredSettings> Open(const QString& path, const QByteArray& bytes,
                                                SettingsRefusal refused = SettingsRefusal());
    ~StoredSettings() override;
    StoredSettings(const StoredSettings&) = delete;
    StoredSettings& operator=(const StoredSettings&) = delete;

    // The stored file (QSettings' own file is the working copy).
    QString fileName() const { return m_path; }
    // Writes the values when they differ from what the file holds. False, with the reason, when
    // the file keeps its old bytes: the values stay and are tried again later.
    bool Save(QString* why = nullptr);
    // The same as Save, for code written against QSettings.
    void sync() { Save(); }
    // For the program's end: saves once more; why the values in memory are still not in the file,
    // or nothing when they are.
    std::optional<QString> Unwritten();
    // For a run whose settings are kept in memory only: the values held now (what the start set
    // itself) are taken as the start's, and `ownKeys` (what the program keeps for itself: the
    // window's place, how often a tip was shown) never count as the user's changes.
    void MarkStartValues(const QStringList& ownKeys);
    // Whether a value other than those of `ownKeys` differs from the start's (MarkStartValues;
    // before it, from an empty file).
    bool ChangedSinceStart() const;
    // AccessError while the last save failed, FormatError when the file read at open was not in
    // the INI form; else NoError.
    Status status() const;
    // How the working copy was read at open (FormatError: not INI).
    Status ReadStatus() const { return QSettings::status(); }

protected:
    bool event(QEvent* event) override;

private:
    using Values = QList<std::pair<QString, QVariant>>;
    StoredSettings(const QString& path, const QString& work, SettingsRefusal refused, platform::UniqueFd workFolder);
    bool Write(QString* why);
    // Qt's sync of the working copy, which is made again from `wanted` when it changed or went
    // under the run (a cache cleaner); false when it cannot be, the values still held.
    bool SyncCopy(const Values& wanted, QString* why);
    bool CopyIntact() const;
    bool MakeCopyAgain(const Values& wanted, QString* why);
    void NoteCopy();
    bool TrySetAside();
    Values Current() const;
    void Failed(const QString& why);

    QString m_path;
    QString m_work;
    // The folder of the working copy, where it is reached through this descriptor.
    platform::UniqueFd m_workFolder;
    QByteArray m_workName;
    // The working copy as Qt last left it.
    struct stat m_copy {};
    bool m_copyKnown = false;
    SettingsRefusal m_refused;
    // What the file holds: as read at open, then as last written.
    Values m_written;
    Values m_start;
    QStringList m_ownKeys;
    QTimer m_retry;
    int m_retryMs;
    bool m_failing = false;
    bool m_told = false;
    bool m_ending = false;
    QString m_lastLogged;
};

// How a failed save reaches the user, once per run for each file (with the reason): set by the
// program, whose notifier lies above this floor. Empty: only the log says it.
void SetSettingsSaveNotice(std::function<void(const QString& path, const QString& why)> notice);

// Tests: called with the path of the bytes Qt made, right after it wrote them and before they are
// checked (a test cuts them short there, as a full disk can without Qt noticing). Empty removes it.
void SetSettingsWrittenHookForTests(std::function<void(const QString&)> hook);
