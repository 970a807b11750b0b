#pragma once
#include "FirmwareUpgrade/UpgradeItem.h"

// Upgrade of the receiver and its paired device together (module 2) over the receiver library.
class UpgradeItem_JL_backup : public UpgradeItem {
    Q_OBJECT
public:
    UpgradeItem_JL_backup(UpgradeCenter* center, int deviceIndex, int module);
    bool StartUpgrade() override;
};
