#include "Calvenor/DriverInstaller.h"

#include "Calvenor/CalvenorLog.h"
#include "Calvenor/CalvenorPaths.h"
#include "Calvenor/CalvenorText.h"
#include "Calvenor/DriverStore.h"
#include "Calvenor/PackageSource.h"
#include "Calvenor/PackageStaging.h"
#include "Calvenor/UserChild.h"
#include "Calvenor/UserFolder.h"
#include "common/Log.h"
#include "platform/DataRoot.h"
#include "platform/OwnFolders.h"
#include "platform/ProcessRunner.h"
#include "platform/ResourcePackage.h"
#include "platform/SystemTools.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstring>

namespace {
const char kUninstallParams[] = " -quiet -uninstall -norestart";
const char kInstallParams[] = " -quiet -norestart";

// The runtime's system call: the command's exit code, -1 when it could not be run to its end.
int RunSystemCommand(const platform::ProcessRequest& request)
{
    const platform::ProcessResult r = platform::ProcessRunner::Instance().Run(request);
    return r.Finished() ? r.exitCode : -1;
}

// The vendor installer of a record, or empty when its name would leave the driver folder.
QString InstallerPath(const DeviceDriverInfo& record)
{
    if (!IsPlainFileName(record.driver_installer)) {
        LOG(WARNING) << "Driver installer name refused: " << OneLine(record.driver_installer);
        return {};
    }
    QString path = DeviceDriverFolder(record.id) + record.driver_installer;
    if (!platform::EntryExists(path))
        LOG(WARNING) << "File not exist: " << OneLine(path);
    return path;
}

// The driver list entry of a device as its checked copy under g_deviceResourceDir gives it:
// what the package folder under the data root says is never used.
bool ReadVerifiedRecord(const QString& id, DeviceDriverInfo& record)
{
    record = DeviceDriverInfo{};
    record.id = id;
    platform::PackageExtraInfo info;
    if (!platform::ReadExtraInfo(g_deviceResourceDir + record.id + "/extrainfo.json", info))
        return false;
    if (info.hasInstaller)
        record.driver_installer = info.driverInstaller;
    for (const DriverInfo& driver : info.drivers)
        record.drivers.append(std::make_shared<DriverInfo>(driver));
    return true;
}

// Points g_deviceResourceDir at a checked copy while it lives.
class ResourceDirOfCopy {
public:
    explicit ResourceDirOfCopy(const StagedPackage& staged) : m_shared(g_deviceResourceDir)
    {
        g_deviceResourceDir = staged.ResourceDir();
    }
    ~ResourceDirOfCopy() { g_deviceResourceDir = m_shared; }
    ResourceDirOfCopy(const ResourceDirOfCopy&) = delete;
    ResourceDirOfCopy& operator=(const ResourceDirOfCopy&) = delete;

private:
    QString m_shared;
};

// Installs from the package under g_deviceResourceDir, whose driver list is read again from there.
int InstallFromVerifiedCopy(const DeviceDriverInfo& shared)
{
    DeviceDriverInfo record;
    if (!ReadVerifiedRecord(shared.id, record)) {
        LOG(WARNING) << "Resource package of " << record.id
                     << " failed verification, nothing installed: extrainfo.json is not listed";
        return kExitPackageDamaged;
    }
    if (!record.driver_installer.isEmpty()) {
        const QString installer = InstallerPath(record);
        if (!installer.isEmpty()) {
            RunVendorInstaller(installer, QString::fromLatin1(kUninstallParams), InstallerPhase::Removal);
            // An installer that never started installed nothing: no normal end.
            if (!RunVendorInstaller(installer, QString::fromLatin1(kInstallParams), InstallerPhase::Installation))
                return kExitInstallerNotStarted;
        }
        return kExitNormal;
    }
    for (const auto& driver : record.drivers)
        InstallDriver(record.id, *driver);
    return kExitNormal;
}

// Removes one device's drivers as its checked copy lists them; false when its vendor installer
// could not be started.
bool RemoveVerifiedDrivers(const DeviceDriverInfo& record)
{
    if (!record.driver_installer.isEmpty()) {
        const QString installer = InstallerPath(record);
        return installer.isEmpty()
               || RunVendorInstaller(installer, QString::fromLatin1(kUninstallParams), InstallerPhase::Removal);
    }
    for (const auto& driver : record.drivers) {
        QString published;
        if (FindDriverPublishedName(driver, published)) {
            LOG(INFO) << "FindDriverPublishedName: " << OneLine(published);
            UnInstallDriver(published);
        } else {
            LOG(INFO) << "Connot FindDriverPublishedName : " << OneLine(driver->finename);
        }
    }
    return true;
}

// Why `given` is not the file list digest the user's own record holds for `id`; empty when it
// is. Without a digest given, the copy's check refuses the package itself. `unreachable` is set
// when the record could not be reached at all.
QString UnrecordedDigest(const QString& id, const QString& given, bool* unreachable)
{
    if (given.isEmpty())
        return {};
    const RecordedDigests recorded = ReadRecordedDigests();
    *unreachable = recorded.unreachable;
    if (recorded.unreachable)
        return recorded.problem;
    if (!recorded.ok())
        return QStringLiteral("the user's recorded digests cannot be used: ") + recorded.problem;
    const QString digest = recorded.digests.value(id);
    if (digest.isEmpty())
        return QStringLiteral("the user's record holds no file list digest for ") + id;
    if (digest != given)
        return QStringLiteral("the digest given (%1) is not the one the user recorded (%2)").arg(given, digest);
    return {};
}
} // namespace

