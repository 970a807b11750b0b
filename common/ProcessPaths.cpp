#include "common/ProcessPaths.h"

#include "common/Log.h"
#include "common/PrivateFiles.h"
#include "common/StoredFile.h"
#include "common/SystemHelpers.h"
#include "platform/DataRoot.h"
#include "platform/SafeFile.h"

#include <QDir>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QSettings>
#include <QStandardPaths>
#include <QStringDecoder>
#include <QVariantMap>

#include <functional>
#include <utility>

#include <sys/stat.h>
#include <unistd.h>

const QString g_appName = QStringLiteral("ARVELO");
QString g_appDataDir;
QString g_dataRootDir;
QString g_deviceResourceDir;
QSettings* g_settings = nullptr;
QString g_logDir;
QWidget* g_mainWindow = nullptr;
bool g_debugMode = false;

namespace {
// Found before the log exists; main writes them once logging is set up.
QStringList g_startupWarnings;
std::function<void(const QString&)> g_settingsWrittenHook;

const QString kSettingsWhat = QStringLiteral("settings file");

// Why the file's bytes cannot be settings text; empty when they may be (or it cannot be read:
// QSettings reports that).
QString SettingsTextFault(const QString& path)
{
    QFile file(path);
    if (!file.exists())
        return QString();
    // QSettings reads the whole file into memory, several times over.
    if (file.size() > kMaxSettingsFileSize)
        return QStringLiteral("%1 bytes, more than %2").arg(file.size()).arg(kMaxSettingsFileSize);
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    const QByteArray text = file.read(kMaxSettingsFileSize + 1);
    if (text.contains('\0'))
        return QStringLiteral("binary data");
    QStringDecoder utf8(QStringDecoder::Utf8);
    [[maybe_unused]] const QString decoded = utf8(text);
    if (utf8.hasError())
        return QStringLiteral("not UTF-8 text");
    return QString();
}

QString StatusText(QSettings::Status status)
{
    switch (status) {
    case QSettings::NoError: return QStringLiteral("no error");
    case QSettings::AccessError: return QStringLiteral("access error");
    case QSettings::FormatError: return QStringLiteral("format error");
    }
    return QString::number(int(status));
}

// Why the settings file written last is not whole; empty when it is. Qt writes one line per key
// and ends every line, so a file a full disk cut short has fewer key lines or ends inside one.
QString WrittenFault(const QString& path, qsizetype keys)
{
    const platform::FileRead read = platform::ReadRegularFile(path, kMaxSettingsFileSize);
    if (!read.ok())
        return read.error;
    if (keys > 0 && !read.bytes.endsWith('\n'))
        return QStringLiteral("it ends inside a line");
    qsizetype lines = 0;
    for (const QByteArray& line : read.bytes.split('\n')) {
        const QByteArray text = line.trimmed();
        if (!text.isEmpty() && !text.startsWith('['))
            ++lines;
    }
    if (lines < keys)
        return QStringLiteral("%1 of %2 keys were written").arg(lines).arg(keys);
    return QString();
}

using SettingsValues = QList<std::pair<QString, QVariant>>;

bool SameValues(const SettingsValues& a, const SettingsValues& b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        const QVariant& x = a.at(i).second;
        const QVariant& y = b.at(i).second;
        // A value read back from the file is text where the one set was a number or a flag.
        if (a.at(i).first != b.at(i).first
            || (x != y && (x.metaType() == y.metaType() || x.toString() != y.toString())))
            return false;
    }
    return true;
}

// QSettings writes through QSaveFile, which on a full disk can rename a cut-short temporary over
// the file and report success; and once it has seen one failure its status stays an error. So
// every write of these settings keeps a second name for the old file while Qt writes, and then
// judges by the file itself: what changed must have been written, and whole. Otherwise the old
// file is put back.
class StoredSettings final : public QSettings {
public:
    explicit StoredSettings(const QString& path) : QSettings(path, QSettings::IniFormat) {}
    ~StoredSettings() override
    {
        QString why;
        if (!Save(false, &why))
            LOG(WARNING) << "Settings file " << fileName() << " not written: " << why;
    }
    StoredSettings(const StoredSettings&) = delete;
    StoredSettings& operator=(const StoredSettings&) = delete;

