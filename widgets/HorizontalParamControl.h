#pragma once
#include "widgets/LabelParamControlBase.h"

// A band setting of the parametric equaliser: title over a row of slider and spin box.
class HorizontalParamControl : public LabelParamControlBase {
    Q_OBJECT
public:
    explicit HorizontalParamControl(QWidget* parent);
};
