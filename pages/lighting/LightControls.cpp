#include "pages/lighting/LightControls.h"

#include "widgets/CommonSlider.h"
#include "widgets/LabeledSlider.h"

#include <QColor>
#include <QStringList>

namespace lightcontrols {

LabeledSlider* NewSliderRow(QWidget* parent)
{
    auto* row = new LabeledSlider(parent, 0, false, 0, QColor(0x2F, 0x2F, 0x2F), false);
    row->GetSlider()->setRange(1, 10);
    QStringList ticks;
    for (int i = 1; i <= 10; ++i)
        ticks << QString::number(i);
    row->SetTickLabels(ticks);
    return row;
}

} // namespace lightcontrols
