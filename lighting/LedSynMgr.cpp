#include "lighting/LedSynMgr.h"

#include "lighting/LedEndpoint.h"

LedSynMgr* LedSynMgr::Instance()
{
    // Lives to the end of the process and is never destroyed: no Qt object is left to static destruction.
    static LedSynMgr* instance = new LedSynMgr;
    return instance;
}

// No model has an endpoint class yet, so every slot stays empty.
LedSynMgr::LedSynMgr() = default;

LedEndpoint* LedSynMgr::GetLedEndpoint(int deviceIndex) const
{
    if (deviceIndex < 0 || deviceIndex >= static_cast<int>(m_endpoints.size()))
        return nullptr;
    return m_endpoints[deviceIndex];
}

bool LedSynMgr::ReadLedCfgFromProfile(const QJsonObject& profile, int deviceIndex)
{
    (void)profile;
    (void)deviceIndex;
    return false; // no endpoint reads profiles yet
}

QWidget* LedSynMgr::CreateCardImageView(int deviceIndex, QWidget* parent)
{
    (void)parent;
    if (!GetLedEndpoint(deviceIndex))
        return nullptr;
    return nullptr; // no endpoint draws a card picture yet: callers show the thumbnail
}
