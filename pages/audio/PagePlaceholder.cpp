#include "pages/audio/PagePlaceholder.h"

#include <QWidget>

PagePlaceholder::PagePlaceholder(QObject* parent, ParamSynCenter* paramCenter, int deviceIndex)
    : Property(parent, paramCenter), deviceIndex(deviceIndex)
{
}

QWidget* PagePlaceholder::InitUI()
{
    if (!pageWidget)
        pageWidget = new QWidget;
    return pageWidget;
}

QWidget* PagePlaceholder::InitExtraUI()
{
    if (!extraWidget)
        extraWidget = pageframe::CreatePicturePanel(deviceIndex);
    return extraWidget;
}
