#include "registry/PackageUnpacker.h"

#include "common/Log.h"
#include "common/ProcessPaths.h"
#include "platform/ArchiveListing.h"
#include "platform/PackageFolder.h"
#include "registry/ResourceDownloadMgr.h"

#include <QMap>
#include <QSettings>

#include <algorithm>
#include <memory>
#include <sys/resource.h>

namespace {
qint64 PositiveSetting(const char* key, qint64 fallback)
{
    if (!g_settings || !g_settings->contains(QLatin1String(key)))
        return fallback;
    bool ok = false;
    const qint64 value = g_settings->value(QLatin1String(key)).toLongLong(&ok);
    if (!ok || value <= 0) {
        LOG(WARNING) << "Setting " << key << " is no positive number, using " << fallback;
        return fallback;
    }
    return value;
}
} // namespace

PackageUnpacker::Limits PackageUnpacker::ConfiguredLimits()
{
    return {PositiveSetting(kMaxBytesSetting, kDefaultMaxBytes),
            PositiveSetting(kMaxEntriesSetting, kDefaultMaxEntries)};
}

qint64 PackageUnpacker::KeptFree(qint64 fileSystemBytes)
{
    if (fileSystemBytes < 0)
        return kSpaceMargin;
    return std::min(kSpaceMargin, fileSystemBytes * kKeptFreePercent / 100);
}

qint64 PackageUnpacker::AllowedBytes(qint64 maxBytes, qint64 freeBytes, int copies, qint64 keptFree)
{
    if (freeBytes < 0)
        return maxBytes;
    return std::clamp<qint64>((freeBytes - keptFree) / std::max(copies, 1), 0, maxBytes);
}

PackageUnpacker::PackageUnpacker(const char* kind, QObject* parent) : QObject(parent), kind(kind) {}

PackageUnpacker::~PackageUnpacker()
{
    for (const QPointer<QProcess>& p : processes) {
        if (p) {
            p->disconnect(this);
            p->kill();
            p->waitForFinished(3000);
        }
    }
}

void PackageUnpacker::KillAll()
{
    for (const QPointer<QProcess>& p : processes) {
        if (p && p->state() != QProcess::NotRunning) {
            p->kill();
            p->waitForFinished(3000);
        }
    }
}

QProcess* PackageUnpacker::Start(const QStringList& arguments, const std::function<void(Result)>& done)
{
    const QString program = ResourceDownloadMgr::SevenZipProgram();
    auto* process = new QProcess(this);
    processes.removeAll(QPointer<QProcess>());
    processes.append(process);
    connect(process, &QProcess::errorOccurred, this, [this, process, done](QProcess::ProcessError error) {
        LOG(ERROR) << "Zip process error occurred: " << static_cast<int>(error);
        // A program that never started reports no finish: the package fails here.
        if (error == QProcess::FailedToStart) {
            LOG(ERROR) << "Failed to start zip process to extract " << kind << " package.";
            process->deleteLater();
            done(kNotUnpacked);
        }
    });
    process->setProgram(program.isEmpty() ? QStringLiteral("7z") : program);
    process->setArguments(arguments);
    // Nothing it says is needed but the listing: the rest would only pile up unread.
    process->setStandardErrorFile(QProcess::nullDevice());
    return process;
}

QString PackageUnpacker::SpaceRefusal(qint64 totalBytes, const QString& folder, const Checks& checks,
                                      qint64 maxBytes) const
{
    // Every folder the files land in, counted once per copy on its file system.
    QMap<quint64, QPair<QString, int>> systems;
    for (const QString& f : QStringList{folder} + checks.alsoWrittenTo) {
        auto& entry = systems[platform::FileSystemOf(f)];
        if (entry.first.isEmpty())
            entry.first = f;
        ++entry.second;
    }
    for (auto it = systems.cbegin(); it != systems.cend(); ++it) {
        const qint64 free = platform::FreeBytes(it.value().first);
        const qint64 kept = KeptFree(platform::FileSystemBytes(it.value().first));
        const qint64 allowed = AllowedBytes(maxBytes, free, it.value().second, kept);
        if (totalBytes > allowed) {
            return QStringLiteral("its entries unpack to %1 bytes, and %2 has %3 bytes free (%4 kept free)")
                .arg(totalBytes)
                .arg(it.value().first)
                .arg(free)
                .arg(kept);
        }
    }
    return {};
}

