#pragma once
#include "pages/lighting/LedPageBase.h"

// The "Dock Light" tab: the dock's light on the endpoint's dock configuration; never battery-guarded.
class PropertyDockLedCommon : public LedPageBase {
    Q_OBJECT
public:
    PropertyDockLedCommon(QObject* parent, int deviceIndex);

protected:
    void OnLightSwitchChanged(int state) override;
};
