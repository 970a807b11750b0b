#include "profiles/ConfigMgr.h"

#include "common/Log.h"
#include "common/PrivateFiles.h"
#include "common/ProcessPaths.h"
#include "common/StoredFile.h"
#include "common/SystemHelpers.h"
#include "device/UserNotifier.h"
#include "platform/AsciiText.h"
#include "platform/OwnFolders.h"
#include "platform/SafeFile.h"
#include "profiles/GlobalCfgInfo.h"
#include "profiles/ProfileJson.h"
#include "profiles/StoreFolderVfs.h"
#include "registry/DeviceMgr.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QUuid>
#include <QVariant>

#include <algorithm>
#include <mutex>
#include <utility>

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
ConfigMgr* g_instance = nullptr;

void DestroyInstance()
{
    delete g_instance;
    g_instance = nullptr;
}

// The statement as executed, for the log.
QString Executed(const QSqlQuery& q) { return q.executedQuery().isEmpty() ? q.lastQuery() : q.executedQuery(); }

constexpr qsizetype kFileNameLength = 32; // the hex digits of a profile's file name
// Profiles and their backups are the user's alone; one the user linked elsewhere (a dotfiles
// folder) is read and written through the link.
constexpr mode_t kProfileFileMode = 0600;
constexpr platform::Links kProfileLinks = platform::Links::FollowOwn;

// "<32 hex digits>.json", ".bak" after it for a backup.
bool IsProfileFileName(QStringView file)
{
    return file.size() >= kFileNameLength + 5 && platform::IsAsciiHex(file.first(kFileNameLength), kFileNameLength)
           && (file.sliced(kFileNameLength) == u".json" || file.sliced(kFileNameLength) == u".json.bak");
}

// A name of the store's own: a profile file or backup, or a save temporary of one. QSaveFile's
// temporaries add "." and six ASCII letters or digits; the stored-file writer's are
// ".<name>.<base-36 random>.tmp" beside the target. `key` is the hex part.
bool IsStoreFileName(QStringView file, QStringView* key, bool* temporary)
{
    QStringView target;
    if (platform::IsWriterTemporaryName(file, &target)) {
        if (!file.endsWith(u".tmp") || !IsProfileFileName(target))
            return false;
        *key = target.first(kFileNameLength);
        *temporary = true;
        return true;
    }
    if (file.size() < kFileNameLength + 5 || !platform::IsAsciiHex(file.first(kFileNameLength), kFileNameLength)
        || !file.sliced(kFileNameLength).startsWith(u".json"))
        return false;
    const auto isTemporary = [](QStringView s) {
        return s.size() == 7 && s[0] == u'.' && platform::IsAsciiAlnumOfLength(s.sliced(1), 6);
    };
    const QStringView rest = file.sliced(kFileNameLength + 5);
    if (rest.isEmpty() || rest == u".bak")
        *temporary = false;
    // ".bakxyz" included: the temporary of a profile file.
    else if (isTemporary(rest) || (rest.startsWith(u".bak") && isTemporary(rest.sliced(4))))
        *temporary = true;
    else
        return false;
    *key = file.first(kFileNameLength);
    return true;
}

void LogDbError(const QSqlQuery& q)
{
    LOG(ERROR) << "Db handle error: " << Executed(q) << " :" << q.lastError().text();
}

QString Statement(const char* text, const QString& table) { return QString::fromLatin1(text).arg(table); }

QString Quoted(QString identifier) { return u'"' + identifier.replace(u'"', QStringLiteral("\"\"")) + u'"'; }

// SQLite keeps any value in any column; QSQLITE hands each one out with the type it was stored with.
bool IsInteger(const QVariant& v)
{
    const int type = v.metaType().id();
    return !v.isNull() && (type == QMetaType::LongLong || type == QMetaType::Int);
}
bool IsText(const QVariant& v) { return !v.isNull() && v.metaType().id() == QMetaType::QString; }

const char* SqlType(const QVariant& v)
{
    if (!v.isValid())
        return "missing";
    if (v.isNull())
        return "null";
    if (IsInteger(v))
        return "integer";
    if (IsText(v))
        return "text";
    return v.metaType().id() == QMetaType::Double ? "real" : "blob";
}

// The primary result codes that mean the file itself is damaged: SQLITE_CORRUPT, SQLITE_NOTADB.
bool IsDamage(const QSqlError& error)
{
    const int code = error.nativeErrorCode().toInt() & 0xff;
    return code == 11 || code == 26;
}

const QString kStoreFile = QStringLiteral("config.db");

constexpr char kCreateTable[] = "create table if not exists %1 (id INTEGER PRIMARY KEY AUTOINCREMENT, name "
                                "varchar(100) NOT NULL, filename varchar(40) NOT NULL,is_default INTEGER DEFAULT 0)";

// A backup that cannot be read is kept aside rather than replaced; false when it could not be moved.
bool MakeRoomForBackup(const QString& bak)
{
    QJsonObject content;
    QString error;
    if (!platform::EntryExists(bak) || ConfigMgr::ReadJsonFile(bak, content, error) != ConfigMgr::kReadInvalid)
        return true;
    return !MoveStoredFileAside(bak, QStringLiteral("profile backup"), error).isEmpty();
}

// The device's default configuration is the rule for the types of a profile's fields: those of
// another type take its values. The fields replaced; none when the device has no defaults.
QStringList MendDefaults(int deviceIndex, QJsonObject& profile)
{
    QJsonObject defaults;
    if (deviceIndex < 0 || !ReadDefaultConfiguration(deviceIndex, defaults))
        return {};
    return MendProfileFields(profile, defaults);
}
} // namespace

