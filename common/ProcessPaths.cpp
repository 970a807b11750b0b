#include "common/ProcessPaths.h"

#include "common/Log.h"
#include "common/PrivateFiles.h"
#include "common/StoredFile.h"
#include "common/SystemHelpers.h"
#include "platform/DataRoot.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QStandardPaths>
#include <QStringDecoder>
#include <QVariantMap>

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

QSettings* OpenPrivateSettings(const QString& path)
{
    MakeFilePrivate(path);
    auto* settings = new QSettings(path, QSettings::IniFormat);
    settings->allKeys(); // the file is read on first use: only then does status() tell
    return settings;
}
} // namespace

QString ChooseDataRoot(const QString& defaultRoot, const QStringList& appConfigLocations)
{
    if (appConfigLocations.size() >= 2 && appConfigLocations.at(1).contains(QLatin1String("ProgramData")))
        return appConfigLocations.at(1);
    return defaultRoot;
}

void InitProcessPaths()
{
    g_appDataDir = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    g_dataRootDir = ChooseDataRoot(platform::DefaultDataRoot(), platform::AppConfigLocations());
    EnsureDirExists(g_dataRootDir);
    g_deviceResourceDir = g_dataRootDir + "/deviceresource/";
    EnsureDirExists(g_deviceResourceDir);
    const bool rootIsPerUser = QDir::cleanPath(g_appDataDir) == QDir::cleanPath(g_dataRootDir);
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
    settings = OpenPrivateSettings(path);
    if (aside.isEmpty())
        return settings; // left as it is
    for (auto it = usable.cbegin(); it != usable.cend(); ++it)
        settings->setValue(it.key(), it.value());
    settings->sync();
    return settings;
}

void FlushSettings()
{
    if (!g_settings)
        return;
    g_settings->sync();
    if (g_settings->status() != QSettings::NoError)
        LOG(WARNING) << "Settings file " << g_settings->fileName()
                     << " not written: " << StatusText(g_settings->status());
}

QStringList TakeStartupWarnings()
{
    QStringList out;
    out.swap(g_startupWarnings);
    return out;
}

bool IsDebugMode() { return g_debugMode; }
