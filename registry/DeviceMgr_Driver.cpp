// Resource-package verification and driver installation of DeviceMgr.
#include "registry/DeviceMgr.h"

#include "common/Log.h"
#include "common/ProcessPaths.h"
#include "common/SystemHelpers.h"
#include "device/PackageDigests.h"
#include "device/UserNotifier.h"
#include "platform/DriverStoreListing.h"
#include "platform/OwnFolders.h"
#include "platform/ProcessRunner.h"
#include "platform/ResourcePackage.h"
#include "platform/SystemTools.h"
#include "platform/ThreadHandoff.h"
#include "registry/ResourceDownloadMgr.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QStringList>

#include <algorithm>
#include <atomic>
#include <chrono>

struct DeviceMgr::DriverInstallJob {
    int deviceIndex = -1;
    bool manual = false;
    QString modelKey;
    QString packageFolder;
    QString installerPath;
    QString listMd5; // the file list's digest recorded at download; empty when none was
    // The thread's own list: the record's list may be replaced meanwhile, the entries are shared.
    std::vector<std::shared_ptr<DriverInfo>> drivers;
    std::shared_ptr<DeviceIdInfo> record; // what the thread tells of the run
};

namespace {

constexpr int kShippedListingLimitMs = 30000;
std::atomic<int> g_listingStartMs{kShippedListingLimitMs};
std::atomic<int> g_listingFinishMs{kShippedListingLimitMs};
// The installer may wait for the user at the elevation prompt, but not for ever.
std::atomic<int> g_installerFinishMs{600000};
std::atomic<int> g_shutdownJoinMs{10000};
std::function<void()> g_resourceCheckGate; // set by tests while no check runs

enum : int { kStateUnverified = 0, kStateInstalling = 2, kStateInstalled = 3, kStateFailed = 4 };
// The installer's "package damaged" exit code (-7) as this system reports it.
constexpr int kInstallerPackageDamaged = 256 - 7;
// Its "vendor installer not started" exit code (-8).
constexpr int kInstallerVendorNotStarted = 256 - 8;
// Its "cannot enter the home folder" exit code (-9): nothing of the package was read, so it is
// not downloaded again.
constexpr int kInstallerHomeUnreachable = 256 - 9;

using platform::CheckPackageFiles;
using platform::PackageCheck;
using platform::PackageUnfitForInstall;

} // namespace

void DeviceMgr::SetInstallerTimeLimits(int finishMs, int shutdownJoinMs)
{
    g_installerFinishMs = finishMs;
    g_shutdownJoinMs = shutdownJoinMs;
}

void DeviceMgr::SetDriverStoreTimeLimits(int startMs, int finishMs)
{
    g_listingStartMs = startMs;
    g_listingFinishMs = finishMs;
}

// What one package verification found; read on a worker, applied on the user-interface thread.
struct DeviceMgr::ResourceCheck {
    QString folder;
    bool listExists = false;
    PackageCheck check;
    bool hasExtraInfo = false;
    bool extraRead = false;
    platform::PackageExtraInfo extra;
};

DeviceMgr::ResourceCheck DeviceMgr::ReadResourceFiles(const QString& modelKey, const std::atomic<bool>* cancel)
{
    ResourceCheck r;
    r.folder = DeviceMgr::PackageFolder(modelKey);
    r.listExists = platform::EntryExists(r.folder + QStringLiteral("filelist.xml"));
    if (!r.listExists)
        return r;
    r.check = CheckPackageFiles(r.folder, modelKey, cancel);
    if (!r.check.error.isEmpty())
        return r;
    const QString infoPath = r.folder + QStringLiteral("extrainfo.json");
    r.hasExtraInfo = platform::EntryExists(infoPath);
    if (r.hasExtraInfo)
        r.extraRead = platform::ReadExtraInfo(infoPath, r.extra);
    return r;
}

void DeviceMgr::SetResourceCheckGateForTests(std::function<void()> gate) { g_resourceCheckGate = std::move(gate); }

bool DeviceMgr::CheckResorceCompleted(int deviceIndex)
{
    if (!IsValidIndex(deviceIndex))
        return false;
    return ApplyResourceCheck(deviceIndex, ReadResourceFiles(m_devices[deviceIndex]->id));
}