ConfigMgr* ConfigMgr::Instance()
{
    // Safe when two threads reach the first call at once.
    static std::once_flag once;
    std::call_once(once, [] {
        g_instance = new ConfigMgr(g_appDataDir + QStringLiteral("/Configurations/"),
                                   QStringLiteral("ConfigDataBaseConnection"));
        // The connection must close while Qt's SQL registry still exists, so not at static destruction.
        qAddPostRoutine(DestroyInstance);
    });
    return g_instance;
}

ConfigMgr::ConfigMgr(const QString& folder, const QString& connectionName) : m_folder(folder)
{
    if (QSqlDatabase::contains(connectionName))
        m_db = QSqlDatabase::database(connectionName);
    else
        m_db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connectionName);
    OpenInFolder();
}

void ConfigMgr::OpenInFolder()
{
    if (!PrepareFolder())
        return;
    // SQLite takes only a path: inside the program's own folders the store and its journals are
    // reached through the folder held open here (profiles/StoreFolderVfs), never by its path.
    QString name;
    if (platform::IsInKeptFolder(m_folder)) {
        m_folderVersion = platform::KeptFolderVersion(m_folder);
        platform::WalkedFolder folder = platform::OpenFolderPath(m_folder);
        m_folderFd = std::move(folder.fd);
        name = StoreNameInFolder(m_folderFd, QFile::encodeName(kStoreFile));
        if (name.isEmpty()) {
            LOG(ERROR) << "Profile store: " << m_folder << " cannot be held for the store: " << folder.Why();
            TellStoreClosed(StorePath(), folder.ok() ? tr("the store cannot be bound to its folder") : folder.Why(),
                            QString());
            return;
        }
    }
    m_db.setConnectOptions(name.isEmpty() ? QString() : QStringLiteral("QSQLITE_OPEN_URI"));
    m_db.setDatabaseName(name.isEmpty() ? m_folder + kStoreFile : name);
    // A store that SQLite makes at this start, or finds empty, is no evidence about the files beside it.
    struct stat store {};
    m_storeWasThere = StatStore(store) && S_ISREG(store.st_mode) && store.st_size > 0;
    if (OpenStore())
        MoveAsideUnnamedFiles();
}

void ConfigMgr::FollowMovedFolder()
{
    if (m_folderVersion == 0 || platform::KeptFolderVersion(m_folder) == m_folderVersion)
        return;
    // The data folder was moved, replaced or removed: what is saved from now on goes where the
    // next start reads, so the store is opened there as a start opens it.
    LOG(WARNING) << "Profile store: the folder " << m_folder << " now stands elsewhere; the store is opened again";
    // A folder made anew there (the old one removed or renamed away) gets the run's profiles: they
    // go on being saved, and the next start finds them.
    const QList<CarriedTable> carried = m_db.isOpen() ? ReadTables() : QList<CarriedTable>();
    const platform::UniqueFd previous(m_folderFd.ok() ? ::fcntl(m_folderFd.get(), F_DUPFD_CLOEXEC, 0) : -1);
    CloseStore();
    m_closedReason.clear();
    OpenInFolder();
    if (m_db.isOpen() && !m_storeWasThere && !carried.isEmpty())
        CarryOver(carried, previous.get());
}

QList<ConfigMgr::CarriedTable> ConfigMgr::ReadTables()
{
    QList<CarriedTable> out;
    QSqlQuery q(m_db);
    if (!q.exec(QStringLiteral("select name from sqlite_master where type = 'table' and name not like 'sqlite_%'")))
        return out;
    QStringList tables;
    while (q.next())
        tables << q.value(0).toString();
    for (const QString& table : std::as_const(tables)) {
        if (TableName(table) != Quoted(table) || !q.exec(QStringLiteral("select * from %1").arg(Quoted(table))))
            continue;
        CarriedTable carried{table, {}};
        while (q.next()) {
            ConfigFileInfo row;
            // A file name becomes a path: only the store's own form is carried.
            if (ReadRow(q, Quoted(table), row) && IsValidFileName(row.filename))
                carried.rows.append(row);
        }
        out.append(carried);
    }
    return out;
}

void ConfigMgr::CarryOver(const QList<CarriedTable>& tables, int previousFolder)
{
    int profiles = 0;
    for (const CarriedTable& table : tables) {
        const QString quoted = Quoted(table.name);
        QSqlQuery q(m_db);
        if (!q.exec(Statement(kCreateTable, quoted))) {
            LogDbError(q);
            continue;
        }
        for (const ConfigFileInfo& row : table.rows) {
            q.prepare(Statement("insert into %1 (id, name, filename, is_default) values (:id, :name, :filename, "
                                ":is_default)",
                                quoted));
            q.bindValue(QStringLiteral(":id"), row.id);
            q.bindValue(QStringLiteral(":name"), row.name);
            q.bindValue(QStringLiteral(":filename"), row.filename);
            q.bindValue(QStringLiteral(":is_default"), row.is_default ? 1 : 0);
            if (!q.exec()) {
                LogDbError(q);
                continue;
            }
            ++profiles;
            // The files too, where the folder left still holds them (renamed away, not removed).
            for (const char* suffix : {".json", ".json.bak"}) {
                const QByteArray name = QFile::encodeName(row.filename) + suffix;
                const platform::FileRead read = previousFolder >= 0 ? platform::ReadRegularFileAt(previousFolder, name,
                                                                                                  kMaxProfileFileSize)
                                                                    : platform::FileRead();
                QString error;
                if (read.ok()
                    && !platform::WriteFileAtomically(m_folder + QFile::decodeName(name), read.bytes, kProfileFileMode,
                                                      &error, kProfileLinks))
                    LOG(WARNING) << "Profile store: " << name << " not carried over: " << error;
            }
        }
    }
    LOG(WARNING) << "Profile store: " << profiles << " profile(s) carried over into " << m_folder;
}

