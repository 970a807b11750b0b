#include "pages/audio/PropertyDockLedCommon.h"

#include "lighting/LedEndpoint.h"
#include "widgets/TipCheckLabel.h"

PropertyDockLedCommon::PropertyDockLedCommon(QObject* parent, int deviceIndex) : LedPageBase(parent, deviceIndex, true)
{
    SetTitleSource(QT_TRANSLATE_NOOP("PropertyDockLedCommon", "Dock Light"));
    if (endpoint)
        connect(endpoint, &LedEndpoint::UpdateDockConfig, this, &PropertyDockLedCommon::OnConfigFromEndpoint);
}

void PropertyDockLedCommon::OnLightSwitchChanged(int)
{
    UpdateControlStates();
    CommitConfig();
    Pause(lightRow);
}
