#pragma once
#include "Calvenor/DriverList.h"

#include <QString>

#include <memory>

// Time limits of one driver-store tool run: to start, then to end.
struct PnPUtilTimeLimits {
    int startMs = 30000;
    int finishMs = 30000;
};
PnPUtilTimeLimits CurrentPnPUtilTimeLimits();
// Test seam (in-process only): the shipped program always runs with the defaults.
void SetPnPUtilTimeLimitsForTests(const PnPUtilTimeLimits& limits);

// The device's driver folder: g_deviceResourceDir + id + "/driver/".
QString DeviceDriverFolder(const QString& deviceId);

// The entry's INF file relative to the driver folder ("path/finename", either separator in
// `path`). False when the entry would leave the driver folder: an absolute path, a ".." step,
// or a file name that is not a plain name.
bool DriverInfPath(const DriverInfo& entry, QString& infPath);

// A plain file name: not empty, no separator, not "." or "..".
bool IsPlainFileName(const QString& name);

// Adds and installs one driver package of the device. True when the tool ended in time and
// wrote nothing to its standard error.
bool InstallDriver(const QString& deviceId, const DriverInfo& entry);

// Looks the entry up in the store's listing; sets `publishedName` (lower case) when found.
bool FindDriverPublishedName(const std::shared_ptr<DriverInfo>& entry, QString& publishedName);

// The search of FindDriverPublishedName over one listing text.
bool FindPublishedNameInListing(const QString& listing, const DriverInfo& entry, QString& publishedName);

// Removes the package of that published name from the store.
bool UnInstallDriver(const QString& publishedName);
