#include "pages/audio/PropertyLedCommon.h"

#include "lighting/LedEndpoint.h"
#include "widgets/TipCheckLabel.h"

#include <QCheckBox>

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
