#pragma once
// A page whose own content another part of the program brings: an empty page widget beside the
// device picture panel, bound to nothing.
#include "pages/audio/Property.h"

class PagePlaceholder : public Property {
    Q_OBJECT
public:
    PagePlaceholder(QObject* parent, ParamSynCenter* paramCenter, int deviceIndex);
    QWidget* InitUI() override;
    QWidget* InitExtraUI() override;
    void BindUI2DataCenter() override {}
    void RetranslateUI() override {}

protected:
    int deviceIndex;
};
