#include "pages/audio/PropertyThxMic.h"

PropertyThxMic::PropertyThxMic(QObject* parent, ParamSynCenter* paramCenter, int deviceIndex) : PagePlaceholder(parent, paramCenter, deviceIndex)
{
    pageKind = 2;
    SetTitleSource(QT_TRANSLATE_NOOP("PropertyThxMic", "Volume"));
}
