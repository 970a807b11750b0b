#pragma once
// The button assignment section of the mouse view; for now a page that says it is not there yet.
#include "pages/audio/Property.h"

class JMMousePropertiesVies;
class PropertyMacroMgr;

class PropertyKeySet : public Property {
    Q_OBJECT
public:
    PropertyKeySet(JMMousePropertiesVies* parent, int deviceIndex);

    QWidget* InitUI() override;
    QWidget* InitExtraUI() override;
    void BindUI2DataCenter() override {}
    void RetranslateUI() override;

    void SetMacroMgr(PropertyMacroMgr* macroPage) { macroMgr = macroPage; }
    void ResetView() {}

private:
    PropertyMacroMgr* macroMgr = nullptr;
    int deviceIndex = -1;
};