void DeviceMgr::CheckResorceCompletedAsync(int deviceIndex, std::function<void(bool)> done)
{
    if (!IsValidIndex(deviceIndex)) {
        if (done)
            done(false);
        return;
    }
    const QString modelKey = m_devices[deviceIndex]->id;
    // Hashing whole packages takes seconds: never on the user-interface thread. The pool is
    // waited for before the registry goes, so the queued result never meets a dead registry.
    m_verifyPool.start(
        platform::Handed([this, deviceIndex, modelKey, done = std::move(done), gate = g_resourceCheckGate] {
            if (gate)
                gate();
            ResourceCheck result = ReadResourceFiles(modelKey, &m_cancelChecks);
            QMetaObject::invokeMethod(this, platform::Handed([this, deviceIndex, result = std::move(result), done] {
                                          const bool complete = ApplyResourceCheck(deviceIndex, result);
                                          if (done)
                                              done(complete);
                                      }),
                                      Qt::QueuedConnection);
        }));
}

bool DeviceMgr::ApplyResourceCheck(int deviceIndex, const ResourceCheck& r)
{
    const auto rec = m_devices[deviceIndex];
    const QString& folder = r.folder;
    const PackageCheck& check = r.check;
    bool ok = false;
    int version = 0;
    // A check cut short at the program's end says nothing about the package.
    if (m_cancelChecks && !check.error.isEmpty()) {
        LOG(INFO) << "Resource check of " << rec->id << " cancelled at shutdown";
        return false;
    }

    if (!r.listExists) {
        LOG(INFO) << "Cannot find: " << folder + QStringLiteral("filelist.xml");
    } else {
        if (!check.error.isEmpty()) {
            LOG(WARNING) << "Resource package of " << rec->id << " incomplete: " << check.error;
            TellUser({tr("Warning"),
                      tr("The resource files are incomplete, please redownload the resource for %1.")
                              .arg(GetDisplayName(deviceIndex))
                          + QStringLiteral("\n") + check.error,
                      tr("OK"), QString(), 1, 1});
        } else {
            version = check.version;
            if (check.modified) {
                LOG(WARNING) << "Resource package of " << rec->id << " modified: " << check.firstModified;
                TellUser({tr("Warning"),
                          tr("The resource files are modified, please redownload the resource for %1.")
                                  .arg(GetDisplayName(deviceIndex))
                              + QStringLiteral("\n"),
                          tr("OK"), QString(), 1, 1});
            }

            const QString infoPath = folder + QStringLiteral("extrainfo.json");
            if (!r.hasExtraInfo) {
                ok = true; // the previous driver list stays
            } else if (!r.extraRead) {
                LOG(ERROR) << QStringLiteral("Error loading driver file: %1, %2")
                                  .arg(infoPath, QStringLiteral("Failed to parse driver file: %1").arg(infoPath));
            } else {
                rec->drivers.clear();
                rec->driver_installer.clear();
                for (const platform::PackageDriver& d : r.extra.drivers) {
                    auto driver = std::make_shared<DriverInfo>();
                    static_cast<platform::PackageDriver&>(*driver) = d;
                    rec->drivers.push_back(std::move(driver));
                }
                if (r.extra.hasInstaller)
                    rec->driver_installer = r.extra.driverInstaller;
                ok = true;
            }
        }
    }

    rec->checkedListMd5 = ok ? check.listMd5 : QString();
    rec->installedResourceVersion = ok ? version : 0;
    rec->resourceComplete = ok && rec->resource_version == version;
    return rec->resourceComplete;
}

int DeviceMgr::GetDriverState(int deviceIndex)
{
    static const int order[] = {kStateInstalling, kStateUnverified, kStateFailed, kStateInstalled};
    constexpr int kNone = 4;
    int best = kNone;
    for (const auto& driver : GetDevice(deviceIndex)->drivers) {
        const int state = driver->state.load();
        for (int pos = 0; pos < best; ++pos) {
            if (order[pos] == state) {
                best = pos;
                break;
            }
        }
    }
    return best < kNone ? order[best] : kStateInstalled;
}

