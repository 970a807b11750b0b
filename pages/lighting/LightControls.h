#pragma once
class LabeledSlider;
class QWidget;

namespace lightcontrols {
// A brightness or speed row of the lighting views: plain value, no restore button, no
// description, range 1 to 10 with the tick texts "1" to "10".
LabeledSlider* NewSliderRow(QWidget* parent);
} // namespace lightcontrols
