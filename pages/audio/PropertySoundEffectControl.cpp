#include "pages/audio/PropertySoundEffectControl.h"

PropertySoundEffectControl::PropertySoundEffectControl(QObject* parent, ParamSynCenter* paramCenter, int deviceIndex) : PagePlaceholder(parent, paramCenter, deviceIndex)
{
    pageKind = 0;
    SetTitleSource(QT_TRANSLATE_NOOP("PropertySoundEffectControl", "SoundEffectControl"));
}
