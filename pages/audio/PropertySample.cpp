#include "pages/audio/PropertySample.h"

PropertySample::PropertySample(QObject* parent, bool render, ParamSynCenter* paramCenter) : PagePlaceholder(parent, paramCenter, -1), render(render)
{
    pageKind = 3;
    SetTitleSource(QT_TRANSLATE_NOOP("PropertySample", "Sample Rate"));
}
