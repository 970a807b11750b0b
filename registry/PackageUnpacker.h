#pragma once
#include <QList>
#include <QObject>
#include <QPointer>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <functional>

// Unpacks downloaded zips with 7-Zip in two runs: the listing first, read as it arrives, which
// refuses the whole package when an entry would land outside the target folder or when the
// entries are too many or too big together, then the extraction. Firmware and resource packages
// share it. User-interface thread only.
class PackageUnpacker : public QObject {
public:
    enum Result {
        kUnpacked,
        kNotUnpacked,   // 7-Zip did not start, or no folder to unpack into
        kExtractFailed, // the extraction ran and failed
        kRefused,       // the listing failed, or showed unsafe entries or a package over the limits
        kNoRoom,        // a file system it is written to has not the room for it
        kZipChanged,    // the zip is no longer the file that was checked
    };

    static constexpr qint64 kDefaultMaxBytes = qint64(512) * 1024 * 1024;
    static constexpr qint64 kDefaultMaxEntries = 10000;
    // Left free on a file system after a package, for everything else the machine writes: what
    // that needs grows with the file system, so a share of its size, 5 % as the usual reserve of
    // a Linux file system, and never more than 64 MiB. A fixed margin larger than a small home
    // (a 64 MiB quota, a tmpfs) refused every package there, however small.
    static constexpr qint64 kSpaceMargin = qint64(64) * 1024 * 1024;
    static constexpr int kKeptFreePercent = 5;
    // What is kept free on a file system of that many bytes (-1: unknown, the whole margin).
    static qint64 KeptFree(qint64 fileSystemBytes);
    // The settings that lower or raise the defaults.
    static constexpr const char* kMaxBytesSetting = "PackageMaxUnpackedBytes";
    static constexpr const char* kMaxEntriesSetting = "PackageMaxEntries";

    struct Limits {
        qint64 maxBytes = kDefaultMaxBytes;
        qint64 maxEntries = kDefaultMaxEntries;
    };
    // The limits in force: the settings where they hold a positive number, else the defaults.
    static Limits ConfiguredLimits();
    // The most a package may unpack to when it is written `copies` times on a file system with
    // freeBytes free (-1: unknown): never more than the setting, nor than the free space less
    // what is kept free.
    static qint64 AllowedBytes(qint64 maxBytes, qint64 freeBytes, int copies, qint64 keptFree = kSpaceMargin);

    struct Checks {
        // Why the zip is no longer the file that was checked; empty while it is. Asked before the
        // listing, before the extraction and after it.
        std::function<QString()> zipChanged;
        // Folders the unpacked files are copied into afterwards (their space is counted too).
        QStringList alsoWrittenTo;
    };

    // kind names the package in log lines ("firmware", "resource").
    PackageUnpacker(const char* kind, QObject* parent);
    // Kills what still runs without reporting it.
    ~PackageUnpacker() override;

    // prepareFolder runs once the listing is safe and gives the folder to unpack into (ending in '/'),
    // or an empty string to give up; done is called once.
    void Unpack(const QString& zipPath, const std::function<QString()>& prepareFolder,
                const std::function<void(Result)>& done, const Checks& checks = {});
    // Kills what still runs; the packages report kExtractFailed or kRefused (shutdown).
    void KillAll();

private:
    QProcess* Start(const QStringList& arguments, const std::function<void(Result)>& done);
    // Why the package may not be unpacked into folder; empty when it fits.
    QString SpaceRefusal(qint64 totalBytes, const QString& folder, const Checks& checks, qint64 maxBytes) const;

    const char* kind;
    QList<QPointer<QProcess>> processes;
};