bool DeviceMgr::CheckDriver(const DriverInfo& driver)
{
    const QString path = platform::PnPUtilPath();
    if (!QFileInfo::exists(path)) {
        LOG(WARNING) << "File not exist: " << path;
        return false;
    }
    platform::ProcessRequest request;
    request.program = path;
    request.arguments = QStringList{QStringLiteral("/enum-drivers")};
    request.startTimeoutMs = g_listingStartMs.load();
    request.finishTimeoutMs = g_listingFinishMs.load();
    request.cancel = &m_cancelInstalls;
    const platform::ProcessResult result = platform::ProcessRunner::Instance().Run(request);
    if (!result.Started()) {
        LOG(WARNING) << "waitForStarted PnPUtil failed: " << path;
        return false;
    }
    if (result.outcome == platform::ProcessOutcome::FinishTimedOut) {
        LOG(WARNING) << "waitForFinished PnPUtil failed: " << path;
        return false;
    }
    const QString error = QString::fromUtf8(result.standardError);
    const QString output = QString::fromUtf8(result.standardOutput);
    if (!error.isEmpty())
        LOG(WARNING) << "Call PnPUtil failed: " << path << " " << error;

    return platform::FindDriverInListing(output, driver.finename, driver.provider, driver.version);
}

DeviceMgr::DriverInstallJob DeviceMgr::MakeDriverInstallJob(int deviceIndex, bool manual) const
{
    const auto& rec = m_devices[deviceIndex];
    DriverInstallJob job;
    job.deviceIndex = deviceIndex;
    job.manual = manual;
    job.modelKey = rec->id;
    job.packageFolder = DeviceMgr::PackageFolder(rec->id);
    job.installerPath = ProgramFolder() + QStringLiteral("/Calvenor");
    job.drivers = rec->drivers;
    job.listMd5 = RecordedListMd5(rec->id);
    job.record = rec;
    return job;
}

bool DeviceMgr::StartDriverInstall(int deviceIndex, bool manual)
{
    // Nothing is started for a position without a device, nor once the device layer is down.
    if (!IsValidIndex(deviceIndex) || m_shutDown) {
        LOG(WARNING) << "Driver install not started for device " << deviceIndex
                     << (m_shutDown ? ": shut down" : ": no such device");
        return false;
    }
    const auto rec = m_devices[deviceIndex];
    if (rec->driverThread.joinable()) {
        if (rec->driverThreadRunning) {
            LOG(INFO) << "Driver install of " << rec->id << " already running";
            return false;
        }
        rec->driverThread.join(); // ended; its finish handler has not run yet
    }
    DriverInstallJob job = MakeDriverInstallJob(deviceIndex, manual);
    rec->driverThreadRunning = true;
    rec->driverThread = std::thread([this, rec, job = std::move(job)] {
        RunDriverInstall(job);
        {
            std::lock_guard<std::mutex> guard(m_threadsMutex);
            rec->driverThreadRunning = false;
        }
        m_threadsCv.notify_all();
    });
    return true;
}

void DeviceMgr::CheckAndInstallDriverThread(int deviceIndex, bool manual)
{
    // Runs the body on the calling thread, over a copy of the list taken here.
    if (!IsValidIndex(deviceIndex))
        return;
    const auto rec = m_devices[deviceIndex];
    DriverInstallJob job = MakeDriverInstallJob(deviceIndex, manual);
    RunDriverInstall(job);
}

