#include "pages/mouse/PropertyMacroMgr.h"

#include "pages/mouse/JMMousePropertiesVies.h"
#include "pages/mouse/MousePageStyle.h"

#include <QWidget>

PropertyMacroMgr::PropertyMacroMgr(JMMousePropertiesVies* parent, int index)
    : Property(parent, nullptr)
    , deviceIndex(index)
{
    title = tr("Macro Settings");
}

QWidget* PropertyMacroMgr::InitUI()
{
    if (!pageWidget)
        pageWidget = mousepages::PlaceholderPage(tr("Macros are not available yet."));
    return pageWidget;
}

QWidget* PropertyMacroMgr::InitExtraUI()
{
    if (!extraWidget)
        extraWidget = new QWidget;
    return extraWidget;
}

void PropertyMacroMgr::RetranslateUI() { title = tr("Macro Settings"); }