void PackageUnpacker::Unpack(const QString& zipPath, const std::function<QString()>& prepareFolder,
                             const std::function<void(Result)>& done, const Checks& checks)
{
    const auto changed = [this, zipPath, checks, done]() {
        const QString why = checks.zipChanged ? checks.zipChanged() : QString();
        if (why.isEmpty())
            return false;
        LOG(ERROR) << kind << " package " << zipPath << " not unpacked: " << why;
        done(kZipChanged);
        return true;
    };
    if (changed())
        return;
    const Limits limits = ConfiguredLimits();
    QProcess* listing = Start({QStringLiteral("l"), QStringLiteral("-slt"), zipPath}, done);
    // Read as it comes: a listing of a hundred thousand entries runs to tens of megabytes.
    auto reader = std::make_shared<platform::ArchiveListing>();
    connect(listing, &QProcess::readyReadStandardOutput, this,
            [listing, reader] { reader->Feed(listing->readAllStandardOutput()); });
    connect(listing, &QProcess::finished, this,
            [this, listing, reader, zipPath, prepareFolder, done, checks, changed,
             limits](int exitCode, QProcess::ExitStatus status) {
                listing->deleteLater();
                reader->Feed(listing->readAllStandardOutput());
                reader->Finish();
                if (status != QProcess::NormalExit || exitCode != 0) {
                    LOG(ERROR) << "Cannot list " << kind << " package " << zipPath << ", 7-Zip exit code " << exitCode;
                    return done(kRefused);
                }
                if (reader->Overlong()) {
                    LOG(ERROR) << kind << " package " << zipPath << " refused, its listing has a line over "
                               << platform::ArchiveListing::kMaxLineBytes << " bytes";
                    return done(kRefused);
                }
                if (reader->UnsafeCount() > 0) {
                    LOG(ERROR) << kind << " package " << zipPath << " refused, entries outside the device folder: "
                               << reader->UnsafeNames().join(QStringLiteral(", "));
                    return done(kRefused);
                }
                if (reader->Entries() > limits.maxEntries) {
                    LOG(ERROR) << kind << " package " << zipPath << " refused, it has " << reader->Entries()
                               << " entries, more than " << limits.maxEntries;
                    return done(kRefused);
                }
                if (reader->TotalBytes() > limits.maxBytes) {
                    LOG(ERROR) << kind << " package " << zipPath << " refused, its entries unpack to "
                               << reader->TotalBytes() << " bytes, more than " << limits.maxBytes;
                    return done(kRefused);
                }
                if (changed())
                    return;
                const QString folder = prepareFolder();
                if (folder.isEmpty())
                    return done(kNotUnpacked);
                const QString space = SpaceRefusal(reader->TotalBytes(), folder, checks, limits.maxBytes);
                if (!space.isEmpty()) {
                    LOG(ERROR) << kind << " package " << zipPath << " refused, " << space;
                    return done(kNoRoom);
                }
                QProcess* extract
                    = Start({QStringLiteral("x"), zipPath, QStringLiteral("-o") + folder, QStringLiteral("-y")}, done);
                extract->setStandardOutputFile(QProcess::nullDevice());
                // No single file beyond what the whole package may take, whatever the listing said.
                const rlim_t fileLimit = static_cast<rlim_t>(limits.maxBytes) + 1;
                extract->setChildProcessModifier([fileLimit] {
                    const struct rlimit size = {fileLimit, fileLimit};
                    ::setrlimit(RLIMIT_FSIZE, &size);
                    const struct rlimit core = {0, 0};
                    ::setrlimit(RLIMIT_CORE, &core);
                });
                connect(extract, &QProcess::finished, this,
                        [this, extract, zipPath, done, changed](int code, QProcess::ExitStatus exitStatus) {
                            extract->deleteLater();
                            if (exitStatus != QProcess::NormalExit || code != 0) {
                                LOG(ERROR) << "Unpacking " << kind << " package " << zipPath
                                           << " failed, 7-Zip exit code " << code;
                                return done(kExtractFailed);
                            }
                            if (changed())
                                return;
                            done(kUnpacked);
                        });
                extract->start(QIODevice::ReadOnly);
            });
    listing->start(QIODevice::ReadOnly);
}
