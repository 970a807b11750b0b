#pragma once
#include "widgets/TipButton.h"

#include <QRadioButton>

class QWidget;

extern template class TipButtonBase<QRadioButton>;

// A radio button whose caption is cut at the right when it does not fit; hovering shows the whole text.
class TipRadioButton : public TipButtonBase<QRadioButton> {
    Q_OBJECT
public:
    explicit TipRadioButton(QWidget* parent);
};
