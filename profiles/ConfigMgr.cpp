#include "profiles/ConfigMgr.h"

#include "common/Log.h"
#include "common/ProcessPaths.h"
#include "common/SystemHelpers.h"
#include "device/registry/DeviceMgr.h"
#include "platform/AsciiText.h"
#include "profiles/ProfileJson.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QSaveFile>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QUuid>
#include <QVariant>

#include <mutex>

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

// A name of the store's own: "<32 hex digits>.json", ".bak" after it for a backup, then "." and six
// ASCII letters or digits for a save temporary. `key` is the hex part, `temporary` the last part
// (empty for a profile file or its backup).
bool IsStoreFileName(QStringView file, QStringView* key, QStringView* temporary)
{
    if (file.size() < kFileNameLength + 5 || !platform::IsAsciiHex(file.first(kFileNameLength), kFileNameLength)
        || !file.sliced(kFileNameLength).startsWith(u".json"))
        return false;
    const auto isTemporary = [](QStringView s) {
        return s.size() == 7 && s[0] == u'.' && platform::IsAsciiAlnumOfLength(s.sliced(1), 6);
    };
    const QStringView rest = file.sliced(kFileNameLength + 5);
    if (rest.isEmpty() || rest == u".bak")
        *temporary = {};
    else if (isTemporary(rest)) // ".bakxyz" included: the temporary of a profile file
        *temporary = rest;
    else if (rest.startsWith(u".bak") && isTemporary(rest.sliced(4)))
        *temporary = rest.sliced(4);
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
    EnsureDirExists(m_folder);
    if (QSqlDatabase::contains(connectionName)) {
        m_db = QSqlDatabase::database(connectionName);
    } else {
        m_db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connectionName);
        m_db.setDatabaseName(m_folder + QStringLiteral("config.db"));
    }
    if (!m_db.isOpen() && !m_db.open()) {
        LOG(ERROR) << "Failed to connect config.db: " << m_db.lastError().driverText();
        return;
    }
    RemoveOrphanFiles();
}

void ConfigMgr::RemoveOrphanFiles()
{
    // A profile's file is written before its row and its row deleted before its file, so a process
    // ended in between leaves files no row names; a killed QSaveFile leaves its temporary. Only
    // names of the store's own pattern are considered, and nothing goes unless every table read.
    QSet<QString> named;
    QSqlQuery q(m_db);
    if (!q.exec(QStringLiteral("select name from sqlite_master where type = 'table' and name not like 'sqlite_%'"))) {
        LogDbError(q);
        return;
    }
    QStringList tables;
    while (q.next())
        tables << q.value(0).toString();
    for (const QString& table : tables) {
        QString quoted = table;
        quoted.replace(QLatin1Char('"'), QStringLiteral("\"\""));
        if (!q.exec(QStringLiteral("select filename from \"%1\"").arg(quoted))) {
            // After a failed statement the query still names the one before it: log this one.
            LOG(ERROR) << "Db handle error: " << q.lastQuery() << " :" << q.lastError().text();
            return;
        }
        while (q.next())
            named.insert(q.value(0).toString().toLower());
    }
    const QStringList files = QDir(m_folder).entryList(QDir::Files | QDir::Hidden);
    for (const QString& file : files) {
        QStringView key, temporary;
        // A save temporary is stale whoever it was for: nothing writes while the store opens.
        if (!IsStoreFileName(file, &key, &temporary)
            || (temporary.isEmpty() && named.contains(key.toString().toLower())))
            continue;
        if (QFile::remove(m_folder + file))
            LOG(WARNING) << "Profile store: removed " << file << ", which no profile names";
        else
            LOG(WARNING) << "Profile store: cannot remove " << file << ", which no profile names";
    }
}

ConfigMgr::~ConfigMgr()
{
    const QString name = m_db.connectionName();
    m_db.close();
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
    if (!m_db.isOpen())
        return;
    const QString table = TableFor(deviceIndex);
    if (table.isEmpty())
        return;

    QSqlQuery q(m_db);
    bool hasDefaultColumn = false;
    if (q.exec(Statement("PRAGMA table_info(%1)", table))) {
        while (q.next())
            hasDefaultColumn |= q.value(1).toString() == QLatin1String("is_default");
    }
    if (!hasDefaultColumn
        && !q.exec(Statement("ALTER TABLE %1 ADD COLUMN is_default INTEGER NOT NULL DEFAULT 0", table)))
        qDebug() << "添加列失败:" << q.lastError().text();

    if (!q.exec(Statement(
            "create table if not exists %1 (id INTEGER PRIMARY KEY AUTOINCREMENT, name varchar(100) NOT NULL, "
            "filename varchar(40) NOT NULL,is_default INTEGER DEFAULT 0)",
            table))) {
        LogDbError(q);
        return;
    }
    if (!q.exec(Statement("select * from %1", table))) {
        LogDbError(q);
        return;
    }
    out.clear();
    bool sawDefault = false;
    while (q.next()) {
        ConfigFileInfo info;
        info.deviceIndex = deviceIndex;
        info.id = q.value(0).toInt();
        info.name = q.value(1).toString();
        info.filename = q.value(2).toString();
        info.is_default = q.value(3).toInt() != 0;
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
    if (sawDefault || deviceIndex == -1)
        return;
    ConfigFileInfo def;
    def.deviceIndex = deviceIndex;
    def.id = 0;
    def.name = tr("Default");
    def.filename = NewFileName();
    def.is_default = true;
    // Listed either way so the device has a profile to show; a failed one has id 0, is never saved
    // and is created again at the next listing.
    if (!AddConfigFile(def))
        LOG(ERROR) << "Profile store: creating the default profile failed for "
                   << DeviceMgr::Instance()->GetDeviceId(deviceIndex);
    out.prepend(def);
}

bool ConfigMgr::GetConfigFile(int deviceIndex, int id, ConfigFileInfo& out)
{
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
    out.deviceIndex = deviceIndex;
    out.id = q.value(0).toInt();
    out.name = q.value(1).toString();
    out.filename = q.value(2).toString();
    return true;
}

int ConfigMgr::ReadJsonFile(const QString& path, QJsonObject& out, QString& error)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        error = f.errorString();
        return kReadOpenFailed;
    }
    return ParseProfileJson(f.readAll(), out, error);
}

