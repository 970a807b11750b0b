#include "pages/lighting/PropertyDockLedCommon.h"

#include "lighting/LedEndpoint.h"
#include "widgets/TipCheckLabel.h"

namespace {
// The lighting page base's texts, which translate in this page's context; listed here so that
// lupdate finds them in it.
[[maybe_unused]] const char* const kBaseTexts[] = {
    QT_TRANSLATE_NOOP("PropertyDockLedCommon", "Already"),
    QT_TRANSLATE_NOOP("PropertyDockLedCommon", "Synchronized"),
    QT_TRANSLATE_NOOP("PropertyDockLedCommon", "If you need to modify the lighting effects of "
                                               "this device, please first cancel the device synchronization status."),
    QT_TRANSLATE_NOOP("PropertyDockLedCommon", "Open Light"),
    QT_TRANSLATE_NOOP("PropertyDockLedCommon", "Open Microphone Light"),
    QT_TRANSLATE_NOOP("PropertyDockLedCommon", "Lighting effects"),
    QT_TRANSLATE_NOOP("PropertyDockLedCommon", "Brightness"),
    QT_TRANSLATE_NOOP("PropertyDockLedCommon", "Speed"),
    QT_TRANSLATE_NOOP("PropertyDockLedCommon", "Color selection"),
    QT_TRANSLATE_NOOP("PropertyDockLedCommon", "Quick colors"),
    QT_TRANSLATE_NOOP("PropertyDockLedCommon", "Custom colors"),
    QT_TRANSLATE_NOOP("PropertyDockLedCommon", "Hint"),
    QT_TRANSLATE_NOOP("PropertyDockLedCommon", "The headphone battery is below "
                                               "10%, lighting function is temporarily unavailable."),
    QT_TRANSLATE_NOOP("PropertyDockLedCommon", "OK"),
};
} // namespace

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