bool IsRemovableUserDataFolder(const QString& folder)
{
    if (folder.isEmpty() || !QDir::isAbsolutePath(folder))
        return false;
    const QString clean = QDir::cleanPath(folder);
    return clean != QLatin1String("/") && clean.endsWith(QLatin1String("/ARVELO"));
}

bool RunVendorInstaller(const QString& installerPath, const QString& parameters, InstallerPhase phase)
{
    const bool removal = phase == InstallerPhase::Removal;
    LOG(INFO) << (removal ? "Uninstall CreateProcessW exe : " : "Install CreateProcessW exe : ")
              << OneLine(installerPath);
    LOG(INFO) << (removal ? "Uninstall CreateProcessW param : " : "Install CreateProcessW param : ") << parameters;

    platform::ProcessRequest req;
    req.program = installerPath;
    req.arguments = parameters.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    req.startTimeoutMs = platform::kNoTimeLimit;
    req.finishTimeoutMs = platform::kNoTimeLimit;
    const platform::ProcessResult r = platform::ProcessRunner::Instance().Run(req);
    if (!r.Started()) {
        const QString reason = r.systemError != 0 ? ErrnoText(r.systemError) : r.errorString;
        LOG(WARNING) << "CreateProcessW failed: " << r.systemError << " (" << reason << ")";
        return false;
    }
    const uint code = r.Finished() ? static_cast<uint>(r.exitCode) : 0u;
    LOG(INFO) << "Finished CreateProcessW exit code : " << code;
    return true;
}

