#include "pages/audio/PropertyEQ.h"

PropertyEQ::PropertyEQ(QObject* parent, ParamSynCenter* paramCenter, int deviceIndex, bool capture) : PagePlaceholder(parent, paramCenter, deviceIndex), capture(capture)
{
    pageKind = 1;
    SetTitleSource(QT_TRANSLATE_NOOP("PropertyEQ", "EQ"));
}
