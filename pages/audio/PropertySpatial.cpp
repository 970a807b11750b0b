#include "pages/audio/PropertySpatial.h"

PropertySpatial::PropertySpatial(QObject* parent, ParamSynCenter* paramCenter, int deviceIndex) : PagePlaceholder(parent, paramCenter, deviceIndex)
{
    pageKind = 0;
    SetTitleSource(QT_TRANSLATE_NOOP("PropertySpatial", "Spatial Audio"));
}
