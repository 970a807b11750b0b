#pragma once
// Where the installer takes a device's package from, and how it opens what lies there. The
// package the invoking user's own program downloaded and checked is kept in that user's private
// data folder; the shared data root may be changed by every member of its group, so nothing
// there is opened through a link, and only regular files are read.
#include "platform/SafeFile.h"

#include <QString>

// The invoking user's own checked packages: the per-user data folder + "/deviceresource/".
QString VerifiedResourceDir();

// The folder a device's package is copied from (ends in "/"): the user's own checked copy when
// it is there, else the package in the data root (g_deviceResourceDir), as placed by a version
// that kept no own copy; either is checked against the user's recorded digest.
QString PackageSourceFolder(const QString& id);

// Opens the folder `folder` without following a link at it or at any folder between it and the
// data root (g_dataRootDir) or the per-user data folder it lies in (else its parent folder).
// -1 with errno set when it is missing, a link or no folder. Call with the user's rights.
int OpenPackageFolder(const QString& folder);

// Reads folder + name (name may hold folders) as ReadRegularFile does, through OpenPackageFolder,
// with the invoking user's rights.
platform::FileRead ReadPackageFile(const QString& folder, const QString& name, qint64 maxBytes);