    // What the file holds as read at open.
    void RememberRead() { written = Values(); }

    // Writes what changed. On failure the file stays as it was; with `keepUnsaved` the values
    // set in this run stay pending, to be written by a later save.
    bool Save(bool keepUnsaved, QString* why)
    {
        const QString path = fileName();
        const SettingsValues wanted = Values();
        const bool changed = !SameValues(wanted, written);
        const QByteArray target = QFile::encodeName(path);
        const QFileInfo info(path);
        const QByteArray kept = QFile::encodeName(info.absolutePath() + QStringLiteral("/.") + info.fileName()
                                                  + QStringLiteral(".last-good"));
        ::unlink(kept.constData());
        const bool haveOld = ::link(target.constData(), kept.constData()) == 0;
        QSettings::sync();
        if (g_settingsWrittenHook)
            g_settingsWrittenHook(path);
        struct stat now {};
        struct stat old {};
        const bool replaced = !haveOld || ::stat(target.constData(), &now) != 0 || ::stat(kept.constData(), &old) != 0
                              || now.st_ino != old.st_ino || now.st_dev != old.st_dev;
        if (changed && !replaced) {
            // Qt saw the failure itself, left the file alone and keeps the changes pending.
            ::unlink(kept.constData());
            *why = StatusText(status() == QSettings::NoError ? QSettings::AccessError : status());
            return false;
        }
        *why = replaced ? WrittenFault(path, allKeys().size()) : QString();
        if (why->isEmpty()) {
            if (haveOld)
                ::unlink(kept.constData());
            written = Values();
            return true;
        }
        if (haveOld && ::rename(kept.constData(), target.constData()) == 0)
            why->append(QStringLiteral("; the previous file is kept"));
        if (!keepUnsaved)
            return false;
        QSettings::sync(); // nothing pending: reads the file back
        written = Values();
        const QStringList restored = allKeys();
        QSet<QString> wantedKeys;
        for (const auto& [key, v] : wanted) {
            setValue(key, v);
            wantedKeys.insert(key);
        }
        for (const QString& key : restored)
            if (!wantedKeys.contains(key))
                remove(key);
        // The request these changes post would only fail again at once; the next save tries.
        skipUpdate = true;
        return false;
    }

protected:
    bool event(QEvent* event) override
    {
        if (event->type() != QEvent::UpdateRequest)
            return QSettings::event(event);
        if (std::exchange(skipUpdate, false))
            return true;
        QString why;
        if (!Save(true, &why))
            LOG(WARNING) << "Settings file " << fileName() << " not written: " << why;
        return true;
    }

private:
    SettingsValues Values() const
    {
        SettingsValues out;
        for (const QString& key : allKeys())
            out.append({key, value(key)});
        return out;
    }

    SettingsValues written;
    bool skipUpdate = false;
};

StoredSettings* OpenPrivateSettings(const QString& path)
{
    MakeFilePrivate(path);
    auto* settings = new StoredSettings(path);
    settings->RememberRead(); // the file is read on first use: only then does status() tell
    return settings;
}
} // namespace

QString ChooseDataRoot(const QString& defaultRoot, const QStringList& appConfigLocations)
{
    if (appConfigLocations.size() >= 2 && appConfigLocations.at(1).contains(QLatin1String("ProgramData")))
        return appConfigLocations.at(1);
    return defaultRoot;
}

namespace {
bool DataRootIsPerUser() { return QDir::cleanPath(g_appDataDir) == QDir::cleanPath(g_dataRootDir); }
} // namespace

bool EnsureDataRootFolder(const QString& path)
{
    const bool existed = QFileInfo(path).isDir();
    if (!EnsureDirExists(path))
        return false;
    if (!existed && !DataRootIsPerUser())
        platform::GrantUsersFullAccess(path);
    return true;
}