void ConfigMgr::CloseStore()
{
    m_db.close();
    if (m_folderFd.ok())
        ReleaseStoreFolder(m_folderFd.get());
    m_folderFd.reset();
    m_folderVersion = 0;
}

bool ConfigMgr::StatStore(struct stat& st) const
{
    // The held folder's descriptor where there is one; outside the program's folders the path.
    if (m_folderFd.ok())
        return ::fstatat(m_folderFd.get(), QFile::encodeName(kStoreFile).constData(), &st, AT_SYMLINK_NOFOLLOW) == 0;
    return ::stat(QFile::encodeName(StorePath()).constData(), &st) == 0;
}

bool ConfigMgr::PrepareFolder()
{
    const QString folder = QDir::cleanPath(m_folder);
    // A data folder whose way someone else can change is never used: nothing is read or made there.
    if (const QString refused = platform::KeptFolderRefusal(folder); !refused.isEmpty()) {
        LOG(ERROR) << "Profile store: " << refused;
        // The box at start names the refused folder and says that nothing is kept there this run:
        // a second box for the store would only say it again.
        m_closedReason = refused;
        return false;
    }
    QString why;
    if (platform::IsInKeptFolder(folder)) {
        // From the kept folder, by descriptor: a missing folder is made below.
        const platform::WalkedFolder walked = platform::OpenFolderPath(folder);
        if (!walked.refused.isEmpty())
            why = walked.refused;
        else if (walked.error == ENOTDIR)
            why = tr("it is a file, not a folder");
        else if (walked.ok() && ::faccessat(walked.fd.get(), ".", R_OK | W_OK | X_OK, AT_EACCESS) != 0)
            why = tr("the program has no rights to read and write in it");
    } else {
        const QFileInfo info(folder);
        if (info.exists() || info.isSymLink()) {
            if (!info.isDir())
                why = tr("it is a file, not a folder");
            else if (::access(QFile::encodeName(folder).constData(), R_OK | W_OK | X_OK) != 0)
                why = tr("the program has no rights to read and write in it");
        }
    }
    if (why.isEmpty()) {
        if (MakeFolderPrivate(m_folder))
            return true;
        LOG(ERROR) << "Profile store: the folder " << folder << " cannot be made";
        TellStoreClosed(folder, tr("the folder cannot be made"), QString());
        return false;
    }
    LOG(ERROR) << "Profile store: the folder " << folder << " cannot be used: " << why;
    const QString kept = MoveStoredFileAside(folder, QStringLiteral("profile folder"), why);
    if (kept.isEmpty()) {
        TellStoreClosed(folder, why, folder);
        return false;
    }
    if (!MakeFolderPrivate(m_folder)) {
        LOG(ERROR) << "Profile store: the folder " << folder << " cannot be made";
        TellStoreClosed(folder, tr("the folder cannot be made"), QString());
        return false;
    }
    TellUser({tr("Warning"),
              tr("The configuration folder %1 could not be used: %2. It was kept as %3, and a new, empty "
                 "configuration store was started.")
                  .arg(QDir::toNativeSeparators(folder), why, QDir::toNativeSeparators(kept)),
              tr("OK"), QString(), 1, 1},
             this);
    return true;
}

void ConfigMgr::TellStoreClosed(const QString& path, const QString& why, const QString& failedMove)
{
    m_closedReason = why;
    const QString shown = QDir::toNativeSeparators(path);
    const QString text = failedMove.isEmpty()
                             ? tr("The configuration store %1 could not be opened: %2. Configurations cannot be used "
                                  "until the program is started again.")
                                   .arg(shown, why)
                             : tr("The configuration store %1 could not be opened: %2. What stands there could not be "
                                  "moved aside, so configurations cannot be used until the program is started again.")
                                   .arg(shown, why);
    TellUser({tr("Warning"), text, tr("OK"), QString(), 1, 1}, this);
}

QString ConfigMgr::CheckStore(bool* busy)
{
    *busy = false;
    QSqlQuery q(m_db);
    if (!q.exec(QStringLiteral("PRAGMA quick_check"))) {
        *busy = !IsDamage(q.lastError());
        return DbReason(q.lastError());
    }
    QStringList problems;
    while (q.next() && problems.size() < 3) {
        const QString line = q.value(0).toString();
        if (line != QLatin1String("ok"))
            problems << line;
    }
    return problems.join(QStringLiteral("; "));
}

bool ConfigMgr::OpenStore()
{
    const QString path = StorePath();
    QString why;
    bool damaged = true;
    // Not even opened: SQLite would take a folder for a missing file, and wait on a FIFO for ever.
    struct stat standing {};
    const bool stood = StatStore(standing);
    if (stood && !S_ISREG(standing.st_mode)) {
        why = S_ISDIR(standing.st_mode) ? tr("it is a folder, not a file") : tr("it is not a regular file");
        damaged = false;
        LOG(ERROR) << "Profile store: " << path << " cannot be opened: " << why;
    } else if (m_db.isOpen() || m_db.open()) {
        // SQLite makes a new store with the umask's mode; the store is the user's alone.
        MakeFilePrivate(path);
        bool busy = false;
        why = CheckStore(&busy);
        if (why.isEmpty())
            return true;
        if (busy) {
            // Locked or short of memory is no damage: the store stays as it is, and so do its files.
            LOG(ERROR) << "Profile store: " << path << " could not be checked: " << why;
            return false;
        }
    } else {
        LOG(ERROR) << "Failed to connect config.db: " << m_db.lastError().driverText();
        if (!stood) {
            TellStoreClosed(path, DbReason(m_db.lastError()), QString());
            return false;
        }
        why = DbReason(m_db.lastError());
    }
    // Every statement would fail on it, new profiles too: keep it for the user and start a new one.
    m_db.close();
    const QString kept = MoveStoredFileAside(path, QStringLiteral("profile store"), why);
    if (kept.isEmpty()) {
        TellStoreClosed(path, why, path);
        return false;
    }
    // A journal left beside the old store would be played into the new one.
    for (const char* suffix : {"-journal", "-wal", "-shm"}) {
        const QString companion = path + QLatin1String(suffix);
        if (platform::EntryExists(companion)
            && MoveStoredFileAside(companion, QStringLiteral("profile store journal"),
                                   QStringLiteral("its store was moved aside"))
                   .isEmpty()) {
            TellStoreClosed(path, why, companion);
            return false;
        }
    }
    if (!m_db.open()) {
        LOG(ERROR) << "Failed to connect config.db: " << m_db.lastError().driverText();
        TellStoreClosed(path, DbReason(m_db.lastError()), QString());
        return false;
    }
    MakeFilePrivate(path);
    const QString text
        = damaged
              ? tr("The configuration store could not be read. It was kept as %1, and a new, empty store was started.")
                    .arg(QDir::toNativeSeparators(kept))
              : tr("The configuration store %1 could not be opened: %2. What stood there was kept as %3, and a new, "
                   "empty store was started.")
                    .arg(QDir::toNativeSeparators(path), why, QDir::toNativeSeparators(kept));
    TellUser({tr("Warning"), text, tr("OK"), QString(), 1, 1}, this);
    // The old profile files are no row's now; they stay with the kept store.
    return false;
}