void DeviceMgr::RunDriverInstall(const DriverInstallJob& job)
{
    const int i = job.deviceIndex;
    emit driverInstallStateChanged(i);

    for (const auto& driver : job.drivers) {
        const int state = driver->state.load();
        if (state == kStateUnverified)
            driver->state = CheckDriver(*driver) ? kStateInstalled : kStateInstalling;
        else if (state != kStateInstalled)
            driver->state = kStateInstalling;
    }
    emit driverInstallStateChanged(i);

    bool needed = false;
    for (const auto& driver : job.drivers)
        needed = needed || driver->state.load() != kStateInstalled;
    if (needed)
        LOG(WARNING) << "Need install driver " << i;

    // An automatic start never shows an elevation prompt.
    if (needed && !job.manual && IsUacPromptRequired()) {
        needed = false;
        LOG(WARNING) << "Cannot install driver because not admin permission " << i;
    }

    if (needed) {
        LOG(INFO) << "Start install driver " << i;
        std::lock_guard<std::mutex> installerLock(m_installerMutex);
        job.record->driverHomeUnreachable = false;
        if (!QFileInfo::exists(job.installerPath))
            LOG(WARNING) << "File not exist: " << job.installerPath;
        // The package is checked again right before the elevated run: a package that no longer
        // matches its file list, or whose list is not the one recorded at download, is never
        // handed to the installer. The installer checks its own copy against the digest again.
        QString unfit = job.listMd5.isEmpty() ? QStringLiteral("no file list digest recorded at download")
                                              : PackageUnfitForInstall(job.packageFolder, job.modelKey);
        if (unfit.isEmpty()
            && platform::FileMd5(job.packageFolder + QStringLiteral("filelist.xml"), platform::kMaxFileListBytes)
                   != job.listMd5)
            unfit = QStringLiteral("the file list differs from the downloaded one");
        bool damaged = !unfit.isEmpty();
        if (damaged) {
            LOG(WARNING) << "Resource package of " << job.modelKey
                         << " failed verification, installer not started: " << unfit;
        } else {
            platform::ProcessRequest request;
            request.program = job.installerPath;
            // This program's data folder and data root, so that the installer never decides others.
            request.arguments = QStringList{QStringLiteral("-install"), job.modelKey,
                                            QStringLiteral("-md5"),     job.listMd5,
                                            QStringLiteral("-data"),    QDir::cleanPath(g_appDataDir),
                                            QStringLiteral("-root"),    QDir::cleanPath(g_dataRootDir)};
            request.elevated = true;
            request.startTimeoutMs = platform::ProcessRequest().startTimeoutMs;
            request.finishTimeoutMs = g_installerFinishMs.load();
            request.cancel = &m_cancelInstalls;
            const platform::ProcessResult result = platform::ProcessRunner::Instance().Run(request);
            if (result.outcome == platform::ProcessOutcome::Finished
                || result.outcome == platform::ProcessOutcome::Crashed) {
                LOG(INFO) << "Finished ShellExecuteEx exit code : " << result.exitCode;
                damaged = result.outcome == platform::ProcessOutcome::Finished
                          && result.exitCode == kInstallerPackageDamaged;
                if (damaged)
                    LOG(WARNING) << "Resource package of " << job.modelKey << " refused by the installer";
                if (result.outcome == platform::ProcessOutcome::Finished
                    && result.exitCode == kInstallerVendorNotStarted)
                    LOG(WARNING) << "Vendor installer of " << job.modelKey
                                 << " could not be started: nothing installed";
                const bool unreachable = result.outcome == platform::ProcessOutcome::Finished
                                         && result.exitCode == kInstallerHomeUnreachable;
                if (unreachable)
                    LOG(WARNING) << "The driver installer cannot enter the home folder with the user's own ids, "
                                    "nothing of "
                                 << job.modelKey << " installed";
                job.record->driverHomeUnreachable = unreachable;
            } else {
                LOG(WARNING) << "InstallDriverThread: run Calvenor.exe failed: " << result.systemError;
            }
        }
        if (damaged)
            emit driverPackageDamaged(i, job.manual);
    }

    bool failed = false;
    for (const auto& driver : job.drivers) {
        if (driver->state.load() == kStateInstalled)
            continue;
        if (needed && CheckDriver(*driver)) {
            driver->state = kStateInstalled;
        } else {
            driver->state = kStateFailed;
            failed = true;
        }
    }
    if (needed) {
        if (failed)
            LOG(WARNING) << "Driver installation failed " << i;
        else
            LOG(INFO) << "Driver installation success " << i;
    }
    if (needed && !failed)
        emit driverInstallSucess();

    emit driverInstallStateChanged(i);
    emit driverInstallThreadFinished(i);
}

bool DeviceMgr::IsDriverInstalling()
{
    for (const auto& rec : m_devices) {
        if (rec && rec->driverThread.joinable())
            return true;
    }
    return false;
}

