#pragma once
#include <QJsonObject>
#include <QString>

#include <functional>
#include <memory>

class DeviceConnecter;
class DeviceMgr;

// The connecter classes a model can get, chosen by model key and category.
enum class ConnecterClass {
    Zentho_Wexmor,
    Ravosk,
    Nebrill_Upgrades,
    RavoskWired,
    Base,
};

ConnecterClass ConnecterClassFor(const QString& modelKey, int category);

// The device's connecter of the class its model key and category select.
std::shared_ptr<DeviceConnecter> CreateDeviceConnecter(DeviceMgr* owner, int deviceIndex, const QJsonObject& descriptor,
                                                       const QString& modelKey, int category);

// Tests replace the factory to put connecters of their own in place; an empty function restores it.
using ConnecterFactoryFn
    = std::function<std::shared_ptr<DeviceConnecter>(DeviceMgr* owner, int deviceIndex, const QJsonObject& descriptor,
                                                     const QString& modelKey, int category)>;
void SetConnecterFactoryOverride(ConnecterFactoryFn factory);