void ConfigMgr::MoveAsideUnnamedFiles()
{
    // A profile's file is written before its row and its row deleted before its file, so a process
    // ended in between leaves files no row names; a killed writer leaves its temporary. Only names
    // of the store's own pattern are considered, and nothing is touched unless every table is one
    // of the store's, read cleanly, with file names of the store's own form, and the store names at
    // least one profile: a store lost, emptied or replaced names none, and its files are the
    // profiles themselves. Even then an unnamed file is moved aside, never removed.
    const QString keptStores = kStoreFile + QLatin1String(kDamagedSuffix) + u'*';
    if (!platform::FileNamesIn(m_folder, {keptStores}, true).isEmpty()) {
        LOG(INFO) << "Profile store: a damaged store is kept beside it, so no file is touched at open";
        return;
    }
    QSet<QString> named;
    bool hasTables = false;
    if (!ReadNamedFiles(named, hasTables))
        return;
    const QStringList files = platform::FileNamesIn(m_folder);
    if (!m_storeWasThere || !hasTables || named.isEmpty()) {
        TellFilesLeftUnlisted(files, !m_storeWasThere ? "was made at this start or was empty"
                                     : !hasTables     ? "has no tables"
                                                      : "names no profile");
        return;
    }
    RemoveSaveTemporaries(files);
    QStringList kept;
    for (const QString& file : files) {
        QStringView key;
        bool temporary = false;
        if (!IsStoreFileName(file, &key, &temporary) || temporary || named.contains(key.toString().toLower()))
            continue;
        const QString aside = MoveStoredFileAside(m_folder + file, QStringLiteral("profile file"),
                                                  QStringLiteral("no profile in the store names it"));
        if (!aside.isEmpty())
            kept << QFileInfo(aside).fileName();
    }
    if (kept.isEmpty())
        return;
    constexpr qsizetype kShown = 5;
    QString names = QStringList(kept.mid(0, kShown)).join(QStringLiteral(", "));
    if (kept.size() > kShown)
        names += QStringLiteral(", …");
    TellUser({tr("Warning"),
              tr("Configuration files that no configuration in the store names were kept in %1 under new names: %2.")
                  .arg(QDir::toNativeSeparators(QDir::cleanPath(m_folder)), names),
              tr("OK"), QString(), 1, 1},
             this);
}

bool ConfigMgr::ReadNamedFiles(QSet<QString>& named, bool& hasTables)
{
    QSqlQuery q(m_db);
    if (!q.exec(QStringLiteral("select name from sqlite_master where type = 'table' and name not like 'sqlite_%'"))) {
        LogDbError(q);
        return false;
    }
    QStringList tables;
    while (q.next())
        tables << q.value(0).toString();
    hasTables = !tables.isEmpty();
    for (const QString& table : tables) {
        if (!q.exec(QStringLiteral("PRAGMA table_info(%1)").arg(Quoted(table)))) {
            LOG(ERROR) << "Db handle error: " << q.lastQuery() << " :" << q.lastError().text();
            return false;
        }
        QSet<QString> columns;
        while (q.next())
            columns.insert(q.value(1).toString());
        if (!columns.contains(QStringLiteral("id")) || !columns.contains(QStringLiteral("name"))
            || !columns.contains(QStringLiteral("filename"))) {
            LOG(INFO) << "Profile store: table " << table << " is not a profile table; no file is touched at open";
            return false;
        }
        if (!q.exec(QStringLiteral("select filename from %1").arg(Quoted(table)))) {
            // After a failed statement the query still names the one before it: log this one.
            LOG(ERROR) << "Db handle error: " << q.lastQuery() << " :" << q.lastError().text();
            return false;
        }
        while (q.next()) {
            const QVariant file = q.value(0);
            if (!IsText(file) || !IsValidFileName(file.toString())) {
                LOG(WARNING) << "Profile store: table " << table << " names a file not of the store's form ("
                             << SqlType(file) << " " << file.toString() << "); no file is touched at open";
                return false;
            }
            named.insert(file.toString().toLower());
        }
    }
    return true;
}