void DeviceMgr::EndDriverInstalls()
{
    m_cancelInstalls = true;
    JoinDriverThreads(g_shutdownJoinMs.load());
}

bool DeviceMgr::JoinDriverThreads(int boundMs)
{
    if (boundMs >= 0) {
        std::unique_lock<std::mutex> lock(m_threadsMutex);
        m_threadsCv.wait_for(lock, std::chrono::milliseconds(boundMs), [this] {
            return std::none_of(m_devices.begin(), m_devices.end(),
                                [](const auto& rec) { return rec && rec->driverThreadRunning.load(); });
        });
    }
    bool allJoined = true;
    for (const auto& rec : m_devices) {
        if (!rec || !rec->driverThread.joinable())
            continue;
        if (boundMs >= 0 && rec->driverThreadRunning) {
            LOG(ERROR) << "Driver install thread of " << rec->id << " did not end within " << boundMs
                       << " ms, left behind";
            rec->driverThread.detach();
            allJoined = false;
            continue;
        }
        rec->driverThread.join();
    }
    return allJoined;
}

void DeviceMgr::OnDriverInstallStateChanged(int deviceIndex) { emit driverStateChanged(deviceIndex); }

bool DeviceMgr::DriverInstallerCannotEnterHome(int deviceIndex) const
{
    return IsValidIndex(deviceIndex) && m_devices[deviceIndex]->driverHomeUnreachable.load();
}

void DeviceMgr::OnDriverInstallSucess()
{
    TellUser({tr("Notice"),
              tr("Latest drivers successfully installed! To ensure all features function properly, "
                 "please replug your device, or restart your computer."),
              tr("Got it"), QString(), 0, 1});
}

void DeviceMgr::OnDriverPackageDamaged(int deviceIndex, bool manual)
{
    if (!IsValidIndex(deviceIndex) || m_shutDown)
        return;
    const auto rec = m_devices[deviceIndex];
    if (m_packagesDownloadedAgain.contains(deviceIndex)) {
        LOG(WARNING) << "Resource package of " << rec->id << " damaged again, not downloaded once more in this run";
        return;
    }
    m_packagesDownloadedAgain.insert(deviceIndex);
    LOG(WARNING) << "Resource package of " << rec->id << " damaged, downloading it again";
    // Marked damaged: the card shows the download as for a missing package.
    rec->resourceComplete = false;
    rec->resourceState = kResourceIdle;
    m_installAfterDownload.insert(deviceIndex, manual);
    EnqueueResourceDownload(deviceIndex);
}

void DeviceMgr::OnRedownloadedPackageState(int deviceIndex)
{
    if (!m_installAfterDownload.contains(deviceIndex))
        return;
    const auto rec = m_devices[deviceIndex];
    if (rec->resourceState == kResourceFailed) {
        m_installAfterDownload.remove(deviceIndex);
        LOG(WARNING) << "Resource package of " << rec->id << " could not be downloaded again";
    } else if (rec->resourceState == kResourceDone && rec->resourceComplete && !rec->driverThreadRunning) {
        // The thread that found the damage may still be ending: then its finish handler starts it.
        StartDriverInstall(deviceIndex, m_installAfterDownload.take(deviceIndex));
    }
}

void DeviceMgr::OnDriverInstallThreadFinished(int deviceIndex)
{
    if (!IsValidIndex(deviceIndex))
        return;
    const auto rec = m_devices[deviceIndex];
    if (rec->driverThread.joinable())
        rec->driverThread.join();
    // A package downloaded again while this thread was ending is installed now.
    if (m_installAfterDownload.contains(deviceIndex) && rec->resourceComplete && rec->resourceState == kResourceDone)
        StartDriverInstall(deviceIndex, m_installAfterDownload.take(deviceIndex));
}

QString DeviceMgr::PackageFolder(const QString& modelKey)
{
    // Never the shared copy: another member can replace, squat or break it. A package missing
    // here is made as for a download (ResourceDownloadMgr).
    const QString own = ResourceDownloadMgr::VerifiedResourceDir();
    return (own.isEmpty() ? g_deviceResourceDir : own) + modelKey + QStringLiteral("/");
}
