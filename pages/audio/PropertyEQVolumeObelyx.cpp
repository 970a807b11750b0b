#include "pages/audio/PropertyEQVolumeObelyx.h"

PropertyEQVolumeObelyx::PropertyEQVolumeObelyx(QObject* parent, ParamSynCenter* paramCenter, int deviceIndex) : PagePlaceholder(parent, paramCenter, deviceIndex)
{
    pageKind = 1;
    SetTitleSource(QT_TRANSLATE_NOOP("PropertyEQVolumeObelyx", "EQ"));
}
