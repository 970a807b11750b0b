#include "widgets/TipRadioButton.h"

#include <QStyle>

TipRadioButton::TipRadioButton(QWidget* parent) : TipButtonBase(parent, QStyle::CE_RadioButton, 0) {}
