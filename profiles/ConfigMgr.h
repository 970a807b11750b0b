#pragma once
#include "platform/FileDescriptor.h"
#include "profiles/ProfileJson.h"

#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlError>
#include <QString>

#include <sys/stat.h>

// One stored profile as the store hands it out.
struct ConfigFileInfo {
    int deviceIndex = -1; // -1: a multi-device profile
    QString name;
    QString filename; // base name of the profile file, without folder and ".json"
    int id = -1;      // row id in the device table
    bool is_default = false;
};

// The user's configuration profiles: an index in config.db (one table per device model) and one
// JSON file, with its ".bak" copy, per profile. User-interface thread only; emits no signals.
class ConfigMgr : public QObject {
    Q_OBJECT
public:
    // The process-wide store over g_appDataDir + "/Configurations/", removed when the application goes.
    static ConfigMgr* Instance();

    // A store over the given folder (ending with "/"), with its own database connection (tests and
    // the process-wide store).
    ConfigMgr(const QString& folder, const QString& connectionName);
    ~ConfigMgr() override;

    bool IsOpen() const { return m_db.isOpen(); }
    QString Folder() const { return m_folder; }

    void GetConfigFiles(int deviceIndex, QList<ConfigFileInfo>& out);
    bool GetConfigFile(int deviceIndex, int id, ConfigFileInfo& out);
    bool LoadConfigFile(const ConfigFileInfo& info, QJsonObject& out);
    bool SaveConfigFile(const ConfigFileInfo& info, const QJsonObject& content);
    bool RenameConfigFile(const ConfigFileInfo& info);
    bool DeleteConfigFile(const ConfigFileInfo& info);
    bool AddConfigFile(ConfigFileInfo& info);
    bool CopyConfigFile(ConfigFileInfo& info, QJsonObject& content);
    // Writes the profile whole, after a whole copy of the previous good file as its backup; on
    // failure the file and its backup stay as they were and `error` (when given) says why.
    bool WriteJsonFile(const QString& path, const QJsonObject& content, bool backup, QString* error = nullptr);

    // Outcome codes of ReadJsonFile: those of ParseProfileJson, 0 when the file does not open. A file
    // larger than kMaxProfileFileSize, or something not a regular file at the path, is invalid; the
    // user's own symbolic link is read through. `bytes` (when given) gets what was read.
    enum ReadOutcome {
        kReadOpenFailed = kProfileOpenFailed,
        kReadOk = kProfileOk,
        kReadEmpty = kProfileEmpty,
        kReadInvalid = kProfileInvalid
    };
    static int ReadJsonFile(const QString& path, QJsonObject& out, QString& error, QByteArray* bytes = nullptr);

