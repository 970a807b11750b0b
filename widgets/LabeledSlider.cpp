#include "widgets/LabeledSlider.h"

#include "widgets/CommonSlider.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QVBoxLayout>

namespace slider_rows {

bool TickText(const QStringList& ticks, int value, int minimum, int maximum, QString* text)
{
    const qint64 index = qint64(value) - minimum;
    if (qint64(ticks.size()) <= qint64(maximum) - minimum || index < 0 || index >= ticks.size())
        return false;
    *text = ticks.at(int(index));
    return true;
}

bool FormatValue(int format, int value, const QStringList& ticks, int minimum, int maximum, QString* text)
{
    switch (format) {
    case 0: *text = QString::number(value); return true;
    case 1: *text = QString::number(value) + QLatin1Char('%'); return true;
    case 2: *text = QString::number(value) + QStringLiteral("ms"); return true;
    case 3: return TickText(ticks, value, minimum, maximum, text);
    default: return false;
    }
}

void AppendTickLabels(QHBoxLayout* row, const QStringList& ticks)
{
    for (const QString& tick : ticks) {
        if (row->count() > 0)
            row->addStretch();
        auto* label = new QLabel(tick);
        label->setStyleSheet(QStringLiteral("color:#88888888;font:12px;"));
        row->addWidget(label);
    }
}

QLabel* NewValueLabel()
{
    auto* label = new QLabel;
    label->setMinimumWidth(40);
    label->setStyleSheet(QStringLiteral("QLabel{color:#ffffff;font:16px;}QLabel:disabled{color:#333333;}"));
    return label;
}

QGridLayout* NewSliderGrid(QWidget* slider, QLabel* valueLabel, QHBoxLayout** tickRow)
{
    auto* grid = new QGridLayout;
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setVerticalSpacing(5);
    grid->setHorizontalSpacing(10);
    grid->addWidget(slider, 0, 0);
    grid->addWidget(valueLabel, 0, 1);
    *tickRow = new QHBoxLayout;
    (*tickRow)->setContentsMargins(0, 0, 0, 0);
    (*tickRow)->setSpacing(0);
    grid->addLayout(*tickRow, 1, 0);
    return grid;
}

} // namespace slider_rows

LabeledSlider::LabeledSlider(QWidget* parent, int format, bool withRestoreButton, int defValue, QColor segmentColor,
                             bool withDescription)
    : QWidget(parent)
    , valueFormat(format)
    , defaultValue(defValue)
{
    slider = new CommonSlider(nullptr, segmentColor);
    slider->setPageStep(1);
    titleLabel = new QLabel;
    titleLabel->setStyleSheet(QStringLiteral("QLabel{color:#ffffff;font:14px;}QLabel:disabled{color:#333333;}"));
    valueLabel = slider_rows::NewValueLabel();

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(titleLabel);
    if (withDescription) {
        descriptionLabel = new QLabel;
        descriptionLabel->setStyleSheet(QStringLiteral("color:#777777;font:12px;"));
        descriptionLabel->setWordWrap(true);
        column->addSpacing(5);
        column->addWidget(descriptionLabel);
    }
    column->addSpacing(20);

    QGridLayout* grid = slider_rows::NewSliderGrid(slider, valueLabel, &tickRow);
    if (withRestoreButton) {
        restoreButton = new QPushButton;
        restoreButton->setFixedSize(28, 28);
        restoreButton->setStyleSheet(
            QStringLiteral("QPushButton{border-image:url(:/ARVELOConnect/btn_restore);}"
                           "QPushButton:hover{border-image:url(:/ARVELOConnect/btn_restore_hover);}"
                           "QPushButton:pressed{border-image:url(:/ARVELOConnect/btn_restore_hover);}"
                           "QPushButton:disabled{border-image:url(:/ARVELOConnect/btn_restore_disable);}"));
        grid->addWidget(restoreButton, 0, 2);
        connect(restoreButton, &QPushButton::clicked, this, [this] { slider->setValue(defaultValue); });
    }
    column->addLayout(grid);

    connect(slider, &QSlider::valueChanged, this, &LabeledSlider::UpdateValueText);
    UpdateValueText(0);
}

void LabeledSlider::SetTitle(const QString& text)
{
    titleLabel->setText(text);
    titleLabel->setVisible(!text.isEmpty());
}

void LabeledSlider::SetDescription(const QString& text)
{
    if (!descriptionLabel)
        return;
    descriptionLabel->setText(text);
    descriptionLabel->setVisible(!text.isEmpty());
}

void LabeledSlider::SetTickLabels(const QStringList& list)
{
    ticks = list;
    slider_rows::AppendTickLabels(tickRow, list);
    if (valueFormat == 3)
        UpdateValueText(slider->value());
}

void LabeledSlider::UpdateValueText(int v)
{
    QString text;
    if (valueFormat == 4) {
        if (formatter)
            valueLabel->setText(formatter(v));
    } else if (slider_rows::FormatValue(valueFormat, v, ticks, slider->minimum(), slider->maximum(), &text)) {
        valueLabel->setText(text);
    }
}

void LabeledSlider::mouseReleaseEvent(QMouseEvent* event)
{
    emit ValueChangeEnd(slider->value());
    QWidget::mouseReleaseEvent(event);
}
