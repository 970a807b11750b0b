#include "widgets/LabelParamControlBase.h"

#include "widgets/AutoWidthDoubleSpinBox.h"
#include "widgets/CommonSlider.h"

#include <QLabel>
#include <QSignalBlocker>

#include <climits>
#include <cmath>

LabelParamControlBase::LabelParamControlBase(QWidget* parent) : QWidget(parent) {}

int LabelParamControlBase::StepCount(float v, float stepSize)
{
    if (!(stepSize > 0) || !std::isfinite(v))
        return 0;
    // In double with a small tolerance: a float such as 1.3 divided by 0.1 in single precision
    // truncates to 12, one step short of what the user sees.
    const double q = double(v) / double(stepSize);
    const double nearest = std::round(q);
    const double steps = std::abs(q - nearest) < 1e-3 ? nearest : std::trunc(q);
    if (steps >= double(INT_MAX))
        return INT_MAX;
    if (steps <= double(INT_MIN))
        return INT_MIN;
    return int(steps);
}

void LabelParamControlBase::SetRange(float min, float max, float stepSize, int dec)
{
    minimum = min;
    maximum = max;
    step = stepSize;
    decimals = dec;
    if (spinBox) {
        spinBox->setDecimals(dec);
        spinBox->setRange(min, max);
        spinBox->setSingleStep(stepSize);
    }
    if (slider)
        slider->setRange(StepCount(min, stepSize), StepCount(max, stepSize));
}

void LabelParamControlBase::SetValue(float v)
{
    value = v;
    // The device now holds this value, so a drag that ends back on it must not report it, and a
    // drag that ends elsewhere (even on the old released value) must.
    lastReleasedValue = v;
    UpdateSpinBox(v);
    UpdateSlider(v);
}

void LabelParamControlBase::SetTitle(const QString& text)
{
    if (!titleLabel)
        return;
    titleLabel->setText(text);
    titleLabel->adjustSize();
}

void LabelParamControlBase::UpdateSpinBox(float v)
{
    if (!spinBox)
        return;
    const QSignalBlocker blocker(spinBox);
    spinBox->setValue(v);
    FixSizeToHint(spinBox);
}

void LabelParamControlBase::UpdateSlider(float v)
{
    if (!slider)
        return;
    const QSignalBlocker blocker(slider);
    slider->setValue(StepCount(v, step));
}

void LabelParamControlBase::onSpinBoxValueChanged(double v)
{
    value = float(v);
    lastReleasedValue = value;
    UpdateSlider(value);
    emit paramValueChanged(value);
}

void LabelParamControlBase::onSlideValueChanged(double sliderValue)
{
    value = float(sliderValue * double(step));
    UpdateSpinBox(value);
}

void LabelParamControlBase::onSlideReleased()
{
    if (qFuzzyCompare(value, lastReleasedValue))
        return;
    emit paramValueChanged(value);
    lastReleasedValue = value;
}

void LabelParamControlBase::BuildParts(const QString& spinBoxBackground)
{
    titleLabel = new QLabel(this);
    titleLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    titleLabel->setFixedHeight(18);
    titleLabel->setStyleSheet(QStringLiteral("font: 14px;color: #ffffff;"));
    titleLabel->setWordWrap(false);
    titleLabel->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);

    spinBox = new AutoWidthDoubleSpinBox(this);
    spinBox->setStyleSheet(
        QStringLiteral("QDoubleSpinBox {\tselection-background-color: transparent;\tselection-color: #FFFFFF;     "
                       "background-color: %1;    color: #FFFFFF ;    font-size: 24px;    border: none;}"
                       "QDoubleSpinBox::up-button {    image: url(:/ARVELOConnect/spinbox_up);    width: 10px;    "
                       "height: 10px;    margin-top: 8px;}"
                       "QDoubleSpinBox::up-button:hover {    image: url(:/ARVELOConnect/spinbox_up);}"
                       "QDoubleSpinBox::up-button:pressed {    image: url(:/ARVELOConnect/spinbox_up_hover);}"
                       "QDoubleSpinBox::up-button:disabled {    image: url(:/ARVELOConnect/spinbox_up_disable);}"
                       "QDoubleSpinBox::down-button {    image: url(:/ARVELOConnect/spinbox_down);    width: 10px;    "
                       "height: 10px;    margin-bottom: 8px;}"
                       "QDoubleSpinBox::down-button:hover {    image: url(:/ARVELOConnect/spinbox_down);}"
                       "QDoubleSpinBox::down-button:pressed {    image: url(:/ARVELOConnect/spinbox_down_hover);}"
                       "QDoubleSpinBox::down-button:disabled {    image: url(:/ARVELOConnect/spinbox_down_disable);}")
            .arg(spinBoxBackground));
    connect(spinBox, &QDoubleSpinBox::valueChanged, this, &LabelParamControlBase::onSpinBoxValueChanged);
    spinBox->setRange(minimum, maximum);
    spinBox->setSingleStep(step);
    spinBox->setDecimals(3);
    spinBox->setKeyboardTracking(false);

    slider = new CommonSlider(this, QColor(0x333333));
    connect(slider, &QSlider::valueChanged, this, &LabelParamControlBase::onSlideValueChanged);
    connect(slider, &QSlider::sliderReleased, this, &LabelParamControlBase::onSlideReleased);
    slider->setRange(StepCount(minimum, step), StepCount(maximum, step));
}
