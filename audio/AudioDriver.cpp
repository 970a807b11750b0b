#include "audio/AudioDriver.h"

#include "audio/AudioDriver_CMedia.h"
#include "audio/AudioDriver_CmXear.h"
#include "audio/AudioDriver_ThxMgr.h"

#include "registry/DeviceMgr.h"

#include <QMap>

namespace {
QMap<QString, AudioDriver*>& Overrides()
{
    static QMap<QString, AudioDriver*> drivers;
    return drivers;
}

// The driver singleton of each provider; a chip family without a driver yet answers none.
AudioDriver* ProviderDriver(const QString& provider)
{
    if (provider == QLatin1String("c_media"))
        return AudioDriver_CMedia::Instance();
    if (provider == QLatin1String("thx"))
        return AudioDriver_ThxMgr::Instance();
    if (provider == QLatin1String("cm_xear"))
        return AudioDriver_CmXear::Instance();
    return nullptr;
}
} // namespace

AudioDriver::AudioDriver(QObject* parent) : QObject(parent) {}

AudioDriver::~AudioDriver() = default;

bool AudioDriver::IsDeviceConnected(int deviceIndex)
{
    (void)deviceIndex;
    return currentDeviceIndex != -1;
}

bool AudioDriver::SetSurroundOpen(int deviceIndex, bool open)
{
    (void)deviceIndex;
    (void)open;
    return false;
}

bool AudioDriver::SetBoolParam(int deviceIndex, const QString& name, bool value)
{
    (void)deviceIndex;
    (void)name;
    (void)value;
    return false;
}

AudioDriver* CreateAudioDriver(int deviceIndex)
{
    const QString provider = DeviceMgr::Instance()->GetDevice(deviceIndex)->provider;
    static const char* const kProviders[] = {"c_media", "thx", "cm_xear"};
    for (const char* known : kProviders) {
        if (provider != QLatin1String(known))
            continue;
        if (AudioDriver* driver = Overrides().value(provider, nullptr))
            return driver;
        return ProviderDriver(provider);
    }
    return nullptr;
}

void SetAudioDriverOverride(const QString& provider, AudioDriver* driver)
{
    if (driver)
        Overrides().insert(provider, driver);
    else
        Overrides().remove(provider);
}
