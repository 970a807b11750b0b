#include "widgets/HorizontalParamControl.h"

#include <QDoubleSpinBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QSlider>
#include <QVBoxLayout>

HorizontalParamControl::HorizontalParamControl(QWidget* parent) : LabelParamControlBase(parent)
{
    BuildParts(QStringLiteral("#111111"));
    slider->setMaximumWidth(178);
    slider->setMinimumWidth(160);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(titleLabel);
    auto* row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addWidget(slider);
    row->addSpacing(5);
    row->addWidget(spinBox);
    row->addStretch();
    column->addLayout(row);
}
