#pragma once
// Where the installer takes a device's package from, and how it opens what lies there. The
// package the invoking user's own program downloaded and checked is kept in that user's private
// data folder, reached only along the user's own way, and every folder and file of it must be
// the user's alone; the shared data root may be changed by every member of its group, so nothing
// there is opened through a link, and only regular files are read.
#include "platform/SafeFile.h"

#include <QString>

// The invoking user's own checked packages: the per-user data folder + "/deviceresource/".
QString VerifiedResourceDir();

// Whether `folder` lies in the per-user data folder (its package is then the user's own copy).
bool IsInUserDataFolder(const QString& folder);

// The folder a device's package is copied from (ends in "/"): the user's own checked copy when
// something stands there, or when the user's data folder cannot be judged (the copy is then
// refused when opened, and nothing is taken in its stead); else the package in the data root
// (g_deviceResourceDir), as placed by a version that kept no own copy. Either is checked against
// the user's recorded digest.
QString PackageSourceFolder(const QString& id);

// Opens the folder `folder`, -1 with errno set (and `why`, when given) when it cannot be used.
// In the per-user data folder: from the folder the judged walk opens (OpenUserDataFolder), each
// folder below it by descriptor, never through a link, and each the user's alone. Elsewhere:
// without following a link at it or at any folder between it and the data root (g_dataRootDir),
// else its parent folder. Call with the user's rights.
int OpenPackageFolder(const QString& folder, QString* why = nullptr);

// Opens the file `relative` (it may hold folders) of the package folder open at `packageFd`
// for reading, no folder or file through a link and without blocking; with `own` every folder on
// the way and the file must be the user's alone, the file a regular one. -1 with errno set (and
// `why`) otherwise. Call with the user's rights.
int OpenPackageFile(int packageFd, const QString& relative, bool own, QString* why = nullptr);

// Reads folder + name (name may hold folders) as ReadRegularFile does, through OpenPackageFolder
// and OpenPackageFile, with the invoking user's rights (AsUser); at most kMaxUserReplyBytes.
platform::FileRead ReadPackageFile(const QString& folder, const QString& name, qint64 maxBytes);