bool RemoveAllDrivers(const DeviceDriverList& list, const QMap<QString, QString>& digests, bool* refused,
                      bool* notStarted)
{
    if (refused)
        *refused = false;
    if (notStarted)
        *notStarted = false;
    const int stopped = RunSystemCommand(platform::AudioServiceStopRequest());
    if (stopped != 0) {
        LOG(WARNING) << "sc stop Audiosrv error: " << stopped;
        return false;
    }
    LOG(INFO) << "sc stop Audiosrv\n";

    for (const auto& shared : list) {
        // As for an installation: what runs with full rights comes from a checked copy of the
        // package as the user's program downloaded it, never from the shared package folder.
        StagedPackage staged;
        DeviceDriverInfo record;
        bool verified = staged.Stage(PackageSourceFolder(shared->id), shared->id, digests.value(shared->id));
        if (verified) {
            const ResourceDirOfCopy copy(staged);
            verified = ReadVerifiedRecord(shared->id, record);
            if (verified && !RemoveVerifiedDrivers(record) && notStarted)
                *notStarted = true;
        }
        if (!verified) {
            LOG(WARNING) << "Resource package of " << shared->id << " failed verification, nothing removed: "
                         << OneLine(staged.Error().isEmpty() ? QStringLiteral("extrainfo.json is not listed")
                                                             : staged.Error());
            if (refused)
                *refused = true;
        }
    }
    LOG(INFO) << "delete all drivers finished!\n";

    const int started = RunSystemCommand(platform::AudioServiceStartRequest());
    if (started != 0)
        LOG(WARNING) << "sc start Audiosrv error: " << started;
    LOG(INFO) << "sc start Audiosrv\n";

    LOG(INFO) << "Start clean app data";
    const QString folder = QDir::cleanPath(UserDataFolder());
    if (IsRemovableUserDataFolder(folder))
        RemoveUserDataFolder();
    else
        LOG(WARNING) << "App data folder not removed: " << OneLine(folder);
    LOG(INFO) << "Finish clean app data";
    return true;
}

int InstallDeviceDrivers(const DeviceDriverList& list, const QString& deviceId, const QString& listMd5)
{
    if (deviceId.isEmpty()) {
        LOG(WARNING) << "Install param error: " << OneLine(deviceId);
        return kExitEmptyDeviceId;
    }
    std::shared_ptr<DeviceDriverInfo> record;
    for (const auto& r : list) {
        if (r->id == deviceId) {
            record = r;
            break;
        }
    }
    if (!record) {
        LOG(WARNING) << "Install param error: " << -1;
        return kExitUnknownDeviceId;
    }
    LOG(INFO) << "Start install device id: " << deviceId;
    // The digest the caller names counts only when it is the one the user himself recorded.
    bool unreachable = false;
    const QString unrecorded = UnrecordedDigest(deviceId, listMd5, &unreachable);
    if (unreachable) {
        LOG(WARNING) << "Nothing installed for " << deviceId << ": " << OneLine(unrecorded);
        return kExitHomeUnreachable;
    }
    if (!unrecorded.isEmpty()) {
        LOG(WARNING) << "Resource package of " << deviceId
                     << " failed verification, nothing installed: " << OneLine(unrecorded);
        return kExitPackageDamaged;
    }
    // Run with full rights: the package folder may be writable by other users, so the package is
    // copied where only this process can write, the copy is checked against the file list digest
    // the caller recorded at download, and only the copy is installed from.
    StagedPackage staged;
    if (!staged.Stage(PackageSourceFolder(record->id), record->id, listMd5)) {
        LOG(WARNING) << "Resource package of " << deviceId
                     << " failed verification, nothing installed: " << OneLine(staged.Error());
        return kExitPackageDamaged;
    }
    const ResourceDirOfCopy copy(staged);
    return InstallFromVerifiedCopy(*record);
}

bool IsAcceptableDataRoot(const QString& root)
{
    if (root.isEmpty() || !QDir::isAbsolutePath(root))
        return false;
    const QString clean = QDir::cleanPath(root);
    return clean == platform::MachineDataRoot() || clean == QDir::cleanPath(UserDataFolder());
}

