#pragma once
#include <QString>
#include <QStringList>

#include <functional>

#include <sys/types.h>

namespace platform {

// The machine-wide data root of the program (the Windows program's "C:/Program Files/ARVELO"):
// $ARVELO_DATA_ROOT when set (tests), else /var/lib/ARVELO when it can be made writable,
// else the per-user data folder, with a warning. A root process started for a user
// (CurrentInvokingUser) decides with that user's rights, so it names the folder that user's
// program uses; it never creates /var/lib/ARVELO then.
QString DefaultDataRoot();
// The machine-wide root as such: $ARVELO_DATA_ROOT when set (tests), else /var/lib/ARVELO.
QString MachineDataRoot();
// Test seam: the machine root in place of /var/lib/ARVELO (empty restores it).
void SetMachineDataRootForTests(const QString& path);

// The user's home: $HOME when it is an absolute path, else (unset, empty, relative) the home his
// account gives (the account database). Empty only when neither names one.
QString HomeFolder();
// The user's base folders by the XDG base-directory rules: $XDG_DATA_HOME, $XDG_CONFIG_HOME,
// $XDG_CACHE_HOME when absolute, else ~/.local/share, ~/.config, ~/.cache under HomeFolder();
// $XDG_RUNTIME_DIR when absolute, else empty. A relative value is invalid and ignored. Every folder
// of the program's own comes from here, never from Qt's standard locations, which take the
// variables as they are.
enum class BaseFolder { Data, Config, Cache, Runtime };
QString UserBaseFolder(BaseFolder which);

// The program's per-user data folder (the user's data folder joined with "/ARVELO").
QString PerUserDataFolder();

// The application-configuration locations as Qt lists them on this system.
QStringList AppConfigLocations();

// The machine-wide program-data folder ("C:/ProgramData" on Windows):
// $ARVELO_PROGRAM_DATA when set (tests), else /var/lib.
QString ProgramDataFolder();

// The program's folder: the executable's own unless a test set another (an empty path restores it).
QString ProgramFolder();
void SetProgramFolderForTests(const QString& folder);

// The group through which a machine-wide data root is shared between local users.
inline constexpr char kSharedGroupName[] = "arvelo";

// Shares `root` and everything below it the way this system shares data: writable by its owner
// and, when the group kSharedGroupName exists, by that group's members (folders set-group-id,
// so new entries keep the group, and sticky, so a member cannot rename or remove another
// member's entries); readable by everyone, writable by every user never. Entries of other
// owners, links, files with more than one name (a hard link may be someone's file elsewhere) and
// other file systems are left alone, and nothing outside the root is reached. Another user's
// entries are neither opened nor walked, and the walk reads a bounded number of entries (a log
// line says where it stopped).
// A root inside the user's home is not shared at all.
void GrantUsersFullAccess(const QString& root);
// Makes `folder` and everything of this user's below it this user's alone (folders 0700, files
// 0600, runnable files 0700), by the same walk and with the same exceptions.
void MakeTreePrivate(const QString& folder);
// What is wrong with the folder `name` the program keeps in the shared data root `root`, looked at
// as itself (a link is not followed).
struct SharedFolderCheck {
    enum Fault {
        kNone,
        kLink,          // a link: never followed, whoever made it
        kNotFolder,     // a file, a FIFO...
        kOtherOwner,    // another user's (not root's, not this user's): he can rename what is in it
        kOwnedByMember, // this user's, in a root-owned shared root: he can rename the others' entries
    };
    Fault fault = kNone;
    uid_t owner = 0;
    QString path;
    // The folder is not used: the program keeps to its per-user folder.
    bool Unusable() const { return fault == kLink || fault == kNotFolder || fault == kOtherOwner; }
    // The log line; empty for kNone.
    QString LogText() const;
    // The owner's account name, from the id the check saw (its number where no account has it).
    QString OwnerName() const;
};
SharedFolderCheck CheckSharedFolder(const QString& root, const QString& name);
// Test seam: called with each entry's path right before the walk opens it (empty to remove).
void SetSharingWalkHookForTests(std::function<void(const QString&)> hook);

// Test seam: the group to share through in place of kSharedGroupName (empty restores it).
void SetSharedGroupForTests(const QString& name);

// `path` itself can be changed by every local user (world-writable without the sticky bit).
bool IsWritableByAnyUser(const QString& path);

} // namespace platform
