#pragma once
// The macro section of the mouse view; for now a page that says it is not there yet.
#include "pages/audio/Property.h"

class JMMousePropertiesVies;

class PropertyMacroMgr : public Property {
    Q_OBJECT
public:
    PropertyMacroMgr(JMMousePropertiesVies* parent, int deviceIndex);

    QWidget* InitUI() override;
    QWidget* InitExtraUI() override;
    void BindUI2DataCenter() override {}
    void RetranslateUI() override;

    void LoadMacros() {}

signals:
    // True while a macro is being recorded.
    void RECMacro(bool isDisable);

private:
    int deviceIndex = -1;
};
