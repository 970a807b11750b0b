#include "pages/audio/PropertyVolumeTHX.h"

PropertyVolumeTHX::PropertyVolumeTHX(QObject* parent, ParamSynCenter* paramCenter, SysAudioHelper*, int deviceIndex) : PagePlaceholder(parent, paramCenter, deviceIndex)
{
    pageKind = 1;
    SetTitleSource(QT_TRANSLATE_NOOP("PropertyVolumeTHX", "Volume"));
}