void ConfigMgr::TellFilesLeftUnlisted(const QStringList& files, const char* why)
{
    QStringList profiles;
    for (const QString& file : files) {
        QStringView key;
        bool temporary = false;
        if (IsStoreFileName(file, &key, &temporary) && !temporary)
            profiles << file;
    }
    if (profiles.isEmpty())
        return;
    LOG(WARNING) << "Profile store: " << StorePath() << " " << why << "; the " << profiles.size()
                 << " profile files beside it are left as they are";
    TellUser({tr("Warning"),
              tr("The configuration store %1 names no configuration, so the configuration files in its folder "
                 "are not listed. They were left as they are.")
                  .arg(QDir::toNativeSeparators(StorePath())),
              tr("OK"), QString(), 1, 1},
             this);
}

void ConfigMgr::RemoveSaveTemporaries(const QStringList& files)
{
    // A save temporary is stale whoever it was for: nothing writes while the store opens.
    for (const QString& file : files) {
        QStringView key;
        bool temporary = false;
        if (!IsStoreFileName(file, &key, &temporary) || !temporary)
            continue;
        if (platform::RemoveFile(m_folder + file))
            LOG(WARNING) << "Profile store: removed the save temporary " << file;
        else
            LOG(WARNING) << "Profile store: cannot remove the save temporary " << file;
    }
}

ConfigMgr::~ConfigMgr()
{
    const QString name = m_db.connectionName();
    CloseStore();
    m_db = QSqlDatabase();
    QSqlDatabase::removeDatabase(name);
}

QString ConfigMgr::TableName(const QString& deviceKey)
{
    QString key = deviceKey;
    key.replace(QLatin1Char(' '), QLatin1Char('_'));
    // The key is put into every statement as the table name; binding cannot carry an identifier.
    if (!platform::IsAsciiWord(key, QLatin1StringView("_"))) {
        LOG(WARNING) << "Profile store: device key refused as table name: " << deviceKey;
        return QString();
    }
    return QLatin1Char('"') + key + QLatin1Char('"');
}

bool ConfigMgr::IsValidFileName(const QString& fileName) { return platform::IsAsciiHex(fileName, kFileNameLength); }

QString ConfigMgr::NewFileName() { return QUuid::createUuid().toString(QUuid::Id128); }

QString ConfigMgr::TableFor(int deviceIndex) const
{
    return TableName(DeviceMgr::Instance()->GetDeviceId(deviceIndex));
}

void ConfigMgr::GetConfigFiles(int deviceIndex, QList<ConfigFileInfo>& out)
{
    FollowMovedFolder();
    if (!m_db.isOpen())
        return;
    const QString table = TableFor(deviceIndex);
    if (table.isEmpty())
        return;

    QSqlQuery q(m_db);
    // The table first: a new one has every column, and only an older one can lack is_default.
    if (!q.exec(Statement(kCreateTable, table))) {
        LogDbError(q);
        return;
    }
    bool hasDefaultColumn = false;
    if (q.exec(Statement("PRAGMA table_info(%1)", table))) {
        while (q.next())
            hasDefaultColumn |= q.value(1).toString() == QLatin1String("is_default");
    }
    if (!hasDefaultColumn
        && !q.exec(Statement("ALTER TABLE %1 ADD COLUMN is_default INTEGER NOT NULL DEFAULT 0", table)))
        qDebug() << "添加列失败:" << q.lastError().text();
    if (!q.exec(Statement("select * from %1", table))) {
        LogDbError(q);
        return;
    }
    out.clear();
    bool sawDefault = false;
    bool skipped = false;
    while (q.next()) {
        ConfigFileInfo info;
        if (!ReadRow(q, table, info)) {
            skipped = true;
            continue;
        }
        info.deviceIndex = deviceIndex;
        if (info.is_default) {
            // Shown in the current language, whatever language it was created in.
            info.name = tr("Default");
            out.prepend(info);
            sawDefault = true;
        } else {
            out.append(info);
        }
    }
    q.finish();
    if (skipped && !m_toldSkippedRows) {
        m_toldSkippedRows = true;
        TellUser({tr("Warning"),
                  tr("Some configurations in the configuration store could not be read. They are not shown and "
                     "were left unchanged."),
                  tr("OK"), QString(), 1, 1},
                 this);
    }
    // A skipped row may be the default: another one beside it would make two once the row is mended.
    if (sawDefault || skipped || deviceIndex == -1)
        return;
    ConfigFileInfo def;
    def.deviceIndex = deviceIndex;
    def.id = 0;
    def.name = tr("Default");
    def.filename = NewFileName();
    def.is_default = true;
    // Listed either way so the device has a profile to show; a failed one has id 0, is never saved
    // and is created again at the next listing.
    if (!CreateProfile(def, nullptr, false))
        LOG(ERROR) << "Profile store: creating the default profile failed for "
                   << DeviceMgr::Instance()->GetDeviceId(deviceIndex);
    out.prepend(def);
}

bool ConfigMgr::GetConfigFile(int deviceIndex, int id, ConfigFileInfo& out)
{
    FollowMovedFolder();
    if (!m_db.isOpen())
        return false;
    const QString table = TableFor(deviceIndex);
    if (table.isEmpty())
        return false;
    QSqlQuery q(m_db);
    q.prepare(Statement("select * from %1 where id = :id", table));
    q.bindValue(QStringLiteral(":id"), id);
    if (!q.exec() || !q.next()) {
        LOG(INFO) << "Db handle error: " << Executed(q) << " :" << q.lastError().text();
        return false;
    }
    ConfigFileInfo row;
    if (!ReadRow(q, table, row))
        return false;
    out.deviceIndex = deviceIndex;
    out.id = row.id;
    out.name = row.name;
    out.filename = row.filename;
    return true;
}

