#include "widgets/AutoWidthDoubleSpinBox.h"

#include <QFontMetrics>

#include <algorithm>

void FixSizeToHint(QWidget* widget)
{
    if (widget)
        widget->setFixedSize(widget->sizeHint());
}

AutoWidthDoubleSpinBox::AutoWidthDoubleSpinBox(QWidget* parent) : QDoubleSpinBox(parent)
{
    connect(this, &QDoubleSpinBox::textChanged, this, &AutoWidthDoubleSpinBox::onAdjustWidth);
    onAdjustWidth();
}

QSize AutoWidthDoubleSpinBox::sizeHint() const
{
    const QFontMetrics metrics(font());
    const int width = std::max(metrics.horizontalAdvance(text()) + 20,
                               metrics.horizontalAdvance(QStringLiteral("0.0")) + 20);
    return QSize(width, QDoubleSpinBox::sizeHint().height());
}

void AutoWidthDoubleSpinBox::onAdjustWidth()
{
    FixSizeToHint(this);
    updateGeometry();
}
