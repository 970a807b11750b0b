#include "registry/ConnecterFactory.h"

#include "DeviceConnecter/Connecter_Nebrill_Upgrades.h"
#include "DeviceConnecter/Connecter_Ravosk.h"
#include "DeviceConnecter/Connecter_RavoskWired.h"
#include "DeviceConnecter/Connecter_Zentho_Wexmor.h"
#include "DeviceConnecter/DeviceConnecter.h"
#include "device/HeadsetModels.h"
#include "registry/DeviceMgr.h"

namespace {
ConnecterFactoryFn& FactoryOverride()
{
    static ConnecterFactoryFn factory;
    return factory;
}
} // namespace

ConnecterClass ConnecterClassFor(const QString& modelKey, int category)
{
    const headset::Family family = ModelTraitsFor(modelKey).family;
    if (family == headset::Family::ZenthoWexmor)
        return ConnecterClass::Zentho_Wexmor;
    if (family == headset::Family::Ravosk)
        return ConnecterClass::Ravosk;
    if (category == kCategoryMouse)
        return ConnecterClass::Nebrill_Upgrades;
    if (family == headset::Family::RavoskWired)
        return ConnecterClass::RavoskWired;
    return ConnecterClass::Base;
}

std::shared_ptr<DeviceConnecter> CreateDeviceConnecter(DeviceMgr* owner, int deviceIndex, const QJsonObject& descriptor,
                                                       const QString& modelKey, int category)
{
    if (const ConnecterFactoryFn& factory = FactoryOverride())
        return factory(owner, deviceIndex, descriptor, modelKey, category);

    switch (ConnecterClassFor(modelKey, category)) {
    case ConnecterClass::Zentho_Wexmor:
        return std::make_shared<Connecter_Zentho_Wexmor>(owner, deviceIndex, descriptor);
    case ConnecterClass::Ravosk: return std::make_shared<Connecter_Ravosk>(owner, deviceIndex, descriptor);
    case ConnecterClass::RavoskWired: return std::make_shared<Connecter_RavoskWired>(owner, deviceIndex, descriptor);
    case ConnecterClass::Nebrill_Upgrades:
        return std::make_shared<Connecter_Nebrill_Upgrades>(owner, deviceIndex, descriptor);
    case ConnecterClass::Base: break;
    }
    return std::make_shared<DeviceConnecter>(owner, deviceIndex, descriptor);
}

void SetConnecterFactoryOverride(ConnecterFactoryFn factory) { FactoryOverride() = std::move(factory); }
