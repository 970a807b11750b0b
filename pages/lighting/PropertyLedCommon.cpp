#include "pages/lighting/PropertyLedCommon.h"

#include "lighting/LedEndpoint.h"
#include "widgets/TipCheckLabel.h"

#include <QCheckBox>

namespace {
// The lighting page base's texts, which translate in this page's context; listed here so that
// lupdate finds them in it.
[[maybe_unused]] const char* const kBaseTexts[] = {
    QT_TRANSLATE_NOOP("PropertyLedCommon", "Already"),
    QT_TRANSLATE_NOOP("PropertyLedCommon", "Synchronized"),
    QT_TRANSLATE_NOOP("PropertyLedCommon", "If you need to modify the lighting effects of "
                                           "this device, please first cancel the device synchronization status."),
    QT_TRANSLATE_NOOP("PropertyLedCommon", "Open Light"),
    QT_TRANSLATE_NOOP("PropertyLedCommon", "Open Microphone Light"),
    QT_TRANSLATE_NOOP("PropertyLedCommon", "Lighting effects"),
    QT_TRANSLATE_NOOP("PropertyLedCommon", "Brightness"),
    QT_TRANSLATE_NOOP("PropertyLedCommon", "Speed"),
    QT_TRANSLATE_NOOP("PropertyLedCommon", "Color selection"),
    QT_TRANSLATE_NOOP("PropertyLedCommon", "Quick colors"),
    QT_TRANSLATE_NOOP("PropertyLedCommon", "Custom colors"),
    QT_TRANSLATE_NOOP("PropertyLedCommon", "Hint"),
    QT_TRANSLATE_NOOP("PropertyLedCommon", "The headphone battery is below "
                                           "10%, lighting function is temporarily unavailable."),
    QT_TRANSLATE_NOOP("PropertyLedCommon", "OK"),
};
} // namespace

PropertyLedCommon::PropertyLedCommon(QObject* parent, int deviceIndex) : LedPageBase(parent, deviceIndex, false)
{
    SetTitleSource(QT_TRANSLATE_NOOP("PropertyLedCommon", "Light"));
    if (endpoint)
        connect(endpoint, &LedEndpoint::UpdateConfig, this, &PropertyLedCommon::OnConfigFromEndpoint);
}

void PropertyLedCommon::OnLightSwitchChanged(int state)
{
    if (state == Qt::Checked && BatteryRefuses()) {
        QCheckBox* box = lightRow->GetCheckBox();
        const bool was = box->blockSignals(true);
        box->setChecked(false);
        ShowBatteryMessage();
        box->blockSignals(was);
        return;
    }
    UpdateControlStates();
    CommitConfig();
    Pause(lightRow);
}