NamedDataFolder TakeDataFolder(QStringList& args)
{
    NamedDataFolder out;
    const QString option = QString::fromLatin1(kDataOption);
    qsizetype at = -1;
    if (args.size() >= 2 && args.at(args.size() - 2) == option)
        at = args.size() - 2;
    else if (args.size() >= 4 && args.at(args.size() - 4) == option
             && args.at(args.size() - 2) == QLatin1String(kRootOption))
        at = args.size() - 4;
    if (at < 0)
        return out;
    out.given = true;
    out.folder = args.at(at + 1);
    args.remove(at, 2);
    if (out.folder.isEmpty() || !QDir::isAbsolutePath(out.folder)
        || QFileInfo(QDir::cleanPath(out.folder)).fileName() != QLatin1String("ARVELO")) {
        out.refused = QStringLiteral("not an absolute folder named ARVELO");
        return out;
    }
    const QString folder = QDir::cleanPath(out.folder);
    QString why;
    const std::optional<UserReply> reply = AsUser(
        [&folder] {
            UserReply r;
            const platform::WalkedFolder walked = platform::OpenOwnFolder(folder, true);
            if (!walked.ok())
                r.bytes = ((CannotEnter(walked) ? QStringLiteral("1") : QStringLiteral("0"))
                           + (CannotEnter(walked) ? CannotEnterText(walked) : walked.Why()))
                              .toUtf8();
            return r;
        },
        &why);
    if (!reply) {
        out.refused = why;
        return out;
    }
    if (!reply->bytes.isEmpty()) {
        out.unreachable = reply->bytes.startsWith('1');
        out.refused = QString::fromUtf8(reply->bytes.mid(1));
        return out;
    }
    SetUserDataFolder(folder);
    return out;
}

int RunCalvenor(QStringList args)
{
    const NamedDataFolder data = TakeDataFolder(args);
    // A folder that is not taken gets no line, nor does any other: the program reads its own.
    InitUserDataAndLog(data.refused.isEmpty());
    if (!data.refused.isEmpty()) {
        LOG(WARNING) << "Data folder refused: " << OneLine(data.folder) << ": " << OneLine(data.refused);
        return data.unreachable ? kExitHomeUnreachable : kExitEmptyDeviceId;
    }
    return RunDriverInstaller(args);
}

int RunDriverInstaller(const QStringList& given)
{
    const int result = kExitNormal;
    // "-root <path>" at the end: the data root the user's program uses. Only the machine root or
    // the user's own per-user folder is taken; without it the rule decides as the program does.
    QStringList args = given;
    QString dataRoot;
    if (args.size() >= 2 && args.at(args.size() - 2) == QLatin1String(kRootOption)) {
        dataRoot = args.takeLast();
        args.removeLast();
        if (!IsAcceptableDataRoot(dataRoot)) {
            LOG(WARNING) << "Data root refused: " << OneLine(dataRoot);
            return kExitEmptyDeviceId;
        }
        dataRoot = QDir::cleanPath(dataRoot);
    } else {
        dataRoot = ComputeDataRoot(platform::DefaultDataRoot(), platform::AppConfigLocations());
    }
    g_dataRootDir = dataRoot;
    g_deviceResourceDir = dataRoot + "/deviceresource/";

    DeviceDriverList list;
    if (!LoadAllDevicesDrivers(list)) {
        LOG(WARNING) << "LoadAllDevicesDrivers error";
        return kExitLoadFailed;
    }
    LOG(INFO) << "LoadAllDevicesDrivers count: " << list.size();
    if (list.isEmpty()) {
        LOG(WARNING) << "LoadAllDevicesDrivers error";
        return kExitNoDevice;
    }
    if (args.size() == 1 && args.at(0) == QLatin1String("-uninstall")) {
        // The digests come from the invoking user's own data folder, read with that user's rights.
        bool refused = false;
        bool notStarted = false;
        const RecordedDigests recorded = ReadRecordedDigests();
        if (!recorded.ok())
            LOG(WARNING) << "Recorded digests not used: " << OneLine(recorded.problem);
        if (!RemoveAllDrivers(list, recorded.digests, &refused, &notStarted))
            return kExitServiceStopFailed;
        if (refused)
            return recorded.unreachable ? kExitHomeUnreachable : kExitPackageDamaged;
        if (notStarted)
            return kExitInstallerNotStarted;
    }
    // Without a recorded digest nothing shows that the package is the downloaded one: the
    // installation flow then refuses the package after its argument checks.
    if (args.size() == 2 && args.at(0) == QLatin1String("-install"))
        return InstallDeviceDrivers(list, args.at(1), QString());
    if (args.size() == 4 && args.at(0) == QLatin1String("-install") && args.at(2) == QLatin1String(kDigestOption))
        return InstallDeviceDrivers(list, args.at(1), args.at(3));
    return result;
}
