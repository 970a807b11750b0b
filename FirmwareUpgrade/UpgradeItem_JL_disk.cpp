#include "FirmwareUpgrade/UpgradeItem_JL_disk.h"

#include "app/Log.h"

UpgradeItem_JL_disk::UpgradeItem_JL_disk(UpgradeCenter* center, int deviceIndex, int module)
    : UpgradeItem(center, deviceIndex, module)
{
}

bool UpgradeItem_JL_disk::StartUpgrade()
{
    // The disk-mode path is not part of this build yet: refuse rather than pretend.
    LOG(ERROR) << "Disk-mode upgrade is not available for device " << GetDeviceIndex() << ", module " << GetModule();
    return false;
}

void UpgradeItem_JL_disk::UnloadSdk() {}