bool ConfigMgr::WriteJsonFile(const QString& path, const QJsonObject& content, bool backup)
{
    const QByteArray bytes = QJsonDocument(content).toJson(QJsonDocument::Indented);
    if (bytes.isEmpty()) {
        LOG(ERROR) << "WriteJsonFile serialize failed: " << path;
        return false;
    }
    if (backup && QFile::exists(path)) {
        // The backup is the previous good file: a damaged one would replace the copy a later load
        // needs. QFile::copy goes through a temporary file, so a crash leaves no half copy.
        QJsonObject previous;
        QString error;
        const QString bak = path + QStringLiteral(".bak");
        if (ReadJsonFile(path, previous, error) == kReadOk) {
            QFile::remove(bak);
            if (!QFile::copy(path, bak))
                LOG(WARNING) << "WriteJsonFile backup copy failed: " << bak;
        }
    }
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        LOG(WARNING) << "WriteJsonFile open failed: " << path << " : " << file.errorString();
        return false;
    }
    if (file.write(bytes) < bytes.size()) {
        LOG(WARNING) << "WriteJsonFile write failed: " << path << " : " << file.errorString();
        file.cancelWriting();
        return false;
    }
    if (!file.commit()) {
        LOG(WARNING) << "WriteJsonFile commit failed: " << path << " : " << file.errorString();
        return false;
    }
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
    const int outcome = ReadJsonFile(path, out, error);
    if (outcome == kReadOk) {
        NormalizeLocalEq(info.deviceIndex, out);
        return true;
    }
    // A zero-length file is what a crash during an unsafe write leaves; the backup is the profile.
    const bool zeroLength = outcome == kReadEmpty && QFileInfo(path).size() == 0;
    if (outcome == kReadInvalid || zeroLength) {
        QJsonObject fromBackup;
        QString bakError;
        if (QFile::exists(bak) && ReadJsonFile(bak, fromBackup, bakError) == kReadOk) {
            LOG(WARNING) << "LoadConfigFile: recovered from backup: " << bak;
            out = fromBackup;
            NormalizeLocalEq(info.deviceIndex, out);
            if (!WriteJsonFile(path, fromBackup, false))
                LOG(WARNING) << "LoadConfigFile: rewrite main file from backup failed: " << path;
            return true;
        }
        if (outcome == kReadInvalid) {
            LOG(WARNING) << "Parse file " << path << ", error: " << error;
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
    return WriteJsonFile(ProfilePath(row.filename), content, true);
}

bool ConfigMgr::RenameConfigFile(const ConfigFileInfo& info)
{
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
        return false;
    }
    return true;
}

bool ConfigMgr::DeleteConfigFile(const ConfigFileInfo& info)
{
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
    if (QFile::exists(path) && !QFile::remove(path))
        LOG(ERROR) << "Can not delete file " << path;
    QFile::remove(path + QStringLiteral(".bak"));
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

bool ConfigMgr::CreateProfile(ConfigFileInfo& info, const QJsonObject* content)
{
    if (!m_db.isOpen())
        return false;
    const QString table = TableFor(info.deviceIndex);
    if (table.isEmpty())
        return false;
    if (info.filename.isEmpty()) {
        do
            info.filename = NewFileName();
        while (QFile::exists(ProfilePath(info.filename)));
    } else if (!IsValidFileName(info.filename)) {
        LOG(WARNING) << "Profile store: file name refused: " << info.filename;
        return false;
    }
    const QString path = ProfilePath(info.filename);
    if (!QFile::exists(path)) {
        const QJsonObject body = content ? *content : DefaultConfiguration(info.deviceIndex);
        if (!WriteJsonFile(path, body, true)) {
            LOG(WARNING) << "File create failed: " << path;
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
        QFile::remove(path);
        QFile::remove(path + QStringLiteral(".bak"));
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
    QFile f(g_deviceResourceDir + mgr->GetDeviceId(deviceIndex) + QStringLiteral("/defaultconfiguration.json"));
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        return false;
    const QByteArray bytes = f.readAll();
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