void InitProcessPaths()
{
    g_appDataDir = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    g_dataRootDir = ChooseDataRoot(platform::DefaultDataRoot(), platform::AppConfigLocations());
    EnsureDirExists(g_dataRootDir);
    g_deviceResourceDir = g_dataRootDir + "/deviceresource/";
    EnsureDirExists(g_deviceResourceDir);
    const bool rootIsPerUser = DataRootIsPerUser();
    // Shared once the folders it shares exist, so that the first start already gives them the
    // group's modes. The per-user folder, the data root or not, is the user's alone.
    if (!rootIsPerUser) {
        platform::GrantUsersFullAccess(g_dataRootDir);
        const QString owned = platform::MemberOwnedFolderWarning(g_deviceResourceDir);
        if (!owned.isEmpty())
            g_startupWarnings.append(owned);
    }
    EnsurePrivateFolder(g_appDataDir);
    platform::MakeTreePrivate(g_appDataDir);
    delete g_settings;
    g_settings = OpenSettingsFile(g_appDataDir + "/setting.ini", g_startupWarnings);
}

QSettings* OpenSettingsFile(const QString& path, QStringList& warnings)
{
    const QString fault = SettingsTextFault(path);
    if (!fault.isEmpty())
        MoveStoredFileAside(path, kSettingsWhat, fault, warnings);
    QSettings* settings = OpenPrivateSettings(path);
    if (settings->status() == QSettings::FormatError) {
        // Its next write would keep only what could be parsed.
        delete settings;
        MoveStoredFileAside(path, kSettingsWhat, QStringLiteral("not in the INI form"), warnings);
        settings = OpenPrivateSettings(path);
    }
    if (settings->status() != QSettings::NoError)
        warnings.append(
            QStringLiteral("Settings file %1 cannot be read: %2").arg(path, StatusText(settings->status())));

    // A value this build cannot load reads as nothing at all, and the next write would store it so.
    QVariantMap usable;
    QStringList unusable;
    for (const QString& key : settings->allKeys()) {
        const QVariant value = settings->value(key);
        if (value.isValid())
            usable.insert(key, value);
        else
            unusable.append(key);
    }
    if (unusable.isEmpty())
        return settings;
    for (const QString& key : std::as_const(unusable))
        warnings.append(QStringLiteral("Settings key %1 in %2 holds a value of unknown type; it is treated as unset")
                            .arg(key, path));
    delete settings;
    const QString aside = MoveStoredFileAside(path, kSettingsWhat, QStringLiteral("values of unknown type"), warnings);
    StoredSettings* fresh = OpenPrivateSettings(path);
    if (aside.isEmpty())
        return fresh; // left as it is
    for (auto it = usable.cbegin(); it != usable.cend(); ++it)
        fresh->setValue(it.key(), it.value());
    if (QString why; !fresh->Save(true, &why))
        warnings.append(QStringLiteral("Settings file %1 not written: %2").arg(path, why));
    return fresh;
}

bool FlushSettings()
{
    if (!g_settings)
        return true;
    // Every settings object of the program comes from OpenSettingsFile; any other would be
    // written by Qt alone, which a full disk can empty while it reports success.
    auto* stored = dynamic_cast<StoredSettings*>(g_settings);
    if (!stored) {
        LOG(WARNING) << "Settings file " << g_settings->fileName() << " not written: not opened as a stored file";
        return false;
    }
    QString why;
    if (stored->Save(true, &why))
        return true;
    LOG(WARNING) << "Settings file " << g_settings->fileName() << " not written: " << why;
    return false;
}

void SetSettingsWrittenHookForTests(std::function<void(const QString&)> hook)
{
    g_settingsWrittenHook = std::move(hook);
}

QStringList TakeStartupWarnings()
{
    QStringList out;
    out.swap(g_startupWarnings);
    return out;
}

bool IsDebugMode() { return g_debugMode; }
