#include "pages/mouse/PropertyKeySet.h"

#include "pages/mouse/JMMousePropertiesVies.h"
#include "pages/mouse/MousePageStyle.h"

#include <QWidget>

PropertyKeySet::PropertyKeySet(JMMousePropertiesVies* parent, int index)
    : Property(parent, nullptr)
    , deviceIndex(index)
{
    title = tr("Button Settings");
}

QWidget* PropertyKeySet::InitUI()
{
    if (!pageWidget)
        pageWidget = mousepages::PlaceholderPage(tr("Button assignment is not available yet."));
    return pageWidget;
}

QWidget* PropertyKeySet::InitExtraUI()
{
    if (!extraWidget)
        extraWidget = new QWidget;
    return extraWidget;
}

void PropertyKeySet::RetranslateUI() { title = tr("Button Settings"); }