bool ConfigMgr::ReadRow(const QSqlQuery& q, const QString& table, ConfigFileInfo& out)
{
    const QSqlRecord record = q.record();
    const auto field = [&](const char* name) {
        const int i = record.indexOf(QLatin1String(name));
        return i < 0 ? QVariant() : q.value(i);
    };
    const QVariant id = field("id");
    const QVariant name = field("name");
    const QVariant filename = field("filename");
    const QVariant isDefault = field("is_default");
    // Values another writer left with other types are not guessed at, nor written over.
    if (IsInteger(id) && IsText(name) && IsText(filename) && (isDefault.isNull() || IsInteger(isDefault))) {
        out.id = id.toInt();
        out.name = name.toString();
        out.filename = filename.toString();
        out.is_default = isDefault.toLongLong() != 0;
        return true;
    }
    const QString key = table + u':' + id.toString();
    if (!m_skippedRows.contains(key)) {
        m_skippedRows.insert(key);
        LOG(WARNING) << "Profile store: row " << id.toString() << " of " << table
                     << " skipped, a field has the wrong type (id " << SqlType(id) << ", name " << SqlType(name)
                     << ", filename " << SqlType(filename) << ", is_default " << SqlType(isDefault)
                     << "); it is left as it is";
    }
    return false;
}

int ConfigMgr::ReadJsonFile(const QString& path, QJsonObject& out, QString& error, QByteArray* bytes)
{
    const platform::FileRead read = platform::ReadStoredFile(path, kMaxProfileFileSize, kProfileLinks);
    if (bytes)
        *bytes = read.bytes;
    switch (read.result) {
    case platform::FileRead::Ok: return ParseProfileJson(read.bytes, out, error);
    // Never read whole, nor waited on: such a file is as damaged as one that does not parse.
    case platform::FileRead::TooLarge:
    case platform::FileRead::NotRegular: error = read.error; return kReadInvalid;
    case platform::FileRead::Missing:
    case platform::FileRead::Failed: break;
    }
    error = read.error;
    return kReadOpenFailed;
}

bool ConfigMgr::WriteJsonFile(const QString& path, const QJsonObject& content, bool backup, QString* why)
{
    const QByteArray bytes = QJsonDocument(content).toJson(QJsonDocument::Indented);
    if (bytes.isEmpty()) {
        LOG(ERROR) << "WriteJsonFile serialize failed: " << path;
        if (why)
            *why = tr("the configuration could not be put into JSON");
        return false;
    }
    if (platform::EntryExists(path)) {
        QJsonObject previous;
        QString error;
        QByteArray previousBytes;
        const int outcome = ReadJsonFile(path, previous, error, &previousBytes);
        if (outcome == kReadInvalid && !KeepDamagedFile(path, error, Damage::NotTold)) {
            if (why)
                *why = tr("%1 cannot be read (%2) nor moved aside").arg(path, error);
            return false;
        }
        // The backup is the previous good file: a damaged one would replace the copy a later load
        // needs. The old backup stays until a complete new copy is renamed over it.
        const QString bak = path + QStringLiteral(".bak");
        if (backup && outcome == kReadOk && MakeRoomForBackup(bak)) {
            QString copyError;
            if (!platform::WriteFileAtomically(bak, previousBytes, kProfileFileMode, &copyError, kProfileLinks))
                LOG(WARNING) << "WriteJsonFile backup copy failed: " << bak << " : " << copyError;
        }
    }
    QString error;
    if (!platform::WriteFileAtomically(path, bytes, kProfileFileMode, &error, kProfileLinks)) {
        LOG(WARNING) << "WriteJsonFile failed: " << error;
        if (why)
            *why = error;
        return false;
    }
    return true;
}

bool ConfigMgr::KeepDamagedFile(const QString& path, const QString& why, Damage damage)
{
    const QString kept = MoveStoredFileAside(path, QStringLiteral("profile file"), why);
    if (kept.isEmpty())
        return false;
    if (damage == Damage::NotTold || std::exchange(m_toldDamagedFile, true))
        return true;
    const QString shown = QDir::toNativeSeparators(kept);
    QString text;
    switch (damage) {
    case Damage::PartlyUsed:
        text = tr("A configuration file could not be read in full. It was kept as %1; what could be read is "
                  "used, and default settings in place of the rest.")
                   .arg(shown);
        break;
    case Damage::NothingUsed:
        text = tr("A configuration file could not be read: %1. It was kept as %2, and default settings are used "
                  "in its place.")
                   .arg(why, shown);
        break;
    case Damage::BackupUsed:
        text = tr("A configuration file could not be read: %1. It was kept as %2, and its backup from an earlier "
                  "save is used in its place.")
                   .arg(why, shown);
        break;
    case Damage::NotTold: break;
    }
    TellUser({tr("Warning"), text, tr("OK"), QString(), 1, 1}, this);
    return true;
}

