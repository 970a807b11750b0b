#include "widgets/VolumeSlider.h"

#include "widgets/CommonSlider.h"
#include "widgets/ImageView.h"
#include "widgets/LabeledSlider.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

VolumeSlider::VolumeSlider(QWidget* parent, int format, QColor segmentColor) : QWidget(parent), valueFormat(format)
{
    slider = new CommonSlider(nullptr, segmentColor);
    valueLabel = slider_rows::NewValueLabel();
    defaultIcon = new ImageView(nullptr, QStringLiteral(":/ARVELOConnect/audio_inactive"));
    defaultText = new QLabel;
    defaultText->setStyleSheet(QStringLiteral("QLabel{color:#707070;font:10px;}QLabel:disabled{color:#333333;}"));

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto* indicator = new QHBoxLayout;
    indicator->setContentsMargins(0, 0, 0, 0);
    indicator->setSpacing(5);
    indicator->addWidget(defaultIcon);
    indicator->addWidget(defaultText);
    indicator->addStretch();
    column->addLayout(indicator);
    column->addSpacing(5);

    column->addLayout(slider_rows::NewSliderGrid(slider, valueLabel, &tickRow));

    connect(slider, &QSlider::valueChanged, this, &VolumeSlider::UpdateValueText);
    UpdateValueText(0);
}

void VolumeSlider::SetTickLabels(const QStringList& list)
{
    ticks = list;
    slider_rows::AppendTickLabels(tickRow, list);
    if (valueFormat == 3)
        UpdateValueText(slider->value());
}

void VolumeSlider::UpdateValueText(int v)
{
    // Every format beyond the three plain ones reads the tick texts.
    const int format = valueFormat >= 0 && valueFormat <= 2 ? valueFormat : 3;
    QString text;
    if (slider_rows::FormatValue(format, v, ticks, slider->minimum(), slider->maximum(), &text))
        valueLabel->setText(text);
}

void VolumeSlider::SetDefaultDevice(bool isDefault)
{
    defaultIcon->SetImage(isDefault ? QStringLiteral(":/ARVELOConnect/audio_active")
                                    : QStringLiteral(":/ARVELOConnect/audio_inactive"));
    defaultText->setText(isDefault ? tr("Default device") : QString());
}

void VolumeSlider::SetDefaultDeviceVisible(bool visible)
{
    defaultText->setVisible(visible);
    defaultIcon->setVisible(visible);
}
