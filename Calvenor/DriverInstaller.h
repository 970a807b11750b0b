#pragma once
#include "Calvenor/DriverList.h"

#include <QMap>
#include <QString>
#include <QStringList>

// Exit codes of the driver installer.
enum CalvenorExitCode {
    kExitNormal = -1,
    kExitLoadFailed = -2,
    kExitNoDevice = -3,
    kExitServiceStopFailed = -4,
    kExitEmptyDeviceId = -5,
    kExitUnknownDeviceId = -6,
    kExitPackageDamaged = -7, // a package does not match its file list or digest: nothing of it installed or removed
    kExitInstallerNotStarted = -8, // the vendor installer a package names could not be started
    // The user's home (a folder on the way to his data folder) cannot be entered even with all of
    // his ids: nothing of the package was read, nothing installed or removed.
    kExitHomeUnreachable = -9,
};

// "-install <id> -md5 <digest>": the digest is the MD5 of the package's filelist.xml as the
// caller recorded it when the package was downloaded.
inline constexpr char kDigestOption[] = "-md5";
// "... -root <path>" (last): the data root the caller's program uses.
inline constexpr char kRootOption[] = "-root";

// "... -data <folder>" (before or after "-root"): the per-user data folder the caller's program
// uses, where its record, its own package copies and its log are.
inline constexpr char kDataOption[] = "-data";

// A data root "-root" may name: the machine root or the invoking user's per-user data folder.
bool IsAcceptableDataRoot(const QString& root);

// "-data <folder>" taken off the end of the arguments, as judged with the invoking user's rights.
struct NamedDataFolder {
    bool given = false;
    QString folder;
    QString refused;          // why it is not taken; empty when taken (or not given)
    bool unreachable = false; // refused because a folder on the way cannot be entered at all
};
// Takes "-data <folder>" off the end of `args` (it may stand before "-root <path>"). The folder is
// taken (SetUserDataFolder) when it is absolute, named "ARVELO", and the judged walk, with the
// user's rights, reaches it along a way only he and root can change and finds it his alone (made,
// 0700, when missing): wherever the user's program keeps it, inside his home or not.
NamedDataFolder TakeDataFolder(QStringList& args);

// The whole run: the folder options, the log, then RunDriverInstaller. `args` are the arguments
// after the program name.
int RunCalvenor(QStringList args);

enum class InstallerPhase { Removal, Installation };

// One whole run after the logger is set up; `args` are the arguments after the program name.
int RunDriverInstaller(const QStringList& args);

// Starts the vendor installer with its parameter string, waits for it and logs the outcome.
// False when it could not be started (the log line gives the system's reason).
bool RunVendorInstaller(const QString& installerPath, const QString& parameters, InstallerPhase phase);

// Removes every device's drivers around an audio service restart, then the per-user data
// folder. Each device's drivers are taken from a checked copy of its package whose file list
// has the digest `digests` holds for its model key; a device without one, or whose copy does
// not hold, is passed over (`refused` set); `notStarted` is set when a vendor installer could not
// be started. False when the audio service did not stop (nothing else is done then).
bool RemoveAllDrivers(const DeviceDriverList& list, const QMap<QString, QString>& digests, bool* refused = nullptr,
                      bool* notStarted = nullptr);

// Installs the drivers of the device `deviceId` from a checked copy of its package whose file
// list has the MD5 `listMd5`, which must be the digest the user's own record holds for it
// (ReadRecordedDigests); returns the run's exit code (kExitPackageDamaged when it is not).
int InstallDeviceDrivers(const DeviceDriverList& list, const QString& deviceId, const QString& listMd5);

// The per-user data folder may be removed: absolute, not the root, ending in "/ARVELO".
bool IsRemovableUserDataFolder(const QString& folder);