bool ConfigMgr::LoadConfigFile(const ConfigFileInfo& info, QJsonObject& out)
{
    ConfigFileInfo row;
    if (!GetConfigFile(info.deviceIndex, info.id, row)) {
        LOG(INFO) << "LoadConfigFile error : configFileInfo not exist: " << info.deviceIndex << " " << info.id;
        return false;
    }
    if (!IsValidFileName(row.filename)) {
        LOG(WARNING) << "LoadConfigFile: stored file name refused: " << row.filename;
        return false;
    }
    const QString path = ProfilePath(row.filename);
    const QString bak = path + QStringLiteral(".bak");
    QString error;
    QByteArray read;
    const int outcome = ReadJsonFile(path, out, error, &read);
    if (outcome == kReadOk) {
        QString wrong;
        if (info.deviceIndex == -1) {
            if (DropOddGlobalDevices(out)) {
                LOG(WARNING) << "LoadConfigFile: " << path
                             << " lists devices of the wrong form; only the others are used";
                wrong = QStringLiteral("devices of the wrong form");
            }
        } else if (const QStringList fields = MendDefaults(info.deviceIndex, out); !fields.isEmpty()) {
            LOG(WARNING) << "LoadConfigFile: " << path << " has fields of the wrong type ("
                         << fields.join(QStringLiteral(", ")) << "); their defaults are used";
            wrong = QStringLiteral("fields of the wrong type: ") + fields.join(QStringLiteral(", "));
        }
        // The fields of the right form stay; the file as it was is kept for the user.
        if (!wrong.isEmpty() && KeepDamagedFile(path, wrong, Damage::PartlyUsed) && !WriteJsonFile(path, out, false))
            LOG(WARNING) << "LoadConfigFile: rewrite of " << path << " failed";
        NormalizeLocalEq(info.deviceIndex, out);
        return true;
    }
    // A zero-length file is what a crash during an unsafe write leaves; the backup is the profile.
    const bool zeroLength = outcome == kReadEmpty && read.isEmpty();
    if (outcome == kReadInvalid || zeroLength) {
        QJsonObject fromBackup;
        QString bakError;
        if (platform::EntryExists(bak) && ReadJsonFile(bak, fromBackup, bakError) == kReadOk) {
            LOG(WARNING) << "LoadConfigFile: recovered from backup: " << bak;
            // The backup stays as it is; only the copy in use gets defaults for fields of the wrong type.
            if (const QStringList fields = MendDefaults(info.deviceIndex, fromBackup); !fields.isEmpty())
                LOG(WARNING) << "LoadConfigFile: " << bak << " has fields of the wrong type ("
                             << fields.join(QStringLiteral(", ")) << "); their defaults are used";
            out = fromBackup;
            NormalizeLocalEq(info.deviceIndex, out);
            // The user hears that an older state is in use; a damaged file is kept for them, and
            // one that cannot be moved aside is not written over.
            if (outcome == kReadInvalid) {
                if (!KeepDamagedFile(path, error, Damage::BackupUsed))
                    return true;
            } else if (!std::exchange(m_toldDamagedFile, true)) {
                TellUser({tr("Warning"),
                          tr("The configuration file %1 was empty. Its backup from an earlier save is used in its "
                             "place.")
                              .arg(QDir::toNativeSeparators(path)),
                          tr("OK"), QString(), 1, 1},
                         this);
            }
            if (!WriteJsonFile(path, fromBackup, false))
                LOG(WARNING) << "LoadConfigFile: rewrite main file from backup failed: " << path;
            return true;
        }
        if (outcome == kReadInvalid) {
            LOG(WARNING) << "Parse file " << path << ", error: " << error;
            // Kept aside, so the next save starts a new file instead of writing over this one.
            KeepDamagedFile(path, error, Damage::NothingUsed);
            return false;
        }
    }
    if (outcome == kReadEmpty) {
        LOG(WARNING) << "LoadConfigFile: empty file: " << path;
        return false;
    }
    LOG(WARNING) << "File open failed: " << path << " : " << error;
    return false;
}

bool ConfigMgr::SaveConfigFile(const ConfigFileInfo& info, const QJsonObject& content)
{
    FollowMovedFolder();
    if (!m_db.isOpen())
        return false;
    ConfigFileInfo row;
    if (!GetConfigFile(info.deviceIndex, info.id, row)) {
        LOG(ERROR) << "SaveConfigFile error : configFileInfo not exist: " << info.deviceIndex << " " << info.id;
        return false;
    }
    if (row.filename.isEmpty()) {
        LOG(ERROR) << "SaveConfigFile error : empty filename, id=" << info.id;
        return false;
    }
    if (!IsValidFileName(row.filename)) {
        LOG(WARNING) << "SaveConfigFile: stored file name refused: " << row.filename;
        return false;
    }
    QString error;
    if (WriteJsonFile(ProfilePath(row.filename), content, true, &error))
        return true;
    if (!error.isEmpty())
        Tell(tr("The configuration could not be saved: %1. The file keeps its previous settings.")
                 .arg(QDir::toNativeSeparators(error)));
    return false;
}

QString ConfigMgr::DbReason(const QSqlError& error)
{
    constexpr int kSqliteReadOnly = 8;
    constexpr int kSqliteFull = 13;
    bool isCode = false;
    const int code = error.nativeErrorCode().toInt(&isCode) & 0xFF; // the primary result code
    if (isCode && code == kSqliteFull)
        return tr("the disk is full");
    if (isCode && code == kSqliteReadOnly)
        return tr("the configuration store cannot be written");
    const QString own = error.databaseText().trimmed();
    return own.isEmpty() ? error.driverText().trimmed() : own;
}

void ConfigMgr::Tell(const QString& text) { TellUser({tr("Warning"), text, tr("OK"), QString(), 1, 1}, this); }

bool ConfigMgr::RenameConfigFile(const ConfigFileInfo& info)
{
    FollowMovedFolder();
    if (!m_db.isOpen())
        return false;
    const QString table = TableFor(info.deviceIndex);
    if (table.isEmpty())
        return false;
    QSqlQuery q(m_db);
    q.prepare(Statement("update %1 set name = :name where id = :id", table));
    q.bindValue(QStringLiteral(":name"), info.name);
    q.bindValue(QStringLiteral(":id"), info.id);
    if (!q.exec()) {
        LogDbError(q);
        Tell(
            tr("The configuration could not be renamed: %1. It keeps its previous name.").arg(DbReason(q.lastError())));
        return false;
    }
    return true;
}

