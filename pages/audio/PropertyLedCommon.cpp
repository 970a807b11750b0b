#include "pages/audio/PropertyLedCommon.h"

PropertyLedCommon::PropertyLedCommon(QObject* parent, int deviceIndex) : PagePlaceholder(parent, nullptr, deviceIndex)
{
    pageKind = 9;
    SetTitleSource(QT_TRANSLATE_NOOP("PropertyLedCommon", "Light"));
}
