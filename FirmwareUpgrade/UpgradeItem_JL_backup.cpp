#include "FirmwareUpgrade/UpgradeItem_JL_backup.h"

#include "app/Log.h"

UpgradeItem_JL_backup::UpgradeItem_JL_backup(UpgradeCenter* center, int deviceIndex, int module)
    : UpgradeItem(center, deviceIndex, module)
{
}

bool UpgradeItem_JL_backup::StartUpgrade()
{
    // The receiver upgrade path is not part of this build yet: refuse rather than pretend.
    LOG(ERROR) << "Receiver upgrade is not available for device " << GetDeviceIndex();
    return false;
}
