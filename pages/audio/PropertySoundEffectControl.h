#pragma once
// Stands in for the page until its own part of the program is built.
#include "pages/audio/PagePlaceholder.h"

class PropertySoundEffectControl : public PagePlaceholder {
    Q_OBJECT
public:
    PropertySoundEffectControl(QObject* parent, ParamSynCenter* paramCenter, int deviceIndex);
};
