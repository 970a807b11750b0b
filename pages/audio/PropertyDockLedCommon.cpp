#include "pages/audio/PropertyDockLedCommon.h"

PropertyDockLedCommon::PropertyDockLedCommon(QObject* parent, int deviceIndex) : PagePlaceholder(parent, nullptr, deviceIndex)
{
    pageKind = 9;
    SetTitleSource(QT_TRANSLATE_NOOP("PropertyDockLedCommon", "Dock Light"));
}
