#include "pages/audio/PropertyXearSurroundHeadphone.h"

PropertyXearSurroundHeadphone::PropertyXearSurroundHeadphone(QObject* parent, ParamSynCenter* paramCenter, int deviceIndex) : PagePlaceholder(parent, paramCenter, deviceIndex)
{
    pageKind = 7;
    SetTitleSource(QT_TRANSLATE_NOOP("PropertyXearSurroundHeadphone", "Surround"));
}
