#include "pages/audio/PropertyDeviceInfo.h"

PropertyDeviceInfo::PropertyDeviceInfo(QObject* parent, ParamSynCenter* paramCenter, int deviceIndex) : PagePlaceholder(parent, paramCenter, deviceIndex)
{
    pageKind = 0;
    SetTitleSource(QT_TRANSLATE_NOOP("PropertyDeviceInfo", "Settings"));
}
