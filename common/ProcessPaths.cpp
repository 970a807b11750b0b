#include "common/ProcessPaths.h"

#include "common/Log.h"
#include "common/PrivateFiles.h"
#include "common/StoredFile.h"
#include "common/SystemHelpers.h"
#include "platform/DataRoot.h"
#include "platform/OwnFolders.h"
#include "platform/PrivateFolder.h"
#include "platform/SafeFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <QVariantMap>

#include <functional>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

const QString g_appName = QStringLiteral("ARVELO");
QString g_appDataDir;
QString g_dataRootDir;
QString g_deviceResourceDir;
QString g_packageDataDir;
StoredSettings* g_settings = nullptr;
QString g_logDir;
QWidget* g_mainWindow = nullptr;
bool g_debugMode = false;

namespace {
// Found before the log exists; main writes them once logging is set up.
QStringList g_startupWarnings;

const QString kSettingsWhat = QStringLiteral("settings file");

// Why the file's bytes cannot be settings text; empty when they may be.
QString SettingsTextFault(const QByteArray& text)
{
    if (text.contains('\0'))
        return QStringLiteral("binary data");
    QStringDecoder utf8(QStringDecoder::Utf8);
    [[maybe_unused]] const QString decoded = utf8(text);
    if (utf8.hasError())
        return QStringLiteral("not UTF-8 text");
    return QString();
}

// The file could not be moved aside: it stays as it is, and these settings never replace it.
QString Refusal(const QString& path)
{
    return QStringLiteral("%1 cannot be used and could not be moved aside").arg(path);
}

// A run killed while it wrote the file left its temporary beside it (beside a linked file's
// target). The program runs once per user, so no other writer of the file is at work.
void RemoveTemporariesOfKilledWrites(const QString& path)
{
    // Only where the writer would write: a link into a folder someone else can change is not
    // followed, so nothing there is the program's.
    const QString linked = platform::LinkedTargetPath(path);
    QStringList folders{QFileInfo(path).absolutePath()};
    if (!linked.isEmpty())
        folders << QFileInfo(linked).absolutePath();
    folders.removeDuplicates();
    const QString name = QFileInfo(path).fileName();
    const QString targetName = linked.isEmpty() ? name : QFileInfo(linked).fileName();
    for (const QString& folder : std::as_const(folders)) {
        const platform::WalkedFolder dir = platform::OpenFolderPath(folder);
        const std::optional<QList<QByteArray>> names = dir.ok() ? platform::NamesInFolder(dir.fd.get()) : std::nullopt;
        for (const QByteArray& entry : names.value_or(QList<QByteArray>())) {
            QStringView of;
            const QString decoded = QFile::decodeName(entry);
            struct stat st {};
            if (platform::IsWriterTemporaryName(decoded, &of) && (of == name || of == targetName)
                && ::fstatat(dir.fd.get(), entry.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode)
                && st.st_uid == ::geteuid())
                ::unlinkat(dir.fd.get(), entry.constData(), 0);
        }
    }
}

RefusedSettingsLink g_refusedLink;

// The settings file that cannot be used goes aside. The user hears at start of a link that is
// not followed, and of his own link that stays with its target, unwritten, as that could not be
// set aside.
QString MoveSettingsAside(const QString& path, const QString& fault, QStringList& warnings,
                          const QString& linkRefused = QString())
{
    QString aside = MoveStoredFileAside(path, kSettingsWhat, fault, warnings);
    if (!linkRefused.isEmpty())
        g_refusedLink = {path, linkRefused, aside, QString()};
    else if (const QString target = aside.isEmpty() ? platform::LinkedTargetPath(path) : QString(); !target.isEmpty())
        g_refusedLink = {path, fault, QString(), target};
    return aside;
}

// Settings over a file that could not be moved aside: the move is tried again on the retry
// schedule (there may be room for the copy later). The box at start tells of a link kept so.
StoredSettings* OpenHeld(const QString& path, const QString& fault, const QByteArray& bytes)
{
    SettingsRefusal refusal;
    refusal.why = Refusal(path);
    refusal.setAside = [path, fault] {
        QStringList warnings;
        if (MoveStoredFileAside(path, kSettingsWhat, fault, warnings).isEmpty())
            return false; // said at start: not again at each try
        for (const QString& line : std::as_const(warnings))
            LOG(WARNING) << line;
        return true;
    };
    refusal.told = g_refusedLink.path == path;
    return StoredSettings::Open(path, bytes, std::move(refusal)).release();
}

StoredSettings* OpenMovingAside(const QString& path, const QString& fault, const QByteArray& bytes,
                                QStringList& warnings, const QString& linkRefused = QString())
{
    const QString aside = MoveSettingsAside(path, fault, warnings, linkRefused);
    return aside.isEmpty() ? OpenHeld(path, fault, bytes) : StoredSettings::Open(path, QByteArray()).release();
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
bool g_dataFolderRefused = false;
} // namespace

bool DataFolderRefused() { return g_dataFolderRefused; }

void InitProcessPaths()
{
    // By the XDG rules, not as Qt reads the variables: a relative one is ignored, and without $HOME
    // the account's home is used.
    g_appDataDir = platform::PerUserDataFolder();
    // The data folder is judged once along its whole way from "/" and kept open: everything the
    // program stores there is reached from that descriptor. A way someone else can change is not
    // used at all; this run then keeps its settings in memory.
    // Nothing in the program's own folders is reached by a path the kernel resolves, kept or not.
    platform::ClaimOwnFolder(g_appDataDir);
    platform::ClaimOwnFolder(platform::UserBaseFolder(platform::BaseFolder::Cache) + QStringLiteral("/ARVELO"));
    g_dataRootDir = ChooseDataRoot(platform::DefaultDataRoot(), platform::AppConfigLocations());
    const bool rootIsPerUser = DataRootIsPerUser();
    // Its folders are made with it, and again in the folder found at its place should it be
    // moved, replaced or removed while the program runs.
    QList<QByteArray> subfolders{"log", "Configurations", "DeviceProperties"};
    if (rootIsPerUser)
        subfolders.append(kSharedResourceFolder);
    const QString refused = platform::KeepOwnFolder(g_appDataDir, true, subfolders);
    g_dataFolderRefused = !refused.isEmpty();
    // A run without its data folder still needs its packages somewhere only the user can change.
    g_packageDataDir = g_appDataDir;
    if (g_dataFolderRefused) {
        if (const QString run = platform::MakeRunFolder(); !run.isEmpty()) {
            g_packageDataDir = run;
            g_startupWarnings.append(
                QStringLiteral("This run keeps its packages and downloads in %1, removed at its end").arg(run));
        }
    }
    if (!rootIsPerUser)
        EnsureDirExists(g_dataRootDir);
    g_deviceResourceDir = (rootIsPerUser ? g_packageDataDir : g_dataRootDir) + QLatin1Char('/')
                          + QLatin1String(kSharedResourceFolder) + QLatin1Char('/');
    EnsureDirExists(g_deviceResourceDir);
    // Shared once the folders it shares exist, so that the first start already gives them the
    // group's modes. The per-user folder, the data root or not, is the user's alone.
    if (!rootIsPerUser) {
        platform::GrantUsersFullAccess(g_dataRootDir);
        const platform::SharedFolderCheck shared = platform::CheckSharedFolder(g_dataRootDir,
                                                                               QLatin1String(kSharedResourceFolder));
        if (shared.fault != platform::SharedFolderCheck::kNone)
            g_startupWarnings.append(shared.LogText());
        // A link there may point into this user's own files, and another user's folder is his to
        // rearrange: nothing is listed, placed or removed through it.
        if (shared.Unusable())
            g_deviceResourceDir = g_packageDataDir + QStringLiteral("/deviceresource/");
    }
    delete g_settings;
    const QString settingsPath = g_appDataDir + "/setting.ini";
    if (!refused.isEmpty()) {
        g_startupWarnings.append(
            QStringLiteral("The data folder %1 is not used: %2. Nothing is read or written there this run")
                .arg(g_appDataDir, refused));
        // The box at start tells of the refused folder: its saves are not told again.
        SettingsRefusal refusal;
        refusal.why = QStringLiteral("The data folder %1 is not used: %2").arg(g_appDataDir, refused);
        refusal.told = true;
        g_settings = StoredSettings::Open(settingsPath, QByteArray(), std::move(refusal)).release();
        return;
    }
    if (QString why; !MakeFolderPrivate(g_appDataDir, &why))
        g_startupWarnings.append(
            QStringLiteral("The data folder %1 cannot be made private: %2").arg(g_appDataDir, why));
    platform::MakeTreePrivate(g_appDataDir);
    g_settings = OpenSettingsFile(settingsPath, g_startupWarnings);
}

StoredSettings* OpenSettingsFile(const QString& path, QStringList& warnings)
{
    RemoveTemporariesOfKilledWrites(path);
    const platform::FileRead read = platform::ReadStoredFile(path, kMaxSettingsFileSize, platform::Links::FollowOwn);
    QString fault;
    if (read.ok())
        fault = SettingsTextFault(read.bytes);
    else if (read.result != platform::FileRead::Missing)
        fault = read.error; // too large, a FIFO or a link of someone else's, unreadable
    if (!fault.isEmpty())
        return OpenMovingAside(path, fault, read.bytes, warnings, read.linkRefused);
    StoredSettings* settings = StoredSettings::Open(path, read.bytes).release();
    if (settings->ReadStatus() == QSettings::FormatError) {
        // Its next write would keep only what could be parsed.
        delete settings;
        return OpenMovingAside(path, QStringLiteral("not in the INI form"), read.bytes, warnings);
    }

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
    const QString aside = MoveSettingsAside(path, QStringLiteral("values of unknown type"), warnings);
    if (aside.isEmpty())
        return OpenHeld(path, QStringLiteral("values of unknown type"), read.bytes);
    StoredSettings* fresh = StoredSettings::Open(path, QByteArray()).release();
    for (auto it = usable.cbegin(); it != usable.cend(); ++it)
        fresh->setValue(it.key(), it.value());
    if (QString why; !fresh->Save(&why))
        warnings.append(QStringLiteral("Settings file %1 not written: %2").arg(path, why));
    return fresh;
}

bool FlushSettings() { return !g_settings || g_settings->Save(); }

void ReleaseSettings() { delete std::exchange(g_settings, nullptr); }

QStringList TakeStartupWarnings()
{
    QStringList out;
    out.swap(g_startupWarnings);
    return out;
}

RefusedSettingsLink TakeRefusedSettingsLink() { return std::exchange(g_refusedLink, RefusedSettingsLink()); }

bool IsDebugMode() { return g_debugMode; }
