#pragma once
#include <QString>

// What the program keeps for one user (logs, settings, caches, equaliser and macro files) is for
// that user alone: files 0600 in folders 0700, whatever the umask. The shared data root has its
// own rule and never goes through these.

// Makes the folder with its parents when missing; the folder itself is then 0700 (when it is ours).
// False when it cannot be made or is not ours (a link at its name is not followed), with the
// system's reason in `why` when given. platform::ClaimPrivateFolder is the checked form, which says
// why a folder is refused.
bool MakeFolderPrivate(const QString& path, QString* why = nullptr);
// Makes an existing file of ours 0600; a missing file is created empty with that mode (never
// through a link). False when the file can neither be made nor changed.
bool MakeFilePrivate(const QString& path);
