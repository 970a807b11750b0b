#pragma once
#include <QWidget>

class QDoubleSpinBox;
class QLabel;
class QSlider;

// A title, a spin box and a slider showing one floating-point value. A user's change is reported
// once: at once from the spin box, at the release from the slider.
class LabelParamControlBase : public QWidget {
    Q_OBJECT
public:
    explicit LabelParamControlBase(QWidget* parent);

    void SetRange(float minimum, float maximum, float step, int decimals);
    float GetValue() const { return value; }
    void SetValue(float value);
    void SetTitle(const QString& text);
    void UpdateSpinBox(float value);
    void UpdateSlider(float value);

    // The whole number of steps in value, tolerating the rounding of a float that means a whole step.
    static int StepCount(float value, float step);

    QLabel* TitleLabel() const { return titleLabel; }
    QDoubleSpinBox* SpinBox() const { return spinBox; }
    QSlider* Slider() const { return slider; }

signals:
    void paramValueChanged(float value);

protected slots:
    void onSpinBoxValueChanged(double value);
    void onSlideValueChanged(double value);
    void onSlideReleased();

protected:
    // The construction both controls share: title, spin box with its style sheet, slider.
    void BuildParts(const QString& spinBoxBackground);

    float minimum = 0;
    float maximum = 1;
    float step = 0.1f;
    float value = 0;
    int decimals = 3;
    float lastReleasedValue = 0;
    QLabel* titleLabel = nullptr;
    QDoubleSpinBox* spinBox = nullptr;
    QSlider* slider = nullptr;
};
