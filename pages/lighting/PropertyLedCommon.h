#pragma once
#include "pages/lighting/LedPageBase.h"

// The "Light" tab of a headset or speaker: the main lighting through the device's LED endpoint.
class PropertyLedCommon : public LedPageBase {
    Q_OBJECT
public:
    PropertyLedCommon(QObject* parent, int deviceIndex);

protected:
    void OnLightSwitchChanged(int state) override;
};
