#pragma once
#include "FirmwareUpgrade/UpgradeItem.h"

// Upgrade of the device (module 1) or the receiver (module 0) in disk mode through the JL library.
class UpgradeItem_JL_disk : public UpgradeItem {
    Q_OBJECT
public:
    UpgradeItem_JL_disk(UpgradeCenter* center, int deviceIndex, int module);
    bool StartUpgrade() override;
    // Releases the JL library when it was loaded.
    static void UnloadSdk();
};