    // The quoted table name for a device key, empty when the key is refused: keys become SQL
    // identifiers, so only ASCII letters, digits and "_" pass (blanks become "_" first), no line end.
    static QString TableName(const QString& deviceKey);
    // Profile file names become paths: only the 32 hexadecimal digits the store makes up pass.
    static bool IsValidFileName(const QString& fileName);
    static QString NewFileName();
    // Why a statement failed, once and in the user's language where the program can say it (a full
    // disk, a store that cannot be written), else SQLite's own text without Qt's driver words.
    static QString DbReason(const QSqlError& error);

private:
    // Makes the store folder. Something in its place that the store cannot use (a file, a folder
    // without rights) is moved aside and a new folder made; the user is told either way. False when
    // there is no usable folder.
    bool PrepareFolder();
    // Prepares the folder and opens the store in it, as at a start.
    void OpenInFolder();
    // Opens the store again where its folder stands now, when the data folder holding it was
    // moved, replaced or removed since it was opened; before each use of the store.
    void FollowMovedFolder();
    // Closes the store and lets its folder go.
    void CloseStore();
    // The rows of every profile table, and their files from `previousFolder` where it still holds
    // them, put into a store made anew.
    struct CarriedTable {
        QString name;
        QList<ConfigFileInfo> rows;
    };
    QList<CarriedTable> ReadTables();
    void CarryOver(const QList<CarriedTable>& tables, int previousFolder);
    // Opens config.db; a store that fails its check, or something not a file in its place, is moved
    // aside and a new one started. False when the store stays closed, or was started anew.
    bool OpenStore();
    // Tells the user the store stays closed for this run (`why` names the reason) and keeps the
    // reason for later refusals.
    void TellStoreClosed(const QString& path, const QString& why, const QString& failedMove);
    // Empty when the open store passes SQLite's quick check, else why it does not; `busy` is set when
    // the store could not be checked for a reason that is no damage (locked, out of memory, ...).
    QString CheckStore(bool* busy);
    // Moves aside the profile files and backups that no row of any table names, and removes every
    // save temporary; both only when the store is evidence for it: it was there before this start,
    // has profile tables and names at least one profile. Otherwise nothing is touched.
    void MoveAsideUnnamedFiles();
    // The file names the rows of every table name, in lower case. False (logged) when a table is no
    // profile table, cannot be read or names a file not of the store's form: nothing may be touched.
    bool ReadNamedFiles(QSet<QString>& named, bool& hasTables);
    // Tells the user the profile files among `files` are not listed, as the store (`why`) is no
    // evidence about them; nothing when there are none.
    void TellFilesLeftUnlisted(const QStringList& files, const char* why);
    // Removes the save temporaries among `files`.
    void RemoveSaveTemporaries(const QStringList& files);
    // One row of a device table, false (with a Warning, once per row) when a field has the wrong
    // type: such rows are left in the database as they are.
    bool ReadRow(const QSqlQuery& q, const QString& table, ConfigFileInfo& out);
    // What the user is told of a profile file moved aside, by what is used in its place.
    enum class Damage { NotTold, PartlyUsed, NothingUsed, BackupUsed };
    // Moves an unreadable profile file aside instead of writing over it, telling the user (once per
    // store) what is used in its place. False when it could not be moved: it must then not be written.
    bool KeepDamagedFile(const QString& path, const QString& why, Damage damage);
    QString TableFor(int deviceIndex) const;
    QString ProfilePath(const QString& fileName) const { return m_folder + fileName + QStringLiteral(".json"); }
    // `userAsked`: a profile the user adds or copies, whose failure is told each time; the default
    // profile the store makes itself (made again at the next listing) is told once per run.
    bool CreateProfile(ConfigFileInfo& info, const QJsonObject* content, bool userAsked = true);
    QJsonObject DefaultConfiguration(int deviceIndex) const;

    // The store file as the user knows it (the database opens it through m_folderFd).
    QString StorePath() const { return m_folder + QStringLiteral("config.db"); }
    // What stands at the store's name (a link followed, as SQLite follows it); false when nothing.
    bool StatStore(struct stat& st) const;
    QString m_folder;
    // The profile folder, held for the store's path (see the constructor).
    platform::UniqueFd m_folderFd;
    // Of the kept data folder when the store was opened in it; 0 when not in a kept folder.
    quint64 m_folderVersion = 0;
    QSqlDatabase m_db;
    QSet<QString> m_skippedRows; // "table:id" of rows already reported for their types
    bool m_toldSkippedRows = false;
    bool m_toldDamagedFile = false;
    bool m_storeWasThere = false; // config.db existed, not empty, before this start
    QString m_closedReason;       // why the store is closed, for the refusals the user sees
    // A failed write the user asked for (a save, a new profile, a new name) is told at that action,
    // with its reason; the store's own default profile once per run.
    void Tell(const QString& text);
    bool m_toldDefaultNotMade = false;
};

// Keeps a THX device with its own equaliser off the multi-equaliser switch after loading.
void NormalizeLocalEq(int deviceIndex, QJsonObject& profile);

// The device's "defaultconfiguration.json" in its resource folder as an object; false when the file
// is missing, blank or not JSON (an array reads as an empty object).
bool ReadDefaultConfiguration(int deviceIndex, QJsonObject& out);
