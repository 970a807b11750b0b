#pragma once
// What both programs know of a device's resource package, written once: the model key rule,
// the containment of listed names, the extrainfo.json reader and the file-list check.
#include <QList>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <atomic>

namespace platform {

// The model key names the device's resource folder and files: ASCII letters, digits, '_' and '-',
// at least one, and nothing else (no line end either).
bool IsValidModelKey(const QString& id);

// A relative name that stays inside its folder: no leading separator, no drive letter, no ".."
// step (either separator).
bool IsNameInsideFolder(const QString& name);

// One entry of "drivers" in extrainfo.json.
struct PackageDriver {
    QString finename; // INF file name (the key is spelled so)
    QString path;     // its folder, relative to the device's driver folder
    QString provider; // as the driver-store listing shows it
    QString version;  // date and version; a comma stands for a blank of the listing
    QUuid guid = {};
};

struct PackageExtraInfo {
    QList<PackageDriver> drivers;
    bool hasInstaller = false;
    QString driverInstaller; // vendor installer inside the driver folder
};

// The most a genuine file list or driver list comes near is a few megabytes (10,000 entries);
// a bigger one is refused as a damaged package, never read into memory.
inline constexpr qint64 kMaxFileListBytes = qint64(32) * 1024 * 1024;
inline constexpr qint64 kMaxExtraInfoBytes = qint64(1) * 1024 * 1024;
// A package's pictures (thumbnails, lighting covers) are a few hundred kilobytes at most.
inline constexpr qint64 kMaxPictureBytes = qint64(32) * 1024 * 1024;

// The one file of a package that is run: the vendor installer its driver list names, in the
// driver folder ("driver/" + the name); empty when it names none or a name that is no plain file
// name. Every other file of a package is data.
QString PackageRunFile(const PackageExtraInfo& info);

// Gives the files of this user's own checked copy of a package (`folder`, ending in "/") their
// modes from the package itself, never from where they were copied from: 0600, and 0700 for the
// run file its extrainfo.json names. Call once the copy has passed its check, before it is put in
// place. Links are not followed; folders are left as they are. Empty on success, else why not.
QString SetPackageFileModes(const QString& folder);

// Reads an extrainfo.json (a regular file within kMaxExtraInfoBytes, never through a link at its
// name, never waiting on a FIFO or device node: those are refused with a warning). A text that is no JSON object reads
// as one without keys; a value of the wrong type reads as empty. False only when the file cannot be read.
bool ReadExtraInfo(const QString& path, PackageExtraInfo& info);
// The same over the file's bytes (pure, for the fuzz target).
PackageExtraInfo ParseExtraInfo(const QByteArray& text);

// What the file list says of an unpacked package.
struct PackageCheck {
    QString error; // the first failure; empty when the list holds
    bool modified = false;
    QString firstModified;
    int version = 0; // meaningful when error is empty
    QString listMd5; // lower-case hex MD5 of the file list as it was read; empty when unread
};

// Reads folder + "filelist.xml" (a regular file within kMaxFileListBytes, not through a link at
// its name; anything else is "Filelist file opening failed.") and checks every listed file (name inside the folder,
// links included, MD5 equal; an empty listed or computed digest counts as modified). No file is read past its
// listed size: one longer than listed, or without a listed size, counts as modified after at most one byte more.
// `folder` ends in "/". Once `cancel` is set the check ends at the next read with error "Check cancelled.".
PackageCheck CheckPackageFiles(const QString& folder, const QString& modelKey,
                               const std::atomic<bool>* cancel = nullptr);

// One file element that carries name, size and md5; size is -1 when it is no decimal number.
struct ListedFile {
    QString name;
    qint64 size = -1;
};
QList<ListedFile> ListedFiles(const QByteArray& fileList);

// The names of the file elements of a file list that carry name, size and md5, in document
// order; empty when the text is no file list.
QStringList ListedFileNames(const QByteArray& fileList);

// Why the package may not be handed to the installer; empty when it is intact.
QString PackageUnfitForInstall(const QString& folder, const QString& modelKey);

// Lower-case hex MD5 of a file; empty when it cannot be read or is no regular file (a FIFO or
// device node is never waited on).
QString FileMd5(const QString& filePath);
// The same for a file that must hold at most maxBytes: a longer one is empty after at most one
// byte past the limit was read, as is every file once `cancel` is set.
QString FileMd5(const QString& filePath, qint64 maxBytes, const std::atomic<bool>* cancel = nullptr);

} // namespace platform
