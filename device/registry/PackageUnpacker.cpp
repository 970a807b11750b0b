#include "device/registry/PackageUnpacker.h"

#include "common/Log.h"
#include "device/registry/ResourceDownloadMgr.h"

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
    return process;
}

void PackageUnpacker::Unpack(const QString& zipPath, const std::function<QString()>& prepareFolder,
                             const std::function<void(Result)>& done)
{
    QProcess* listing = Start({QStringLiteral("l"), QStringLiteral("-slt"), zipPath}, done);
    connect(listing, &QProcess::finished, this,
            [this, listing, zipPath, prepareFolder, done](int exitCode, QProcess::ExitStatus status) {
                listing->deleteLater();
                if (status != QProcess::NormalExit || exitCode != 0) {
                    LOG(ERROR) << "Cannot list " << kind << " package " << zipPath << ", 7-Zip exit code " << exitCode;
                    return done(kNotUnpacked);
                }
                const QStringList unsafe = ResourceDownloadMgr::UnsafeEntries(
                    QString::fromUtf8(listing->readAllStandardOutput()));
                if (!unsafe.isEmpty()) {
                    LOG(ERROR) << kind << " package " << zipPath
                               << " refused, entries outside the device folder: " << unsafe.join(QStringLiteral(", "));
                    return done(kNotUnpacked);
                }
                const QString folder = prepareFolder();
                if (folder.isEmpty())
                    return done(kNotUnpacked);
                QProcess* extract
                    = Start({QStringLiteral("x"), zipPath, QStringLiteral("-o") + folder, QStringLiteral("-y")}, done);
                connect(extract, &QProcess::finished, this,
                        [this, extract, zipPath, done](int code, QProcess::ExitStatus exitStatus) {
                            extract->deleteLater();
                            if (exitStatus != QProcess::NormalExit || code != 0) {
                                LOG(ERROR) << "Unpacking " << kind << " package " << zipPath
                                           << " failed, 7-Zip exit code " << code;
                                return done(kExtractFailed);
                            }
                            done(kUnpacked);
                        });
                extract->start();
            });
    listing->start(QIODevice::ReadOnly);
}
