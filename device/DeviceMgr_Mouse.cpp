// The mouse step of DeviceMgr::ApplyConfig: a profile reaches a mouse through its mouse object.
// Until the mouse connecter is built no connecter holds one, so there is nothing to load.
#include "device/DeviceMgr.h"

void DeviceMgr::ApplyMouseConfig(const QJsonObject& profile, int deviceIndex)
{
    (void)profile;
    (void)deviceIndex;
}
