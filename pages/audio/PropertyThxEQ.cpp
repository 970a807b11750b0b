#include "pages/audio/PropertyThxEQ.h"

PropertyThxEQ::PropertyThxEQ(QObject* parent, ParamSynCenter* paramCenter, int deviceIndex) : PagePlaceholder(parent, paramCenter, deviceIndex)
{
    pageKind = 1;
    SetTitleSource(QT_TRANSLATE_NOOP("PropertyThxEQ", "EQ"));
}
