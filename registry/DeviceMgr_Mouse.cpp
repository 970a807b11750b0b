// The mouse step of DeviceMgr::ApplyConfig: a profile reaches a mouse through its mouse object.
#include "DeviceConnecter/Connecter_Nebrill_Upgrades.h"
#include "JMSDK/JMMouseDeviceMessage.h"
#include "registry/DeviceMgr.h"

void DeviceMgr::ApplyMouseConfig(const QJsonObject& profile, int deviceIndex)
{
    auto* connecter = dynamic_cast<Connecter_Nebrill_Upgrades*>(GetDevice(deviceIndex)->connecter.get());
    if (!connecter)
        return;
    if (JMMouseDeviceMessage* mouse = connecter->GetCurrentMouse())
        mouse->LoadFlashDataFromJson(profile);
}
