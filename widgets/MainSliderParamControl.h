#pragma once
#include "widgets/LabelParamControlBase.h"

// The overall gain: title and hint on the left, the spin box on the right, a long slider under them.
class MainSliderParamControl : public LabelParamControlBase {
    Q_OBJECT
public:
    explicit MainSliderParamControl(QWidget* parent);

    void SetHintText(const QString& text, const QString& styleSheet);
    QLabel* HintLabel() const { return hintLabel; }

private:
    QLabel* hintLabel = nullptr;
};