bool ConfigMgr::DeleteConfigFile(const ConfigFileInfo& info)
{
    FollowMovedFolder();
    if (!m_db.isOpen())
        return false;
    ConfigFileInfo row;
    if (!GetConfigFile(info.deviceIndex, info.id, row)) {
        LOG(ERROR) << "DeleteConfigFile error : configFileInfo not exist: " << info.deviceIndex << " " << info.id;
        return false;
    }
    const QString table = TableFor(info.deviceIndex);
    QSqlQuery q(m_db);
    q.prepare(Statement("delete from %1 where id = :id", table));
    q.bindValue(QStringLiteral(":id"), info.id);
    if (!q.exec()) {
        LogDbError(q);
        return false;
    }
    if (row.filename.isEmpty())
        return true;
    // The name comes from the database file, which anyone can edit: only our own names become paths.
    if (!IsValidFileName(row.filename)) {
        LOG(WARNING) << "DeleteConfigFile: stored file name refused, no file removed: " << row.filename;
        return true;
    }
    const QString path = ProfilePath(row.filename);
    if (platform::EntryExists(path) && !platform::RemoveFile(path))
        LOG(ERROR) << "Can not delete file " << path;
    platform::RemoveFile(path + QStringLiteral(".bak"));
    return true;
}

bool ConfigMgr::AddConfigFile(ConfigFileInfo& info) { return CreateProfile(info, nullptr); }

bool ConfigMgr::CopyConfigFile(ConfigFileInfo& info, QJsonObject& content) { return CreateProfile(info, &content); }

QJsonObject ConfigMgr::DefaultConfiguration(int deviceIndex) const
{
    QJsonObject o;
    if (deviceIndex != -1 && !ReadDefaultConfiguration(deviceIndex, o))
        o = QJsonObject();
    return o;
}

bool ConfigMgr::CreateProfile(ConfigFileInfo& info, const QJsonObject* content, bool userAsked)
{
    FollowMovedFolder();
    if (!m_db.isOpen()) {
        // Only the user asks for a new profile while the store is closed: say why nothing happens.
        LOG(WARNING) << "Profile store: no profile made, the store is not open";
        TellUser({tr("Warning"),
                  tr("The configuration cannot be made: the configuration store %1 is not open (%2).")
                      .arg(QDir::toNativeSeparators(StorePath()),
                           m_closedReason.isEmpty() ? tr("it could not be opened") : m_closedReason),
                  tr("OK"), QString(), 1, 1},
                 this);
        return false;
    }
    const QString table = TableFor(info.deviceIndex);
    if (table.isEmpty())
        return false;
    if (info.filename.isEmpty()) {
        do
            info.filename = NewFileName();
        while (platform::EntryExists(ProfilePath(info.filename)));
    } else if (!IsValidFileName(info.filename)) {
        LOG(WARNING) << "Profile store: file name refused: " << info.filename;
        return false;
    }
    const QString path = ProfilePath(info.filename);
    const auto tellNotMade = [this, userAsked](const QString& why) {
        if (userAsked || !std::exchange(m_toldDefaultNotMade, true))
            Tell(tr("The configuration could not be made: %1. No configuration was added.").arg(why));
    };
    // A file already there is the user's: a failed row must not take it with it.
    const bool made = !platform::EntryExists(path);
    if (made) {
        const QJsonObject body = content ? *content : DefaultConfiguration(info.deviceIndex);
        QString error;
        if (!WriteJsonFile(path, body, true, &error)) {
            LOG(WARNING) << "File create failed: " << path;
            tellNotMade(QDir::toNativeSeparators(error));
            return false;
        }
    }
    QSqlQuery q(m_db);
    q.prepare(Statement("INSERT INTO %1 (name, filename, is_default) VALUES (:name, :filename, :is_default)", table));
    q.bindValue(QStringLiteral(":name"), info.name);
    q.bindValue(QStringLiteral(":filename"), info.filename);
    q.bindValue(QStringLiteral(":is_default"), info.is_default ? 1 : 0);
    if (!q.exec()) {
        LogDbError(q);
        if (made) {
            platform::RemoveFile(path);
            platform::RemoveFile(path + QStringLiteral(".bak"));
        }
        tellNotMade(DbReason(q.lastError()));
        return false;
    }
    // The row just inserted, not the largest id: another writer may have inserted after us.
    const QVariant id = q.lastInsertId();
    if (!id.isValid()) {
        LOG(ERROR) << "Db handle error: " << Executed(q) << " :no inserted row id";
        return false;
    }
    info.id = id.toInt();
    return true;
}

bool ReadDefaultConfiguration(int deviceIndex, QJsonObject& out)
{
    DeviceMgr* mgr = DeviceMgr::Instance();
    if (deviceIndex < 0 || deviceIndex >= mgr->GetDeviceCount())
        return false;
    const platform::FileRead read = platform::ReadRegularFile(DeviceMgr::PackageFolder(mgr->GetDeviceId(deviceIndex))
                                                                  + QStringLiteral("defaultconfiguration.json"),
                                                              kMaxProfileFileSize);
    if (!read.ok()) {
        if (read.result != platform::FileRead::Missing)
            LOG(WARNING) << "defaultconfiguration.json of " << mgr->GetDeviceId(deviceIndex)
                         << " cannot be read: " << read.error;
        return false;
    }
    const QByteArray& bytes = read.bytes;
    if (bytes.trimmed().isEmpty())
        return false;
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError) {
        LOG(WARNING) << "defaultconfiguration.json of " << mgr->GetDeviceId(deviceIndex)
                     << " does not parse: " << error.errorString();
        return false;
    }
    out = doc.object();
    return true;
}

void NormalizeLocalEq(int deviceIndex, QJsonObject& profile)
{
    DeviceMgr* mgr = DeviceMgr::Instance();
    if (deviceIndex < 0 || deviceIndex >= mgr->GetDeviceCount())
        return;
    if (mgr->GetDevice(deviceIndex)->provider != QLatin1String("thx")
        || !mgr->GetCapability(deviceIndex, QStringLiteral("Local_eq")))
        return;
    if (profile.value(QStringLiteral("Multi_eq_enabled")) == QJsonValue(true)) {
        profile.insert(QStringLiteral("Multi_eq_enabled"), false);
        profile.insert(QStringLiteral("EQ_open"), true);
    }
}
