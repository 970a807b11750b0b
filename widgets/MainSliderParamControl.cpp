#include "widgets/MainSliderParamControl.h"

#include <QDoubleSpinBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QSlider>
#include <QVBoxLayout>

MainSliderParamControl::MainSliderParamControl(QWidget* parent) : LabelParamControlBase(parent)
{
    BuildParts(QStringLiteral("#262626"));
    hintLabel = new QLabel(this);
    hintLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    hintLabel->setFixedHeight(18);
    hintLabel->setStyleSheet(QStringLiteral("font: 14px;color: #707070;"));
    hintLabel->setWordWrap(false);
    hintLabel->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    spinBox->setFixedHeight(32);
    slider->setFixedWidth(308);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto* top = new QHBoxLayout;
    top->setContentsMargins(0, 0, 0, 0);
    top->setSpacing(0);
    auto* titles = new QVBoxLayout;
    titles->setContentsMargins(0, 0, 0, 0);
    titles->setSpacing(0);
    titles->addWidget(titleLabel);
    titles->addSpacing(4);
    titles->addWidget(hintLabel);
    top->addLayout(titles);
    top->addStretch();
    top->addWidget(spinBox);
    column->addLayout(top);
    column->addWidget(slider);
}

void MainSliderParamControl::SetHintText(const QString& text, const QString& styleSheet)
{
    if (!hintLabel)
        return;
    hintLabel->setStyleSheet(styleSheet);
    hintLabel->setText(text);
    hintLabel->adjustSize();
}
