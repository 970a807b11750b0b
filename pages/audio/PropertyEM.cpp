#include "pages/audio/PropertyEM.h"

PropertyEM::PropertyEM(QObject* parent, ParamSynCenter* paramCenter) : PagePlaceholder(parent, paramCenter, -1)
{
    pageKind = 1;
    SetTitleSource(QT_TRANSLATE_NOOP("PropertyEM", "Environmental sound effects"));
}
